/*
 * Runs one funding as a single coroutine: it asks for the PIN, gives the funding an operation key,
 * calls the desk and reports through StructureFunding. Failures come back as fields, since a
 * throwing desk call is caught.
 */
#include "structures/structure_funding.h"

#include "client/outcomes/operation_outcomes.h"
#include "wallet/wallet_provider.h"

#include <QUuid>

QCoro::Task<StructureFunding> fundStructure(StructureFundingStep step)
{
    StructureFunding result;
    step.pin.title = QStringLiteral("PIN alimentation");
    QString structure = QStringLiteral("cabine");
    if (step.kind == WalletDesk::Structure::Agency)
        structure = QStringLiteral("agence");
    step.pin.subtitle =
        QStringLiteral("Confirmez l alimentation de votre ") + structure + QStringLiteral(" depuis votre compte personnel.");
    // Copied first, because step.pin is moved into choosePin on the next line.
    const QPointer<QObject> owner = step.pin.owner;
    QCoro::Task<PinChoice> choosing = choosePin(std::move(step.pin));
    PinChoice choice = co_await std::move(choosing);
    if (!owner || choice.way == PinChoice::Way::stop) {
        result.error = choice.error;
        co_return result;
    }
    QString pin = std::move(choice.pin);
    if (step.sending)
        step.sending();
    const QPointer<WalletProvider> wallet = step.wallet;
    // Marks the PIN step as passed, so a provider gone by now yields sent true and done false.
    result.sent = true;
    result.operationKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!wallet)
        co_return result;
    try {
        QCoro::Task<bool> funding = OperationOutcomes::withOperationFeedbackKey(result.operationKey, [&] {
            return wallet->desk()->fundFromWallet(step.kind, step.currency, pin, step.amount);
        });
        pin.fill(u'0');
        result.done = co_await std::move(funding);
    } catch (...) {
        // An exception reads like an unconfirmed funding; the key remains for settling the
        // outcome.
        result.done = false;
    }
    co_return result;
}
