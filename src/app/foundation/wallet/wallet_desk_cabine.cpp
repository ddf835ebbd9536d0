/*
 * Takes a customer's cash deposit at a cash point and gives quotes for one. A deposit is checked,
 * copied into a request and run by moneyCall with a fingerprint of the draft; once it is proven,
 * the wallet and the cash point are reloaded and the receipt goes to the caller's callback. A
 * quote fills the same request type without PIN or notes and goes through quoteCall.
 */
#include "wallet_desk_private.h"

#include "client/outcomes/operation_receipts.h"
#include "client/wallet/wallet_service.h"

using namespace walletdesk;

// ---- cash-point deposits -------------------------------------------------------------

QCoro::Task<std::optional<OrderedJson>> WalletDesk::cabineCashDeposit(QString amount, QString currency, QString customerUserId,
                                                std::optional<QString> expectedActorId, std::optional<QString> notes,
                                                ReceiptCallback onReceipt, QString pin, QString targetIdentifier)
{
    if (disposed())
        co_return std::nullopt;
    const QString exact = amount.trimmed();
    const QString refusal = amountAndPinRefusal(exact, pin);
    if (!refusal.isEmpty()) {
        // A refusal returns before moneyCall is reached, so the previous call's state is cleared
        // here. Otherwise its exception could be taken for the reason of this refusal.
        lastCallOpen_ = false;
        wallet_.lastOperationException_.reset();
        setError(refusal);
        notify();
        co_return std::nullopt;
    }
    const std::optional<QString> cabineId = selectedId(Structure::Cabine);
    // Editing the notes gives a new fingerprint, but retyping the PIN does not, as it is left out.
    const QString fingerprint = QStringList{QStringLiteral("cash-deposit"), cabineId.value_or(QString()),
                                            customerUserId, targetIdentifier, exact, currency, notes.value_or(QString())}
                                    .join(QChar(0x1f));
    CabineCashDepositRequest request;
    // The cash point's id travels in the request's agencyId field.
    request.agencyId = cabineId;
    request.currency = currency;
    request.customerUserId = customerUserId;
    request.expectedActorId = nonEmpty(expectedActorId);
    request.amount = exact;
    request.notes = notes;
    request.pin = textOrNone(pin);
    request.targetIdentifier = targetIdentifier;
    pin.fill(u'0');
    MoneyCall call;
    call.send = [this, request]() { return wallet_.service_->cabineCashDeposit(request); };
    call.proof = [](const OrderedJson &answer) {
        // Success must come with an operation_id in UUID form, so success true with an id of 42
        // proves nothing.
        return isTrue(answer, u"success") && OperationReceipts::isOperationUuid(answer.find(u"operation_id"));
    };
    call.after = [this, onReceipt](OrderedJson answer) -> QCoro::Task<void> {
        const OrderedJson credited = answer;
        // Captures live in the lambda object, locals in the coroutine's frame. The callback is
        // copied before the first await because it is called after both reloads.
        const ReceiptCallback callback = onReceipt;
        const qint64 g = generation();
        QCoro::Task<void> reloading = wallet_.loadDashboard(false);
        co_await std::move(reloading);
        if (!current(g))
            co_return;
        QCoro::Task<void> cabine = loadStructureDashboard(Structure::Cabine, true);
        co_await std::move(cabine);
        if (!current(g))
            co_return;
        const OrderedJson *receipt = credited.find(u"receipt");
        // The receipt is handed over only if its operation_id is text and equals the credited one.
        // A receipt for operation B inside an answer for A is skipped without an error.
        if (callback && receipt && receipt->isObject() && receipt->value(u"operation_id").isString()
            && receipt->value(u"operation_id") == credited.value(u"operation_id"))
            callback(*receipt);
    };
    call.uncertainText = QStringLiteral(
        "Le dépôt n’est pas confirmé. Conservez ce brouillon et réessayez pour retrouver le reçu sans nouveau crédit.");
    call.proofText = call.uncertainText;
    call.fingerprint = fingerprint;
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    co_return answer;
}

// The amount is trimmed but not checked here. An empty result without a new error means that the
// desk was disposed or the session changed.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::quoteCabineCashDeposit(QString amount, QString currency,
                                                                           QString customerUserId,
                                                                           std::optional<QString> expectedActorId,
                                                                           QString targetIdentifier)
{
    if (disposed())
        co_return std::nullopt;
    CabineCashDepositRequest request;
    request.agencyId = selectedId(Structure::Cabine);
    request.currency = currency;
    request.customerUserId = customerUserId;
    request.expectedActorId = nonEmpty(expectedActorId);
    request.amount = amount.trimmed();
    request.targetIdentifier = targetIdentifier;
    QCoro::Task<std::optional<OrderedJson>> quoting =
        quoteCall([this, request]() { return wallet_.service_->quoteCabineCashDeposit(request); });
    co_return co_await std::move(quoting);
}
