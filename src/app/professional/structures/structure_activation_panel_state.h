#pragma once

// The card through which the owner of a structure (an agency or a cash
// point) pays its activation, accepts its monthly subscription or changes
// its tier: the paying money account, the quote, the consent, the PIN, and
// one activation sent under an idempotency key that is stored on the device
// before it leaves. An activation whose answer was lost is settled by asking
// the service for the state of that same key; it is never sent under a new
// key while its record is kept.
//
// Hosts (the agency onboarding page, the cash point onboarding page) give
// `structure` (the record as the service lists it), `tierCode`, `isCabine`
// and `host`, an object implementing StructureActivationHost whose refresh
// the panel awaits after a confirmed activation. Everything else is the
// panel's own: QML only binds the properties below.
//
//   StructureActivationPanel {
//       structure: screenState.selectedAgency
//       tierCode: screenState.tierCode
//       isCabine: false
//       host: screenState
//   }

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "personal/payments/payment_step_checks.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class PreferencesStore;
class TransportFailure;
struct HttpResponse;

// What a host of the panel offers: the reload of its structures (and of its
// own quote) after an activation was confirmed.
class StructureActivationHost
{
public:
    virtual ~StructureActivationHost() = default;
    virtual QCoro::Task<void> refreshStructures() = 0;
};

class StructureActivationPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap structure READ structureValue WRITE setStructure NOTIFY inputsChanged)
    Q_PROPERTY(QString tierCode READ tierCode WRITE setTierCode NOTIFY inputsChanged)
    Q_PROPERTY(bool isCabine READ isCabine WRITE setIsCabine NOTIFY inputsChanged)
    Q_PROPERTY(QObject *host READ host WRITE setHost NOTIFY inputsChanged)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(bool completedOnly READ completedOnly NOTIFY changed)
    Q_PROPERTY(bool approved READ approved NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex NOTIFY changed)
    Q_PROPERTY(bool accountsEnabled READ accountsEnabled NOTIFY changed)
    Q_PROPERTY(QString beneficiaryText READ beneficiaryText NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString quoteButtonText READ quoteButtonText NOTIFY changed)
    Q_PROPERTY(bool quoteButtonEnabled READ quoteButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool quoteShown READ quoteShown NOTIFY changed)
    Q_PROPERTY(QVariantList quoteLines READ quoteLines NOTIFY changed)
    Q_PROPERTY(QString scheduledNote READ scheduledNote NOTIFY changed)
    Q_PROPERTY(bool consentVisible READ consentVisible NOTIFY changed)
    Q_PROPERTY(QString consentTitle READ consentTitle NOTIFY changed)
    Q_PROPERTY(QString consentSubtitle READ consentSubtitle NOTIFY changed)
    Q_PROPERTY(bool consent READ consent WRITE setConsent NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(bool mainButtonEnabled READ mainButtonEnabled NOTIFY changed)
    // The told outcome of the activation paid, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    struct Context {
        PaymentHolders holders;
        PreferencesStore *preferences = nullptr;
        // A test's PIN (the review then taken as read); the shared review
        // and PIN card when empty.
        PinAsk askPin;
        // The list of money accounts the panel may choose from (maps as the
        // service lists them) and the switch of the active one; by default
        // read from and done by the application's money accounts holder.
        std::function<QList<OrderedJson>()> accounts;
        std::function<QCoro::Task<bool>(QString)> selectAccount;
        // The clock a quote's validity is read on; the system's when none.
        std::function<QDateTime()> clock;
    };

    explicit StructureActivationPanelState(QObject *parent = nullptr);
    StructureActivationPanelState(Context context, QObject *parent = nullptr);
    ~StructureActivationPanelState() override;

    static QString recordKey(const QString &actorId, const QString &structureId);

    QVariantMap structureValue() const;
    void setStructure(const QVariantMap &value);
    void setStructureRecord(const OrderedJson &record);
    const QString &tierCode() const { return tierCode_; }
    void setTierCode(const QString &value);
    bool isCabine() const { return isCabine_; }
    void setIsCabine(bool value);
    QObject *host() const { return host_; }
    void setHost(QObject *value);

    QString title() const;
    QString explanation() const;
    bool completedOnly() const;
    bool approved() const;
    bool busy() const;
    const QString &message() const { return message_; }
    QVariantList accountChoices() const;
    int accountIndex() const;
    bool accountsEnabled() const;
    QString beneficiaryText() const;
    bool pending() const { return pending_.has_value(); }
    QString quoteButtonText() const;
    bool quoteButtonEnabled() const;
    bool quoteShown() const;
    QVariantList quoteLines() const;
    QString scheduledNote() const;
    bool consentVisible() const;
    QString consentTitle() const;
    QString consentSubtitle() const;
    bool consent() const { return consent_; }
    void setConsent(bool value);
    QString mainButtonText() const;
    bool mainButtonEnabled() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    // For the tests: the answer to the shared review.
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }

    const std::optional<OrderedJson> &quote() const { return quote_; }
    const std::optional<OrderedJson> &pendingRecord() const { return pending_; }
    const QString &bindingKey() const { return bindingKey_; }

    Q_INVOKABLE void calculate();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void reconcile();
    Q_INVOKABLE void refreshApproval();
    Q_INVOKABLE void chooseAccount(const QString &accountId);

    static const QString unavailableText;
    static const QString unconfirmedText;

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    QString agencyId() const;
    QString base() const;
    bool completed() const;
    bool changingTier() const;
    bool enrolling() const;
    QString quoteCurrency() const;
    QString termsCurrency() const;
    OrderedJson source() const;
    OrderedJson terms() const;
    bool monthlyIsZero() const;
    QList<OrderedJson> eligibleAccounts() const;
    bool sourceEligible() const;
    QString computeBindingKey() const;
    void bind();
    void restore(const QString &key);
    void forget(const QString &actorId, const QString &structureId);
    void setBusy(bool value);
    void setMessage(const QString &text);
    QCoro::Task<> refreshHost();
    static QString failureMessage(const TransportFailure &failure);
    // The structure an activation acts on, as one item ("agency:<id>").
    QString activationItem(const QString &structureId) const;
    // The confirmation's body in the order the route reads it; the key and
    // the PIN are left out when empty (its intent).
    OrderedJson completeBody(const QString &structureId, const QString &sourceId, const OrderedJson &quote,
                             const QString &idempotencyKey, const QString &pin) const;
    QString completeIntent(const QString &structureId, const QString &sourceId, const OrderedJson &quote) const;
    static QString answerMessage(const HttpResponse &response);
    // The shared review of `quote`, paid from `sourceId` (its label when
    // the quote names none).
    MoneyStepReview activationReview(const OrderedJson &quote, const QString &sourceId, bool tierChange) const;
    // Sends the activation under the PIN: the record written and read back
    // before it leaves, under the key kept for its intent.
    QCoro::Task<WriteOutcome> sendActivation(QString pin, QString key, OrderedJson quote, QString actor, QString sourceId,
                                             QString structureId, bool tierChange);

    QCoro::Task<> doCalculate();
    QCoro::Task<> doConfirm();
    QCoro::Task<> doReconcile();
    QCoro::Task<> doRefresh();
    QCoro::Task<> doChooseAccount(QString accountId);

    Context context_;
    MoneyStepOutcome *outcome_ = nullptr;
    PaymentReviewAsk stepReview_;
    OrderedJson structure_ = OrderedJson::object();
    QString tierCode_ = QStringLiteral("gold");
    bool isCabine_ = false;
    QPointer<QObject> host_;

    QString bindingKey_;
    std::optional<QString> actorId_;
    std::optional<QString> sourceAccountId_;
    std::optional<OrderedJson> quote_;
    std::optional<OrderedJson> pending_;
    QString message_;
    bool busy_ = false;
    bool consent_ = false;
    qint64 generation_ = 0;
    bool bindScheduled_ = false;
};
