/*
 * Lists the structures under a type filter, a status filter and a search, and sends approvals and
 * status changes for single rows. start() opens the screen once; after it, accepted filter changes
 * call refresh(), whose coroutine load() replaces rows, summary and total together. act() checks
 * the id and the action, then runAction() marks the row, awaits the write, sets the message and
 * reads the list again unless the write was refused. The texts and cards are computed from this
 * stored state when asked for.
 */
#include "root_agencies_screen_state.h"

#include "root_network_values.h"
#include "operators/root/workspace/root_records.h"

#include <QPointer>

#include <functional>

using namespace RootNetworkValues;

const QString RootAgenciesScreenState::approvedText =
    QStringLiteral("Dossier approuvé. Le propriétaire doit confirmer les frais et terminer l’activation.");
const QString RootAgenciesScreenState::statusSavedText = QStringLiteral("Statut mis à jour.");
const QString RootAgenciesScreenState::approveFallback = QStringLiteral("Validation impossible.");
const QString RootAgenciesScreenState::statusFallback = QStringLiteral("Mise à jour impossible.");
const QString RootAgenciesScreenState::unreadableText =
    QStringLiteral("La liste des structures reçue est illisible. Réessayez.");

RootAgenciesScreenState::RootAgenciesScreenState(QObject *parent)
    : QObject(parent)
{
    bindHolder();
}

RootAgenciesScreenState::~RootAgenciesScreenState() = default;

void RootAgenciesScreenState::bindHolder()
{
    // The current provider is looked up at each call. start() calls this again, so a provider that
    // became current after construction is bound too.
    link_.bind(RootProvider::current(), this, [this] { Q_EMIT changed(); });
}

void RootAgenciesScreenState::setRouteType(const QString &type)
{
    if (type == routeType_)
        return;
    routeType_ = type;
    // Until start() the route decides the type filter. Afterwards the filter is the user's, and a
    // new route type is stored without changing the list.
    if (!started_)
        typeFilter_ = initialStructureType(type);
    Q_EMIT changed();
}

void RootAgenciesScreenState::setTypeFilter(const QString &type)
{
    // An unknown or unchanged value is dropped without a signal. Before start() an accepted one is
    // stored but not read.
    if (type == typeFilter_ || (type != u"all" && type != u"cabine" && type != u"agency"))
        return;
    typeFilter_ = type;
    Q_EMIT changed();
    if (started_)
        refresh();
}

void RootAgenciesScreenState::setStatusFilter(const QString &status)
{
    // These values must match those of statusOptions(): an option with a value outside this list
    // would have no effect when chosen.
    static const QStringList known{QStringLiteral("all"), QStringLiteral("active"), QStringLiteral("pending_deposit"),
                                   QStringLiteral("suspended"), QStringLiteral("closed")};
    if (status == statusFilter_ || !known.contains(status))
        return;
    statusFilter_ = status;
    Q_EMIT changed();
    if (started_)
        refresh();
}

QString RootAgenciesScreenState::introTitle() const
{
    if (typeFilter_ == u"cabine")
        return QStringLiteral("Cabines de proximité");
    if (typeFilter_ == u"agency")
        return QStringLiteral("Agences internationales");
    return QStringLiteral("Toutes les structures");
}

QVariantList RootAgenciesScreenState::stats() const
{
    // The summary's figure wins whenever its key is present, even at 0. Without it the loaded rows
    // are counted, which covers only this answer: 3 rows of which 2 have the status "active" give
    // 2.
    auto figure = [this](QStringView key, const std::function<bool(const OrderedJson &)> &counted) {
        if (const OrderedJson *value = summary_.find(key))
            return integer(*value);
        qint64 n = 0;
        for (const OrderedJson &s : structures_)
            n += counted(s) ? 1 : 0;
        return n;
    };
    const qint64 cabines = figure(u"cabines_total", [](const OrderedJson &s) { return text(s.value(u"agency_type")) == u"cabine"; });
    const qint64 agencies = figure(u"agencies_total", [](const OrderedJson &s) { return text(s.value(u"agency_type")) == u"agency"; });
    const qint64 active = figure(u"active_total", [](const OrderedJson &s) { return text(s.value(u"status")) == u"active"; });
    const qint64 pending = figure(u"pending_total", [](const OrderedJson &s) { return isPendingStatus(text(s.value(u"status"))); });
    using RootRecordRules::counted;
    return {QVariantMap{{"text", counted(cabines, QStringLiteral("cabine"), QStringLiteral("cabines"))}, {"tone", "textSecondary"}},
            QVariantMap{{"text", counted(agencies, QStringLiteral("agence"), QStringLiteral("agences"))}, {"tone", "textSecondary"}},
            QVariantMap{{"text", counted(active, QStringLiteral("active"), QStringLiteral("actives"))}, {"tone", "success"}},
            QVariantMap{{"text", QString::number(pending) + QStringLiteral(" à valider")}, {"tone", "warning"}}};
}

QString RootAgenciesScreenState::totalText() const
{
    // total_ is the total field of the answer, not the number of rows loaded.
    return RootRecordRules::counted(total_, QStringLiteral("résultat"), QStringLiteral("résultats"));
}

QVariantList RootAgenciesScreenState::cards() const
{
    QVariantList list;
    for (const OrderedJson &s : structures_) {
        // Worked out once, then used for the label, the tone and the action flags, so they agree
        // with one another. A "closed" structure, for instance, offers approval, activation and
        // suspension, but not closing.
        const QString status = structureStatus(s);
        const OrderedJson *name = s.find(u"agency_name");
        list.append(QVariantMap{{"agencyId", text(s.value(u"agency_id"))},
                                {"name", name && !name->isNull() ? text(*name) : QStringLiteral("-")},
                                {"owner", ownerLine(s)},
                                {"agency", isAgency(s)},
                                {"typeLabel", isAgency(s) ? QStringLiteral("Agence") : QStringLiteral("Cabine")},
                                {"statusLabel", structureStatusLabel(status)},
                                {"statusTone", structureStatusTone(status)},
                                {"canApprove", status != u"active"},
                                // Only the statuses the structure is not in.
                                {"canActivate", status != u"active"},
                                {"canSuspend", status != u"suspended"},
                                {"canHold", !isPendingStatus(status)},
                                {"canClose", status != u"closed"},
                                {"acting", acting_.contains(text(s.value(u"agency_id")))}});
    }
    return list;
}

QString RootAgenciesScreenState::emptyMessage() const
{
    if (typeFilter_ == u"cabine")
        return QStringLiteral("Aucune cabine ne correspond à ces filtres.");
    if (typeFilter_ == u"agency")
        return QStringLiteral("Aucune agence internationale ne correspond à ces filtres.");
    // Only the type filter shapes this message; the status filter and the search do not change it.
    return QStringLiteral("Aucune cabine ou agence ne correspond à ces filtres.");
}

QString RootAgenciesScreenState::errorText() const
{
    // The provider's error comes before the local one. localError_ has a text only when the last
    // finished read threw, so it serves when the provider has nothing to say.
    if (link_.holder && !link_.holder->errorText().isEmpty())
        return link_.holder->errorText();
    return localError_;
}

QVariantList RootAgenciesScreenState::typeOptions()
{
    // The values are the ones setTypeFilter() accepts. "all" exists for the screen alone: load()
    // does not pass it on.
    return {QVariantMap{{"value", "all"}, {"text", "Toutes les structures"}},
            QVariantMap{{"value", "cabine"}, {"text", "Cabines"}},
            QVariantMap{{"value", "agency"}, {"text", "Agences internationales"}}};
}

QVariantList RootAgenciesScreenState::statusOptions()
{
    return {QVariantMap{{"value", "all"}, {"text", "Tous les statuts"}},
            QVariantMap{{"value", "active"}, {"text", "Actives"}},
            QVariantMap{{"value", "pending_deposit"}, {"text", "À valider"}},
            QVariantMap{{"value", "suspended"}, {"text", "Suspendues"}},
            QVariantMap{{"value", "closed"}, {"text", "Fermées"}}};
}

void RootAgenciesScreenState::start()
{
    if (started_)
        return;
    // Set before the rest so that the setters read again from now on, and so that a second start()
    // changes nothing.
    started_ = true;
    // Taken from the route once more, so a type chosen before start() does not survive it. The
    // status filter is kept.
    typeFilter_ = initialStructureType(routeType_);
    bindHolder();
    refresh();
}

void RootAgenciesScreenState::refresh()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

bool RootAgenciesScreenState::submitSearch(const QString &text)
{
    // While a read runs the search is turned away: false tells the caller that the text was not
    // taken, and search_ keeps its former value.
    if (loading_)
        return false;
    // Stored as typed; load() trims it when it builds the request.
    search_ = text;
    refresh();
    return true;
}

bool RootAgenciesScreenState::clearSearch()
{
    if (loading_)
        return false;
    // As in submitSearch(), the text is dropped only once no read is running, so a refused clear
    // leaves the search in place.
    search_.clear();
    refresh();
    return true;
}

QCoro::Task<void> RootAgenciesScreenState::load()
{
    QPointer<RootAgenciesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    // Set before the await, since submitSearch() and clearSearch() rely on it to refuse while the
    // answer is pending.
    loading_ = true;
    Q_EMIT changed();
    // "all" becomes an absent value, so the provider receives no type at all. With "cabine" chosen
    // and the status left at "all", the call carries "cabine" and no status.
    const std::optional<QString> type = typeFilter_ == u"all" ? std::nullopt : std::optional<QString>(typeFilter_);
    const std::optional<QString> status = statusFilter_ == u"all" ? std::nullopt : std::optional<QString>(statusFilter_);
    const QString search = search_.trimmed();
    OrderedJson answer = OrderedJson::object();
    QString failure;
    if (root) {
        try {
            QCoro::Task<OrderedJson> read = root->listAgencies(type, search, status);
            answer = co_await std::move(read);
        } catch (...) {
            // The answer stays an empty object after a throw, so the former rows are dropped and
            // the error text stands in their place. With no provider the list is emptied as well,
            // but no local error is set.
            failure = unreadableText;
        }
    }
    if (!self)
        co_return;
    // Assigned even when empty, which clears the error of an earlier read.
    localError_ = failure;
    structures_ = objects(answer.value(u"agencies"));
    const OrderedJson summary = answer.value(u"summary");
    // Anything but an object is replaced by an empty one, so stats() finds no keys in it and
    // counts the loaded rows instead.
    summary_ = summary.isObject() ? summary : OrderedJson::object();
    total_ = integer(answer.value(u"total"));
    loading_ = false;
    Q_EMIT changed();
}

void RootAgenciesScreenState::act(const QString &agencyId, const QString &action)
{
    // The guard is per structure: a second action on the same one is ignored until the first has
    // ended, while others can be acted on meanwhile.
    if (agencyId.trimmed().isEmpty() || acting_.contains(agencyId))
        return;
    // "approve" is not a status and has a call of its own. The other four are sent to the service
    // unchanged as the new status, so "active" sets the status where "approve" approves the file.
    static const QStringList known{QStringLiteral("approve"), QStringLiteral("active"), QStringLiteral("suspended"),
                                   QStringLiteral("pending_deposit"), QStringLiteral("closed")};
    if (!known.contains(action))
        return;
    QCoro::Task<void> running = runAction(agencyId, action);
    Q_UNUSED(running);
}

// Both strings are taken by value because the coroutine goes on after act() has returned.
QCoro::Task<void> RootAgenciesScreenState::runAction(QString agencyId, QString action)
{
    QPointer<RootAgenciesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    const bool approval = action == u"approve";
    acting_.insert(agencyId);
    Q_EMIT changed();
    // The outcome that stands when there is no root provider, worded for the kind of action.
    WriteOutcome outcome = WriteOutcome::refused(approval ? approveFallback : statusFallback);
    if (root) {
        QCoro::Task<WriteOutcome> write = approval ? root->approveAgency(agencyId) : root->updateAgencyStatus(agencyId, action);
        outcome = co_await std::move(write);
    }
    // The write is not undone when the screen has gone; only its message and the new read are
    // skipped.
    if (!self)
        co_return;
    acting_.remove(agencyId);
    // An applied write gets the fixed text of its kind. A refusal with no text, or only the
    // standard one, gets the fallback, so a refused closing without a reason reads "Mise à jour
    // impossible.". Other outcomes speak for themselves.
    if (outcome.isApplied())
        message_ = approval ? approvedText : statusSavedText;
    else if (outcome.isRefused() && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText()))
        message_ = approval ? approveFallback : statusFallback;
    else
        message_ = outcome.text(); // held for a second root, to check, or the service's refusal
    Q_EMIT changed();
    // Held and unconfirmed writes lead to a new read too, since the service may have recorded
    // something. A plain refusal keeps the list as it is.
    if (!outcome.isRefused())
        refresh();
}

void RootAgenciesScreenState::dismissMessage()
{
    if (message_.isEmpty())
        return;
    message_.clear();
    Q_EMIT changed();
}

QVariantMap RootAgenciesScreenState::details(const QString &agencyId) const
{
    // Searches the rows already loaded, without a call to the service, so an id that the present
    // filters leave out gives an empty map.
    for (const OrderedJson &s : structures_) {
        if (text(s.value(u"agency_id")) != agencyId)
            continue;
        const bool agency = isAgency(s);
        // There are five metrics in both cases: the last is the route count for an agency and the
        // number of cash operations for the rest.
        QVariantList metrics{
            QVariantMap{{"label", "Solde"}, {"value", amountText(s.value(u"current_balance"), s.value(u"balance_currency"))}},
            QVariantMap{{"label", "Capital minimum"},
                        {"value", amountText(s.value(u"minimum_capital_amount"), s.value(u"capital_currency"))}},
            QVariantMap{{"label", "Sites"}, {"value", QString::number(integer(s.value(u"location_count")))}},
            QVariantMap{{"label", "Personnel"}, {"value", QString::number(integer(s.value(u"staff_count")))}},
            agency ? QVariantMap{{"label", "Routes"}, {"value", QString::number(integer(s.value(u"route_count")))}}
                   : QVariantMap{{"label", "Opérations cash"},
                                 {"value", QString::number(integer(s.value(u"cash_operation_count")))}}};
        // The bank is a sixth metric, added only when the record names one, so the list holds five
        // or six entries.
        const QString bank = text(s.value(u"bank_name"));
        if (!bank.isEmpty())
            metrics.append(QVariantMap{{"label", "Banque"}, {"value", bank}});
        // With no account number the whole line is empty, so that the label does not appear alone.
        const QString account = text(s.value(u"zorvane_account_number"));
        const OrderedJson *name = s.find(u"agency_name");
        return {{"name", name && !name->isNull() ? text(*name) : QStringLiteral("-")},
                {"owner", ownerLine(s)},
                {"place", placeLine(s)},
                {"account", account.isEmpty() ? QString() : QStringLiteral("Compte Zorvane : ") + account},
                {"metrics", metrics}};
    }
    return {};
}
