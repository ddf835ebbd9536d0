/*
 * Runs an agency's till page: it loads the closures and today's summary through the wallet's desk,
 * formats them as rows, and sends the opening or the closing declaration. The desk holds the
 * loaded data, while this object and its base hold the form's fields, the chosen currency and the
 * date. Reading and writing are coroutines that may outlive the page, so they guard the object and
 * the wallet with QPointer. "Today" comes from an injected clock, which sets both the default date
 * and the latest one accepted.
 */
#include "professional/agencydesk/agency_cash_closure_screen_state.h"

#include "client/outcomes/outcome_members.h"

#include "professional/agencydesk/agency_rules.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

#include <cmath>

namespace {

using outcome_members::textOf;

QVariantMap metric(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

AgencyCashClosureScreenState::AgencyCashClosureScreenState(QObject *parent)
    : AgencyCashClosureScreenState(PaymentHolders::fromApp(), [] { return QDateTime::currentDateTime(); }, parent)
{
}

// The clock is stored before today() is called in the body, since that call reads it to fill the
// default date.
AgencyCashClosureScreenState::AgencyCashClosureScreenState(PaymentHolders holders, Clock clock, QObject *parent)
    : StructureCashClosureState(WalletDesk::Structure::Agency, std::move(holders), parent), clock_(std::move(clock))
{
    closureDate_ = today();
}

AgencyCashClosureScreenState::~AgencyCashClosureScreenState() = default;

QString AgencyCashClosureScreenState::today() const
{
    return AgencyRules::today(clock_());
}

QDate AgencyCashClosureScreenState::lastDay() const
{
    // Parsed back from the text of today(), so the date picker's limit and the check made before
    // writing share one notion of the current day.
    return QDate::fromString(today(), Qt::ISODate);
}

QString AgencyCashClosureScreenState::closureDateText() const
{
    return Formatter::formatServiceTime(closureDate_);
}

// The date field is free text and may be half typed. The picker then falls back on today, while
// closureDate_ keeps what was typed.
QDate AgencyCashClosureScreenState::closureDay() const
{
    const QDate day = QDate::fromString(closureDate_.trimmed(), Qt::ISODate);
    return day.isValid() ? day : lastDay();
}

void AgencyCashClosureScreenState::chooseClosureDay(const QDate &day)
{
    const QString text = day.toString(Qt::ISODate);
    // Both bounds are included: with today at 2026-03-08, the days from 2025-03-08 to 2026-03-08
    // are accepted. A refused day leaves the field as it was, with no notice.
    if (!day.isValid() || day < firstDay() || day > lastDay() || text == closureDate_)
        return;
    closureDate_ = text;
    Q_EMIT changed();
}

void AgencyCashClosureScreenState::setCurrency(const QString &currency)
{
    const QString chosen = currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (chosen != currency_) {
        currency_ = chosen;
        Q_EMIT changed();
    }
    // Stands outside the test on purpose of effect: choosing the same currency again still reads
    // the closures afresh, though changed() is not emitted for it.
    reload();
}

QVariantList AgencyCashClosureScreenState::metrics() const
{
    // The summary is dereferenced just below, so this test must come first.
    if (!hasSummary())
        return {};
    const OrderedJson summary = *holders_.wallet->desk()->agencyTodaySummary();
    // Amounts are labelled with the currency the summary itself carries, not with currency_, which
    // may already have moved on to the next choice.
    const QString currency = textOf(summary, u"currency");
    return {metric(QStringLiteral("Ouverture"), AgencyRules::amount(summary.value(u"opening_balance"), currency)),
            metric(QStringLiteral("Depots"), AgencyRules::amount(summary.value(u"cash_deposit_total"), currency)),
            metric(QStringLiteral("Retraits"), AgencyRules::amount(summary.value(u"cash_withdrawal_total"), currency)),
            metric(QStringLiteral("Attendu"), AgencyRules::amount(summary.value(u"expected_balance"), currency)),
            // A count as a whole number, whatever the service wrote.
            metric(QStringLiteral("Operations"),
                   QString::number(std::llround(AgencyRules::numberOf(summary.value(u"operations_count")))))};
}

QVariantList AgencyCashClosureScreenState::history() const
{
    QVariantList out;
    if (!holders_.wallet)
        return out;
    for (const OrderedJson &closure : holders_.wallet->desk()->agencyClosures()) {
        // Taken per closure, so a row stays correctly labelled whatever currency the page has
        // selected.
        const QString currency = textOf(closure, u"currency");
        const QString status = AgencyRules::closureStatus(closure);
        QString date = textOf(closure, u"closure_date");
        date = date.isEmpty() ? QStringLiteral("-") : Formatter::formatServiceTime(date);
        out.append(QVariantMap{
            {QStringLiteral("title"), date + QStringLiteral(" - ") + currency},
            {QStringLiteral("balances"), QStringLiteral("Attendu ")
                                             + AgencyRules::amount(closure.value(u"expected_balance"), currency)
                                             + QStringLiteral(" - declare ")
                                             + AgencyRules::amount(closure.value(u"declared_balance"), currency)},
            {QStringLiteral("difference"), QStringLiteral("Ecart ")
                                               + AgencyRules::amount(closure.value(u"difference"), currency)
                                               + QStringLiteral(" - ") + AgencyRules::closureStatusLabel(status)},
            {QStringLiteral("role"), AgencyRules::closureStatusRole(status)}});
    }
    return out;
}

void AgencyCashClosureScreenState::reload()
{
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> AgencyCashClosureScreenState::loadTask()
{
    // Set before the first wait, together with the wallet's generation, so the base sees the load
    // as begun for this wallet state even while the reply is pending. Without a wallet the
    // generation is 0 and the load stops there.
    loaded_ = true;
    generation_ = holders_.wallet ? holders_.wallet->generation() : 0;
    QPointer<AgencyCashClosureScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    try {
        // The agencies are fetched first when none are known, because the closures belong to an
        // agency the desk has to know about.
        if (wallet->desk()->myAgencies().isEmpty()) {
            QCoro::Task<void> listing = wallet->desk()->loadMyAgencies();
            co_await std::move(listing);
            // Either object may have been destroyed during the wait, and the next lines use both.
            if (!self || !wallet)
                co_return;
        }
        // Read after the wait above, so a currency chosen while the agencies were loading is the
        // one requested.
        const QString currency = currency_;
        QCoro::Task<void> loading = wallet->desk()->loadCashClosures(WalletDesk::Structure::Agency, currency);
        co_await std::move(loading);
    } catch (...) {
        // The desk keeps its own error text.
    }
}

void AgencyCashClosureScreenState::openRegister()
{
    QCoro::Task<void> running = writeTask(true);
    Q_UNUSED(running);
}

void AgencyCashClosureScreenState::declare()
{
    QCoro::Task<void> running = writeTask(false);
    Q_UNUSED(running);
}

// Shared path of the opening and the declaration; the flag selects the fields, the desk call and
// the messages. Checks run from date to currency step to amount, and the first failure emits one
// notice and sends nothing.
QCoro::Task<void> AgencyCashClosureScreenState::writeTask(bool opening)
{
    QPointer<AgencyCashClosureScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    // A write is dropped silently while the desk is busy, so a double tap does not send the
    // operation twice.
    if (!wallet || busy())
        co_return;
    const QString date = closureDate_.trimmed();
    if (!AgencyRules::isValidClosureDate(date, today())) {
        Q_EMIT notice(QStringLiteral("Indiquez une date valide, au format AAAA-MM-JJ, sans date future."));
        co_return;
    }
    const QString typed = opening ? openingBalance_ : declaredBalance_;
    // Asked before the general parsing so the user gets the specific reason about the currency
    // rather than the plain "invalide" text.
    if (const std::optional<QString> refusal = currencyStepRefusal(typed, currency_)) {
        Q_EMIT notice(*refusal);
        co_return;
    }
    const std::optional<QString> amount = normalizeMoneyInput(typed, true);
    if (!amount) {
        Q_EMIT notice(opening ? QStringLiteral("Solde d ouverture invalide") : QStringLiteral("Solde declare invalide"));
        co_return;
    }
    // Copied into the coroutine before the call, along with date, comment and amount, so edits
    // made during the wait do not alter what is sent.
    const QString currency = currency_;
    const QString comment = (opening ? openingNotes_ : notes_).trimmed();
    bool done = false;
    try {
        QCoro::Task<bool> writing =
            opening ? wallet->desk()->openCashClosure(WalletDesk::Structure::Agency, date, currency, comment, *amount)
                    : wallet->desk()->createCashClosure(WalletDesk::Structure::Agency, date, currency, comment, *amount);
        done = co_await std::move(writing);
    } catch (...) {
        done = false;
    }
    // Only the page matters from here on: the wallet is not used again, but the fields and signals
    // below are members.
    if (!self)
        co_return;
    // Success clears just the fields of the form that was sent, so a declaration being prepared
    // survives an opening. A failure keeps the input for another try.
    if (done) {
        if (opening) {
            openingBalance_.clear();
            openingNotes_.clear();
        } else {
            declaredBalance_.clear();
            notes_.clear();
        }
        Q_EMIT changed();
        Q_EMIT notice(opening ? QStringLiteral("Ouverture de caisse enregistree") : QStringLiteral("Cloture enregistree"));
        co_return;
    }
    Q_EMIT notice(opening ? QStringLiteral("Ouverture impossible") : QStringLiteral("Cloture impossible"));
}
