/*
 * Reads the activation quote of a selected structure, sends the two registration writes and turns
 * structure records into what the pages show. A quote read goes out through the wallet's desk;
 * when it comes back it is stored only if the owner still lives, no newer read has begun, and the
 * session, selection and tier still match. Both writes build an ordered JSON body and share one
 * sender, which turns a refusal, an exception or a missing desk into a text. The capital figures
 * are worked out in exact integers through StructureRules and formatted last.
 */
#include "professional/structures/structure_registration.h"

#include "foundation/shell/exact_money.h"
#include "professional/structures/structure_rules.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// Empty when the wallet or its desk is gone, which reads the same as nothing selected.
// refreshStructureQuote calls it before and after its wait and compares the two texts to notice a
// changed selection.
QString structureQuoteSelected(const QPointer<WalletProvider> &wallet, WalletDesk::Structure kind)
{
    WalletDesk *desk = wallet ? wallet->desk() : nullptr;
    if (!desk)
        return {};
    return kind == WalletDesk::Structure::Agency ? desk->selectedAgencyIdText() : desk->selectedCabineIdText();
}

void structureRegistrationLocation(OrderedJson &body, const StructureRegistrationForm &form)
{
    StructureRules::setLocationMembers(body, form.country, form.city, form.province, form.commune, form.avenue, form.address);
}

// None when `done`, else the holder's reason or `fallback`.
std::optional<QString> structureRegistrationRefusal(bool done, const QPointer<WalletProvider> &wallet,
                                                    const QString &fallback)
{
    if (done)
        return std::nullopt;
    // The wallet can be destroyed while the write is under way; the QPointer then reads null and
    // `fallback` stands in for the reason.
    const QString error = wallet ? wallet->errorText() : QString();
    return error.isEmpty() ? fallback : error;
}

} // namespace

// `quote` and `tier` are plain pointers into the owner, so after the wait they may be read only
// once `owner` has been found alive. False means the caller has nothing to announce: the owner or
// desk is missing, or a newer read has taken over.
QCoro::Task<bool> refreshStructureQuote(QPointer<QObject> owner, StructureQuote *quote,
                                        QPointer<WalletProvider> wallet, WalletDesk::Structure kind,
                                        const QString *tier)
{
    WalletDesk *desk = wallet ? wallet->desk() : nullptr;
    if (!owner || !desk)
        co_return false;
    // Numbers this read. If reads 1 and 2 are both waiting, answer 1 finds `latest` at 2 and
    // leaves without touching `loading`, which now belongs to read 2. The number also goes up when
    // nothing is selected, so an answer still on its way cannot refill a quote that was just
    // forgotten.
    const int n = ++quote->latest;
    const QString id = structureQuoteSelected(wallet, kind);
    const qint64 generation = wallet->generation();
    // A copy, because the page can change `*tier` during the wait; the copy is what goes into the
    // request and what the answer is checked against.
    const QString asked = *tier;
    if (id.isEmpty()) {
        quote->forget();
        quote->loading = false;
        co_return true;
    }
    quote->loading = true;
    ++quote->requests;
    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> asking = desk->getActivationQuote(kind, asked);
        answer = co_await std::move(asking);
    } catch (...) {
        // A failed read counts as an answer without content. It still goes through the checks
        // below, so `loading` is cleared and the page is told.
        answer.reset();
    }
    // `owner` has to be tested first: `quote` lives inside it, and reading `latest` after its
    // destruction would use freed memory.
    if (!owner || quote->latest != n)
        co_return false;
    quote->loading = false;
    // A session, selection or tier that changed during the wait makes the answer belong to
    // something else. It is then not stored and the earlier content stays, but the result is still
    // true because `loading` has changed.
    if (wallet && wallet->generation() == generation && structureQuoteSelected(wallet, kind) == id
        && *tier == asked) {
        quote->answer = answer;
        // Set even when the read failed, so heldFor() can be true while `answer` is empty: this
        // structure and tier were asked for and gave nothing.
        quote->structureId = id;
        quote->tierCode = asked;
    }
    co_return true;
}

namespace {

// Sends one registration write; nothing escapes.
QCoro::Task<std::optional<QString>> sendStructureRegistration(QPointer<WalletProvider> wallet,
                                                              WalletDesk::Structure kind, bool completing,
                                                              OrderedJson body)
{
    const QString fallback =
        completing ? QStringLiteral("Completion impossible.") : QStringLiteral("Creation impossible.");
    // Two flags keep two outcomes apart. `done` false with `failed` false is a refusal by the
    // desk, whose reason is read from the wallet; `failed` means no desk or an exception, and
    // gives the fixed text without asking the wallet.
    bool done = false;
    bool failed = false;
    try {
        WalletDesk *desk = wallet ? wallet->desk() : nullptr;
        if (!desk) {
            failed = true;
        } else {
            QCoro::Task<bool> sending = completing ? desk->completeActivation(kind, body)
                                                   : desk->createStructure(kind, body);
            done = co_await std::move(sending);
        }
    } catch (...) {
        failed = true;
    }
    // A write that failed on its way says only that it did not go through.
    const std::optional<QString> refusal =
        failed ? std::optional<QString>(fallback) : structureRegistrationRefusal(done, wallet, fallback);
    co_return refusal;
}

} // namespace

// Not a coroutine itself: it builds the body, then moves it and the wallet pointer into the
// sender, whose by-value parameters keep them alive across the wait. The kind goes out twice, as
// `agency_type` in the body and as the argument that the desk receives.
QCoro::Task<std::optional<QString>> createRegisteredStructure(QPointer<WalletProvider> wallet,
                                                              WalletDesk::Structure kind, QString publicName,
                                                              QString depositCurrency, StructureRegistrationForm form)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_name"), publicName);
    body.set(QStringLiteral("agency_type"),
             kind == WalletDesk::Structure::Agency ? QStringLiteral("agency") : QStringLiteral("cabine"));
    body.set(QStringLiteral("legal_name"), form.legalName.trimmed());
    body.set(QStringLiteral("security_deposit_currency"), depositCurrency);
    structureRegistrationLocation(body, form);
    return sendStructureRegistration(std::move(wallet), kind, false, std::move(body));
}

// Builds its body like the creation above, but with a tier in place of the public name, type and
// deposit currency. Both fee members are sent as an explicit false, not left out.
QCoro::Task<std::optional<QString>> completeRegisteredStructure(QPointer<WalletProvider> wallet,
                                                                WalletDesk::Structure kind, QString tierCode,
                                                                StructureRegistrationForm form)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_tier_code"), tierCode);
    body.set(QStringLiteral("legal_name"), form.legalName.trimmed());
    structureRegistrationLocation(body, form);
    body.set(QStringLiteral("pay_opening_fee"), false);
    body.set(QStringLiteral("pay_required_fees"), false);
    return sendStructureRegistration(std::move(wallet), kind, true, std::move(body));
}

// ---- the records

std::optional<OrderedJson> selectedStructure(const QList<OrderedJson> &shown, const QString &selectedId)
{
    if (shown.isEmpty())
        return std::nullopt;
    for (const OrderedJson &record : shown)
        if (record.value(u"agency_id").scalarText() == selectedId)
            return record;
    return shown.first();
}

// For display in QML only; the amounts in this code are read from the ordered record, not from
// this map.
QVariantMap structureValue(const std::optional<OrderedJson> &record)
{
    return record ? record->toQJson().toObject().toVariantMap() : QVariantMap();
}

namespace {

// A value of the requirements, else of the record, as it came; "0" when
// neither holds one.
QString structureShownAmount(const OrderedJson &requirements, const OrderedJson &record, QStringView key)
{
    // A null in the requirements counts as absent. With `current_balance` null there and "250.00"
    // in the record, the pill shows 250.00. The currency is taken from the record alone, even when
    // the amount came from the requirements.
    const OrderedJson *value = requirements.find(key);
    if (!value || value->isNull())
        value = record.find(key);
    const QString text = value && !value->isNull() ? value->scalarText() : QString();
    // A structure's balance and capital are held in dollars unless the record says otherwise.
    const OrderedJson *currency = record.find(u"currency");
    const QString code = currency && currency->isString() && !currency->toString().isEmpty() ? currency->toString()
                                                                                            : QStringLiteral("USD");
    return financialMoneyText(text.isEmpty() ? QStringLiteral("0") : text, code);
}

} // namespace

QStringList structureSummaryPills(const std::optional<OrderedJson> &selected)
{
    if (!selected)
        return {};
    const OrderedJson req = StructureRules::requirementsOf(*selected).value_or(OrderedJson::object());
    const QString registration = selected->value(u"registration_number").scalarText();
    // Only a boolean true counts as paid; a number 1 or a text "true" gives "Frais à payer".
    const OrderedJson *feePaid = req.find(u"opening_fee_paid");
    return {StructureRules::statusLabel(selected->value(u"status").scalarText()),
            QStringLiteral("Solde ") + structureShownAmount(req, *selected, u"current_balance"),
            QStringLiteral("Capital requis ") + structureShownAmount(req, *selected, u"minimum_capital_amount"),
            registration.isEmpty() ? QStringLiteral("ID ZORVANE auto") : registration,
            feePaid && feePaid->isBool() && feePaid->toBool() ? QStringLiteral("Frais payés") : QStringLiteral("Frais à payer")};
}

// Missing or unreadable amounts count as 0 through amountOf, so without requirements the remaining
// sum is 0 and the capital reads as covered.
QVariantMap structureCapitalFigures(const std::optional<OrderedJson> &requirements)
{
    using StructureRules::Exact;
    using StructureRules::amountOf;
    using StructureRules::formatMoney;
    const OrderedJson req = requirements.value_or(OrderedJson::object());
    QString currency = req.value(u"fee_currency").scalarText();
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    const Exact required = amountOf(req.find(u"minimum_capital_amount"));
    const Exact covered = amountOf(req.find(u"current_balance"));
    // Held at 0 when the balance exceeds the requirement. With 500 required and 120.50 covered,
    // 379.50 remain; with 620 covered, 0 remain and not -120.
    const Exact remaining{std::max<__int128>(required.micros - covered.micros, 0)};
    const Exact personal = amountOf(req.find(u"personal_wallet_balance"));
    const OrderedJson *paid = req.find(u"capital_paid");
    // `capital_paid` decides on its own, even when the balance has since dropped below the
    // requirement, so `covered` can be true with a remaining sum above 0.
    const bool isCovered = (paid && paid->isBool() && paid->toBool()) || remaining.micros == 0;
    // False when nothing remains, since there is nothing to pay. The warning therefore also tests
    // `isCovered`; otherwise a covered structure would be told that the personal wallet falls
    // short.
    const bool canPay = remaining.micros > 0 && personal >= remaining;
    return {{QStringLiteral("covered"), isCovered},
            {QStringLiteral("canPay"), canPay},
            {QStringLiteral("capitalLine"), QStringLiteral("Capital requis: ") + formatMoney(currency, required)
                                                + QStringLiteral(". Deja couvert: ") + formatMoney(currency, covered) + u'.'},
            {QStringLiteral("remainingLabel"), isCovered ? QStringLiteral("Caution couverte") : QStringLiteral("Reste a deposer")},
            {QStringLiteral("remainingText"), formatMoney(currency, remaining)},
            {QStringLiteral("personalText"), QStringLiteral("Solde personnel disponible: ") + formatMoney(currency, personal)},
            {QStringLiteral("personalWarning"), !(canPay || isCovered)},
            {QStringLiteral("walletButtonText"), isCovered ? QStringLiteral("Caution deja deposee")
                                                           : QStringLiteral("Alimenter depuis mon compte personnel")}};
}

QVariantMap structureCapitalPanel(const std::optional<OrderedJson> &requirements, bool busy)
{
    QVariantMap figures = structureCapitalFigures(requirements);
    // `covered` is tested again because `canPay` may be true beside it when `capital_paid` is set
    // and a sum still remains. `busy` affects the button alone, not the figures.
    figures.insert(QStringLiteral("walletButtonEnabled"),
                   !figures.value(QStringLiteral("covered")).toBool() && figures.value(QStringLiteral("canPay")).toBool() && !busy);
    return figures;
}
