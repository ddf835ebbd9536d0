/*
 * Loads the revenue overview and one account's sheet and journal, keeps the decoded answers and
 * turns them into maps, lists and French lines for the pages. A read notes its scope and
 * generation, waits for readRevenueData(), checks the shape of the answer and stores it only if
 * the object still exists and the read is still current. Search and filter on the overview work on
 * the held answer, while the journal's filters go to the server. The journal has its own
 * generation and flags, so it loads and fails apart from the sheet. Changed state reaches the
 * pages through changed().
 */
#include "root_revenue_accounts_screen_state.h"

#include "revenue_cards.h"
#include "revenue_values.h"

#include "operators/root/enterpriseaccounts/revenue_rules.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>

using namespace RevenueRules;
using namespace RevenueValues;

namespace {







// Builds the choices of a drop-down as {value, text} maps, in the order given. An empty value
// stands for no restriction in the currency and direction lists.
QVariantList items(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QVariantList out;
    for (const auto &[value, label] : pairs)
        out.append(QVariantMap{{s("value"), s(value)}, {s("text"), s(label)}});
    return out;
}

} // namespace

// --- Overview ---

RootRevenueAccountsScreenState::RootRevenueAccountsScreenState(QObject *parent)
    : RootRevenueAccountsScreenState(appAuth(), RootProvider::current(), appClient(), parent)
{
}

RootRevenueAccountsScreenState::RootRevenueAccountsScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client,
                                                               QObject *parent)
    : RevenuePageState(auth, root, client, parent)
{
    // Called from this body, where virtual calls already reach the clear() and load() overrides of
    // this class; from the base constructor they would not.
    start();
}

// Brings search and filter back to their starting values along with the data, so the next overview
// is not narrowed by an earlier choice.
void RootRevenueAccountsScreenState::clear()
{
    overview_.reset();
    search_.clear();
    filter_ = s("all");
}

QCoro::Task<void> RootRevenueAccountsScreenState::load(bool silent)
{
    // A read already under way is left to finish; a second call returns without sending anything.
    if (loading() || !canRead() || !client())
        co_return;
    // The page can be destroyed while the request waits, so this guard is tested before any member
    // is touched again. Generation and scope are copied now to be compared with the state found
    // after the wait.
    QPointer<RootRevenueAccountsScreenState> self(this);
    const qint64 generation = bump();
    const QString scope = this->scope();
    setLoading(true);
    std::optional<QVariantMap> answer;
    try {
        const QVariantMap none;
        QVariantMap data = co_await readRevenueData(*client(), path, none);
        // The three parts the accessors rely on must have the right type. An answer lacking one is
        // thrown into the same catch as a failed request, so both end as an empty answer.
        if (!isList(data.value(s("accounts"))) || !isList(data.value(s("totals"))) || !isMap(data.value(s("counts"))))
            throw WalletException(s("Synthèse incomplète"));
        answer = data;
    } catch (...) {
        answer.reset();
    }
    if (!self || !self->current(generation, scope))
        co_return;
    settle(overview_, std::move(answer), silent, s("Actualisation impossible. Les derniers soldes consultés restent affichés."));
}

// Shows the server's figures and never computes the active or problem counts itself. A missing or
// non-numeric count becomes a dash, except the number of accounts, which falls back to the rows
// held: with 12 rows and no "accounts" count the line starts with 12.
QString RootRevenueAccountsScreenState::countsLine() const
{
    if (!overview_)
        return {};
    const QVariantMap counts = revenueMap(overview_->value(s("counts")));
    const auto figure = [&counts](const char *key, const QString &absent) {
        const QVariant value = counts.value(QString::fromLatin1(key));
        return isNumber(value) ? text(value) : absent;
    };
    const QString accounts = figure("accounts", QString::number(revenueRows(overview_->value(s("accounts"))).size()));
    using RootRecordRules::counted;
    return counted(accounts, s("compte"), s("comptes")) + s(" · ") + counted(figure("active_accounts", s("—")), s("actif"), s("actifs"))
        + s(" · ") + figure("accounts_with_issues", s("—")) + s(" à vérifier");
}

QVariant RootRevenueAccountsScreenState::generatedAt() const
{
    return overview_ ? overview_->value(s("generated_at")) : QVariant();
}

QVariantList RootRevenueAccountsScreenState::totals() const
{
    QVariantList out;
    if (overview_)
        for (const QVariant &row : revenueRows(overview_->value(s("totals"))))
            out.append(RevenueCards::overviewTotal(row.toMap()));
    return out;
}

// The rows that pass both the search and the filter, in server order. accounts() and shownLine()
// each go through here, so the number displayed agrees with the list.
QVariantList RootRevenueAccountsScreenState::kept() const
{
    QVariantList out;
    if (!overview_)
        return out;
    for (const QVariant &row : revenueRows(overview_->value(s("accounts"))))
        if (RevenueCards::overviewKeeps(row.toMap(), search_, filter_))
            out.append(row);
    return out;
}

QVariantList RootRevenueAccountsScreenState::accounts() const
{
    QVariantList out;
    for (const QVariant &row : kept())
        out.append(RevenueCards::overviewAccount(row.toMap()));
    return out;
}

// True only once an overview has arrived with no account at all. It looks at the unfiltered rows,
// so a search without matches does not count, nor does an overview still missing.
bool RootRevenueAccountsScreenState::noAccounts() const
{
    return overview_ && revenueRows(overview_->value(s("accounts"))).isEmpty();
}

QString RootRevenueAccountsScreenState::shownLine() const
{
    return QString::number(kept().size()) + s(" compte(s) affiché(s)");
}

// No request follows: changed() makes the page read accounts() and shownLine() again, and these
// apply the new text to the held overview.
void RootRevenueAccountsScreenState::setSearch(const QString &search)
{
    if (search == search_)
        return;
    search_ = search;
    Q_EMIT changed();
}

void RootRevenueAccountsScreenState::setFilter(const QString &filter)
{
    // These values must match those offered by filterItems(). An unknown one falls back to "all"
    // instead of being refused, so filter_ holds only a value from this list.
    static const QStringList known{s("all"), s("active"), s("inactive"), s("issues"), s("historical")};
    const QString value = known.contains(filter) ? filter : s("all");
    if (value == filter_)
        return;
    filter_ = value;
    Q_EMIT changed();
}

QVariantList RootRevenueAccountsScreenState::filterItems() const
{
    return items({{"all", "Tous les comptes"},
                  {"active", "Comptes actifs"},
                  {"inactive", "Comptes inactifs"},
                  {"issues", "Comptes à vérifier"},
                  {"historical", "Ancien circuit seulement"}});
}

// --- Account sheet and journal ---

RootRevenueAccountDetailScreenState::RootRevenueAccountDetailScreenState(QObject *parent)
    : RootRevenueAccountDetailScreenState(appAuth(), RootProvider::current(), appClient(), parent)
{
}

RootRevenueAccountDetailScreenState::RootRevenueAccountDetailScreenState(AuthProvider *auth, RootProvider *root,
                                                                         HttpClient *client, QObject *parent)
    : RevenuePageState(auth, root, client, parent)
{
    // As in the overview, started here so that the overrides of this class, argument() included,
    // are the ones reached.
    start();
}

void RootRevenueAccountDetailScreenState::setAccountId(const QString &id)
{
    if (id == accountId_)
        return;
    // Must be set before applyScope(), because argument() hands this id to the base class.
    accountId_ = id;
    applyScope();
}

QString RootRevenueAccountDetailScreenState::path() const
{
    // The id is encoded as a single path segment, so a slash in it cannot change which resource is
    // asked for. loadHistory() appends its own segment to this path.
    return s("/v1/root/revenue-accounts/") + encodedPathSegment(accountId_);
}

void RootRevenueAccountDetailScreenState::clear()
{
    // Makes a journal request still in flight stale, so its answer cannot land in the cleared
    // state. Since journalLoading_ is lowered as well, a new journal read can start without
    // waiting for the old one.
    ++journalGeneration_;
    sheet_.reset();
    page_.reset();
    journalLoading_ = false;
    journalFailed_ = false;
    pendingCurrency_.clear();
    pendingDirection_.clear();
    pendingFrom_ = QDate();
    pendingTo_ = QDate();
    confirmed_.clear();
}

QCoro::Task<void> RootRevenueAccountDetailScreenState::load(bool silent)
{
    // Without an account id there is no address to read.
    if (accountId_.isEmpty())
        co_return;
    // Both together; a later journal page stays as it is in the background.
    QCoro::Task<void> sheet = loadDetail(silent);
    // A background refresh reloads the journal only when no page is held or the first one is
    // shown. At offset 30 it is skipped, so the rows do not move under the reader; a refresh that
    // is not silent reloads it at any offset.
    const bool journal = !silent || !page_ || heldOffset() == 0;
    if (journal) {
        QCoro::Task<void> page = loadHistory(std::nullopt, std::nullopt, silent);
        // Both requests are already running, as a QCoro task starts when it is called; awaiting
        // them in turn does not put one after the other. No member is used after the first wait,
        // since the object may be gone by then.
        co_await std::move(sheet);
        co_await std::move(page);
    } else {
        co_await std::move(sheet);
    }
}

// Reads the account and its assignments only. It shares the loading flag and generation of the
// base class, whereas loadHistory() keeps its own, so the sheet can be retried without touching
// the journal.
QCoro::Task<void> RootRevenueAccountDetailScreenState::loadDetail(bool silent)
{
    if (loading() || !canRead() || !client() || accountId_.isEmpty())
        co_return;
    QPointer<RootRevenueAccountDetailScreenState> self(this);
    const qint64 generation = bump();
    const QString scope = this->scope();
    const QString target = path();
    setLoading(true);
    std::optional<QVariantMap> answer;
    try {
        const QVariantMap none;
        QVariantMap data = co_await readRevenueData(*client(), target, none);
        // Positions and integrity issues are not required here; account() and positions() take
        // them from the account map when they are present.
        if (!isMap(data.value(s("account"))) || !isList(data.value(s("assignments"))))
            throw WalletException(s("Fiche incomplète"));
        answer = data;
    } catch (...) {
        answer.reset();
    }
    if (!self || !self->current(generation, scope))
        co_return;
    settle(sheet_, std::move(answer), silent, s("La fiche n’a pas pu être actualisée. Les données précédentes restent affichées."));
}

// The offset the server gave for the page held, not the one last asked for, so paging starts from
// what is on screen. loadHistory() has checked that it is a number; without a page it is 0.
int RootRevenueAccountDetailScreenState::heldOffset() const
{
    return page_ ? int(page_->value(s("offset")).toDouble()) : 0;
}

// Reads one journal page. An absent offset means the held page's offset and an absent query means
// the confirmed filters, while an empty query means no filter at all. retryHistory() passes
// neither, next() and previous() only an offset, applyFilters() and showAll() both.
QCoro::Task<void> RootRevenueAccountDetailScreenState::loadHistory(std::optional<int> offset, std::optional<QVariantMap> query,
                                                                   bool silent)
{
    if (journalLoading_ || !canRead() || !client() || accountId_.isEmpty())
        co_return;
    QPointer<RootRevenueAccountDetailScreenState> self(this);
    const qint64 generation = ++journalGeneration_;
    const QString scope = this->scope();
    // Works on a copy, so confirmed_ keeps describing the page on screen until the new page has
    // arrived.
    QVariantMap sent = query ? *query : confirmed_;
    sent.insert(s("limit"), pageSize);
    sent.insert(s("offset"), offset ? *offset : heldOffset());
    const QString target = path() + s("/history");
    journalLoading_ = true;
    Q_EMIT changed();
    // The base generation is compared with itself on purpose of scope alone: a sheet refresh
    // raises it and must not discard a journal answer. What counts is the journal's own generation
    // and an unchanged scope. The object is tested first, as the other tests read it.
    const auto stale = [&] { return !self || self->journalGeneration_ != generation || !self->current(self->generation(), scope); };
    std::optional<QVariantMap> answer;
    try {
        QVariantMap data = co_await readRevenueData(*client(), target, sent);
        if (!isList(data.value(s("entries"))) || !isNumber(data.value(s("total"))) || !isNumber(data.value(s("offset"))))
            throw WalletException(s("Historique incomplet"));
        answer = data;
    } catch (...) {
        answer.reset();
    }
    // A stale read leaves journalLoading_ alone. When the generation has moved, clear() has
    // already lowered the flag, and it may now belong to a newer read.
    if (stale())
        co_return;
    if (answer) {
        page_ = answer;
        journalFailed_ = false;
        // Limit and offset are set afresh for each request, so only the real filters are kept as
        // confirmed. Page and filters change together, and only on success.
        sent.remove(s("limit"));
        sent.remove(s("offset"));
        confirmed_ = sent;
    } else {
        // The old page and its filters stay in place. The message appears only for a read that was
        // not silent and when there are earlier results to speak of; otherwise the flag alone
        // tells the page.
        journalFailed_ = true;
        if (!silent && page_)
            say(s("Historique non actualisé. Les résultats précédents sont conservés."));
    }
    journalLoading_ = false;
    Q_EMIT changed();
}

void RootRevenueAccountDetailScreenState::history(std::optional<int> offset, std::optional<QVariantMap> query)
{
    // Runs without being awaited, so that plain methods called from QML can start a read. While
    // another journal read is running, loadHistory() returns without sending a request.
    QCoro::Task<void> running = loadHistory(offset, std::move(query), false);
    Q_UNUSED(running);
}

QString RootRevenueAccountDetailScreenState::day(const QDate &date)
{
    // Built from numbers padded with zeros, independent of the locale: month 3 becomes 03. The
    // server query and the date buttons both use this form.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

void RootRevenueAccountDetailScreenState::chooseDay(bool start, int year, int month, int day)
{
    // Months count from 1, as QDate expects. Fields that form no real day, such as 30 February,
    // give an invalid date, which the rest of the class reads as no bound.
    const QDate chosen(year, month, day);
    if (start)
        setPendingFrom(chosen);
    else
        setPendingTo(chosen);
}

QVariantList RootRevenueAccountDetailScreenState::pendingDay(bool start) const
{
    const QDate held = start ? pendingFrom_ : pendingTo_;
    if (!held.isValid())
        return {};
    return {held.year(), held.month(), held.day()};
}

void RootRevenueAccountDetailScreenState::applyFilters()
{
    // Compared only when both ends are set, so an open range is accepted, as is a range of a
    // single day. Nothing is sent when the order is wrong, and the pending choices stay for
    // correction.
    if (pendingFrom_.isValid() && pendingTo_.isValid() && pendingFrom_ > pendingTo_) {
        say(s("La date de début doit précéder la date de fin."));
        return;
    }
    QVariantMap query;
    if (!pendingCurrency_.isEmpty())
        query.insert(s("currency"), pendingCurrency_);
    if (!pendingDirection_.isEmpty())
        query.insert(s("direction"), pendingDirection_);
    if (pendingFrom_.isValid())
        query.insert(s("from"), day(pendingFrom_));
    if (pendingTo_.isValid())
        query.insert(s("to"), day(pendingTo_));
    // Starts at offset 0, because the held offset belongs to the old result and may lie beyond the
    // end of the new one.
    history(0, query);
}

void RootRevenueAccountDetailScreenState::showAll()
{
    pendingCurrency_.clear();
    pendingDirection_.clear();
    pendingFrom_ = QDate();
    pendingTo_ = QDate();
    Q_EMIT changed();
    // An empty map is passed rather than no map, which would bring back the confirmed filters.
    history(0, QVariantMap());
}

void RootRevenueAccountDetailScreenState::next()
{
    if (canNext())
        history(heldOffset() + pageSize, std::nullopt);
}

void RootRevenueAccountDetailScreenState::previous()
{
    // Steps back one page without going below zero: offset 60 gives 30, and offset 10 gives 0.
    // canPrevious() ensures an offset of at least 1, so the bounds of the clamp are in order.
    if (canPrevious())
        history(std::clamp(heldOffset() - pageSize, 0, heldOffset()), std::nullopt);
}

void RootRevenueAccountDetailScreenState::retryHistory()
{
    history(std::nullopt, std::nullopt);
}

void RootRevenueAccountDetailScreenState::retrySheet()
{
    QCoro::Task<void> running = loadDetail(false);
    Q_UNUSED(running);
}

void RootRevenueAccountDetailScreenState::copyNumber()
{
    const QVariant number = account().value(s("rawNumber"));
    // Empty when no sheet is held or the account has no number; the clipboard then keeps its
    // content and no message is shown.
    if (number.toString().isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(number.toString());
    say(s("Numéro de compte copié."));
}

// Flattens the account into what the page displays. The purpose label wins over the purpose code
// when present, and any integrity status other than "ok" reads as needing a check. The number is
// given twice: formatted for display, and raw for copyNumber().
QVariantMap RootRevenueAccountDetailScreenState::account() const
{
    if (!sheet_)
        return {};
    const QVariantMap account = revenueMap(sheet_->value(s("account")));
    const QVariant purpose = account.value(s("purpose_label"));
    const QVariant number = account.value(s("zorvane_account_number"));
    QStringList issues;
    for (const QVariant &row : revenueRows(account.value(s("integrity_issues")))) {
        const QVariantMap issue = row.toMap();
        const QVariant currency = issue.value(s("currency"));
        const QVariant message = issue.value(s("message"));
        // An issue without a currency loses only its prefix, and one without a message gets a
        // general sentence, so no issue is dropped for being incomplete.
        issues << (currency.isNull() || !currency.isValid() ? QString() : text(currency) + s(" · "))
                + (message.isNull() || !message.isValid() ? s("Un contrôle comptable est nécessaire.") : text(message));
    }
    return {{s("title"), purpose.isValid() && !purpose.isNull() ? text(purpose) : revenueLabel(account.value(s("purpose_code")))},
            {s("number"), revenueAccountNumber(number)},
            {s("rawNumber"), number.isValid() && !number.isNull() ? text(number) : QString()},
            {s("status"), revenueStatus(account.value(s("status")))},
            {s("integrity"), text(account.value(s("integrity_status"))) == u"ok" ? s("Équilibre vérifié") : s("À vérifier")},
            {s("issues"), issues},
            {s("generatedAt"), sheet_->value(s("generated_at"))}};
}

QVariantList RootRevenueAccountDetailScreenState::positions() const
{
    QVariantList out;
    if (sheet_)
        for (const QVariant &row : revenueRows(revenueMap(sheet_->value(s("account"))).value(s("positions"))))
            out.append(RevenueCards::position(row.toMap()));
    return out;
}

// One reference time, taken from the sheet, serves for each row, so the result does not change
// with the device clock. It can be empty when the sheet's time cannot be read.
QVariantList RootRevenueAccountDetailScreenState::assignments() const
{
    QVariantList out;
    if (!sheet_)
        return out;
    // Judged at the moment of the figures.
    const std::optional<QDateTime> reference = revenueUtc(sheet_->value(s("generated_at")));
    for (const QVariant &row : revenueRows(sheet_->value(s("assignments"))))
        out.append(RevenueCards::assignment(row.toMap(), reference));
    return out;
}

QVariant RootRevenueAccountDetailScreenState::pageGeneratedAt() const
{
    return page_ ? page_->value(s("generated_at")) : QVariant();
}

QString RootRevenueAccountDetailScreenState::confirmedLine() const
{
    if (!page_)
        return s("Résultats confirmés : Aucun résultat confirmé.");
    // Read from the filters the server returned with the page, not from the pending choices, so
    // the line describes the rows on screen even while the user is picking others.
    const QVariantMap filters = revenueMap(page_->value(s("filters")));
    const auto given = [&filters](const char *key) {
        const QVariant value = filters.value(QString::fromLatin1(key));
        return value.isValid() && !value.isNull() && !text(value).isEmpty();
    };
    QStringList parts;
    parts << (given("currency") ? currencyName(filters.value(s("currency"))) : s("USD et FC"));
    // No direction means both; "credit" means entries, and any other given value is shown as
    // debits.
    parts << (!given("direction")                                  ? s("Entrées et sorties")
              : text(filters.value(s("direction"))) == u"credit" ? s("Entrées")
                                                                  : s("Sorties"));
    if (given("from"))
        parts << s("du ") + revenueDate(filters.value(s("from")));
    if (given("to"))
        parts << s("au ") + revenueDate(filters.value(s("to")));
    return s("Résultats confirmés : ") + parts.join(s(" · "));
}

QVariantList RootRevenueAccountDetailScreenState::summary() const
{
    QVariantList out;
    if (!page_)
        return out;
    for (const QVariant &row : revenueRows(page_->value(s("summary")))) {
        const QVariantMap total = row.toMap();
        const QVariant currency = total.value(s("currency"));
        out.append(QVariantMap{
            {s("title"), s("Total des résultats ") + currencyName(currency)},
            {s("facts"), QVariantList{RevenueCards::fact(s("Entrées"), revenueMoney(total.value(s("credits")), currency)),
                                      RevenueCards::fact(s("Sorties"), revenueMoney(total.value(s("debits")), currency)),
                                      RevenueCards::fact(s("Variation du solde sur les résultats"),
                                                         revenueMoney(total.value(s("net_movement")), currency))}}});
    }
    return out;
}

QVariantList RootRevenueAccountDetailScreenState::movements() const
{
    QVariantList out;
    if (page_)
        for (const QVariant &row : revenueRows(page_->value(s("entries"))))
            out.append(RevenueCards::movement(row.toMap()));
    return out;
}

// Positions are counted from 1 for the reader: offset 30 with 12 rows out of 42 gives 31 to 42 of
// 42. An empty page has its own sentence, since the sum would give a range running backwards.
QString RootRevenueAccountDetailScreenState::rangeLine() const
{
    if (!page_)
        return {};
    const qsizetype n = revenueRows(page_->value(s("entries"))).size();
    if (n == 0)
        return s("Aucun mouvement ne correspond aux filtres confirmés.");
    const qint64 o = heldOffset();
    return QString::number(o + 1) + s(" à ") + QString::number(o + n) + s(" sur ") + text(page_->value(s("total")))
        + s(" mouvement(s)");
}

bool RootRevenueAccountDetailScreenState::canPrevious() const
{
    return page_ && !journalLoading_ && heldOffset() >= 1;
}

bool RootRevenueAccountDetailScreenState::canNext() const
{
    // Relies on the server's flag, which must be a real boolean true; a missing flag, text or a
    // number closes the button. It is closed during a read too, so one page is asked for at a
    // time.
    const QVariant more = page_ ? page_->value(s("has_more")) : QVariant();
    return !journalLoading_ && more.typeId() == QMetaType::Bool && more.toBool();
}

QString RootRevenueAccountDetailScreenState::consultedLine() const
{
    return page_ ? s("Journal consulté le ") + revenueTime(page_->value(s("generated_at"))) : QString();
}

// Like the other pending setters, this only records the choice and redraws. The journal is not
// read until applyFilters().
void RootRevenueAccountDetailScreenState::setPendingCurrency(const QString &value)
{
    if (value == pendingCurrency_)
        return;
    pendingCurrency_ = value;
    Q_EMIT changed();
}

void RootRevenueAccountDetailScreenState::setPendingDirection(const QString &value)
{
    if (value == pendingDirection_)
        return;
    pendingDirection_ = value;
    Q_EMIT changed();
}

void RootRevenueAccountDetailScreenState::setPendingFrom(const QDate &day)
{
    if (day == pendingFrom_)
        return;
    pendingFrom_ = day;
    Q_EMIT changed();
}

void RootRevenueAccountDetailScreenState::setPendingTo(const QDate &day)
{
    if (day == pendingTo_)
        return;
    pendingTo_ = day;
    Q_EMIT changed();
}

QString RootRevenueAccountDetailScreenState::fromButton() const
{
    return pendingFrom_.isValid() ? s("Du ") + revenueDate(day(pendingFrom_)) : s("Date de début");
}

QString RootRevenueAccountDetailScreenState::toButton() const
{
    return pendingTo_.isValid() ? s("Au ") + revenueDate(day(pendingTo_)) : s("Date de fin");
}

QVariantList RootRevenueAccountDetailScreenState::currencyItems() const
{
    // The value sent to the server is CDF, while the user sees FC.
    return items({{"", "USD et FC"}, {"USD", "USD"}, {"CDF", "FC"}});
}

QVariantList RootRevenueAccountDetailScreenState::directionItems() const
{
    return items({{"", "Entrées et sorties"}, {"credit", "Entrées (crédits)"}, {"debit", "Sorties (débits)"}});
}
