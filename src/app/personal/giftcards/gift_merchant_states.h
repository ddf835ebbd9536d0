#pragma once

// The merchant's side of a gift payment: the request made after scanning a
// beneficiary's private QR (it debits nothing; the beneficiary confirms it
// on his own device) and the status of one of the merchant's requests, which
// he may cancel while it is pending. The merchant sees only the
// beneficiary's profile name, account label and masked account, the
// currency and the reserved product; both dialogs are bound to the session,
// the money-accounts revision and the active account they opened under.
// Neither write moves money: each takes the page's road (its review, the
// PIN card restating it, the door) and is told by the page's outcome, in
// the dialog while it is open (a refusal keeps it, what was typed kept),
// on the page once a success closed it.

#include "personal/giftcards/gift_context.h"
#include "foundation/moneystep/money_step.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class GiftCardService;

// What both of the merchant's dialogs are: open under a session and bound
// to it (current while the same user, accounts revision and active account
// hold), a write through the page's outcome (busy while it runs) with the
// review and PIN a test may script, closed once and not while it writes.
class GiftMerchantDialogState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    bool isOpen() const { return open_; }
    bool isCurrent() const;
    bool busy() const { return outcome_->busy(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // The review and PIN (a test's; the shared dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void closed();

protected:
    // `outcome`: the page's.
    GiftMerchantDialogState(GiftContext context, MoneyStepOutcome *outcome, QObject *parent);
    void finish();

    GiftContext context_;
    MoneyStepOutcome *outcome_;
    GiftSession session_;
    bool open_ = false;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
};

class GiftMerchantRequestState : public GiftMerchantDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString partnerText READ partnerText NOTIFY changed)
    Q_PROPERTY(QString beneficiaryText READ beneficiaryText NOTIFY changed)
    Q_PROPERTY(bool hasProduct READ hasProduct NOTIFY changed)
    Q_PROPERTY(QString productText READ productText NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    static inline const QString stepName = QStringLiteral("personal.gift.request");

    // `outcome`: the page's.
    GiftMerchantRequestState(GiftContext context, const GiftCardService *service, MoneyStepOutcome *outcome,
                             QObject *parent);

    void start(GiftSession session, QString giftToken, OrderedJson preview);

    QString title() const;
    QString partnerText() const;
    QString beneficiaryText() const;
    bool hasProduct() const { return preview_.value(u"product").isObject(); }
    QString productText() const;
    QString currency() const;
    QString amountText() const { return amount_; }
    void setAmountText(const QString &amount);
    QString amountError() const;
    bool canSubmit() const;

    Q_INVOKABLE void submit();
    QCoro::Task<> doSubmit();

private:
    const GiftCardService *service_;
    QString token_;
    OrderedJson preview_;
    QString amount_;
};

class GiftRequestStatusState : public GiftMerchantDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)

public:
    static inline const QString stepName = QStringLiteral("personal.gift.request.cancel");

    // `outcome`: the page's.
    GiftRequestStatusState(GiftContext context, MoneyStepOutcome *outcome, QObject *parent);

    // The snapshot is taken now (none without an active account: the
    // dialog then only shows its stale form).
    void start(QString actorId, std::optional<QString> userType, OrderedJson row);

    QString title() const;
    QStringList lines() const;
    // Pending at opening, while current.
    bool canCancel() const;

    Q_INVOKABLE void cancel();
    QCoro::Task<> doCancel();

private:
    OrderedJson row_;
};
