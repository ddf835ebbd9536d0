/*
 * Runs the register of revenue accounts and the file of one account, accepting a server answer
 * only after checking its structure and figures against each other. The RevenueManagement
 * functions are the gate: validRegister() and validFile() both build on validAccount(), and
 * integer() turns anything that is no usable number into -1. Register searches wait for a pause in
 * typing, then filter and page on the server. A newer read takes a new generation, so an older
 * answer is ignored. The accessors then shape the held answer into tiles, facts and French lines,
 * with fallback texts for missing labels.
 */
#include "root_revenue_management_screen_state.h"

#include "revenue_cards.h"
#include "revenue_values.h"

#include "operators/root/enterpriseaccounts/revenue_rules.h"
#include "operators/root/workspace/root_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace RevenueRules;
using namespace RevenueValues;

namespace {




// Decides whether a right is held. The boolean true is enough; the number 1 counts only when
// numberToo is set, and text such as "1" or "true" does not. Mandates already in force are read
// with numberToo, the proposals in a request without it.
bool granted(const QVariant &value, bool numberToo)
{
    if (isTrue(value))
        return true;
    return numberToo && value.typeId() != QMetaType::Bool && value.typeId() != QMetaType::QString
        && RevenueManagement::integer(value) == 1;
}

// Names the rights held, in a fixed order. With can_view true and can_approve 1 the result is
// "Consultation · Validation" when numbers count and "Consultation" when they do not. No right
// gives an empty text, which projection() tests for.
QString rights(const QVariantMap &row, bool numberToo)
{
    QStringList out;
    if (granted(row.value(s("can_view")), numberToo))
        out << s("Consultation");
    if (granted(row.value(s("can_spend")), numberToo))
        out << s("Opérations");
    if (granted(row.value(s("can_approve")), numberToo))
        out << s("Validation");
    return out.join(s(" · "));
}

// Accepts non-empty text only. A number, null or absent value gives the fallback and is not
// converted.
QString orElse(const QVariant &value, const QString &fallback)
{
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty() ? value.toString() : fallback;
}



} // namespace

namespace RevenueManagement {

// Gives -1 for anything that is no number, so callers can reject missing and negative values with
// one test. The text "42" gives -1, the double 42.0 gives 42.
qint64 integer(const QVariant &value)
{
    if (!isNumber(value))
        return -1;
    if (value.typeId() != QMetaType::Double)
        return value.toLongLong();
    const double d = value.toDouble();
    // Infinite and NaN values must be refused before the cast, which would be undefined for them.
    // The limit lies below 2 to the 53rd, where doubles still represent whole numbers exactly. A
    // fraction is cut toward zero.
    return std::isfinite(d) && std::abs(d) <= 9.0e15 ? qint64(d) : -1;
}

// Looks for this one code among the issues. An absent list is treated as empty, so the function
// can be used on an empty account map.
bool integrityIssue(const QVariantMap &row)
{
    for (const QVariant &issue : row.value(s("issues")).toList())
        if (issue.typeId() == QMetaType::QString && issue.toString() == u"pending_request_integrity")
            return true;
    return false;
}

// Checks the fields the pages depend on. With allowPlaceholder a row may lack a usable id or
// number, provided its issues list says something is wrong; the register lists such rows, while
// the file page refuses them.
bool validAccount(const QVariantMap &row, bool allowPlaceholder)
{
    const qint64 sequence = integer(row.value(s("financial_sequence")));
    // Both ends are included, and a missing sequence arrives as -1 and fails here.
    if (sequence < 21 || sequence > 50)
        return false;
    const QVariant id = row.value(s("account_id"));
    static const QRegularExpression fifteen(QRegularExpression::anchoredPattern(QStringLiteral("\\d{15}")));
    // Usable means a non-empty text id and exactly fifteen digits; the pattern is anchored, so
    // sixteen digits do not match on a part.
    const bool usable = id.typeId() == QMetaType::QString && !id.toString().isEmpty()
        && fifteen.match(text(row.value(s("zorvane_account_number")))).hasMatch();
    const QVariant issues = row.value(s("issues"));
    if (!usable && !(allowPlaceholder && isList(issues) && !issues.toList().isEmpty()))
        return false;
    // Still needed for usable rows, which passed the test above without their issues being looked
    // at. The list must exist but may be empty.
    if (!isList(issues))
        return false;
    const QVariant lifecycle = row.value(s("lifecycle"));
    if (lifecycle.typeId() != QMetaType::QString || (lifecycle.toString() != u"assigned" && lifecycle.toString() != u"reserved"))
        return false;
    // Zero is fine; a missing or non-numeric count becomes -1 and rejects the row.
    for (const char *key : {"pending_changes_count", "active_mandates_count", "revenue_routes_count"})
        if (integer(row.value(QString::fromLatin1(key))) < 0)
            return false;
    return true;
}

// Accepts a register page only if scope, counts, paging and rows agree. One bad row rejects the
// whole answer, so the page never shows part of a register as if it were complete.
bool validRegister(const QVariantMap &answer)
{
    const QVariant accounts = answer.value(s("accounts"));
    if (!isList(accounts))
        return false;
    const QVariantMap scope = revenueMap(answer.value(s("scope")));
    // The answer must state the same range that validAccount() enforces. From 21 to 50 there are
    // 30 sequences, which is why the total below must be 30 whatever search or filter was sent.
    if (integer(scope.value(s("min_sequence"))) != 21 || integer(scope.value(s("max_sequence"))) != 50)
        return false;
    const QVariantMap counts = revenueMap(answer.value(s("counts")));
    const qint64 total = integer(counts.value(s("total")));
    const qint64 assigned = integer(counts.value(s("assigned")));
    const qint64 reserved = integer(counts.value(s("reserved")));
    const qint64 pending = integer(counts.value(s("pending")));
    const qint64 requests = integer(counts.value(s("pending_requests")));
    if (total != 30 || assigned < 0 || reserved < 0 || assigned + reserved != total)
        return false;
    // Accounts with pending changes and the requests themselves must be both zero or both above
    // zero. Two accounts with three requests pass; no account with one request does not.
    if (pending < 0 || pending > total || requests < 0 || (pending == 0) != (requests == 0))
        return false;
    if (integer(counts.value(s("issues"))) < 0)
        return false;
    const QVariantMap page = revenueMap(answer.value(s("page")));
    const qint64 number = integer(page.value(s("number")));
    const qint64 size = integer(page.value(s("size")));
    const qint64 items = integer(page.value(s("total_items")));
    if (number < 1 || size < 1 || items < 0 || items > total)
        return false;
    const QVariantList rows = revenueRows(accounts);
    // The rows must fill the page exactly. With 30 items and a size of 20, page 2 must hold 10
    // rows; page 3 would give -10, clamped to 0. Size was checked to be at least 1, so the clamp
    // bounds are in order.
    if (rows.size() != std::clamp(items - size * (number - 1), qint64(0), size))
        return false;
    // revenueRows() may return fewer elements than the list has; any difference rejects the answer
    // instead of hiding an element.
    if (rows.size() != accounts.toList().size())
        return false;
    QSet<qint64> sequences;
    QSet<QString> ids;
    QSet<QString> numbers;
    for (const QVariant &element : rows) {
        const QVariantMap row = element.toMap();
        if (!validAccount(row, true))
            return false;
        const qint64 sequence = integer(row.value(s("financial_sequence")));
        // A sequence may appear once, in rows with issues as well.
        if (sequences.contains(sequence))
            return false;
        sequences.insert(sequence);
        // Rows with issues can be placeholders without id or number, and two empty ids would look
        // like duplicates. They are therefore left out of the uniqueness check on ids and numbers.
        if (!row.value(s("issues")).toList().isEmpty())
            continue;
        const QString id = text(row.value(s("account_id")));
        const QString accountNumber = text(row.value(s("zorvane_account_number")));
        if (ids.contains(id) || numbers.contains(accountNumber))
            return false;
        ids.insert(id);
        numbers.insert(accountNumber);
    }
    return true;
}

// Stricter than the register: no placeholder is allowed, and the account must be the one asked
// for, so another account's file is never shown under this id. The three lists must exist but may
// be empty.
bool validFile(const QVariantMap &answer, const QString &accountId)
{
    const QVariantMap account = revenueMap(answer.value(s("account")));
    if (!validAccount(account, false))
        return false;
    if (account.value(s("account_id")).toString() != accountId)
        return false;
    return isList(answer.value(s("positions"))) && isList(answer.value(s("mandates"))) && isList(answer.value(s("pending_changes")));
}

// Describes a pending request in a few lines: the present state when known, then the proposal
// according to its kind. An unknown kind gets a general line pointing to the review page instead
// of a guess at its meaning.
QStringList projection(const QVariantMap &request)
{
    QStringList lines;
    const QVariantMap current = revenueMap(request.value(s("current")));
    const QVariantMap proposed = revenueMap(request.value(s("proposed")));
    if (!current.isEmpty())
        lines << s("Aujourd’hui : ") + revenueStatus(current.value(s("profile_status")));
    const QString kind = text(proposed.value(s("kind")));
    if (kind == u"revenue_activation") {
        lines << s("Proposition : ") + revenueStatus(proposed.value(s("profile_status"))) + s(" · positions USD/FC ")
                + revenueStatus(proposed.value(s("currency_position_status"))).toLower();
        for (const QVariant &row : revenueRows(proposed.value(s("routes")))) {
            const QVariantMap route = row.toMap();
            lines << text(route.value(s("revenue_label"))) + s(" · ") + currencyName(route.value(s("currency")));
        }
        lines << s("L’activation proposée ne crée aucun fonds ni mandat.");
    } else if (kind == u"mandate") {
        // Only "revoke" reads as a withdrawal; any other operation is described as a new mandate.
        if (text(proposed.value(s("operation"))) == u"revoke") {
            lines << s("Proposition : retrait d’un mandat");
        } else {
            lines << s("Proposition : attribution d’un mandat");
            // Strict reading: only a boolean true is announced as a proposed right. With no right
            // the line is left out.
            const QString granted = rights(proposed, false);
            if (!granted.isEmpty())
                lines << granted;
        }
        lines << s("Vérifiez l’agent et les conditions complètes dans Double validation.");
    } else {
        lines << s("Les valeurs proposées sont consultables dans la demande de Double validation.");
    }
    return lines;
}

} // namespace RevenueManagement


// --- Register ---

RootRevenueAccountManagementScreenState::RootRevenueAccountManagementScreenState(QObject *parent)
    : RootRevenueAccountManagementScreenState(appAuth(), RootProvider::current(), appClient(), parent)
{
}

RootRevenueAccountManagementScreenState::RootRevenueAccountManagementScreenState(AuthProvider *auth, RootProvider *root,
                                                                                 HttpClient *client, QObject *parent)
    : RevenuePageState(auth, root, client, parent)
{
    // The timer is set up and connected before start(), because load() and clear() both use it.
    // Being single-shot, it fires one search after the last change of text.
    pause_.setSingleShot(true);
    pause_.setInterval(searchPauseMs);
    connect(&pause_, &QTimer::timeout, this, &RootRevenueAccountManagementScreenState::loadNow);
    start();
}

void RootRevenueAccountManagementScreenState::clear()
{
    // Without this, a search typed before the clearing could still fire afterwards.
    pause_.stop();
    answer_.reset();
    search_.clear();
    lifecycle_ = s("all");
    page_ = 1;
}

void RootRevenueAccountManagementScreenState::loadNow()
{
    QCoro::Task<void> running = load(false);
    Q_UNUSED(running);
}

// Does not look at the silent flag and does not refuse to run while another read is loading: a new
// search, filter or page must replace the earlier request. The generation decides which answer is
// kept.
QCoro::Task<void> RootRevenueAccountManagementScreenState::load(bool)
{
    if (!canRead() || !client())
        co_return;
    // This read already carries the latest text, so a waiting timer would only send the same
    // search twice.
    pause_.stop();
    QPointer<RootRevenueAccountManagementScreenState> self(this);
    const qint64 generation = bump();
    const QString scope = this->scope();
    setLoading(true);
    setFailed(false);
    // Spaces around the text are removed for the request only; search_ keeps what the user typed.
    const QVariantMap query{{s("q"), search_.trimmed()}, {s("lifecycle"), lifecycle_}, {s("page"), page_}, {s("page_size"), pageSize}};
    std::optional<QVariantMap> answer;
    try {
        QVariantMap data = co_await readRevenueData(*client(), path, query);
        if (!RevenueManagement::validRegister(data))
            throw WalletException(s("Registre de recettes incomplet ou hors périmètre."));
        answer = data;
    } catch (...) {
        answer.reset();
    }
    if (!self || !self->current(generation, scope))
        co_return;
    if (answer) {
        answer_ = answer;
        // The server's page number is taken over, since it may differ from the one requested.
        // validRegister() has checked that it is at least 1.
        page_ = int(RevenueManagement::integer(revenueMap(answer->value(s("page"))).value(s("number"))));
    } else {
        setFailed(true);
        // nextPage() and previousPage() move page_ before the read, so a failure must undo that.
        // If page 2 fails while page 1 is still held, page_ returns to 1; with no answer held it
        // is 1 too.
        page_ = answer_ ? int(RevenueManagement::integer(revenueMap(answer_->value(s("page"))).value(s("number")))) : 1;
    }
    setLoading(false);
    Q_EMIT changed();
}

void RootRevenueAccountManagementScreenState::searchChanged(const QString &text)
{
    pause_.stop();
    // Makes a request already in flight outdated, so its rows cannot appear under the new text
    // during the pause.
    bump();
    search_ = text;
    page_ = 1;
    // Old rows and counts go at once, as they answer another search. Loading is shown through the
    // pause, before any request has been sent.
    answer_.reset();
    setFailed(false);
    setLoading(true);
    Q_EMIT changed();
    if (canRead())
        pause_.start();
}

void RootRevenueAccountManagementScreenState::submitSearch()
{
    pause_.stop();
    loadNow();
}

void RootRevenueAccountManagementScreenState::clearSearch()
{
    // Starts the timer, which submitSearch() stops again before loading, so clearing sends one
    // request without delay.
    searchChanged(QString());
    submitSearch();
}

void RootRevenueAccountManagementScreenState::setFilter(const QString &lifecycle)
{
    static const QStringList known{s("all"), s("assigned"), s("reserved"), s("pending"), s("issues")};
    // An unknown value is ignored and the current filter stays. Choosing the current filter again
    // does reload.
    if (!known.contains(lifecycle))
        return;
    pause_.stop();
    bump();
    lifecycle_ = lifecycle;
    page_ = 1;
    answer_.reset();
    Q_EMIT changed();
    loadNow();
}

void RootRevenueAccountManagementScreenState::nextPage()
{
    if (!canNext())
        return;
    // The held answer stays on screen while the next page loads; page_ is only the number to
    // request until load() confirms or restores it.
    ++page_;
    loadNow();
}

void RootRevenueAccountManagementScreenState::previousPage()
{
    if (!canPrevious())
        return;
    --page_;
    loadNow();
}

bool RootRevenueAccountManagementScreenState::canNext() const
{
    // Closed during loading, so a second click cannot move page_ twice before the first answer.
    // The server's flag must be the boolean true.
    return !loading() && answer_ && isTrue(revenueMap(answer_->value(s("page"))).value(s("has_more")));
}

// Each chip pairs a filter value with the count of the same category, as in "Tous · 30". Before an
// answer a dash stands for the count. validRegister() has checked the counts used here, so -1 does
// not show up.
QVariantList RootRevenueAccountManagementScreenState::chips() const
{
    static const std::pair<const char *, std::pair<const char *, const char *>> filters[] = {
        {"all", {"Tous", "total"}},           {"assigned", {"Affectés", "assigned"}}, {"reserved", {"Réserves", "reserved"}},
        {"pending", {"En validation", "pending"}}, {"issues", {"À vérifier", "issues"}}};
    const QVariantMap counts = answer_ ? revenueMap(answer_->value(s("counts"))) : QVariantMap();
    QVariantList out;
    for (const auto &[value, label] : filters)
        out.append(QVariantMap{{s("value"), s(value)},
                               {s("text"), s(label.first) + s(" · ")
                                               + (answer_ ? QString::number(RevenueManagement::integer(counts.value(s(label.second)))) : s("—"))},
                               {s("selected"), lifecycle_ == s(value)}});
    return out;
}

QString RootRevenueAccountManagementScreenState::pendingLine() const
{
    if (!answer_)
        return {};
    const QVariantMap counts = revenueMap(answer_->value(s("counts")));
    // The two figures differ when one account has several requests: 3 requests can concern 2
    // accounts.
    return QString::number(RevenueManagement::integer(counts.value(s("pending_requests")))) + s(" demande(s) concernant ")
        + QString::number(RevenueManagement::integer(counts.value(s("pending")))) + s(" compte(s).");
}

QVariantList RootRevenueAccountManagementScreenState::tiles() const
{
    QVariantList out;
    if (!answer_)
        return out;
    for (const QVariant &element : revenueRows(answer_->value(s("accounts")))) {
        const QVariantMap row = element.toMap();
        // Issues take precedence over the account's own status: they replace the status label and
        // force the danger tone, even for an assigned account.
        const bool issues = !row.value(s("issues")).toList().isEmpty();
        const bool assigned = text(row.value(s("lifecycle"))) == u"assigned";
        const qint64 pending = RevenueManagement::integer(row.value(s("pending_changes_count")));
        const QVariant assignment = row.value(s("assignment_label"));
        // A tile can be opened only when nothing is loading, the last read did not fail and the
        // row has a usable id and number. Placeholders are thus listed but closed, while a row
        // with issues and a valid number stays open.
        out.append(QVariantMap{
            {s("id"), text(row.value(s("account_id")))},
            {s("sequence"), QString::number(RevenueManagement::integer(row.value(s("financial_sequence"))))},
            {s("label"), orElse(row.value(s("label")), s("Compte recettes"))},
            {s("number"), revenueAccountNumber(row.value(s("zorvane_account_number")))},
            {s("statusLine"), issues ? (RevenueManagement::integrityIssue(row) ? s("Demande à contrôler dans Double validation")
                                                                               : s("À contrôler avant utilisation"))
                                     : orElse(row.value(s("status_label")), s("État à vérifier"))},
            {s("tone"), issues ? s("danger") : assigned ? s("success") : s("textSecondary")},
            {s("assignment"), assignment.typeId() == QMetaType::QString ? assignment.toString() : QString()},
            {s("counts"), QString::number(RevenueManagement::integer(row.value(s("revenue_routes_count")))) + s(" destination(s) · ")
                              + QString::number(RevenueManagement::integer(row.value(s("active_mandates_count")))) + s(" mandat(s)")},
            {s("pending"), pending > 0 ? QString::number(pending) + s(" demande(s) non appliquée(s)") : QString()},
            {s("issues"), issues},
            {s("enabled"), !loading() && !failed() && RevenueManagement::validAccount(row, false)}});
    }
    return out;
}

QString RootRevenueAccountManagementScreenState::footer() const
{
    if (!answer_)
        return {};
    const QVariantMap page = revenueMap(answer_->value(s("page")));
    // validRegister() does not check total_pages, so a missing or zero value is shown as 1. An
    // empty result reads "page 1 / 1".
    const qint64 pages = RevenueManagement::integer(page.value(s("total_pages")));
    return QString::number(RevenueManagement::integer(page.value(s("total_items")))) + s(" résultat(s) · page ")
        + QString::number(RevenueManagement::integer(page.value(s("number")))) + s(" / ") + QString::number(pages <= 0 ? 1 : pages);
}

// --- Account file ---

RootRevenueAccountManagementDetailScreenState::RootRevenueAccountManagementDetailScreenState(QObject *parent)
    : RootRevenueAccountManagementDetailScreenState(appAuth(), RootProvider::current(), appClient(), parent)
{
}

RootRevenueAccountManagementDetailScreenState::RootRevenueAccountManagementDetailScreenState(AuthProvider *auth,
                                                                                             RootProvider *root,
                                                                                             HttpClient *client, QObject *parent)
    : RevenuePageState(auth, root, client, parent)
{
    start();
}

void RootRevenueAccountManagementDetailScreenState::setAccountId(const QString &id)
{
    if (id == accountId_)
        return;
    // Must precede applyScope(), so that the reload it may lead to works with the new id.
    accountId_ = id;
    applyScope();
}

void RootRevenueAccountManagementDetailScreenState::clear()
{
    answer_.reset();
}

// Ignores the silent flag. Like the register, it lets a new read replace an earlier one instead of
// refusing it.
QCoro::Task<void> RootRevenueAccountManagementDetailScreenState::load(bool)
{
    if (!canRead() || !client() || accountId_.isEmpty())
        co_return;
    QPointer<RootRevenueAccountManagementDetailScreenState> self(this);
    const qint64 generation = bump();
    const QString scope = this->scope();
    // Copied before the wait, so the answer is checked against the id that was requested even if
    // accountId_ has changed meanwhile.
    const QString id = accountId_;
    const QString target = base + encodedPathSegment(id);
    setLoading(true);
    setFailed(false);
    std::optional<QVariantMap> answer;
    try {
        const QVariantMap none;
        QVariantMap data = co_await readRevenueData(*client(), target, none);
        if (!RevenueManagement::validFile(data, id))
            throw WalletException(s("Fiche de compte indisponible"));
        answer = data;
    } catch (...) {
        answer.reset();
    }
    if (!self || !self->current(generation, scope))
        co_return;
    // Passes true and an empty text whatever load() was called with, so this page supplies no
    // message of its own for a failed read.
    settle(answer_, std::move(answer), true, QString());
}

// An empty map without an answer, so callers can look up keys without testing first: integer()
// then gives -1 and isTrue() gives false.
QVariantMap RootRevenueAccountManagementDetailScreenState::account() const
{
    return answer_ ? revenueMap(answer_->value(s("account"))) : QVariantMap();
}

QVariantMap RootRevenueAccountManagementDetailScreenState::identity() const
{
    if (!answer_)
        return {};
    const QVariantMap a = account();
    QString description = s("La référence financière identifie un compte et reste distincte du numéro utilisateur.");
    // Added for reserves only, to keep an active reserve from being mistaken for a request
    // awaiting approval.
    if (text(a.value(s("lifecycle"))) == u"reserved")
        description += s("\n\nUne réserve active sans recette affectée est distincte d’une demande en attente de validation.");
    return {{s("title"), orElse(a.value(s("label")), s("Compte recettes"))},
            {s("description"), description},
            {s("sequence"), s("Référence financière ") + QString::number(RevenueManagement::integer(a.value(s("financial_sequence"))))},
            {s("number"), revenueAccountNumber(a.value(s("zorvane_account_number")))},
            {s("state"), orElse(a.value(s("status_label")), s("À vérifier"))},
            {s("integrityLine"), RevenueManagement::integrityIssue(a)
                                     ? s("Demande à contrôler dans Double validation. L’état du compte reste inchangé.")
                                     : QString()},
            {s("holder"), orElse(a.value(s("holder_label")), s("Société Zorvane"))},
            {s("usage"), orElse(a.value(s("assignment_label")), s("Sans recette affectée"))},
            {s("mandates"), QString::number(RevenueManagement::integer(a.value(s("active_mandates_count"))))}};
}

// Closed when the server names "none" as the next action. Managing mandates depends on another
// field: is_operational must be the boolean true.
bool RootRevenueAccountManagementDetailScreenState::canConfigure() const
{
    return actionsEnabled() && text(account().value(s("next_action"))) != u"none";
}

bool RootRevenueAccountManagementDetailScreenState::canManageMandates() const
{
    return actionsEnabled() && isTrue(account().value(s("is_operational")));
}

bool RootRevenueAccountManagementDetailScreenState::showsBalances() const
{
    const QVariantMap a = account();
    // Needs an operational account with at least one revenue route; a missing count is -1 and
    // hides the link.
    return answer_ && isTrue(a.value(s("is_operational"))) && RevenueManagement::integer(a.value(s("revenue_routes_count"))) > 0;
}

bool RootRevenueAccountManagementDetailScreenState::showsReview() const
{
    const QVariantMap a = account();
    // An integrity issue is enough by itself, so the link to the review also appears when no
    // pending change is counted.
    return answer_ && (RevenueManagement::integer(a.value(s("pending_changes_count"))) > 0 || RevenueManagement::integrityIssue(a));
}

QString RootRevenueAccountManagementDetailScreenState::mandatesRoute() const
{
    // Encoded as a query value, because an ampersand in the id would otherwise start a new
    // parameter. The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return s("/root/enterprise-accounts?tab=mandates&account=") + QString::fromLatin1(QUrl::toPercentEncoding(accountId_));
}

QString RootRevenueAccountManagementDetailScreenState::balancesRoute() const
{
    return s("/root/revenue-accounts/") + encodedPathSegment(accountId_);
}

// Currency and status only; this page shows no amounts from the positions.
QVariantList RootRevenueAccountManagementDetailScreenState::positions() const
{
    QVariantList out;
    if (answer_)
        for (const QVariant &element : revenueRows(answer_->value(s("positions")))) {
            const QVariantMap row = element.toMap();
            out.append(RevenueCards::fact(currencyName(row.value(s("currency"))), revenueStatus(row.value(s("status")))));
        }
    return out;
}

QVariantList RootRevenueAccountManagementDetailScreenState::mandates() const
{
    QVariantList out;
    if (!answer_)
        return out;
    for (const QVariant &element : revenueRows(answer_->value(s("mandates")))) {
        const QVariantMap row = element.toMap();
        const QVariant userNumber = row.value(s("user_number"));
        QString title = orElse(row.value(s("display_name")), s("Agent Zorvane"));
        // The user number is added only when given, so the title never ends in an empty mention.
        if (userNumber.isValid() && !userNumber.isNull() && !text(userNumber).isEmpty())
            title += s(" · utilisateur ") + text(userNumber);
        // Here the number 1 also counts as a right, unlike in the proposals read by projection().
        out.append(QVariantMap{{s("title"), title}, {s("rights"), rights(row, true)}});
    }
    return out;
}

// Lists the changes not yet applied. Only the stage "approved_waiting_application" reads as
// approved; any other stage, even a missing one, is shown as waiting for another Root. The detail
// lines come from projection().
QVariantList RootRevenueAccountManagementDetailScreenState::requests() const
{
    QVariantList out;
    if (!answer_)
        return out;
    for (const QVariant &element : revenueRows(answer_->value(s("pending_changes")))) {
        const QVariantMap row = element.toMap();
        out.append(QVariantMap{
            {s("summary"), orElse(row.value(s("summary")), s("Modification en attente"))},
            {s("proposed"), s("Proposée par ") + orElse(row.value(s("requested_by_label")), s("un Root")) + s(" · ")
                                + revenueTime(row.value(s("requested_at")))},
            {s("stage"), text(row.value(s("stage"))) == u"approved_waiting_application" ? s("Approuvée · application en attente")
                                                                                       : s("En attente d’un autre Root · non appliquée")},
            {s("lines"), RevenueManagement::projection(row)}});
    }
    return out;
}
