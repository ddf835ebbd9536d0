#include "professional/structures/structure_funding.h"

#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/outcome_members.h"
#include "foundation/wallet/wallet_provider.h"


QCoro::Task<StructureFunding> fundStructure(StructureFundingStep step)
{
    StructureFunding result;
    step.pin.title = QStringLiteral("PIN alimentation");
    QString structure = QStringLiteral("cabine");
    if (step.kind == WalletDesk::Structure::Agency)
        structure = QStringLiteral("agence");
    step.pin.subtitle =
        QStringLiteral("Confirmez l alimentation de votre ") + structure + QStringLiteral(" depuis votre compte personnel.");
    if (!step.restated.isEmpty())
        step.pin.subtitle += u'\n' + step.restated;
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
    result.sent = true;
    if (!wallet)
        co_return result;
    // The funding's notices keep its key while its result is not confirmed,
    // so that a resend's outcome replaces them.
    const std::optional<QString> &selected = step.kind == WalletDesk::Structure::Agency
                                                 ? wallet->desk()->selectedAgencyId()
                                                 : wallet->desk()->selectedCabineId();
    const QString intent = QStringList{QStringLiteral("structure-funding"), structure, selected.value_or(QString()),
                                       step.currency, step.amount}
                               .join(u'|');
    result.operationKey = OperationFeedbackKey::forIntent(intent);
    try {
        QCoro::Task<bool> funding = OperationOutcomes::withOperationFeedbackKey(result.operationKey, [&] {
            return wallet->desk()->fundFromWallet(step.kind, step.currency, pin, step.amount);
        });
        pin.fill(u'0');
        result.done = co_await std::move(funding);
        if (result.done)
            OperationFeedbackKey::settleIntent(intent);
    } catch (...) {
        result.done = false;
    }
    co_return result;
}

void StructureFundingForm::openFor(const OrderedJson &row)
{
    currency = currencyOf(row);
    account = accountOf(row);
    reference = referenceOf(row);
    amount.clear();
    error.clear();
    busy = false;
    open = true;
    ++dialog;
}

QString StructureFundingForm::currencyOf(const OrderedJson &row)
{
    QString code = outcome_members::textOf(row, u"capital_currency");
    if (code.isEmpty())
        code = outcome_members::textOf(row, u"balance_currency");
    return code == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
}

QString StructureFundingForm::accountOf(const OrderedJson &row)
{
    const QString number = outcome_members::textOf(row, u"zorvane_account_number");
    return number.isEmpty() ? QStringLiteral("Compte en cours de creation") : ZorvaneAccountNumber::format(number);
}

QString StructureFundingForm::referenceOf(const OrderedJson &row)
{
    for (QStringView key : {u"qr_code_payload", u"registration_number", u"agency_id"}) {
        const QString text = outcome_members::textOf(row, key);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

bool StructureFundingForm::setAmount(const QString &text)
{
    if (amount == text || busy)
        return false;
    amount = text;
    return true;
}

StructureFundingStep StructureFundingForm::step(QObject *owner, const PaymentHolders &holders, PinAsk ask,
                                                WalletDesk::Structure kind, QString exactAmount,
                                                std::function<void()> changed)
{
    const qint64 opening = dialog;
    const PaymentSession session = holders.session();
    const PaymentHolders *current = &holders;
    StructureFundingStep step;
    step.pin.auth = holders.auth;
    step.pin.ask = std::move(ask);
    step.pin.owner = owner;
    step.pin.reading = [this, changed](bool reading) {
        busy = reading;
        changed();
    };
    step.pin.stillCurrent = [this, opening, session, current] {
        return dialog == opening && current->session() == session;
    };
    step.wallet = holders.wallet;
    step.kind = kind;
    step.currency = currency;
    step.amount = std::move(exactAmount);
    step.sending = [this, changed] {
        busy = true;
        error.clear();
        changed();
    };
    return step;
}
