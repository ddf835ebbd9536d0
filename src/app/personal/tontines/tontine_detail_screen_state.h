#pragma once

// The frame of one tontine's page: the record the holder holds for this
// tontine (nothing of another one), the viewer rules, the loading,
// not-found and error states, the 12-second silent refresh and the report,
// under the page's actor guard. The sections build on it.

#include "foundation/moneystep/money_step.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "tontine_actor_guard.h"
#include "widgets/operation_review.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AuthProvider;
class OrderedJson;
class QTimer;
class TontineProvider;

class TontineDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tontineId READ tontineId WRITE setTontineId NOTIFY changed)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QVariantMap record READ record NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusRole READ statusRole NOTIFY changed)
    Q_PROPERTY(bool detailsVisible READ detailsVisible NOTIFY changed)
    Q_PROPERTY(bool viewerManages READ viewerManages NOTIFY changed)
    Q_PROPERTY(bool managerApproval READ managerApproval NOTIFY changed)
    Q_PROPERTY(bool viewerMayJoin READ viewerMayJoin NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showNotFound READ showNotFound NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool flowRunning READ flowRunning NOTIFY changed)
    Q_PROPERTY(bool canReport READ canReport NOTIFY changed)
    Q_PROPERTY(bool reportOpen READ reportOpen NOTIFY changed)
    Q_PROPERTY(QString reportFileName READ reportFileName NOTIFY changed)
    Q_PROPERTY(QString reportText READ reportText NOTIFY changed)
    Q_PROPERTY(QString reportBanner READ reportBanner NOTIFY changed)
    Q_PROPERTY(bool reportHasPdf READ reportHasPdf NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    // A notice that stays until dismissed, with its action ("OK" after a
    // money operation's result, "Configurer" when no PIN is set).
    Q_PROPERTY(QString stickyNotice READ stickyNotice NOTIFY changed)
    Q_PROPERTY(QString stickyAction READ stickyAction NOTIFY changed)
    // The sections, rebuilt from the holder's detail at every change.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList panelButtons READ panelButtons NOTIFY changed)
    Q_PROPERTY(QVariantList cycleRows READ cycleRows NOTIFY changed)
    Q_PROPERTY(QVariantList contributionRows READ contributionRows NOTIFY changed)
    Q_PROPERTY(QVariantList payoutRows READ payoutRows NOTIFY changed)
    // Every movement of the group's cash, newest first.
    Q_PROPERTY(QVariantList movementRows READ movementRows NOTIFY changed)
    Q_PROPERTY(QVariantList eventRows READ eventRows NOTIFY changed)
    Q_PROPERTY(QVariantList memberRows READ memberRows NOTIFY changed)
    Q_PROPERTY(QVariantList requestRows READ requestRows NOTIFY changed)
    Q_PROPERTY(QVariantList attachmentRows READ attachmentRows NOTIFY changed)
    Q_PROPERTY(QVariantList installmentRows READ installmentRows NOTIFY changed)
    Q_PROPERTY(QVariantList voteRows READ voteRows NOTIFY changed)
    Q_PROPERTY(QVariantList bidRows READ bidRows NOTIFY changed)
    // "Encheres" shows for an auction tontine whose details are visible.
    Q_PROPERTY(bool showBids READ showBids NOTIFY changed)
    // The full-screen view of an image proof.
    Q_PROPERTY(FundingProofPreviewState *preview READ preview CONSTANT)
    // The one told outcome of the page's money steps, and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // An amount sheet opened again after a refusal: what was typed, and
    // the refusal told under its field.
    Q_PROPERTY(QString sheetAmount READ sheetAmount NOTIFY changed)
    Q_PROPERTY(QString sheetRefusal READ sheetRefusal NOTIFY changed)
    // Any other refusal of its step (the PIN, the service's reason), told in
    // the sheet beside its button; while the sheet tells it, the page does
    // not (told once).
    Q_PROPERTY(QString sheetNotice READ sheetNotice NOTIFY changed)
    Q_PROPERTY(bool outcomeInSheet READ outcomeInSheet NOTIFY changed)
    // The number of the sheet asked last: a sheet's closing ends only the
    // ask it was opened for (dismissSheetOf), never the one after it.
    Q_PROPERTY(int sheetSerial READ sheetSerial NOTIFY changed)

public:
    // The transaction PIN asked under a title: the typed PIN, or nothing.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    explicit TontineDetailScreenState(QObject *parent = nullptr);
    // Without `askPin` the shared PIN dialog asks.
    TontineDetailScreenState(TontineProvider *holder, AuthProvider *auth, std::chrono::milliseconds refreshEvery,
                             QObject *parent = nullptr, PinAsk askPin = nullptr);
    ~TontineDetailScreenState() override;

    QString tontineId() const { return tontineId_; }
    void setTontineId(const QString &id);

    // The tontine record, only while the holder holds this tontine.
    std::optional<QVariantMap> tontine() const;
    bool hasRecord() const { return tontine().has_value(); }
    QVariantMap record() const { return tontine().value_or(QVariantMap()); }
    // A list of the detail, empty while details are not visible.
    Q_INVOKABLE QVariantList list(const QString &key) const;
    QString title() const;
    QString statusLabel() const;
    QString statusRole() const;
    bool detailsVisible() const;
    bool viewerManages() const;
    bool managerApproval() const;
    bool viewerMayJoin() const;
    QString errorText() const;
    bool showLoading() const;
    bool showNotFound() const;
    bool refreshing() const { return refreshing_; }
    bool flowRunning() const { return guard_.busy(); }
    bool canReport() const { return detailsVisible() && !guard_.busy(); }
    bool reportOpen() const { return report_.has_value(); }
    QString reportFileName() const;
    QString reportText() const;
    // "Le CSV est affiche ci-dessous. Le PDF est aussi genere: <file>." or
    // "Le contenu CSV est affiche ci-dessous.".
    QString reportBanner() const;
    bool reportHasPdf() const;
    // The page's route is the top-most one (written by the router).
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    QString stickyNotice() const { return sticky_; }
    QString stickyAction() const { return stickyAction_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void showReport();
    Q_INVOKABLE void closeReport();
    // "Copier le PDF": the Base64 text of the report's PDF.
    Q_INVOKABLE void copyReportPdf();

    // The steps every action of the page shares.
    // The notice of the holder's last write, told from its outcome
    // (holderTold: `successText` only when applied); after an applied write
    // that left a financial-intent key, a notice with "OK" that stays until
    // pressed or dismissed.
    void feedback(const QString &successText);
    // Runs a holder call as a flow of the page and tells its outcome.
    using HolderCall = std::function<QCoro::Task<bool>()>;
    QCoro::Task<void> simpleAction(HolderCall call, QString successText);
    // Runs a money step through the page's outcome (the scripted PIN
    // stands for the dialogs); without a transaction PIN, nothing is asked
    // and the "Configurer" notice shows. After an applied step its
    // financial intent is acknowledged.
    QCoro::Task<MoneyStepOutcome::Result> runStep(qint64 generation, MoneyStep step);
    // The generation of a flow started now, or nothing (one runs, or the
    // session does not hold); endFlow() frees the page again.
    std::optional<qint64> beginFlow();
    void endFlow(qint64 generation);
    bool flowIsCurrent(qint64 generation) const { return guard_.isCurrent(generation); }

    // The sticky notice's action, and its dismissal.
    Q_INVOKABLE void pressStickyAction();
    Q_INVOKABLE void dismissSticky();

    // The sections.
    QVariantMap summary() const;
    QVariantList panelButtons() const;
    QVariantList cycleRows() const;
    QVariantList contributionRows() const;
    QVariantList payoutRows() const;
    QVariantList movementRows() const;
    QVariantList eventRows() const;
    QVariantList memberRows() const;
    QVariantList requestRows() const;
    QVariantList attachmentRows() const;
    QVariantList installmentRows() const;
    QVariantList voteRows() const;
    QVariantList bidRows() const;
    bool showBids() const;

    // The actions of the panel and the rows. A row hands back the entry it
    // shows; its rule is checked again against it before anything is sent.
    Q_INVOKABLE void panelAction(const QString &key);
    Q_INVOKABLE void payContribution(const QVariantMap &contribution);
    Q_INVOKABLE void payoutCycle(const QVariantMap &cycle);
    Q_INVOKABLE void waiveContribution(const QVariantMap &contribution);
    Q_INVOKABLE void reopenContribution(const QVariantMap &contribution);
    Q_INVOKABLE void addMember();
    Q_INVOKABLE void moveMember(int index, int step);
    // "Approuver", "Suspendre", "Reactiver": the member's new status.
    Q_INVOKABLE void setMemberStatus(const QVariantMap &member, const QString &status);
    Q_INVOKABLE void removeMember(const QVariantMap &member);
    // Internal requests and bids.
    Q_INVOKABLE void createRequest();
    // "Approuver" / "Rejeter": "approved" or "rejected".
    Q_INVOKABLE void setRequestStatus(const QVariantMap &request, const QString &status);
    // "Voter oui" / "Non": "approve" or "reject".
    Q_INVOKABLE void voteRequest(const QVariantMap &request, const QString &decision);
    Q_INVOKABLE void payRequest(const QVariantMap &request);
    Q_INVOKABLE void repayRequest(const QVariantMap &request);
    // "Justificatif": a proof picked and sent; "Ouvrir": an image shown, a
    // PDF saved where the user chooses.
    Q_INVOKABLE void uploadRequestAttachment(const QVariantMap &request);
    Q_INVOKABLE void openAttachment(const QVariantMap &attachment);
    FundingProofPreviewState *preview() const { return preview_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    QString sheetAmount() const { return sheetAmount_; }
    QString sheetRefusal() const { return sheetRefusal_; }
    QString sheetNotice() const { return sheetNotice_; }
    bool outcomeInSheet() const { return outcomeInSheet_; }
    int sheetSerial() const { return sheetSerial_; }
    Q_INVOKABLE void createBid();
    Q_INVOKABLE void resolveBid(const QVariantMap &bid);

    // The sheet a flow asked for (sheetRequested) ends with its result map
    // or with its closing without one.
    Q_INVOKABLE void finishSheet(const QVariantMap &result);
    Q_INVOKABLE void dismissSheet();
    // The sheet opened for ask `serial` has closed without a result.
    Q_INVOKABLE void dismissSheetOf(int serial);
    // A refusal the sheet showed itself (it stays open).
    Q_INVOKABLE void sheetRefused(const QString &message);

    // The largest report text shown, and PDF text copied.
    static constexpr qsizetype reportLimit = 20 * 1024 * 1024;

Q_SIGNALS:
    void changed();
    // `tone`: the OperationFeedbackTone of a write's told outcome; -1 for
    // the page's own notices, whose tone `failure` gives.
    void notice(const QString &text, bool failure, int tone = -1);
    void navigate(const QString &route);
    // Opens the sheet `kind` ("contribution", "member", "activate", "qr")
    // with a record (or none).
    void sheetRequested(const QString &kind, const QVariantMap &record, bool withRecord);
    // The sheet asked for has ended (finishSheet or dismissSheet).
    void sheetFinished();

private:
    void dependenciesChanged();
    void tick();
    QCoro::Task<void> load(bool silent);
    // The indicator of a load that is not silent.
    void setRefreshing(bool refreshing);
    QCoro::Task<void> fetchReport(qint64 generation);
    // The sheet's result, or nothing when it closed without one or the
    // flow no longer holds.
    QCoro::Task<std::optional<QVariantMap>> askSheet(qint64 generation, QString kind, QVariantMap record,
                                                     bool withRecord);
    // A flow goes on while its session holds; the page may be covered
    // meanwhile (the PIN dialog, a sheet).
    bool flowHolds(qint64 generation) const { return guard_.isCurrent(generation); }
    // The outcome of a flow's holder call, told when the flow still holds.
    void tell(qint64 generation, const QString &successText);
    // A money step whose amount a sheet asks: the sheet, the amount read
    // again through the amount rule, then the money-step road (its checks,
    // review, PIN, the holder call, one told outcome). A refusal opens the
    // sheet again with what was typed and the refusal under its field.
    using AmountCall = std::function<QCoro::Task<bool>(QString amount, QString pin, QVariantMap sheet)>;
    // The step of the exact amount read from the sheet.
    using AmountStep = std::function<MoneyStep(QString amount)>;
    QCoro::Task<void> doAmountWrite(QString kind, std::optional<QVariantMap> record, AmountCall call, AmountStep make);
    // A step from the member's own account into the group's cash, and a
    // payout from the group's cash (a cycle's, a request's).
    MoneyStep contributionStep(const QString &title, const QString &amount, const QString &due,
                               const QString &dueText) const;
    MoneyStep payoutStep(const QString &title, const QString &amount, const QString &beneficiary,
                         const QList<std::pair<QString, QString>> &lines, const QString &what);
    QCoro::Task<void> doPayContribution(std::optional<QVariantMap> contribution);
    // A holder call with a sheet's result.
    using BodyCall = std::function<QCoro::Task<bool>(OrderedJson body)>;
    // The tontine cancelled: what its unpaid cycles collected goes back
    // to the members who paid it, from its cash.
    QCoro::Task<void> doCancel();
    // The tontine as the service holds it now, read again (none once the
    // page went).
    static QCoro::Task<std::optional<QVariantMap>> readAgain(QPointer<TontineDetailScreenState> self);

    QCoro::Task<void> doSheetWrite(QString kind, QVariantMap record, bool withRecord, BodyCall call,
                                   QString successText);
    QCoro::Task<void> doPayout(QVariantMap cycle);
    QCoro::Task<void> doPayRequest(QVariantMap request);
    QCoro::Task<void> doAddMember();
    QCoro::Task<void> doShowQr();
    QCoro::Task<void> doUpload(QString requestId);
    QCoro::Task<void> doOpenAttachment(QVariantMap attachment);
    QCoro::Task<void> doMove(int index, int step);
    QVariantList wholeList(const char *key) const;

    QPointer<TontineProvider> holder_;
    QPointer<AuthProvider> auth_;
    TontineActorGuard guard_;
    QString tontineId_;
    bool refreshing_ = false;
    bool loadScheduled_ = false;
    bool pageCurrent_ = true;
    QString sticky_;
    QString stickyAction_;
    // The financial intent the sticky result acknowledges: taken from the
    // holder once, so that no later step tells or acknowledges it again.
    std::optional<QString> stickyKey_;
    std::optional<qint64> reportFlow_;
    std::optional<QVariantMap> report_;
    QTimer *timer_ = nullptr;
    PinAsk askPin_;
    FundingProofPreviewState *preview_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    QString sheetAmount_;
    QString sheetRefusal_;
    QString sheetNotice_;
    bool outcomeInSheet_ = false;
    int sheetSerial_ = 0;
    bool sheetOpen_ = false;
    bool sheetDone_ = false;
    std::optional<QVariantMap> sheetResult_;
};
