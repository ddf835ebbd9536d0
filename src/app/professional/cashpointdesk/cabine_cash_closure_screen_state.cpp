/*
 * Lets a cash point record its morning opening and its evening closure, and turns the desk's
 * summary and closure rows into French display lines. State is split in two: the wallet desk holds
 * what the service answered, while this object holds the typed amounts, notes, day and currency.
 * Edits go through one helper that announces real changes, and choosing another currency reloads
 * the desk. Opening and declaring share a single coroutine that differs only in the fields it
 * reads, the desk call and the notice. Everything that reads the summary first asks hasSummary(),
 * because the pointer behind it is dereferenced directly.
 */
#include "professional/cashpointdesk/cabine_cash_closure_screen_state.h"

#include "client/outcomes/outcome_members.h"

#include "professional/cashpointdesk/cabine_rules.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

#include <cmath>

using CabineRules::tillMoney;

namespace {

// Writing back an equal value emits nothing, so a two-way binding between a field and its property
// settles after one round. The shared changed signal makes every bound property be read again,
// which is why needless emissions are worth avoiding.
void setText(QString &field, const QString &value, CabineCashClosureScreenState *state)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT state->changed();
}

} // namespace

CabineCashClosureScreenState::CabineCashClosureScreenState(QObject *parent)
    : CabineCashClosureScreenState(PaymentHolders::fromApp(), [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

// The clock is read once, here: today_ is parsed from the same text as date_, so the two start on
// the same day. Neither moves by itself afterwards, and firstDay() and lastDay() keep the range of
// the construction day.
CabineCashClosureScreenState::CabineCashClosureScreenState(PaymentHolders holders, Clock clock, QObject *parent)
    : StructureCashClosureState(WalletDesk::Structure::Cabine, std::move(holders), parent)
    , date_(CabineRules::kinshasaDate(clock()))
{
    today_ = QDate::fromString(date_, Qt::ISODate);
}

void CabineCashClosureScreenState::setClosureDate(const QString &value) { setText(date_, value, this); }
QString CabineCashClosureScreenState::closureDateText() const
{
    return Formatter::formatServiceTime(date_);
}

// The text may be half typed or name no real day, while the picker needs a valid date.
// "2026-02-30" does not parse, so the picker is given today_ and date_ keeps the text as it was.
QDate CabineCashClosureScreenState::closureDay() const
{
    const QDate day = QDate::fromString(date_.trimmed(), Qt::ISODate);
    return day.isValid() ? day : today_;
}

void CabineCashClosureScreenState::chooseClosureDay(const QDate &day)
{
    // Both ends are included: with today_ at 2026-03-08, the days from 2025-03-08 to 2026-03-08
    // are taken and others are ignored without a notice.
    if (!day.isValid() || day < firstDay() || day > today_)
        return;
    setClosureDate(day.toString(Qt::ISODate));
}

// Only a JSON boolean true counts as open. A missing field, a number or a text reads as not open.
bool CabineCashClosureScreenState::tillOpen() const
{
    if (!hasSummary())
        return false;
    const OrderedJson opened = holders_.wallet->desk()->cabineTodaySummary()->value(u"opened");
    return opened.isBool() && opened.toBool();
}

QString CabineCashClosureScreenState::openingLine() const
{
    if (!tillOpen())
        return {};
    const OrderedJson summary = *holders_.wallet->desk()->cabineTodaySummary();
    return QStringLiteral("Caisse ouverte aujourd’hui avec ")
        + tillMoney(summary.value(u"opening_balance"), summary.value(u"currency").scalarText()) + u'.';
}

void CabineCashClosureScreenState::setOpeningBalance(const QString &value) { setText(openingBalance_, value, this); }
void CabineCashClosureScreenState::setOpeningNotes(const QString &value) { setText(openingNotes_, value, this); }
void CabineCashClosureScreenState::setDeclaredBalance(const QString &value) { setText(declaredBalance_, value, this); }
void CabineCashClosureScreenState::setNotes(const QString &value) { setText(notes_, value, this); }

QVariantList CabineCashClosureScreenState::metrics() const
{
    if (!hasSummary())
        return {};
    const OrderedJson summary = *holders_.wallet->desk()->cabineTodaySummary();
    const QString currency = summary.value(u"currency").scalarText();
    auto metric = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // A count as a whole number, whatever the service wrote ("1.00" is 1).
    const QString count = QString::number(std::llround(CabineRules::numberOf(summary.value(u"operations_count"))));
    // Read as a sum: the opening, what came in, what went out, the expected
    // till. A line the service does not send is left out.
    QVariantList lines{metric(QStringLiteral("Ouverture"), tillMoney(summary.value(u"opening_balance"), currency))};
    // Adds a line only when the summary has the key, so a total that was not sent is not shown as
    // a zero amount. The lines appended directly below are shown in any case. The order of the
    // calls is the order on the page.
    const auto line = [&](const QString &label, QStringView key) {
        if (outcome_members::member(summary, key))
            lines.append(metric(label, tillMoney(summary.value(key), currency)));
    };
    lines.append(metric(QStringLiteral("Dépôts"), tillMoney(summary.value(u"cash_deposit_total"), currency)));
    line(QStringLiteral("Envois réseau encaissés"), u"network_cash_in_total");
    line(QStringLiteral("Factures partenaires encaissées"), u"partner_invoice_cash_total");
    line(QStringLiteral("Total des entrées"), u"cash_in_total");
    lines.append(metric(QStringLiteral("Retraits"), tillMoney(summary.value(u"cash_withdrawal_total"), currency)));
    line(QStringLiteral("Remises réseau payées"), u"network_cash_out_total");
    line(QStringLiteral("Total des sorties"), u"cash_out_total");
    lines.append(metric(QStringLiteral("Attendu"), tillMoney(summary.value(u"expected_balance"), currency)));
    lines.append(metric(QStringLiteral("Opérations"), count));
    return lines;
}

// Rows keep the desk's order. The review label and its colour role come from one closureStatus
// result, so they cannot disagree within a row.
QVariantList CabineCashClosureScreenState::history() const
{
    QVariantList out;
    if (!holders_.wallet)
        return out;
    for (const OrderedJson &row : holders_.wallet->desk()->cabineClosures()) {
        const QString currency = row.value(u"currency").scalarText();
        const QString date = row.value(u"closure_date").scalarText();
        const CabineRules::ClosureStatus status = CabineRules::closureStatus(row);
        out.append(QVariantMap{
            {QStringLiteral("title"), (date.isEmpty() ? QStringLiteral("-") : Formatter::formatServiceTime(date))
                                          + QStringLiteral(" - ") + currency},
            {QStringLiteral("balances"), QStringLiteral("Attendu ") + tillMoney(row.value(u"expected_balance"), currency)
                                             + QStringLiteral(" - declare ")
                                             + tillMoney(row.value(u"declared_balance"), currency)},
            {QStringLiteral("difference"), QStringLiteral("Ecart ") + tillMoney(row.value(u"difference"), currency)
                                               + QStringLiteral(" - ") + status.label},
            {QStringLiteral("role"), status.role}});
    }
    return out;
}

void CabineCashClosureScreenState::reload()
{
    // A QCoro task starts running at the call and goes on after its handle is dropped, so letting
    // the local go out of scope does not cancel the load.
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

// Loads the cash points first if the desk has none, then the closures in the chosen currency. The
// code after the waits uses only the local wallet pointer and currency, so the page may be
// destroyed while a load runs.
QCoro::Task<void> CabineCashClosureScreenState::reloadTask()
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    // Both marks are set before the first wait, so they already hold while the load is running and
    // remain set if it fails.
    loaded_ = true;
    generation_ = wallet->generation();
    const QString currency = currency_;
    try {
        if (wallet->desk()->myCabines().isEmpty()) {
            QCoro::Task<void> listing = wallet->desk()->loadMyCabines();
            co_await std::move(listing);
            if (!wallet)
                co_return;
        }
        QCoro::Task<void> loading = wallet->desk()->loadCashClosures(WalletDesk::Structure::Cabine, currency);
        co_await std::move(loading);
    } catch (...) {
        // The desk keeps the error text the page shows.
    }
}

// Anything but exactly "CDF" becomes USD, "cdf" included. currency_ must be set before reload(),
// since the task copies it at its start.
void CabineCashClosureScreenState::chooseCurrency(const QString &currency)
{
    const QString chosen = currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (chosen == currency_)
        return;
    currency_ = chosen;
    Q_EMIT changed();
    reload();
}

void CabineCashClosureScreenState::openRegister()
{
    QCoro::Task<void> running = openTask();
    Q_UNUSED(running);
}

void CabineCashClosureScreenState::declare()
{
    QCoro::Task<void> running = declareTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineCashClosureScreenState::openTask()
{
    return record(true);
}

QCoro::Task<void> CabineCashClosureScreenState::declareTask()
{
    return record(false);
}

// Checks, sends, then reports. The amount goes to the desk as the exact text returned by
// exactAmount, never as a floating-point number. Date, currency and comment are copied before the
// wait, so later edits in the page do not alter a request under way.
QCoro::Task<void> CabineCashClosureScreenState::record(bool opening)
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet || busy())
        co_return;
    const std::optional<QString> amount = CabineRules::exactAmount(opening ? openingBalance_ : declaredBalance_, true);
    if (!amount) {
        Q_EMIT notice(opening ? QStringLiteral("Solde d ouverture invalide") : QStringLiteral("Solde declare invalide"));
        co_return;
    }
    // Taken before the wait to tell afterwards whether the page still exists and whether the same
    // session is still in place.
    QPointer<CabineCashClosureScreenState> self(this);
    const PaymentSession session = holders_.session();
    const QString date = date_.trimmed();
    const QString currency = currency_;
    const QString comment = (opening ? openingNotes_ : notes_).trimmed();
    bool done = false;
    try {
        if (opening) {
            QCoro::Task<bool> writing =
                wallet->desk()->openCashClosure(WalletDesk::Structure::Cabine, date, currency, comment, *amount);
            done = co_await std::move(writing);
        } else {
            QCoro::Task<bool> writing =
                wallet->desk()->createCashClosure(WalletDesk::Structure::Cabine, date, currency, comment, *amount);
            done = co_await std::move(writing);
        }
    } catch (...) {
        done = false;
    }
    // self has to be tested first, because holders_ is a member of the page. If the session
    // changed meanwhile, the outcome is dropped without a notice and the fields are left alone.
    if (!self || !(holders_.session() == session))
        co_return;
    if (opening) {
        Q_EMIT notice(done ? QStringLiteral("Ouverture de caisse enregistree") : QStringLiteral("Ouverture impossible"));
        // The fields are emptied only on success, so after a failure the user can try again
        // without retyping. They are cleared directly rather than through the setters, leaving one
        // changed signal at the end to cover both.
        if (done) {
            openingBalance_.clear();
            openingNotes_.clear();
        }
    } else {
        Q_EMIT notice(done ? QStringLiteral("Cloture enregistree") : QStringLiteral("Cloture impossible"));
        if (done) {
            declaredBalance_.clear();
            notes_.clear();
        }
    }
    Q_EMIT changed();
}
