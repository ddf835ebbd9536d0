#pragma once

// The group purchases page: the campaigns of the trust-payment holder as
// cards, the creation form, the ways a campaign is opened (a card, a chat
// invitation, a `campaign` link, a scanned invitation), the campaign sheet
// with its directory switch, and the campaign actions (contribute, cancel,
// order, close) with their PIN and feedback. Every flow captures the
// session (user and epoch) when it starts and drops what comes back under
// another one.

#include "foundation/moneystep/money_step.h"
#include "personal/contacts/contact_intents.h"
#include "personal/trust/trust_flow.h"
#include "personal/trust/trust_list_page_state.h"
#include "personal/tontines/holder_read.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AuthProvider;
class HttpClient;
class OrderedJson;
class QTimer;
class TrustPaymentProvider;
class WalletProvider;

class GroupPurchasesScreenState : public TrustListPageState
{
    Q_OBJECT
    QML_ELEMENT
    // The route's inputs: the `campaign` query value and the chat preview.
    Q_PROPERTY(QString campaign READ campaign WRITE setCampaign NOTIFY inputsChanged)
    Q_PROPERTY(QVariant chatPreview READ chatPreview WRITE setChatPreview NOTIFY inputsChanged)


    // The creation form: its texts by key (title, product, supplier,
    // targetAmount, targetQuantity, minParticipants, deadline, unit,
    // wholesalePrice, retailPrice, details), the messages under them, and
    // the currency.
    Q_PROPERTY(QVariantMap form READ form NOTIFY changed)
    Q_PROPERTY(QVariantMap formErrors READ formErrors NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)

    // The open campaign sheet: the campaign as it was when opened (a card
    // map with its sheet lines), its participants, and the directory switch.
    Q_PROPERTY(QVariantMap sheet READ sheet NOTIFY changed)
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY changed)
    Q_PROPERTY(bool sheetSwitchVisible READ sheetSwitchVisible NOTIFY changed)
    Q_PROPERTY(bool sheetListed READ sheetListed NOTIFY changed)
    Q_PROPERTY(bool sheetSaving READ sheetSaving NOTIFY changed)
    Q_PROPERTY(QString sheetListingMessage READ sheetListingMessage NOTIFY changed)
    // The told outcome of the contribution, shown in its sheet.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // The transaction PIN asked under a title: the typed PIN, or nothing.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    explicit GroupPurchasesScreenState(QObject *parent = nullptr);
    // Without `askPin` the shared PIN dialog asks.
    GroupPurchasesScreenState(TrustPaymentProvider *holder, AuthProvider *auth, WalletProvider *wallet,
                              HttpClient *client, std::chrono::milliseconds refreshEvery, QObject *parent = nullptr,
                              PinAsk askPin = nullptr);
    ~GroupPurchasesScreenState() override;

    // Field checks of the creation form and the contribution sheet: nothing
    // when the text passes, else the message.
    static std::optional<QString> positiveNumber(QStringView text);
    static std::optional<QString> optionalPositiveNumber(QStringView text);
    // What a card and the sheet show of a campaign map.
    Q_INVOKABLE static QVariantMap cardOf(const QVariantMap &campaign);
    // The invitation QR payload of a campaign.
    Q_INVOKABLE static QString qrPayload(const QVariantMap &campaign);

    QString campaign() const { return campaign_; }
    void setCampaign(const QString &campaign);
    QVariant chatPreview() const { return chatPreview_; }
    void setChatPreview(const QVariant &preview);

    QVariantList cards() const override;
    QVariantMap form() const { return form_; }
    QVariantMap formErrors() const { return formErrors_; }
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);

    QVariantMap sheet() const { return sheet_; }
    QVariantList sheetRows() const { return sheetRows_; }
    bool sheetSwitchVisible() const;
    bool sheetListed() const { return sheetListed_.value_or(false); }
    bool sheetSaving() const { return sheetSaving_; }
    QString sheetListingMessage() const { return sheetListingMessage_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void setField(const QString &key, const QString &text);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void createCampaign();
    // The deadline field's text of a picked day (month 1 to 12), empty for
    // a day before today or more than 730 days ahead.
    Q_INVOKABLE QString deadlineText(int year, int month, int day) const;
    // Keeps a day picked for the deadline, when it is one deadlineText takes.
    Q_INVOKABLE void pickDeadline(int year, int month, int day);
    // A scanned QR: its kind and value.
    Q_INVOKABLE void scanned(const QString &kind, const QString &value);
    Q_INVOKABLE void setFeedback(const QString &message, bool error);
    // The feedback of a write, told from its outcome.
    using TrustListPageState::setFeedback;

    // The campaign actions, given the campaign map a card or the sheet shows.
    Q_INVOKABLE void openCampaign(const QVariantMap &campaign);
    Q_INVOKABLE void contribute(const QVariantMap &campaign);
    Q_INVOKABLE void cancel(const QVariantMap &campaign);
    Q_INVOKABLE void order(const QVariantMap &campaign);
    Q_INVOKABLE void complete(const QVariantMap &campaign);
    Q_INVOKABLE void showQr(const QVariantMap &campaign);
    // The contribution sheet's "Continuer": the messages under its fields
    // ("amount", "quantity"; empty when they pass); when both pass the
    // contribution starts and the sheet closes.
    Q_INVOKABLE QVariantMap submitContribution(const QVariantMap &campaign, const QString &amount,
                                               const QString &quantity);
    // The directory switch of the sheet: publishing first asks its
    // confirmation (listingConfirmRequested), withdrawing does not.
    Q_INVOKABLE void toggleListing(bool listed);
    Q_INVOKABLE void confirmListing();
    Q_INVOKABLE void closeSheet();

    // The action buttons a campaign allows the user now.
    bool mayContribute(const QVariantMap &campaign) const;
    bool mayCancel(const QVariantMap &campaign) const;
    bool mayOrder(const QVariantMap &campaign) const;
    bool mayComplete(const QVariantMap &campaign) const;

Q_SIGNALS:
    void sheetRequested();
    void contributionRequested(const QVariantMap &campaign);
    // The contribution went through (or is held): its sheet closes.
    void contributionFinished();
    // The campaign the detail sheet shows was cancelled: the sheet closes,
    // the page tells it with its receipt.
    void sheetFinished();
    void qrRequested(const QVariantMap &campaign);
    void listingConfirmRequested();

private:
    void start();
    // Opens the chat preview, else the `campaign` link, when either names
    // a campaign of this session.
    void openInputs();
    void tick();
    void clearForm();
    QCoro::Task<void> load(bool silent);
    QCoro::Task<void> openPreview(QString actor, qint64 generation, QString campaignId, bool initial);
    bool previewIsCurrent(const QString &actor, qint64 generation, const QString &campaignId, bool initial) const;
    QCoro::Task<void> doOpen(QString campaignId, QString fallback);
    // The holder's detail read, read again when a reset dropped its answer.
    QCoro::Task<std::optional<QVariantMap>> readDetail(QString campaignId);
    void showDetail(const QVariantMap &detail, const Session &session);
    // The sheet's campaign and contributions from a detail answer.
    void fillSheet(const QVariantMap &detail);
    // The open sheet of `campaignId`, read again after a step on it.
    QCoro::Task<void> readSheetAgain(QString campaignId);
    QCoro::Task<void> doCreate(OrderedJson body);
    // A holder write under the session it starts in: whether it went
    // through (a failure counts as not); none when the page went away or the
    // session changed meanwhile.
    // The holder's write while the session holds; its outcome (the holder's
    // last), or nothing when the session changed meanwhile.
    QCoro::Task<std::optional<WriteOutcome>> heldWrite(std::function<QCoro::Task<bool>()> call);
    QCoro::Task<void> doContribute(QVariantMap campaign, QString amount, std::optional<QString> quantity);
    // The organizer's cancellation, as a money step: what the campaign
    // collected goes back to each contributor.
    QCoro::Task<void> doCancel(Session now, QString id);
    using Action = std::function<QCoro::Task<bool>(QString campaignId)>;
    QCoro::Task<void> doSimple(QVariantMap campaign, Action action, QString success, QString fallback);
    QCoro::Task<void> doListing(bool listed);
    void tell(const WriteOutcome &outcome, const QString &success, const QString &fallback);

    QPointer<WalletProvider> wallet_;
    HttpClient *client_ = nullptr;
    PinAsk askPin_;
    MoneyStepOutcome *outcome_ = nullptr;
    QTimer *timer_ = nullptr;
    bool started_ = false;
    QString campaign_;
    QVariant chatPreview_;
    QVariantMap form_;
    QVariantMap formErrors_;
    QString currency_ = QStringLiteral("USD");
    QVariantMap sheet_;
    QVariantList sheetRows_;
    std::optional<Session> sheetSession_;
    std::optional<bool> sheetListed_;
    bool sheetSaving_ = false;
    QString sheetListingMessage_;
};
