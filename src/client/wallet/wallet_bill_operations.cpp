/*
 * Reads billers, balances and bill payments, and carries out the five actions on a payment. The
 * action methods prepare their own body fields and an idempotency key, then all go through
 * billAction, which checks the PIN, builds the path and attaches key, PIN, actor and role. Four of
 * them take the key from billIdempotencyKey; cancelling derives it from the payment id instead.
 */
#include "wallet_bill_operations.h"

#include "client/core/identifiers.h"
#include "client/wallet/wallet_send_path.h"

#include <QRandomGenerator>

namespace {

// Ends with a slash because a payment id follows directly. The list request uses its own literal
// without the slash.
const QString paymentsPath = QStringLiteral("/v1/services/bills/payments/");

} // namespace

// " abc " gives "abc", while a blank text gives a different key on every call. A caller that wants
// a retry to carry the same key must keep one and pass it again.
QString WalletBillOperations::billIdempotencyKey(const QString &callerKey)
{
    const QString trimmed = callerKey.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // Sixteen bytes from the operating system's generator. The upper bound of bounded is
    // exclusive, so each byte lies between 0 and 255.
    quint8 bytes[16];
    for (quint8 &byte : bytes)
        byte = quint8(QRandomGenerator::system()->bounded(256));
    // Puts the version, 4, in the high half of byte 6 and keeps the low half: 0xA7 becomes 0x47.
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    // Sets the top two bits of byte 8 to 10, the UUID variant: 0xFF becomes 0xBF and 0x12 becomes
    // 0x92.
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);
    // Gives 32 lowercase digits, cut below into groups of 8, 4, 4, 4 and 12; with the four hyphens
    // the key has 36 characters.
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), 16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-'
        + hex.mid(20, 12);
}

QCoro::Task<OrderedJson> WalletBillOperations::billers() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/services/billers"));
}

QCoro::Task<OrderedJson> WalletBillOperations::billBalance(QString biller, QString customerReference,
                                                           QString billPeriod, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("biller"), biller);
    query.set(QStringLiteral("customer_reference"), customerReference);
    query.set(QStringLiteral("bill_period"), billPeriod);
    query.set(QStringLiteral("currency"), currency);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/services/bills/balance"),
                                                 std::move(query));
}

// The same path serves both lists. The review queue is requested with the text "1"; without it the
// query stays as default-constructed.
QCoro::Task<OrderedJson> WalletBillOperations::billPayments(bool reviewQueue) const
{
    OrderedJson query;
    if (reviewQueue)
        query = oneMember(QStringLiteral("review_queue"), QStringLiteral("1"));
    co_return OrderedJson(co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/services/bills/payments"),
                                                             std::move(query)));
}

QCoro::Task<OrderedJson> WalletBillOperations::billPayment(QString paymentId) const
{
    co_return OrderedJson(co_await WalletSendPath::getObject(http(), paymentsPath + segment(paymentId)));
}

// The common end of all five actions. The PIN is checked before anything is built, so a bad one
// throws "pin_required", without a status, and no request is sent.
QCoro::Task<OrderedJson> WalletBillOperations::billAction(QString paymentId, QString action, QString idempotencyKey,
                                                          QString pin, FinancialIntentScope scope,
                                                          OrderedJson fields) const
{
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), std::nullopt,
                              QStringLiteral("pin_required"));
    // The action is joined as it is, because callers in this class pass fixed words; only the
    // payment id goes through segment.
    const QString path = paymentsPath + segment(paymentId) + u'/' + action;
    // Anything other than an object is replaced by an empty one, so the key and PIN below have an
    // object to go into.
    OrderedJson body = fields.isObject() ? fields : OrderedJson::object();
    body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    body.set(QStringLiteral("pin"), pin);

    // The expected actor and the actor header come from the same scope, so they cannot disagree.
    // The role travels only as a header.
    RequestOptions options;
    options.extras.expectedActorId = scope.actorId();
    setHeader(options.headers, "X-Zorvane-Intent-Actor", scope.actorId().toUtf8());
    setHeader(options.headers, "X-Zorvane-Intent-Role", scope.role().toUtf8());
    co_return OrderedJson(co_await WalletSendPath::postObject(http(), path, std::move(body), std::move(options)));
}

QCoro::Task<OrderedJson> WalletBillOperations::claimBillPayment(QString paymentId, QString idempotencyKey, QString pin,
                                                                FinancialIntentScope scope) const
{
    // Computed in its own statement because pin is moved in the call below, and the order in which
    // arguments are evaluated is not fixed. With an invalid PIN the key stays empty and is not
    // sent, since billAction throws first.
    const QString key = isValidTransactionPin(pin) ? billIdempotencyKey(idempotencyKey) : QString();
    co_return co_await billAction(std::move(paymentId), QStringLiteral("claim"), key, std::move(pin),
                                  std::move(scope), OrderedJson::object());
}

QCoro::Task<OrderedJson> WalletBillOperations::reviewBillSettlement(QString paymentId, QString decision, QString note,
                                                                    bool confirmNoSupplierPayment,
                                                                    QString idempotencyKey, QString pin,
                                                                    FinancialIntentScope scope) const
{
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("decision"), decision);
    fields.set(QStringLiteral("note"), note);
    // Sent only when true; a false flag leaves the key out of the body.
    if (confirmNoSupplierPayment)
        fields.set(QStringLiteral("confirm_no_supplier_payment"), OrderedJson(true));
    const QString key = isValidTransactionPin(pin) ? billIdempotencyKey(idempotencyKey) : QString();
    co_return co_await billAction(std::move(paymentId), QStringLiteral("review"), key, std::move(pin),
                                  std::move(scope), std::move(fields));
}

// The evidence id, settlement reference and note are set even when empty; only the confirmation
// flag is conditional.
QCoro::Task<OrderedJson> WalletBillOperations::proposeBillSettlement(QString paymentId, QString outcome,
                                                                     QString evidenceId, QString settlementReference,
                                                                     QString note, bool confirmNoSupplierPayment,
                                                                     QString idempotencyKey, QString pin,
                                                                     FinancialIntentScope scope) const
{
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("outcome"), outcome);
    fields.set(QStringLiteral("evidence_id"), evidenceId);
    fields.set(QStringLiteral("settlement_reference"), settlementReference);
    fields.set(QStringLiteral("note"), note);
    if (confirmNoSupplierPayment)
        fields.set(QStringLiteral("confirm_no_supplier_payment"), OrderedJson(true));
    const QString key = isValidTransactionPin(pin) ? billIdempotencyKey(idempotencyKey) : QString();
    co_return co_await billAction(std::move(paymentId), QStringLiteral("propose"), key, std::move(pin),
                                  std::move(scope), std::move(fields));
}

QCoro::Task<OrderedJson> WalletBillOperations::rejectPendingBillPayment(QString paymentId, QString reason,
                                                                        QString idempotencyKey, QString pin,
                                                                        FinancialIntentScope scope) const
{
    OrderedJson fields = oneMember(QStringLiteral("reason"), reason);
    const QString key = isValidTransactionPin(pin) ? billIdempotencyKey(idempotencyKey) : QString();
    co_return co_await billAction(std::move(paymentId), QStringLiteral("reject"), key, std::move(pin),
                                  std::move(scope), std::move(fields));
}

// Takes no key from the caller. The PIN is not tested here because no random key depends on it;
// billAction still refuses an invalid one.
QCoro::Task<OrderedJson> WalletBillOperations::cancelBillPayment(QString paymentId, QString pin,
                                                                 FinancialIntentScope scope) const
{
    OrderedJson fields = oneMember(QStringLiteral("reason"), QStringLiteral("Annulation demandée depuis le suivi Zorvane."));
    // Built before paymentId is moved into the call below. Payment "42" gives "bill-cancel-42"
    // each time.
    const QString key = QStringLiteral("bill-cancel-") + paymentId;
    co_return co_await billAction(std::move(paymentId), QStringLiteral("cancel"), key, std::move(pin),
                                  std::move(scope), std::move(fields));
}
