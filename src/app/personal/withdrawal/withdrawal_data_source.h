#pragma once

// What the customer's withdrawal screens work through: the scope of the
// work (signed-in user, source account, context version, display
// currency), the chosen destination, and the quotes this object obtained,
// each remembered with the account it was taken for. Quotes, the
// confirmation and the cancellation go through the wallet holder (the
// confirmation as one financial intent); reads go to the cash ticket
// service and the wallet service. Every failure is a WalletException.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// The answer of the withdrawal PIN prompt: the PIN entered, or none when
// the prompt was cancelled, the user changed while the PIN status was read,
// or no PIN is set (`missing`: the page then invites the user to set one).
struct WithdrawalPin {
    std::optional<QString> pin;
    bool missing = false;

    void clear()
    {
        if (pin)
            pin->fill(u'0');
        pin.reset();
    }
};

class ApiWithdrawalDataSource
{
public:
    ApiWithdrawalDataSource(PaymentHolders holders, bool beneficiaryMode);

    bool beneficiaryMode() const { return beneficiaryMode_; }
    QString ownerId() const;
    // "USD" or "CDF", as the wallet displays balances.
    QString currency() const;
    // The active source account, else the account bound on the client.
    std::optional<QString> sourceAccountId() const;
    qint64 contextVersion() const;
    // The user, role, source account and context version in one text: the
    // scope a list or a ticket was read for.
    QString contextKey() const;
    // The active account's number, else its id; empty without an account.
    QString sourceAccountLabel() const;

    // Re-reads the PIN status from the service: true when a PIN is set.
    QCoro::Task<bool> requiresPin();
    // Asks the PIN for a withdrawal or a ticket's cancellation, once the
    // service says a PIN is set, and only while the same user is signed
    // in. The PIN itself is checked by the service. `restated`: what the
    // card restates of the confirmation it follows, under its own words.
    QCoro::Task<WithdrawalPin> withdrawalPin(PinAsk ask, QString restated = QString());

    QCoro::Task<OrderedJson> destinations(QString currency);
    void selectDestination(std::optional<QString> agencyId, std::optional<QString> bankId,
                           std::optional<QString> branchId, QString channel);
    // The destination of a scanned point, only when the service confirms a
    // ready point of the asked channel.
    QCoro::Task<OrderedJson> resolveDestination(QString channel, QString currency, QString qrText);

    QCoro::Task<OrderedJson> quote(QString amount, QString currency);
    QCoro::Task<OrderedJson> quoteBeneficiary(QString amount, QString currency, QString beneficiaryName);
    // Confirms a quote this object obtained, for the account it was taken
    // for; nothing is sent when that is no longer the active account.
    QCoro::Task<OrderedJson> confirm(QString quoteId, QString idempotencyKey, QString pin);
    // The key of a quote's confirmation: "withdrawal-" and 32 lowercase
    // hexadecimal digits, drawn by the write door once for the quote and
    // kept for every retry of its confirmation until `endConfirmationKey`.
    QCoro::Task<QString> confirmationKey(QString quoteId);
    void endConfirmationKey(const QString &quoteId);

    QCoro::Task<OrderedJson> tickets(QString status, int offset);
    QCoro::Task<OrderedJson> ticket(QString ticketId);
    QCoro::Task<OrderedJson> cancel(QString ticketId, QString pin);

    static inline const QString quoteAccountText =
        QStringLiteral("Le compte de ce devis doit être vérifié. Rechargez vos tickets avant de recommencer.");
    static inline const QString pointRefusedText = QStringLiteral("Le point de retrait de ce QR ne peut pas être confirmé.");
    static inline const QString noHistoryAccountText =
        QStringLiteral("Choisissez le compte dont vous souhaitez consulter les tickets.");

    static constexpr int pageSize = 20;

private:
    // The wallet holder's answer, or the failure it recorded.
    OrderedJson mutation(const std::optional<OrderedJson> &answer) const;
    void rememberSource(const OrderedJson &reply, const QString &sourceAccountId);

    PaymentHolders holders_;
    bool beneficiaryMode_ = false;
    QHash<QString, QString> quoteSources_;
    QString channel_ = QStringLiteral("cabine");
    std::optional<QString> agencyId_;
    std::optional<QString> bankId_;
    std::optional<QString> branchId_;
};
