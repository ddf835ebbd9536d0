/*
 * Runs the counter side of the wallet: agencies and cabines, the bank desk and the draw games,
 * through wallet_.service_. Methods note generation() at the start and test current() after
 * awaits, so an answer for an ended session is dropped. Errors, the running flag and the KYC
 * refusal live in the WalletProvider; lists, dashboards and loading flags live here, and notify()
 * signals both objects. Writes share runners such as structureWrite(), directMoney() and
 * deskMutation(). Some writes with an unknown outcome keep their form key for a retry; others are
 * marked unsettled, so the next attempt reloads instead of sending.
 */
#include "wallet_desk.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_receipts.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "financial_intent_provider.h"
#include "platform/preferences_store.h"
#include "task_deadline.h"
#include "wallet_provider.h"

#include <exception>
#include <QRegularExpression>

namespace {

const QString connectionError = QStringLiteral("Erreur de connexion");
const QString connectionErrorPrefix = QStringLiteral("Erreur de connexion: ");
// Carried by the exception that within() throws on a time-out. That exception has no HTTP status,
// so mayHaveReached() counts the request as possibly carried out, and callers look for this code
// to add unconfirmedSuffix.
const QString deskTimeoutCode = QStringLiteral("desk_timeout");
// Marks a failure whose message already says that the outcome is open; deskMutation() then shows
// that message instead of its general text.
const QString deskUncertainCode = QStringLiteral("desk_uncertain");
// Begins with a space because it is appended to a finished sentence, the operation's time-out
// text.
const QString unconfirmedSuffix =
    QStringLiteral(" Le résultat n’est pas confirmé : les données seront rechargées avant tout nouvel envoi.");
// Shown when an attempt was spent on reloading: the user's new request was not sent and must be
// made again.
const QString reloadedText = QStringLiteral(
    "Le résultat de l’opération précédente n’est pas confirmé. Les données viennent d’être rechargées : "
    "vérifiez-les avant de recommencer.");
const QString invalidAmountText = QStringLiteral("Montant invalide.");
const QString pinText = QStringLiteral("Un PIN de quatre chiffres est requis.");
const QString recipientNameText = QStringLiteral("Indiquez le nom du bénéficiaire.");

QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The French text a failed read leaves in the holder's error.
QString readFailureText(const std::exception_ptr &failure)
{
    // Rethrowing is how the type behind an exception_ptr is found; the pointer must not be null. A
    // WalletException already holds text for the user, while any other std::exception gets the
    // connection prefix before its what().
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (const std::exception &error) {
        return connectionErrorPrefix + failureText(error);
    } catch (...) {
        return connectionErrorPrefix;
    }
}

bool isText(const OrderedJson &map, QStringView key)
{
    // A missing key, a value of another type and an empty string all count as no text, so an
    // answer with "transfer_id": "" or with a numeric id fails a proof built on this.
    const OrderedJson *value = map.find(key);
    return value && value->isString() && !value->toString().isEmpty();
}

bool isTrue(const OrderedJson &map, QStringView key)
{
    // Only the JSON boolean true passes; 1 or the string "true" does not.
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && value->toBool();
}

bool hasStatus(const OrderedJson &map, QStringView status)
{
    // The comparison is exact, so "Funded" is not "funded".
    const OrderedJson *value = map.find(u"status");
    return value && value->isString() && value->toString() == status;
}

// A plain non-negative decimal ("12", "12.50"): what an amount field holds.
bool isPlainDecimal(const QString &text)
{
    // Refused are signs, exponents, commas, spaces and leading zeros: "007", ".5", "5." and "1,5"
    // all fail, while "0" and "0.50" pass. \z, unlike $, does not let a final line break through,
    // and [0-9] admits ASCII digits only.
    static const QRegularExpression pattern(QStringLiteral("\\A(0|[1-9][0-9]*)(\\.[0-9]+)?\\z"));
    return pattern.match(text).hasMatch();
}

bool isPositiveDecimal(const QString &text)
{
    // Any digit from 1 to 9 makes a plain decimal greater than zero, so "0.01" passes and "0.00"
    // does not. No conversion to a floating type is involved, so length and precision do not
    // matter.
    return isPlainDecimal(text) && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

// The exact decimal text as a JSON number; anything else is refused before
// sending.
OrderedJson exactNumber(const QString &text, bool positive)
{
    // " 12.50 " becomes the number 12.50 with its final zero kept, because the text itself is
    // handed to the JSON number. "0" passes only when `positive` is false, as for a till balance.
    const QString trimmed = text.trimmed();
    if (!(positive ? isPositiveDecimal(trimmed) : isPlainDecimal(trimmed)))
        throw WalletException(invalidAmountText, 400, QStringLiteral("invalid_amount"));
    return *OrderedJson::number(trimmed);
}

void requirePinForm(const QString &pin)
{
    // An empty PIN passes, as it means that none was given; the service then decides. Like an
    // invalid amount, a malformed one carries a status and so counts as not sent.
    if (!pin.isEmpty() && !isValidTransactionPin(pin))
        throw WalletException(pinText, 400, QStringLiteral("transaction_pin_invalid"));
}

std::optional<QString> textOrNone(const QString &text)
{
    // Turns an empty field into an absent one, so that the service call can tell "not given" from
    // a value.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The structure's identity: its `agency_id` as text.
std::optional<QString> entryId(const OrderedJson &entry)
{
    // Both JSON forms of the id give the same text: 12 and "12" become "12". This lets ids from an
    // answer be compared with the selection, which is stored as a string in the preferences. Any
    // other type gives no id.
    const OrderedJson *id = entry.find(u"agency_id");
    if (!id)
        return std::nullopt;
    if (id->isString())
        return id->toString();
    if (id->isNumber())
        return id->numberText();
    return std::nullopt;
}

QList<OrderedJson> mapsUnder(const OrderedJson &answer, QStringView key)
{
    // Elements that are not objects are skipped and a missing or mistyped list gives an empty one,
    // so later code can look up fields in each entry without testing its type.
    QList<OrderedJson> maps;
    const OrderedJson *list = answer.find(key);
    if (!list || !list->isArray())
        return maps;
    for (const OrderedJson &element : list->elements())
        if (element.isObject())
            maps.append(element);
    return maps;
}

const OrderedJson *findEntry(const QList<OrderedJson> &list, const std::optional<QString> &id)
{
    // Without this test an absent id would match the first entry that has no id either, since two
    // empty optionals compare equal. The returned pointer points into `list` and is valid only
    // until that list changes, so it must not be kept across an await.
    if (!id)
        return nullptr;
    for (const OrderedJson &entry : list)
        if (entryId(entry) == id)
            return &entry;
    return nullptr;
}

// Accepts null, so the result of findEntry() can be passed straight in: an unknown structure
// counts as not active.
bool isActive(const OrderedJson *entry)
{
    return entry && hasStatus(*entry, u"active");
}

OrderedJson withAgencyFirst(const std::optional<QString> &agencyId, const OrderedJson &payload)
{
    // The selected id is set first, then the payload's members in their own order. Without a
    // selection the body starts with the payload, and a payload that is not an object adds
    // nothing.
    OrderedJson body = OrderedJson::object();
    if (agencyId)
        body.set(QStringLiteral("agency_id"), *agencyId);
    if (payload.isObject())
        for (const OrderedJson::Member &member : payload.members())
            body.set(member.first, member.second);
    return body;
}

OrderedJson emptyListsMap(const QStringList &keys)
{
    // {"games"} gives {"games": []}: after a failed read the caller finds the expected keys and
    // simply has nothing to list.
    OrderedJson map = OrderedJson::object();
    for (const QString &key : keys)
        map.set(key, OrderedJson::array());
    return map;
}

} // namespace

// What differs between agencies and cabines, apart from the service calls: keys, time-out texts
// and a short name. One method can then serve both kinds by taking its Family.
struct WalletDesk::Family {
    // The preferences key under which the id of the selected structure is remembered.
    QString preference;
    // The key of the list in the service's answer, read by loadMyStructures().
    QString listKey;
    QString listTimeout;
    QString dashboardTimeout;
    QString quoteTimeout;
    QString createTimeout;
    QString completeTimeout;
    QString fundTimeout;
    // The first part of the unsettled marks, as in "agency:till" or "cabine:fund", so that a doubt
    // about one kind does not hold back the other.
    QString name;
};

const WalletDesk::Family &WalletDesk::family(Structure kind)
{
    // Both tables are static, so references to them stay valid across awaits.
    static const Family agency{
        agencyPreference,
        QStringLiteral("agencies"),
        QStringLiteral("Le chargement des agences a expiré."),
        QStringLiteral("Le chargement agence a expiré. Vérifiez la connexion puis réessayez."),
        QStringLiteral("Le devis agence a expire."),
        QStringLiteral("La creation agence a expiré."),
        QStringLiteral("La completion agence a expiré."),
        QStringLiteral("L alimentation agence a expire."),
        QStringLiteral("agency"),
    };
    static const Family cabine{
        cabinePreference,
        QStringLiteral("cabines"),
        QStringLiteral("Le chargement des cabines a expire."),
        QStringLiteral("Le chargement cabine a expire. Verifiez la connexion puis reessayez."),
        QStringLiteral("Le devis cabine a expire."),
        QStringLiteral("La creation cabine a expire."),
        QStringLiteral("La completion cabine a expire."),
        QStringLiteral("L alimentation cabine a expire."),
        QStringLiteral("cabine"),
    };
    return kind == Structure::Agency ? agency : cabine;
}

WalletDesk::WalletDesk(WalletProvider &wallet)
    : wallet_(wallet)
{
}

WalletDesk::~WalletDesk() = default;

// Drops everything held for the session, including the unsettled marks and form keys: the same
// form sent afterwards gets a new idempotency key. Only this object's changed is raised here,
// whereas notify() raises the wallet's as well.
void WalletDesk::reset()
{
    agencies_ = StructureState();
    cabines_ = StructureState();
    agencyDashboard_.reset();
    cabineDashboard_.reset();
    agencyRoutes_.clear();
    loadingAgency_ = false;
    bankTickets_.clear();
    loadingBankTickets_ = false;
    loadingBankDashboard_ = false;
    bankDashboardRequest_ = 0;
    bankDashboard_.reset();
    bankPartnerPortal_.reset();
    bankStaff_.reset();
    unsettled_.clear();
    formKeys_.clear();
    Q_EMIT changed();
}

// Converts each entry through Qt's JSON types into the variants that QML reads, keeping the list's
// order.
QVariantList WalletDesk::listValue(const QList<OrderedJson> &list)
{
    QVariantList values;
    for (const OrderedJson &entry : list)
        values.append(entry.toQJson().toVariant());
    return values;
}

QVariantMap WalletDesk::bankStaffValue() const
{
    // An empty map stands for no known staff entry, so bindings can read its keys without testing
    // for null.
    return bankStaff_ ? bankStaff_->toQJson().toObject().toVariantMap() : QVariantMap();
}

// The test made after an await. `generation` must be the value taken before it; when it is no
// longer current, the coroutine leaves without writing state, because that state may already
// belong to another session.
bool WalletDesk::current(qint64 generation) const
{
    return wallet_.sessionIsCurrent(generation);
}

qint64 WalletDesk::generation() const
{
    return wallet_.generation_;
}

bool WalletDesk::disposed() const
{
    return wallet_.disposed_;
}

void WalletDesk::notify()
{
    // Both signals are needed: lists and dashboards are held here, while the error, the running
    // flag and the KYC refusal set by these methods are held in the wallet.
    Q_EMIT changed();
    Q_EMIT wallet_.changed();
}

void WalletDesk::setError(const QString &text)
{
    // Raises no signal itself; callers group it with their other changes and then call notify().
    wallet_.error_ = text;
}

void WalletDesk::clearError()
{
    wallet_.error_.reset();
}

void WalletDesk::clearDashboard(Structure kind)
{
    // Only the dashboard goes. agencyRoutes_ keeps its last content until the next full load of an
    // agency or reset().
    if (kind == Structure::Agency)
        agencyDashboard_.reset();
    else
        cabineDashboard_.reset();
}

std::optional<QString> WalletDesk::nonEmpty(const std::optional<QString> &text)
{
    // Treats an empty string like an absent one, so that later tests need only one condition.
    return text && !text->isEmpty() ? text : std::nullopt;
}

template<typename T>
QCoro::Task<T> WalletDesk::within(QCoro::Task<T> task, QString timeoutText) const
{
    // Awaits the task for at most the wallet's read limit. A time-out becomes a WalletException
    // with `timeoutText`, deskTimeoutCode and no status; any other exception of the task passes
    // through unchanged, so callers can still tell a refusal from a lost answer.
    const std::chrono::milliseconds limit = wallet_.readLimit_;
    try {
        T answer = co_await awaitWithin(std::move(task), limit);
        co_return answer;
    } catch (const WalletReadTimeout &) {
    }
    throw WalletException(timeoutText, std::nullopt, deskTimeoutCode);
}

bool WalletDesk::mayHaveReached(std::exception_ptr failure)
{
    // Decides whether repeating a failed write could carry it out twice. A refusal with status 400
    // gives false, a time-out without status gives true. FinancialIntentUncertainException is
    // tested first so that it counts as uncertain whatever status it may carry.
    try {
        std::rethrow_exception(failure);
    } catch (const FinancialIntentUncertainException &) {
        return true;
    } catch (const WalletException &error) {
        // No HTTP status: the service gave no answer (a time-out, a dropped
        // connection), so the request may have been carried out.
        return !error.statusCode().has_value();
    } catch (const WalletDataFormatError &) {
        return true; // a 2xx that could not be read
    } catch (...) {
        return false;
    }
}

bool WalletDesk::settleBeforeSending(const QString &kind)
{
    // Takes the mark away and tells whether it was there. After a doubtful funding marked
    // "agency:fund", the next call gets true and only reloads; the one after it gets false and
    // sends.
    return unsettled_.remove(kind);
}

QString WalletDesk::formKey(const std::optional<QString> &given, const QString &fingerprint)
{
    // The caller's own key wins. Otherwise the key is tied to what the form holds: the same
    // fingerprint gives the same key until directMoney() removes it, so a retry after a lost
    // answer is recognisable as the same operation, while a changed amount gets a key of its own.
    if (given && !given->isEmpty())
        return *given;
    auto found = formKeys_.find(fingerprint);
    if (found == formKeys_.end())
        found = formKeys_.insert(fingerprint, newIdempotencyKey());
    return found.value();
}

// ---- selection ----------------------------------------------------------------

QCoro::Task<bool> WalletDesk::restoreSelected(Structure kind, qint64 g)
{
    StructureState &s = state(kind);
    // A selection already made is kept without reading the preferences. Otherwise the stored id is
    // taken, and failing that the first entry of the list. The stored id may be absent from the
    // list; ensureSelectedBelongsToList() corrects that. True means only that the session still
    // holds, not that something is selected.
    if (s.selected && !s.selected->isEmpty())
        co_return true;
    QCoro::Task<PreferencesStore *> waiting = wallet_.sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    if (!current(g))
        co_return false;
    const std::optional<QString> stored =
        preferences ? preferences->stringValue(family(kind).preference) : std::nullopt;
    if (stored && !stored->isEmpty())
        s.selected = stored;
    else if (!s.list.isEmpty())
        s.selected = entryId(s.list.first());
    co_return true;
}

QCoro::Task<void> WalletDesk::storeSelection(Structure kind, QString id, qint64 g)
{
    QCoro::Task<PreferencesStore *> waiting = wallet_.sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    // Opening the preferences can outlast the session, so the id is written only if `g` is still
    // current. Null preferences mean that the choice lasts for this session only.
    if (current(g) && preferences)
        preferences->setString(family(kind).preference, id);
}

QCoro::Task<void> WalletDesk::ensureSelectedBelongsToList(Structure kind, qint64 g)
{
    StructureState &s = state(kind);
    // With "5" stored and a list of 7 and 9, the selection moves to "7" and is stored. An empty
    // list leaves the selection alone, as there is nothing to replace it with.
    if (s.list.isEmpty() || findEntry(s.list, s.selected))
        co_return;
    s.selected = entryId(s.list.first());
    // The first entry may carry no usable id; then nothing is selected and nothing is stored.
    if (!s.selected)
        co_return;
    QCoro::Task<void> storing = storeSelection(kind, *s.selected, g);
    co_await std::move(storing);
}

QCoro::Task<void> WalletDesk::loadMyStructures(Structure kind)
{
    // Fetches the list, restores the selection and then checks it against that list. Only a
    // WalletException becomes an error text here; other exceptions go to the caller, and
    // loadStructureDashboard() turns them into text.
    const qint64 g = generation();
    if (disposed())
        co_return;
    const Family &f = family(kind);
    try {
        QCoro::Task<OrderedJson> request =
            kind == Structure::Agency ? wallet_.service_->getMyAgencies() : wallet_.service_->getMyCabines();
        QCoro::Task<OrderedJson> timed = within(std::move(request), f.listTimeout);
        const OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return;
        // The list must be in place before restoreSelected(), which falls back on its first entry,
        // and before the check that the selection belongs to it.
        state(kind).list = mapsUnder(answer, f.listKey);
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        QCoro::Task<void> ensuring = ensureSelectedBelongsToList(kind, g);
        co_await std::move(ensuring);
        if (current(g))
            notify();
    } catch (const WalletException &error) {
        if (current(g)) {
            setError(error.message());
            notify();
        }
    }
}

QCoro::Task<void> WalletDesk::selectStructure(Structure kind, QString id)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    StructureState &s = state(kind);
    // Selected before the preferences are awaited, so code that runs in between already sees the
    // new choice.
    s.selected = id;
    clearError();
    QCoro::Task<void> storing = storeSelection(kind, id, g);
    co_await std::move(storing);
    if (!current(g))
        co_return;
    // The old dashboard belongs to the structure selected before, so it goes before anything is
    // shown for the new one.
    clearDashboard(kind);
    // Only an active structure in the list has its dashboard read. The load is forced because one
    // for the former structure may still be running and would otherwise make this call return at
    // once.
    if (isActive(findEntry(s.list, std::optional<QString>(id)))) {
        notify();
        QCoro::Task<void> loading = loadStructureDashboard(kind, true);
        co_await std::move(loading);
        co_return;
    }
    // Cleared a second time, since other calls may have set an error while the preferences were
    // awaited.
    clearError();
    notify();
}

void WalletDesk::chooseAgency(const QString &id)
{
    choose(Structure::Agency, id);
}

void WalletDesk::chooseCabine(const QString &id)
{
    choose(Structure::Cabine, id);
}

void WalletDesk::choose(Structure kind, const QString &id)
{
    const std::function<QCoro::Task<void>()> run = [this, kind, id]() -> QCoro::Task<void> {
        const Structure structure = kind;
        const QString chosen = id;
        try {
            QCoro::Task<void> selecting = selectStructure(structure, chosen);
            co_await std::move(selecting);
        } catch (...) {
            if (!disposed()) {
                loadingAgency_ = false;
                setError(connectionError);
                notify();
            }
        }
    };
    // The task starts at the call and goes on without its handle, so the caller does not wait for
    // the selection to end.
    QCoro::Task<void> running = run();
    Q_UNUSED(running);
}

// ---- dashboards and closures -----------------------------------------------------

QCoro::Task<void> WalletDesk::loadStructureDashboard(Structure kind, bool force)
{
    const qint64 g = generation();
    // Without `force`, a call made while agency or cabine work is running returns at once, since
    // both kinds and their writes share loadingAgency_. After a selection or a write the load has
    // to be forced to show the new state.
    if (disposed() || (loadingAgency_ && !force))
        co_return;
    const Family &f = family(kind);
    loadingAgency_ = true;
    clearError();
    notify();
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        // The selection may have come from the preferences before any list was read. Without the
        // list its status is unknown and the structure would count as not active.
        if (state(kind).list.isEmpty()) {
            QCoro::Task<void> listing = loadMyStructures(kind);
            co_await std::move(listing);
            if (!current(g))
                co_return;
        }
        const std::optional<QString> id = selectedId(kind);
        const OrderedJson *entry = findEntry(state(kind).list, state(kind).selected);
        // No selection, an unknown id and a structure that is not active all end with an empty
        // dashboard and no service call. `entry` is used only here, before the next await could
        // replace the list.
        if (!id || !isActive(entry)) {
            clearDashboard(kind);
            // With no id, an error left by loadMyStructures() stays visible, as it may explain why
            // nothing is selected.
            if (id)
                clearError();
        } else if (kind == Structure::Agency) {
            QCoro::Task<AgencyDashboard> request = wallet_.service_->getAgencyDashboard(id);
            QCoro::Task<AgencyDashboard> timed = within(std::move(request), f.dashboardTimeout);
            AgencyDashboard dashboard = co_await std::move(timed);
            if (!current(g))
                co_return;
            // Stored before the routes are requested: if those fail, the new dashboard stays with
            // the former routes and the error tells of the failed read.
            agencyDashboard_ = dashboard;
            // An absent currency asks for the routes without naming one; loadAgencyRoutes() names
            // it.
            const std::optional<QString> noCurrency;
            QCoro::Task<std::vector<OrderedJson>> routes = wallet_.service_->getAgencyRoutes(id, noCurrency);
            QCoro::Task<std::vector<OrderedJson>> timedRoutes =
                within(std::move(routes), QStringLiteral("Le chargement des routes agence a expiré."));
            const std::vector<OrderedJson> list = co_await std::move(timedRoutes);
            if (!current(g))
                co_return;
            agencyRoutes_ = QList<OrderedJson>(list.begin(), list.end());
        } else {
            QCoro::Task<CabineDashboard> request = wallet_.service_->getCabineDashboard(id);
            QCoro::Task<CabineDashboard> timed = within(std::move(request), f.dashboardTimeout);
            CabineDashboard dashboard = co_await std::move(timed);
            if (!current(g))
                co_return;
            cabineDashboard_ = dashboard;
        }
    } catch (...) {
        // Covers failures of all the reads above, with a WalletException shown in its own words
        // and others behind the connection prefix.
        if (current(g))
            setError(readFailureText(std::current_exception()));
    }
    if (current(g)) {
        loadingAgency_ = false;
        notify();
    }
}

QCoro::Task<void> WalletDesk::loadCashClosures(Structure kind, QString currency)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    // Takes no account of a running load: writeCashClosure() calls this while loadingAgency_ is
    // already set, and a test of that flag would skip the reload.
    loadingAgency_ = true;
    clearError();
    notify();
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        const std::optional<QString> id = selectedId(kind);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->agencyCashClosures(id, currency)
            : wallet_.service_->cabineCashClosures(id, currency);
        QCoro::Task<OrderedJson> timed = within(std::move(request), QStringLiteral("Le chargement des clotures a expire."));
        const OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return;
        StructureState &s = state(kind);
        s.closures = mapsUnder(answer, u"closures");
        const OrderedJson *summary = answer.find(u"today_summary");
        // Replaced even when the answer has no summary object, so that a summary from an earlier
        // read or another currency does not stay beside the new closures.
        s.todaySummary = summary && summary->isObject() ? std::optional<OrderedJson>(*summary) : std::nullopt;
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        if (current(g))
            setError(connectionError);
    }
    if (current(g)) {
        loadingAgency_ = false;
        notify();
    }
}

QCoro::Task<bool> WalletDesk::openCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                              QString openingBalance)
{
    // Opening and closing a till share writeCashClosure(); the flag chooses the service call and
    // the time-out text, and the last argument is the opening balance here.
    QCoro::Task<bool> writing = writeCashClosure(kind, true, std::move(closureDate), std::move(currency),
                                                 std::move(notes), std::move(openingBalance));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::createCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                                QString declaredBalance)
{
    // The closing form of the same write: `opening` is false and the balance is the declared one.
    QCoro::Task<bool> writing = writeCashClosure(kind, false, std::move(closureDate), std::move(currency),
                                                 std::move(notes), std::move(declaredBalance));
    co_return co_await std::move(writing);
}

QCoro::Task<OrderedJson> WalletDesk::closureRequest(Structure kind, bool opening, const std::optional<QString> &id,
                                                    const QString &closureDate, const QString &currency,
                                                    const QString &notes, const QString &balance) const
{
    // Only picks one of four service calls and hands back its task unawaited, so that
    // writeCashClosure() can put the time limit around it.
    WalletService &service = *wallet_.service_;
    if (kind == Structure::Agency) {
        if (opening)
            return service.agencyOpenCashClosure(id, closureDate, currency, notes, balance);
        return service.agencyCreateCashClosure(id, closureDate, currency, notes, balance);
    }
    if (opening)
        return service.cabineOpenCashClosure(id, closureDate, currency, notes, balance);
    return service.cabineCreateCashClosure(id, closureDate, currency, notes, balance);
}

QCoro::Task<bool> WalletDesk::writeCashClosure(Structure kind, bool opening, QString closureDate, QString currency,
                                               QString notes, QString balance)
{
    const qint64 g = generation();
    if (disposed())
        co_return false;
    const QString unsettledKind = family(kind).name + QStringLiteral(":till");
    // An earlier till write of this kind ended without a clear answer. This attempt only reads the
    // closures again, so the user can see whether that write took effect before sending another.
    if (settleBeforeSending(unsettledKind)) {
        QCoro::Task<void> reloading = loadCashClosures(kind, currency);
        co_await std::move(reloading);
        if (current(g)) {
            // Set after the reload because loadCashClosures() clears the error when it starts.
            setError(reloadedText);
            notify();
        }
        co_return false;
    }
    loadingAgency_ = true;
    clearError();
    notify();
    bool done = false;
    std::exception_ptr failure;
    try {
        // Called only for its check; the balance is sent as text. A bad one throws before any
        // request, with status 400, so no unsettled mark follows. Zero is accepted, since a till
        // may be empty.
        exactNumber(balance, false);
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return false;
        const std::optional<QString> id = selectedId(kind);
        const QString timeout = opening ? QStringLiteral("L ouverture de caisse a expire.")
                                        : QStringLiteral("La cloture de caisse a expire.");
        QCoro::Task<OrderedJson> request = closureRequest(kind, opening, id, closureDate, currency, notes, balance);
        QCoro::Task<OrderedJson> timed = within(std::move(request), timeout);
        co_await std::move(timed);
        if (!current(g))
            co_return false;
        // The closures are read again before success is reported. That read keeps its own failures
        // as an error text, so the write still counts as done when only the reload failed.
        QCoro::Task<void> reloading = loadCashClosures(kind, currency);
        co_await std::move(reloading);
        done = true;
    } catch (...) {
        // Only kept here, then handled below once the session has been checked.
        failure = std::current_exception();
    }
    if (!current(g))
        co_return false;
    if (failure) {
        const bool uncertain = mayHaveReached(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            // A time-out gets the sentence saying that the result is not confirmed; a refusal is
            // shown in its own words.
            setError(error.hasErrorCode(deskTimeoutCode) ? error.message() + unconfirmedSuffix : error.message());
        } catch (...) {
            setError(connectionError);
        }
        // Makes the next till write of this kind reload first. A failure with a status leaves no
        // mark, so the corrected form can be sent at once.
        if (uncertain)
            markUnsettled(unsettledKind);
    }
    loadingAgency_ = false;
    notify();
    co_return done;
}

QCoro::Task<OrderedJson> WalletDesk::loadRevenueReport(Structure kind)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    // A plain read: it sets no loading flag and has no time limit of its own. An ended session
    // gives an empty map, while a failure gives the three keys with empty lists and sets the
    // error.
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return OrderedJson::object();
        const std::optional<QString> id = selectedId(kind);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->agencyRevenueReport(id)
                                                                     : wallet_.service_->cabineRevenueReport(id);
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        if (current(g))
            setError(connectionError);
    }
    if (!current(g))
        co_return OrderedJson::object();
    notify();
    // Each key gets an empty list, "summary" included, so a caller can tell a failed read from an
    // ended session by the presence of the keys.
    const QStringList keys = {QStringLiteral("summary"), QStringLiteral("by_operation"), QStringLiteral("recent")};
    OrderedJson empty = emptyListsMap(keys);
    co_return empty;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::getActivationQuote(Structure kind, QString tierCode)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // Uses the selection as it stands; unlike the reports, a quote does not restore one from the
    // preferences.
    const std::optional<QString> id = selectedId(kind);
    try {
        // The two service calls take their arguments in opposite order: id then tier for an
        // agency, tier then id for a cabine.
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->getAgencyActivationQuote(id, tierCode)
            : wallet_.service_->getCabineActivationQuote(tierCode, id);
        QCoro::Task<OrderedJson> timed = within(std::move(request), family(kind).quoteTimeout);
        OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return std::nullopt;
        co_return answer;
    } catch (const WalletException &error) {
        if (current(g)) {
            setError(error.message());
            notify();
        }
        co_return std::nullopt;
    } catch (...) {
        // For an agency a failure that is not a WalletException goes on to the caller, so it has
        // to be ready for one. For a cabine the same failure becomes the connection error and an
        // empty result.
        if (kind == Structure::Agency)
            throw;
    }
    if (current(g)) {
        setError(connectionError);
        notify();
    }
    co_return std::nullopt;
}

// Registration and completion: the loading flag, the list reload after a
// success; a refusal gives false, any other failure reaches the caller.
QCoro::Task<bool> WalletDesk::structureWrite(Structure kind, std::function<QCoro::Task<OrderedJson>()> send,
                                             std::function<QCoro::Task<void>(OrderedJson)> after)
{
    // The runner for structure changes. `send` makes the request and `after` does what must follow
    // a success. Any WalletException, time-outs included, becomes the error text and false;
    // marking a write unsettled is left to the caller, as fundFromWallet() does.
    Q_UNUSED(kind);
    const qint64 g = generation();
    if (disposed())
        co_return false;
    loadingAgency_ = true;
    clearError();
    notify();
    bool done = false;
    try {
        QCoro::Task<OrderedJson> sending = send();
        const OrderedJson answer = co_await std::move(sending);
        if (!current(g))
            co_return false;
        // `after` runs while the loading flag is still set. The loads it calls keep their own
        // errors, so a failed reload leaves an error text although the write is reported as done.
        QCoro::Task<void> following = after(answer);
        co_await std::move(following);
        done = current(g);
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        if (current(g)) {
            // The flag is taken down before the exception leaves, otherwise the page would stay in
            // its loading state. A changed session is left alone.
            loadingAgency_ = false;
            notify();
        }
        throw;
    }
    if (!current(g))
        co_return false;
    loadingAgency_ = false;
    notify();
    co_return done;
}

QCoro::Task<bool> WalletDesk::createStructure(Structure kind, OrderedJson payload)
{
    const Family &f = family(kind);
    // The lambda takes its own copies of the payload and the Family. It holds no co_await, so it
    // is a plain function that hands back the timed task.
    const std::function<QCoro::Task<OrderedJson>()> send = [this, kind, payload, f]() -> QCoro::Task<OrderedJson> {
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->registerAgency(payload)
                                                                     : wallet_.service_->registerCabine(payload);
        return within(std::move(request), f.createTimeout);
    };
    const qint64 g = generation();
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this, kind, g](OrderedJson answer) -> QCoro::Task<void> {
        // Captures belong to the closure and not to the coroutine frame; these copies keep the
        // values with the coroutine across its awaits.
        const OrderedJson created = answer;
        const Structure structure = kind;
        const qint64 started = g;
        const std::optional<QString> id = entryId(created);
        // The new structure becomes the selection before the list is read: restoreSelected() then
        // keeps it, and it stays selected if the list contains it. An answer without an id leaves
        // the former selection.
        if (id && !id->isEmpty()) {
            state(structure).selected = id;
            QCoro::Task<void> storing = storeSelection(structure, *id, started);
            co_await std::move(storing);
            if (!current(started))
                co_return;
        }
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
    };
    QCoro::Task<bool> writing = structureWrite(kind, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::completeActivation(Structure kind, OrderedJson payload)
{
    const Family &f = family(kind);
    const std::optional<QString> id = selectedId(kind);
    // The body is fixed now, with the structure selected at the call, so a change of selection
    // during the request does not alter what is activated.
    const OrderedJson body = withAgencyFirst(id, payload);
    const std::function<QCoro::Task<OrderedJson>()> send = [this, kind, body, f]() -> QCoro::Task<OrderedJson> {
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->completeAgencyActivation(body)
            : wallet_.service_->completeCabineActivation(body);
        return within(std::move(request), f.completeTimeout);
    };
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this, kind](OrderedJson) -> QCoro::Task<void> {
        const Structure structure = kind;
        const qint64 g = generation();
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
        // Activation can change what the dashboard holds, so the old one is dropped; the next
        // loadStructureDashboard() reads it again.
        if (current(g))
            clearDashboard(structure);
    };
    QCoro::Task<bool> writing = structureWrite(kind, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::fundFromWallet(Structure kind, QString currency, QString pin, QString amount)
{
    const qint64 g = generation();
    if (disposed())
        co_return false;
    const QString unsettledKind = family(kind).name + QStringLiteral(":fund");
    // An earlier funding of this kind has an unknown outcome. Wallet and structure are both read
    // again, since money leaves one and enters the other, and this attempt sends nothing. The mark
    // is kept per kind, not per structure.
    if (settleBeforeSending(unsettledKind)) {
        QCoro::Task<void> dashboard = wallet_.loadDashboard(true);
        co_await std::move(dashboard);
        if (!current(g))
            co_return false;
        QCoro::Task<void> reloading = loadStructureDashboard(kind, true);
        co_await std::move(reloading);
        if (current(g)) {
            // Set last, as loadStructureDashboard() clears the error when it starts.
            setError(reloadedText);
            notify();
        }
        co_return false;
    }
    const Family &f = family(kind);
    std::optional<QString> id = selectedId(kind);
    std::function<QCoro::Task<OrderedJson>()> send = [this, kind, id, currency, pin, amount,
                                                      f]() -> QCoro::Task<OrderedJson> {
        // The lambda is a plain function, so a bad PIN or amount throws at the call, before the
        // request exists. `guarded` makes that call inside its try block and passes the 400 on as
        // a definite refusal.
        requirePinForm(pin);
        OrderedJson body = OrderedJson::object();
        if (id)
            body.set(QStringLiteral("agency_id"), *id);
        body.set(QStringLiteral("amount"), exactNumber(amount, true));
        body.set(QStringLiteral("currency"), currency);
        // The key is left out altogether when no PIN was given, instead of being sent empty.
        if (!pin.isEmpty())
            body.set(QStringLiteral("pin"), pin);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->fundAgencyFromWallet(body)
                                                                     : wallet_.service_->fundCabineFromWallet(body);
        return within(std::move(request), f.fundTimeout);
    };
    // Must follow the creation of `send`, which captured its own copy: filled any earlier, zeros
    // would be sent as the PIN.
    pin.fill(u'0');
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this, kind](OrderedJson) -> QCoro::Task<void> {
        const Structure structure = kind;
        const qint64 g = generation();
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
        if (!current(g))
            co_return;
        // The old balance is dropped before the forced reload, so that a failed read shows no
        // figures from before the funding.
        clearDashboard(structure);
        QCoro::Task<void> reloading = loadStructureDashboard(structure, true);
        co_await std::move(reloading);
    };
    // The wrapper around structureWrite: a failure that may have reached the
    // service is not confirmed, and the next funding reloads first.
    std::exception_ptr failure;
    bool done = false;
    // Wraps `send` so that doubt is recorded where the exception is still whole: structureWrite()
    // reduces a WalletException to text and false, after which a lost answer and a refusal look
    // the same.
    const std::function<QCoro::Task<OrderedJson>()> guarded = [this, send, unsettledKind, f,
                                                               g]() -> QCoro::Task<OrderedJson> {
        const std::function<QCoro::Task<OrderedJson>()> sending = send;
        const qint64 started = g;
        const QString kindKey = unsettledKind;
        const QString timeoutText = f.fundTimeout;
        std::exception_ptr problem;
        try {
            QCoro::Task<OrderedJson> request = sending();
            OrderedJson answer = co_await std::move(request);
            co_return answer;
        } catch (...) {
            // A co_await is not allowed inside a handler and the sorting below needs the exception
            // again, so it is kept and examined after the block.
            problem = std::current_exception();
        }
        if (mayHaveReached(problem)) {
            // A mark belongs to the session that sent the request. reset() clears the marks, and a
            // late one would make the next session's first funding reload for no reason.
            if (current(started))
                markUnsettled(kindKey);
            try {
                std::rethrow_exception(problem);
            } catch (const WalletException &error) {
                // A time-out gets the text that says the result is not confirmed, and an
                // unreadable success gets the general uncertain text. Any other doubtful failure,
                // such as a dropped connection, keeps its own message and is thrown again below.
                if (error.hasErrorCode(deskTimeoutCode))
                    throw WalletException(timeoutText + unconfirmedSuffix, std::nullopt, deskUncertainCode);
            } catch (const WalletDataFormatError &) {
                throw WalletException(operationUncertainText(), std::nullopt, deskUncertainCode);
            }
        }
        std::rethrow_exception(problem);
    };
    try {
        QCoro::Task<bool> writing = structureWrite(kind, guarded, after);
        done = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    // What arrives here is not a WalletException, as structureWrite() has already turned those
    // into false. The caller has to handle it.
    if (failure)
        std::rethrow_exception(failure);
    co_return done;
}

// ---- agency transfers and cash-point deposits ------------------------------------------

QCoro::Task<std::optional<OrderedJson>> WalletDesk::directMoney(DirectMoney call)
{
    // The runner for direct transfers and deposits: send, check the proof, then reload. No result
    // covers a refusal, a doubtful outcome and a session that changed on the way, so it does not
    // prove that nothing was carried out.
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    wallet_.operationRunning_ = true;
    clearError();
    // Clears an earlier KYC refusal and, further down, records a new one. With keepKyc false the
    // wallet's entry is left exactly as it is.
    if (call.keepKyc)
        wallet_.kycException_.reset();
    notify();
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> sending = call.send();
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return std::nullopt;
    // An answer without an exception is not enough: it must show the expected ids and state. The
    // exception made here has no status, so it counts as uncertain and the form's key is kept.
    if (!failure && !call.proof(*answer))
        failure = std::make_exception_ptr(WalletException(call.unconfirmedText, std::nullopt, deskUncertainCode));
    if (failure) {
        const bool uncertain = mayHaveReached(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            // When the outcome is open, the operation's own text tells the user to keep the draft
            // and try again. Calls without such a text, as agencyConfirmInternational(), show the
            // exception's message.
            setError(uncertain && !call.unconfirmedText.isEmpty() ? call.unconfirmedText : error.message());
            if (call.keepKyc && error.isKycInsufficient())
                wallet_.kycException_ = error;
            // A definite answer of the service ends the form's key.
            if (!uncertain && error.statusCode())
                formKeys_.remove(call.fingerprint);
        } catch (...) {
            setError(uncertain && !call.unconfirmedText.isEmpty() ? call.unconfirmedText : call.otherText);
        }
        wallet_.operationRunning_ = false;
        notify();
        co_return std::nullopt;
    }
    // The operation is proved, so its key is spent: sending the same details again is meant as a
    // second operation and gets a new key.
    formKeys_.remove(call.fingerprint);
    if (call.after) {
        // operationRunning_ stays set during the reloads, so the operation still shows as running
        // until the balances have been read again.
        QCoro::Task<void> following = call.after(*answer);
        co_await std::move(following);
        if (!current(g))
            co_return std::nullopt;
    }
    wallet_.operationRunning_ = false;
    notify();
    co_return answer;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::createAgencyTransfer(QString amount, QString currency,
                                                                         std::optional<QString> expectedActorId,
                                                                         std::optional<QString> idempotencyKey,
                                                                         QString pin, QString recipientName,
                                                                         QString routeId, QString sourceAccountId)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // There are two ways to send. With both an actor and a key the transfer runs as a financial
    // intent of the wallet; otherwise it goes straight to the service through directMoney(). The
    // checks of name, amount and PIN come first and apply to both.
    const std::optional<QString> agencyId = selectedId(Structure::Agency);
    const QString name = recipientName.trimmed();
    const QString exact = amount.trimmed();
    // What the form holds is checked before anything is sent.
    QString refusal;
    // The first failing check decides the message: name, then amount, then PIN. An empty PIN is
    // allowed.
    if (name.isEmpty())
        refusal = recipientNameText;
    else if (!isPositiveDecimal(exact))
        refusal = invalidAmountText;
    else if (!pin.isEmpty() && !isValidTransactionPin(pin))
        refusal = pinText;
    if (!refusal.isEmpty()) {
        setError(refusal);
        notify();
        co_return std::nullopt;
    }

    const bool intentPath = nonEmpty(expectedActorId) && nonEmpty(idempotencyKey);
    if (!intentPath) {
        // Built from the kind of operation and the transfer's details, with the separator 0x1f so
        // that "ab","c" and "a","bc" differ. The amount counts as typed: "12.5" and "12.50" get
        // different keys. The PIN is left out, so a retry with another PIN after a lost answer
        // keeps its key.
        const QString fingerprint = QStringList{QStringLiteral("agency-transfer"), routeId, sourceAccountId,
                                                agencyId.value_or(QString()), name, exact, currency}
                                        .join(QChar(0x1f));
        const QString key = formKey(idempotencyKey, fingerprint);
        AgencyTransferRequest request;
        request.routeId = routeId;
        request.sourceAccountId = sourceAccountId;
        request.idempotencyKey = key;
        request.agencyId = agencyId;
        request.recipientName = name;
        request.amount = exact;
        request.currency = currency;
        request.pin = pin;
        request.expectedActorId = nonEmpty(expectedActorId);
        // The request already holds the PIN; filling the parameter before that line would send
        // zeros.
        pin.fill(u'0');
        DirectMoney call;
        call.send = [this, request]() { return wallet_.service_->createAgencyTransfer(request); };
        // Success must be the boolean true, the transfer must have an id and its status must be
        // "funded". An answer lacking one of these is treated as unconfirmed, not as failed.
        call.proof = [](const OrderedJson &answer) {
            return isTrue(answer, u"success") && isText(answer, u"agency_transfer_id") && hasStatus(answer, u"funded");
        };
        call.after = [this](OrderedJson) -> QCoro::Task<void> {
            QCoro::Task<void> reloading = wallet_.loadDashboard(false);
            co_await std::move(reloading);
        };
        call.unconfirmedText = QStringLiteral("Le financement du transfert n’est pas confirmé. Conservez ce brouillon "
                                              "et réessayez pour retrouver le reçu sans nouveau débit.");
        call.fingerprint = fingerprint;
        QCoro::Task<std::optional<OrderedJson>> running = directMoney(call);
        co_return co_await std::move(running);
    }

    // The traces of the last intent are cleared first, so that the pages following this transfer
    // do not show the notice or the refusal of an earlier one.
    wallet_.lastIntentKey_.reset();
    wallet_.lastIntentConfirmedNotice_ = false;
    wallet_.lastIntentNoticeShown_ = false;
    wallet_.lastOperationException_.reset();
    wallet_.kycException_.reset();
    const std::optional<FinancialIntentScope> scope =
        wallet_.financialIntents_ ? wallet_.financialIntents_->boundScope() : std::nullopt;
    // The intent is sent only if the actor matches the bound scope and the source account matches
    // both that scope and the client's bound business account. If the user has switched account
    // since the form was opened, the transfer stops here instead of debiting the other account.
    if (!scope || scope->actorId() != *expectedActorId || scope->accountId() != std::optional<QString>(sourceAccountId)
        || wallet_.client_.boundBusinessAccount() != std::optional<QString>(sourceAccountId)) {
        setError(QStringLiteral("Le compte source du transfert a changé."));
        co_return std::nullopt;
    }
    // Hands the wallet a way to make the body, built from values already trimmed and checked. The
    // PIN is not part of it and is passed separately.
    const std::function<OrderedJson()> build = [routeId, sourceAccountId, agencyId, name, exact, currency] {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("route_id"), routeId);
        body.set(QStringLiteral("source_account_id"), sourceAccountId);
        if (agencyId)
            body.set(QStringLiteral("agency_id"), *agencyId);
        body.set(QStringLiteral("recipient_name"), name);
        body.set(QStringLiteral("amount"), exactNumber(exact, true));
        body.set(QStringLiteral("currency"), currency);
        return body;
    };
    const OrderedJson presentation = OrderedJson::object();
    QCoro::Task<std::optional<OrderedJson>> running = wallet_.runFinancialIntent(
        FinancialIntentKind::agencyTransfer, build, std::move(pin), idempotencyKey, presentation);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    if (!current(g) || !answer)
        co_return std::nullopt;
    // An answer can arrive without showing a funded transfer. It is then not reported as success,
    // and the user is sent to the follow-up list to check.
    if (isText(*answer, u"agency_transfer_id") && hasStatus(*answer, u"funded"))
        co_return answer;
    setError(QStringLiteral("Le financement du transfert reste à vérifier dans le suivi."));
    co_return std::nullopt;
}

QCoro::Task<QList<OrderedJson>> WalletDesk::loadAgencyRoutes(QString currency)
{
    const qint64 g = generation();
    if (disposed())
        co_return QList<OrderedJson>();
    // The routes go to the caller only and agencyRoutes_ is not changed, so a read for one
    // currency does not replace the list that belongs to the dashboard. A failure also gives an
    // empty list, told apart by the error text.
    try {
        const std::optional<QString> id = selectedId(Structure::Agency);
        QCoro::Task<std::vector<OrderedJson>> request = wallet_.service_->getAgencyRoutes(id, currency);
        const std::vector<OrderedJson> routes = co_await std::move(request);
        if (!current(g))
            co_return QList<OrderedJson>();
        co_return QList<OrderedJson>(routes.begin(), routes.end());
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        if (current(g))
            setError(connectionError);
    }
    if (current(g))
        notify();
    co_return QList<OrderedJson>();
}

QCoro::Task<bool> WalletDesk::saveAgencyLocation(OrderedJson payload)
{
    // The agency is taken from the selection at the call; a later change of selection does not
    // affect the saved body.
    const OrderedJson body = withAgencyFirst(selectedId(Structure::Agency), payload);
    const std::function<QCoro::Task<OrderedJson>()> send = [this, body]() {
        return wallet_.service_->saveAgencyLocation(body);
    };
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this](OrderedJson) {
        // The location is part of what the dashboard shows, so it is read again. That load must be
        // forced, as structureWrite() has set loadingAgency_ and an unforced one would return at
        // once.
        return loadStructureDashboard(Structure::Agency, true);
    };
    QCoro::Task<bool> writing = structureWrite(Structure::Agency, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::saveAgencyRoute(OrderedJson payload)
{
    // Works like saveAgencyLocation(): a fixed body, then a forced reload, which also refreshes
    // agencyRoutes_ when the agency is active.
    const OrderedJson body = withAgencyFirst(selectedId(Structure::Agency), payload);
    const std::function<QCoro::Task<OrderedJson>()> send = [this, body]() {
        return wallet_.service_->saveAgencyRoute(body);
    };
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this](OrderedJson) {
        return loadStructureDashboard(Structure::Agency, true);
    };
    QCoro::Task<bool> writing = structureWrite(Structure::Agency, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::agencyInternationalTransfer(InternationalTransfer t)
{
    if (disposed())
        co_return std::nullopt;
    // `t` is this coroutine's own copy, so its PINs can be filled below without touching the
    // caller's form.
    const QString exact = t.amount.trimmed();
    QString refusal;
    if (t.recipientName.trimmed().isEmpty())
        refusal = recipientNameText;
    else if (!isPositiveDecimal(exact))
        refusal = invalidAmountText;
    else if ((!t.pin.isEmpty() && !isValidTransactionPin(t.pin))
             || (!t.senderPin.isEmpty() && !isValidTransactionPin(t.senderPin)))
        refusal = pinText;
    if (!refusal.isEmpty()) {
        setError(refusal);
        notify();
        co_return std::nullopt;
    }
    const std::optional<QString> agencyId = selectedId(Structure::Agency);
    const QString fingerprint =
        QStringList{QStringLiteral("international-transfer"), agencyId.value_or(QString()), t.sourceIdentifier,
                    t.senderIdentity, t.recipientName.trimmed(), t.recipientPhone, t.recipientDocument, t.originCity,
                    t.destinationCity, t.destinationCountry, exact}
            .join(QChar(0x1f));
    AgencyInternationalTransferRequest request;
    request.agencyId = agencyId;
    request.sourceIdentifier = t.sourceIdentifier;
    request.senderIdentity = textOrNone(t.senderIdentity);
    request.idempotencyKey = formKey(t.idempotencyKey, fingerprint);
    request.recipientName = t.recipientName.trimmed();
    request.recipientPhone = t.recipientPhone;
    request.recipientDocument = t.recipientDocument;
    request.originCity = t.originCity;
    request.destinationCity = t.destinationCity;
    request.destinationCountry = t.destinationCountry;
    request.amount = exact;
    request.pin = textOrNone(t.pin);
    request.senderPin = textOrNone(t.senderPin);
    request.expectedActorId = nonEmpty(t.expectedActorId);
    // Both are filled only now, after the request has taken them.
    t.pin.fill(u'0');
    t.senderPin.fill(u'0');
    DirectMoney call;
    call.send = [this, request]() { return wallet_.service_->agencyInternationalTransfer(request); };
    // Asks for more than the agency transfer does: without a pickup code the recipient could not
    // collect the money, so an answer lacking it is unconfirmed.
    call.proof = [](const OrderedJson &answer) {
        return isTrue(answer, u"success") && isText(answer, u"transfer_id") && hasStatus(answer, u"funded")
            && isText(answer, u"pickup_code");
    };
    call.after = [this](OrderedJson) -> QCoro::Task<void> {
        QCoro::Task<void> reloading = wallet_.loadDashboard(false);
        co_await std::move(reloading);
    };
    call.unconfirmedText = QStringLiteral("Le financement du transfert international n’est pas confirmé. Conservez ce "
                                          "brouillon et réessayez pour retrouver le même reçu.");
    call.fingerprint = fingerprint;
    QCoro::Task<std::optional<OrderedJson>> running = directMoney(call);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::agencyConfirmInternational(QString pickupCode, QString pin,
                                                                               QString transferId)
{
    const std::optional<QString> agencyId = selectedId(Structure::Agency);
    DirectMoney call;
    // The PIN is captured by value before it is filled below. No fingerprint is set for this call,
    // so directMoney() keeps no form key for it.
    call.send = [this, agencyId, pickupCode, pin, transferId]() {
        return wallet_.service_->agencyConfirmInternational(agencyId, pickupCode, pin, transferId);
    };
    pin.fill(u'0');
    // No content is demanded here: an answer that arrives without an exception counts as
    // confirmed.
    call.proof = [](const OrderedJson &) { return true; };
    call.after = [this](OrderedJson) { return loadStructureDashboard(Structure::Agency, true); };
    call.keepKyc = false;
    QCoro::Task<std::optional<OrderedJson>> running = directMoney(call);
    co_return co_await std::move(running);
}

QCoro::Task<bool> WalletDesk::cabineCashDeposit(QString amount, QString currency, QString customerUserId,
                                                std::optional<QString> expectedActorId,
                                                std::optional<QString> idempotencyKey, std::optional<QString> notes,
                                                ReceiptCallback onReceipt, QString pin, QString targetIdentifier)
{
    if (disposed())
        co_return false;
    const QString exact = amount.trimmed();
    QString refusal;
    if (!isPositiveDecimal(exact))
        refusal = invalidAmountText;
    else if (!pin.isEmpty() && !isValidTransactionPin(pin))
        refusal = pinText;
    if (!refusal.isEmpty()) {
        setError(refusal);
        notify();
        co_return false;
    }
    const std::optional<QString> cabineId = selectedId(Structure::Cabine);
    // Includes the customer, the target and the notes, so that two deposits of the same amount
    // differ when their notes do.
    const QString fingerprint = QStringList{QStringLiteral("cash-deposit"), cabineId.value_or(QString()),
                                            customerUserId, targetIdentifier, exact, currency, notes.value_or(QString())}
                                    .join(QChar(0x1f));
    CabineCashDepositRequest request;
    request.agencyId = cabineId;
    request.currency = currency;
    request.customerUserId = customerUserId;
    request.expectedActorId = nonEmpty(expectedActorId);
    request.idempotencyKey = formKey(idempotencyKey, fingerprint);
    request.amount = exact;
    request.notes = notes;
    request.pin = textOrNone(pin);
    request.targetIdentifier = targetIdentifier;
    pin.fill(u'0');
    DirectMoney call;
    call.send = [this, request]() { return wallet_.service_->cabineCashDeposit(request); };
    // The operation id must have the form of an operation UUID; a true "success" alone does not
    // prove the credit.
    call.proof = [](const OrderedJson &answer) {
        return isTrue(answer, u"success") && OperationReceipts::isOperationUuid(answer.find(u"operation_id"));
    };
    call.after = [this, onReceipt](OrderedJson answer) -> QCoro::Task<void> {
        const OrderedJson credited = answer;
        const ReceiptCallback callback = onReceipt;
        // Taken afresh at the start of the follow-up, because a session change during either
        // reload must also keep the receipt from being shown.
        const qint64 g = generation();
        QCoro::Task<void> reloading = wallet_.loadDashboard(false);
        co_await std::move(reloading);
        if (!current(g))
            co_return;
        QCoro::Task<void> cabine = loadStructureDashboard(Structure::Cabine, true);
        co_await std::move(cabine);
        if (!current(g))
            co_return;
        // The receipt is passed on only if it names the same operation as the answer around it, as
        // a string. A missing or different receipt is skipped without an error, since the deposit
        // itself is already proved.
        const OrderedJson *receipt = credited.find(u"receipt");
        if (callback && receipt && receipt->isObject() && receipt->value(u"operation_id").isString()
            && receipt->value(u"operation_id") == credited.value(u"operation_id"))
            callback(*receipt);
    };
    call.unconfirmedText = QStringLiteral(
        "Le dépôt n’est pas confirmé. Conservez ce brouillon et réessayez pour retrouver le reçu sans nouveau crédit.");
    call.fingerprint = fingerprint;
    QCoro::Task<std::optional<OrderedJson>> running = directMoney(call);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    // False can also mean that the session changed after the service took the deposit, so it does
    // not prove that no credit was made.
    co_return answer.has_value();
}

// ---- bank desk ----------------------------------------------------------------------------

void WalletDesk::takeBankStaff(const OrderedJson &staff)
{
    // Tickets, dashboard and partner portal each bring a staff entry, and the latest answer wins.
    // One without an object clears the entry, so rights from an earlier answer do not remain.
    bankStaff_ = staff.isObject() ? std::optional<OrderedJson>(staff) : std::nullopt;
}

QCoro::Task<void> WalletDesk::loadBankTickets(bool force, bool silent, std::optional<QString> status)
{
    const qint64 g = generation();
    // An unforced call gives way to a running one; reloadDeskAfterPayout() forces it so that the
    // new operation is in the list.
    if (disposed() || (loadingBankTickets_ && !force))
        co_return;
    loadingBankTickets_ = true;
    // A silent refresh leaves the page as it is while it runs: no error is cleared and no signal
    // is raised until the answer is in.
    if (!silent) {
        clearError();
        notify();
        // notify() runs connected slots at once, and one of them may have ended the session, so it
        // is checked even though nothing was awaited.
        if (!current(g))
            co_return;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<BankTicketList> request = wallet_.service_->getBankTickets(status);
        QCoro::Task<BankTicketList> timed =
            within(std::move(request), QStringLiteral("Le chargement des tickets guichet a expiré."));
        const BankTicketList list = co_await std::move(timed);
        if (current(g)) {
            bankTickets_ = list.tickets;
            takeBankStaff(list.bankStaff);
            if (silent)
                clearError();
        }
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    if (!current(g))
        co_return;
    // A failed silent refresh is kept quiet as long as there are tickets to show. With an empty
    // list the error is set, because the page would otherwise look as if there were no tickets.
    if (failure && !(silent && !bankTickets_.isEmpty()))
        setError(*failure);
    loadingBankTickets_ = false;
    notify();
}

QCoro::Task<void> WalletDesk::loadBankDashboard(bool force, std::optional<QString> bankId, bool silent)
{
    const qint64 g = generation();
    if (disposed() || (loadingBankDashboard_ && !force))
        co_return;
    // Numbers the calls so that only the newest may write. If a forced call 2 starts while call 1
    // is waiting, call 1 finds the counter at 2 and leaves both the data and the loading flag to
    // call 2, whichever answer comes first.
    const qint64 request = ++bankDashboardRequest_;
    const auto latest = [this, g, request] { return current(g) && bankDashboardRequest_ == request; };
    loadingBankDashboard_ = true;
    if (!silent) {
        clearError();
        notify();
        if (!latest())
            co_return;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> reading = wallet_.service_->getBankDashboard(bankId);
        QCoro::Task<OrderedJson> timed =
            within(std::move(reading), QStringLiteral("Le chargement du tableau de bord guichet a expiré."));
        const OrderedJson answer = co_await std::move(timed);
        if (latest()) {
            bankDashboard_ = answer;
            takeBankStaff(answer.value(u"bank_staff"));
            if (silent)
                clearError();
        }
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    if (!latest())
        co_return;
    // As with the tickets, a silent failure is hidden while an earlier dashboard can still be
    // shown.
    if (failure && !(silent && bankDashboard_))
        setError(*failure);
    loadingBankDashboard_ = false;
    notify();
}

QCoro::Task<void> WalletDesk::loadBankPartnerPortal(std::optional<QString> bankId)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    // Uses the dashboard's loading flag, so an unforced loadBankDashboard() returns at once while
    // the portal is being read.
    loadingBankDashboard_ = true;
    clearError();
    notify();
    try {
        QCoro::Task<OrderedJson> reading = wallet_.service_->getBankPartnerPortal(bankId);
        QCoro::Task<OrderedJson> timed =
            within(std::move(reading), QStringLiteral("Le chargement du portail banque a expire."));
        const OrderedJson answer = co_await std::move(timed);
        if (current(g)) {
            bankPartnerPortal_ = answer;
            takeBankStaff(answer.value(u"bank_staff"));
        }
    } catch (...) {
        if (current(g))
            setError(readFailureText(std::current_exception()));
    }
    if (current(g)) {
        loadingBankDashboard_ = false;
        notify();
    }
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::deskMutation(std::function<QCoro::Task<OrderedJson>()> send,
                                                                 std::function<bool(const OrderedJson &)> check,
                                                                 QString checkText, QString otherText,
                                                                 QString uncertainText, bool keepKyc,
                                                                 QString unsettledKind,
                                                                 std::function<QCoro::Task<void>()> reloads)
{
    // The runner for the bank desk's writes. `check` and `reloads` may be empty functions. An
    // empty `unsettledKind` means that the call is neither held back by an earlier doubt nor
    // marked after one.
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // The marks are separate for paying, completing and depositing, so a doubtful payout does not
    // hold back a deposit. An attempt that finds its own mark reloads the dashboard and the
    // tickets and sends nothing.
    if (!unsettledKind.isEmpty() && settleBeforeSending(unsettledKind)) {
        QCoro::Task<void> dashboard = loadBankDashboard(true);
        co_await std::move(dashboard);
        if (!current(g))
            co_return std::nullopt;
        QCoro::Task<void> tickets = loadBankTickets(true);
        co_await std::move(tickets);
        if (current(g)) {
            // Set after both loads, which clear the error when they start.
            setError(reloadedText);
            notify();
        }
        co_return std::nullopt;
    }
    wallet_.operationRunning_ = true;
    clearError();
    if (keepKyc)
        wallet_.kycException_.reset();
    notify();
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> sending = send();
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return std::nullopt;
    // A failed check becomes an exception without status. It then takes the same way as a lost
    // answer: it is uncertain and marks the operation, if that has a kind.
    if (!failure && check && !check(*answer))
        failure = std::make_exception_ptr(WalletException(checkText, std::nullopt, deskUncertainCode));
    if (failure) {
        const bool uncertain = !unsettledKind.isEmpty() && mayHaveReached(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            // The text from a failed check already says what is open and is shown as it stands.
            // Other lost answers get `uncertainText`, and refusals keep the service's message.
            setError(uncertain && !error.hasErrorCode(deskUncertainCode) ? uncertainText : error.message());
            if (keepKyc && error.isKycInsufficient())
                wallet_.kycException_ = error;
        } catch (...) {
            setError(uncertain ? uncertainText : otherText);
        }
        if (uncertain)
            markUnsettled(unsettledKind);
        wallet_.operationRunning_ = false;
        notify();
        co_return std::nullopt;
    }
    // The running flag stays up until the lists have been read again. If the session ends during
    // that time no answer is returned, although the write was accepted.
    if (reloads) {
        QCoro::Task<void> reloading = reloads();
        co_await std::move(reloading);
        if (!current(g))
            co_return std::nullopt;
    }
    wallet_.operationRunning_ = false;
    notify();
    co_return answer;
}

// The desk data after a payout or a deposit, always forced so that the
// teller's lists show the operation even while a refresh runs.
QCoro::Task<void> WalletDesk::reloadDeskAfterPayout(bool withWallet)
{
    const qint64 g = generation();
    // A payout passes true and also reads the wallet's balance; a deposit credited to a target
    // passes false. The session is checked between reads, so a new one is not loaded by an old
    // operation.
    if (withWallet) {
        QCoro::Task<void> dashboard = wallet_.loadDashboard(false);
        co_await std::move(dashboard);
        if (!current(g))
            co_return;
    }
    QCoro::Task<void> bank = loadBankDashboard(true);
    co_await std::move(bank);
    if (!current(g))
        co_return;
    QCoro::Task<void> tickets = loadBankTickets(true);
    co_await std::move(tickets);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::validateBankTicket(QString expectedActorId, QString pin,
                                                                       QString ticketCode)
{
    // Looks a ticket up for the teller. It has no unsettled kind and no reload, so a lost answer
    // shows the exception's message and the call can be repeated at once.
    const std::function<QCoro::Task<OrderedJson>()> send = [this, expectedActorId, pin, ticketCode]() {
        return wallet_.service_->validateBankTicket(expectedActorId, textOrNone(ticketCode), textOrNone(pin));
    };
    pin.fill(u'0');
    const std::function<bool(const OrderedJson &)> noCheck;
    const std::function<QCoro::Task<void>()> noReload;
    QCoro::Task<std::optional<OrderedJson>> running =
        deskMutation(send, noCheck, QString(), connectionError, QString(), false, QString(), noReload);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::payBankTicket(bool bankReceiptChecked,
                                                                  std::optional<QString> bankReference,
                                                                  std::optional<QString> evidenceId,
                                                                  std::optional<QString> expectedActorId, QString pin,
                                                                  QString ticketId)
{
    // All the values are captured now; the PIN has to be captured before the fill below.
    const std::function<QCoro::Task<OrderedJson>()> send = [this, bankReceiptChecked, bankReference, evidenceId,
                                                            expectedActorId, pin, ticketId]() {
        return wallet_.service_->payBankTicket(ticketId, bankReceiptChecked, bankReference, evidenceId,
                                               textOrNone(pin), expectedActorId);
    };
    pin.fill(u'0');
    const std::function<QCoro::Task<void>()> reloads = [this]() { return reloadDeskAfterPayout(true); };
    const std::function<bool(const OrderedJson &)> noCheck;
    // The kind "bank:pay" makes a payout with a lost answer block the next one until the desk has
    // been reloaded, because a second payout of the same ticket has to be ruled out first.
    QCoro::Task<std::optional<OrderedJson>> running =
        deskMutation(send, noCheck, QString(), connectionError, operationUncertainText(), false,
                     QStringLiteral("bank:pay"), reloads);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::completeBankCashTicket(CashTicketCompletion c)
{
    // An absent counted amount is allowed and "0" is a valid count; only text that is not a plain
    // decimal is refused. This happens before deskMutation(), so no mark or running flag is
    // involved.
    if (c.countedAmount && !isPlainDecimal(c.countedAmount->trimmed())) {
        if (!disposed()) {
            setError(invalidAmountText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, c]() {
        return wallet_.service_->completeBankCashTicket(c.ticketId, c.countedAmount, c.currency, c.bankReference,
                                                        c.evidenceId, c.bankReceiptChecked, textOrNone(c.pin),
                                                        c.expectedActorId);
    };
    // `c` is the coroutine's own copy and the lambda above holds another, which keeps the real PIN
    // for the request.
    c.pin.fill(u'0');
    const std::function<QCoro::Task<void>()> reloads = [this]() { return reloadDeskAfterPayout(true); };
    const std::function<bool(const OrderedJson &)> noCheck;
    QCoro::Task<std::optional<OrderedJson>> running =
        deskMutation(send, noCheck, QString(), connectionError, operationUncertainText(), true,
                     QStringLiteral("bank:complete"), reloads);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::resolveBankCashTarget(QString currency,
                                                                          std::optional<QString> expectedActorId,
                                                                          QString qrText, QString targetIdentifier)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // Only a lookup before a deposit: the running flag is not set and a lost answer leaves no
    // mark, as nothing is changed by asking again.
    clearError();
    try {
        QCoro::Task<OrderedJson> request =
            wallet_.service_->resolveBankCashTarget(currency, targetIdentifier, textOrNone(qrText), expectedActorId);
        QCoro::Task<OrderedJson> timed = within(std::move(request), QStringLiteral("Verification cible expiree."));
        OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return std::nullopt;
        co_return answer;
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        if (current(g))
            setError(connectionError);
    }
    if (current(g))
        notify();
    co_return std::nullopt;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::createBankCashDeposit(BankCashDeposit d)
{
    const QString otherText = QStringLiteral("Le dépôt n’a pas pu être confirmé. Consultez les tickets de la banque "
                                             "et la référence du reçu avant de réessayer.");
    // Name and amount are checked trimmed, in the same form as they are sent. When both are wrong,
    // the message about the name is shown.
    if (!isPositiveDecimal(d.amount.trimmed()) || d.depositorName.trimmed().isEmpty()) {
        if (!disposed()) {
            setError(d.depositorName.trimmed().isEmpty() ? QStringLiteral("Indiquez le nom du déposant.")
                                                         : invalidAmountText);
            notify();
        }
        co_return std::nullopt;
    }
    BankDepositCreditRequest request;
    request.amount = d.amount.trimmed();
    request.currency = d.currency;
    request.cashDepositRequestId = d.cashDepositRequestId;
    request.sourceKind = d.sourceKind;
    request.sourceReference = d.sourceReference;
    request.evidenceId = d.evidenceId;
    request.depositorName = d.depositorName.trimmed();
    request.bankReceivedOn = d.bankReceivedOn;
    request.expectedBankAccountLabel = d.expectedBankAccountLabel;
    request.bankId = d.bankId;
    request.branchId = d.branchId;
    request.targetIdentifier = d.targetIdentifier;
    // Empty notes and an empty PIN are sent as absent values.
    request.notes = textOrNone(d.notes);
    request.pin = textOrNone(d.pin);
    request.actorId = d.expectedActorId;
    d.pin.fill(u'0');
    const std::function<QCoro::Task<OrderedJson>()> send = [this, request]() {
        return wallet_.service_->bankDepositCredit(request);
    };
    // The deposit counts as confirmed only with a true "success" and a ticket that the teller can
    // find again, by its id or its code.
    const std::function<bool(const OrderedJson &)> check = [](const OrderedJson &answer) {
        const OrderedJson *ticket = answer.find(u"ticket");
        if (!isTrue(answer, u"success") || !ticket || !ticket->isObject())
            return false;
        const auto present = [ticket](QStringView key) {
            const OrderedJson *value = ticket->find(key);
            if (!value || value->isNull())
                return false;
            // Ids may come as text or as a number, so 0 and "A1" both count as present, while null
            // and a string of spaces do not.
            const QString text = value->isString() ? value->toString() : value->numberText();
            return !text.trimmed().isEmpty();
        };
        return present(u"ticket_id") || present(u"ticket_code");
    };
    const std::function<QCoro::Task<void>()> reloads = [this]() { return reloadDeskAfterPayout(false); };
    QCoro::Task<std::optional<OrderedJson>> running = deskMutation(
        send, check,
        QStringLiteral("Le ticket de dépôt n’a pas pu être confirmé. Consultez les tickets de la banque et la "
                       "référence du reçu avant de réessayer."),
        otherText, otherText, true, QStringLiteral("bank:deposit"), reloads);
    co_return co_await std::move(running);
}

QCoro::Task<OrderedJson> WalletDesk::listBanksPublic()
{
    // Shares bankList() with the user's accounts; the key only says which empty list to give back
    // after a failure, here {"banks": []}.
    const std::function<QCoro::Task<OrderedJson>()> send = [this]() { return wallet_.service_->listBanksPublic(); };
    QCoro::Task<OrderedJson> reading = bankList(send, QStringLiteral("banks"));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> WalletDesk::listUserBankAccounts()
{
    // The same read for the user's own accounts, with {"accounts": []} after a failure.
    const std::function<QCoro::Task<OrderedJson>()> send = [this]() { return wallet_.service_->listUserBankAccounts(); };
    QCoro::Task<OrderedJson> reading = bankList(send, QStringLiteral("accounts"));
    co_return co_await std::move(reading);
}

// A bank list read: the answer as sent, or on failure the list key with an
// empty list; a changed session gives an empty map.
QCoro::Task<OrderedJson> WalletDesk::bankList(std::function<QCoro::Task<OrderedJson>()> send, QString listKey)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    // The text is collected in the handlers and shown below, after one common check of the
    // session. An exception that does not derive from std::exception passes on to the caller.
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> request = send();
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        clearError();
        co_return answer;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = connectionErrorPrefix + failureText(error);
    }
    if (!current(g))
        co_return OrderedJson::object();
    setError(*failure);
    notify();
    const QStringList keys = {listKey};
    OrderedJson empty = emptyListsMap(keys);
    co_return empty;
}

QCoro::Task<OrderedJson> WalletDesk::createUserBankAccount(QString bankId)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    QString userId;
    // The dashboard or its profile may not be loaded yet. The id then stays empty and is sent as
    // absent.
    if (wallet_.dashboard_ && wallet_.dashboard_->profile())
        userId = wallet_.dashboard_->profile()->userId();
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> request = wallet_.service_->createUserBankAccount(bankId, textOrNone(userId));
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        clearError();
        co_return answer;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = connectionErrorPrefix + failureText(error);
    }
    if (!current(g))
        co_return OrderedJson::object();
    setError(*failure);
    notify();
    // A failure comes back in the form of an answer, {"success": false, "error": text}, so the
    // caller can read one shape for both outcomes. An ended session gives an empty map without
    // "success".
    OrderedJson refused = OrderedJson::object();
    refused.set(QStringLiteral("success"), false);
    refused.set(QStringLiteral("error"), *failure);
    co_return refused;
}

// ---- draw games ------------------------------------------------------------------------------

QCoro::Task<OrderedJson> WalletDesk::tirageGames()
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    // Only a WalletException is turned into an error and an empty list of games; any other
    // exception reaches the caller.
    try {
        QCoro::Task<OrderedJson> request = wallet_.service_->tirageGames();
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletException &error) {
        if (!current(g))
            co_return OrderedJson::object();
        setError(error.message());
    }
    notify();
    const QStringList keys = {QStringLiteral("games")};
    OrderedJson empty = emptyListsMap(keys);
    co_return empty;
}

QCoro::Task<OrderedJson> WalletDesk::tirageGame(QString gameId)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    try {
        QCoro::Task<OrderedJson> request = wallet_.service_->tirageGame(gameId);
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletException &error) {
        if (!current(g))
            co_return OrderedJson::object();
        setError(error.message());
    }
    notify();
    // Gives the page its three expected keys after a failure: a null game, an empty player and no
    // draws. A null "game" tells this apart from an answer that holds one.
    OrderedJson empty = OrderedJson::object();
    empty.set(QStringLiteral("game"), OrderedJson());
    empty.set(QStringLiteral("player"), OrderedJson::object());
    empty.set(QStringLiteral("recent_draws"), OrderedJson::array());
    co_return empty;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageAction(std::function<QCoro::Task<OrderedJson>()> send,
                                                                 bool reloadDashboard, QString unsettledKind)
{
    // The runner for the draw games. It does not set the wallet's running flag, so a page that
    // needs a busy state must keep its own.
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // After a doubtful purchase or draw the attempt only reads the wallet again, so the user can
    // see from the balance whether the earlier one was charged. The mark is not tied to a game: a
    // doubt in one game also holds back the next purchase in another.
    if (!unsettledKind.isEmpty() && settleBeforeSending(unsettledKind)) {
        QCoro::Task<void> dashboard = wallet_.loadDashboard(false);
        co_await std::move(dashboard);
        if (current(g)) {
            setError(reloadedText);
            notify();
        }
        co_return std::nullopt;
    }
    clearError();
    notify();
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> sending = send();
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return std::nullopt;
    if (failure) {
        if (!unsettledKind.isEmpty() && mayHaveReached(failure)) {
            // A paid call without key whose answer was lost: not confirmed.
            markUnsettled(unsettledKind);
            // Replaces the exception's own message, which would read like a plain failure and
            // invite an immediate second payment.
            setError(operationUncertainText());
            notify();
            co_return std::nullopt;
        }
        try {
            // A WalletException becomes the error text and an empty result. Any other type is not
            // caught here and leaves the coroutine, so callers have to expect it.
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            setError(error.message());
            notify();
            co_return std::nullopt;
        }
    }
    // Paid actions change the balance, so the wallet is read again before the answer is handed
    // over. A session that ends meanwhile gives no result.
    if (reloadDashboard) {
        QCoro::Task<void> reloading = wallet_.loadDashboard(false);
        co_await std::move(reloading);
        if (!current(g))
            co_return std::nullopt;
    }
    co_return answer;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageBuyTokens(QString gameId, QString pin, qint64 tokenCount)
{
    // An empty PIN goes through to the service; one with the wrong form is refused here without a
    // request.
    if (!pin.isEmpty() && !isValidTransactionPin(pin)) {
        if (!disposed()) {
            setError(pinText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId, pin, tokenCount]() {
        return wallet_.service_->tirageBuyTokens(gameId, tokenCount, pin);
    };
    // Touches only this coroutine's parameter; `send` has already captured the PIN.
    pin.fill(u'0');
    QCoro::Task<std::optional<OrderedJson>> running = tirageAction(send, true, QStringLiteral("tirage:buy"));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageShuffle(QString gameId)
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId]() {
        return wallet_.service_->tirageShuffle(gameId);
    };
    // Neither a reload nor an unsettled kind is passed, so after a lost answer the shuffle can be
    // repeated at once and the service's message is shown.
    QCoro::Task<std::optional<OrderedJson>> running = tirageAction(send, false, QString());
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageDraw(QString gameId, QString pin)
{
    if (!pin.isEmpty() && !isValidTransactionPin(pin)) {
        if (!disposed()) {
            setError(pinText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId, pin]() {
        return wallet_.service_->tirageDraw(gameId, pin);
    };
    pin.fill(u'0');
    // A draw is treated as paid: the wallet is reloaded after it, and a lost answer makes the next
    // draw reload first. Its mark is separate from that of buying tokens.
    QCoro::Task<std::optional<OrderedJson>> running = tirageAction(send, true, QStringLiteral("tirage:draw"));
    co_return co_await std::move(running);
}
