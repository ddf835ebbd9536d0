#pragma once

// The declaration of a company funding request: a bank contribution (money
// received by a partner bank, with its ticket) or an internal endowment to
// one account of the system, and the two follow-ups of a contribution (the
// correction of a rejected request, the completion of the bank of a
// historical one). Nothing is credited here: the request waits for another
// manager's decision.
//
// One idempotency key per opened form, sent with every attempt and never
// renewed while it is open; a ticket uploaded once keeps its evidence id,
// so sending again after an unconfirmed result is the same request. A
// request whose outcome stayed unknown also lends its key and ticket to a
// form the same user opens again with the same content, until a definite
// answer or the end of that user's session. Every
// step after a wait is dropped once the opener's scope (user, role,
// signed in and unlocked, session generation) moved on; the form then
// turns stale for good.

#include "personal/deposit/funding_proof.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class HttpClient;
class OrderedJson;

class CompanyFundingFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs, fixed once the form is shown.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QVariantList banks READ banks WRITE setBanks NOTIFY changed)
    Q_PROPERTY(QString operationKey READ operationKey WRITE setOperationKey NOTIFY changed)
    Q_PROPERTY(QVariantMap previous READ previous WRITE setPrevious NOTIFY changed)
    Q_PROPERTY(bool completeBankDetails READ completeBankDetails WRITE setCompleteBankDetails NOTIFY changed)
    // The choices and texts.
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString treasurySource READ treasurySource WRITE setTreasurySource NOTIFY changed)
    Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
    Q_PROPERTY(QString bankId READ bankId WRITE setBankId NOTIFY changed)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(QString ticketDate READ ticketDate WRITE setTicketDate NOTIFY changed)
    Q_PROPERTY(FundingProofFile proof READ proof NOTIFY changed)
    Q_PROPERTY(QString evidenceId READ evidenceId NOTIFY changed)
    Q_PROPERTY(bool bankReceiptChecked READ bankReceiptChecked WRITE setBankReceiptChecked NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER amount_ NOTIFY changed)
    Q_PROPERTY(QString purpose MEMBER purpose_ NOTIFY changed)
    Q_PROPERTY(QString bankReference MEMBER bankReference_ NOTIFY changed)
    Q_PROPERTY(QString depositorName MEMBER depositorName_ NOTIFY changed)
    Q_PROPERTY(QString targetAccount MEMBER targetAccount_ NOTIFY changed)
    // The state.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
    // What the form shows.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool contribution READ contribution NOTIFY changed)
    Q_PROPERTY(bool needsBank READ needsBank NOTIFY changed)
    Q_PROPERTY(QVariantMap bank READ bank NOTIFY changed)
    Q_PROPERTY(QVariantList bankOptions READ bankOptions NOTIFY changed)
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY changed)
    Q_PROPERTY(QString bankAccount READ bankAccount NOTIFY changed)
    Q_PROPERTY(bool canAttest READ canAttest NOTIFY changed)
    Q_PROPERTY(QString notReady READ notReadyText NOTIFY changed)
    Q_PROPERTY(QString rejectedNote READ rejectedNote NOTIFY changed)
    Q_PROPERTY(QString completionNote READ completionNote NOTIFY changed)
    // The review shown before the PIN.
    Q_PROPERTY(bool summaryOpen READ summaryOpen NOTIFY changed)
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(QString summaryNote READ summaryNote NOTIFY changed)

public:
    using SummaryAsk = std::function<QCoro::Task<bool>(QVariantList rows, QString note, QString title)>;
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, std::function<bool()> stillCurrent)>;

    static inline const QString unconfirmedText =
        QStringLiteral("Résultat non confirmé. Actualisez avant de renvoyer la même demande.");
    static inline const QString ticketMissingText =
        QStringLiteral("La date de réception et la photo du ticket bancaire sont requises.");
    static inline const QString attestationText =
        QStringLiteral("Un agent Zorvane affecté à cette banque doit confirmer le ticket et la réception des fonds.");
    static inline const QString noBankText = QStringLiteral("Sélectionnez une banque partenaire.");
    static inline const QString evidenceLostText = QStringLiteral("Le ticket bancaire n’a pas été enregistré.");

    explicit CompanyFundingFormState(QObject *parent = nullptr);
    CompanyFundingFormState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CompanyFundingFormState() override;

    void setSummaryAsk(SummaryAsk ask) { summaryAsk_ = std::move(ask); }
    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }
    // What the PIN card restates: the amount and who is credited.
    QString pinCard() const;
    // The person or structure a dotation credits, named with the account.
    QString creditedText() const;
    static inline const QString unknownTargetText = QStringLiteral("Aucun compte Zorvane ne porte ce numéro.");

    const QString &kind() const { return kind_; }
    void setKind(const QString &kind);
    const QVariantList &banks() const { return banks_; }
    void setBanks(const QVariantList &banks);
    const QString &operationKey() const { return operationKey_; }
    void setOperationKey(const QString &key);
    const QVariantMap &previous() const { return previous_; }
    void setPrevious(const QVariantMap &previous);
    bool completeBankDetails() const { return completeBankDetails_; }
    void setCompleteBankDetails(bool on);

    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    const QString &treasurySource() const { return treasurySource_; }
    void setTreasurySource(const QString &source);
    const QString &targetType() const { return targetType_; }
    void setTargetType(const QString &type);
    const QString &bankId() const { return bankId_; }
    void setBankId(const QString &id);
    const QString &branchId() const { return branchId_; }
    void setBranchId(const QString &id);
    const QString &ticketDate() const { return ticketDate_; }
    void setTicketDate(const QString &date);
    const FundingProofFile &proof() const { return proof_; }
    Q_INVOKABLE void setProof(const FundingProofFile &file);
    Q_INVOKABLE void removeProof();
    const QString &evidenceId() const { return evidenceId_; }
    bool bankReceiptChecked() const { return bankReceiptChecked_; }
    void setBankReceiptChecked(bool on);
    void setText(const QString &amount, const QString &purpose, const QString &reference, const QString &depositor,
                 const QString &target);

    bool busy() const { return busy_; }
    bool isCurrent() const;
    const QString &error() const { return error_; }
    const QVariantMap &fieldErrors() const { return fieldErrors_; }

    QString title() const;
    bool contribution() const { return kind_ == u"contribution"; }
    bool needsBank() const { return contribution() || treasurySource_ == u"bank"; }
    QVariantMap bank() const;
    QVariantList bankOptions() const;
    QVariantList branchOptions() const;
    QString bankAccount() const;
    bool canAttest() const;
    std::optional<QString> notReady() const;
    QString notReadyText() const { return notReady().value_or(QString()); }
    QString rejectedNote() const;
    QString completionNote() const;
    QVariantList reviewRows() const;
    bool summaryOpen() const { return summaryOpen_; }
    const QVariantList &summaryRows() const { return summaryRows_; }
    const QString &summaryNote() const { return summaryNote_; }

    // The JSON objects of a list, each as a map; anything else is empty.
    static QVariantList fundingRows(const QVariant &value);

    // "Vérifier les informations".
    Q_INVOKABLE void submit();
    Q_INVOKABLE void answerSummary(bool confirmed);

Q_SIGNALS:
    void changed();
    void summaryAnswered(bool confirmed);
    // The service accepted the request: the dialog closes with true.
    void accepted();

private:
    struct Scope {
        QString actor;
        QString role;
        qint64 generation = 0;
        bool operator==(const Scope &) const = default;
    };
    std::optional<Scope> liveScope() const;
    void checkScope();
    bool validate();
    QCoro::Task<void> send();
    // The holder's name of a dotation's account: empty when the service
    // knows no such account, none when it cannot say.
    QCoro::Task<std::optional<QString>> holderOf(QPointer<HttpClient> client, QString number) const;
    QCoro::Task<bool> showSummary(QVariantList rows, QString note, QString title);
    QVariantMap branch() const;
    OrderedJson creationBody(const QString *pin) const;

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    SummaryAsk summaryAsk_;
    PinAsk pinAsk_;
    std::optional<Scope> scope_;

    QString kind_ = QStringLiteral("contribution");
    QVariantList banks_;
    QString operationKey_;
    QVariantMap previous_;
    bool completeBankDetails_ = false;

    QString currency_ = QStringLiteral("USD");
    QString treasurySource_ = QStringLiteral("legacy");
    QString targetType_ = QStringLiteral("user");
    QString bankId_;
    QString branchId_;
    QString ticketDate_;
    FundingProofFile proof_;
    QString evidenceId_;
    bool bankReceiptChecked_ = false;
    bool busy_ = false;
    bool stale_ = false;
    QString error_;
    QVariantMap fieldErrors_;
    // The holder of the dotation's account, as the service named it.
    QString targetName_;
    QString amount_;
    QString purpose_;
    QString bankReference_;
    QString depositorName_;
    QString targetAccount_;
    bool summaryOpen_ = false;
    QVariantList summaryRows_;
    QString summaryNote_;
};
