/*
 * Feeds a four-tab register, in tab order banks, agencies, businesses and institutions, from one
 * read that carries all four lists. apply() sorts the answer into rows, search texts and errors
 * kept under sectionKey(tab); section(), card() and filters() build their maps from these on each
 * call. Writes run as coroutines through RootProvider::current() and end in a snack or a dialog
 * error; successful or held ones read the register again. markers_ holds the banks whose change
 * awaits a second root, until a later read settles them.
 */
#include "root_entities_screen_state.h"

#include "operators/root/workspace/root_provider.h"
#include "root_network_values.h"

#include "client/outcomes/write_outcome.h"
#include "client/outcomes/unsettled_items.h"

#include <QPointer>

#include <algorithm>

using namespace RootNetworkValues;

const QString RootEntitiesScreenState::readFailure = QStringLiteral("Le serveur n’a pas renvoyé une liste exploitable.");
const QString RootEntitiesScreenState::incompleteSection = QStringLiteral("Réponse de la liste incomplète.");
const QString RootEntitiesScreenState::bankCreated = QStringLiteral("Banque créée.");
const QString RootEntitiesScreenState::agencyCreated = QStringLiteral("Agence créée.");
const QString RootEntitiesScreenState::createFallback =
    QStringLiteral("La création n’a pas été confirmée. Vos saisies sont conservées.");
const QString RootEntitiesScreenState::proposalFallback =
    QStringLiteral("La proposition n’a pas été confirmée. Actualisez la liste avant de réessayer.");
// For a call that threw or never left, while proposalFallback is for one that answered without
// accepting and without an error text of its own.
const QString RootEntitiesScreenState::proposalFailure =
    QStringLiteral("La proposition n’a pas pu être confirmée. Vérifiez la double validation avant de réessayer.");
const QString RootEntitiesScreenState::pendingProposal =
    QStringLiteral("Proposition enregistrée. Un autre Root doit la valider.");
const QString RootEntitiesScreenState::statusFallback = QStringLiteral("Le statut n’a pas pu être mis à jour.");

namespace {

constexpr int snackMs = 4000;

// Presence decides, not content: absent and null members are passed over, but an empty text is
// returned as found. With owner_email null and owner_phone 123 the result is 123; with both
// missing it is the fallback.
QString firstPresent(const OrderedJson &entry, std::initializer_list<const char16_t *> keys, const QString &fallback)
{
    for (const char16_t *key : keys) {
        const OrderedJson *value = entry.find(key);
        if (value && !value->isNull())
            return text(*value);
    }
    return fallback;
}

QVariantMap chip(const QString &label, const QString &tone)
{
    return {{"label", label}, {"tone", tone}};
}

QString reviewTone(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("success");
    if (status == u"suspended" || status == u"closed")
        return QStringLiteral("danger");
    return QStringLiteral("warning");
}

QVariantMap emptyState(int tab)
{
    switch (tab) {
    case 0:
        return {{"icon", "account_balance"}, {"title", "Aucune banque"},
                {"message", "Ajoutez une banque pour commencer la configuration."}};
    case 1:
        return {{"icon", "storefront"}, {"title", "Aucune agence"},
                {"message", "Aucune agence n’est encore rattachée à votre organisation."}};
    case 2:
        return {{"icon", "shopping_bag"}, {"title", "Aucun commerce"}, {"message", "Les demandes de commerce apparaîtront ici."}};
    default:
        return {{"icon", "apartment"}, {"title", "Aucune institution"},
                {"message", "Les demandes des institutions apparaîtront ici."}};
    }
}

} // namespace

RootEntitiesScreenState::RootEntitiesScreenState(QObject *parent)
    : QObject(parent)
{
}

RootEntitiesScreenState::~RootEntitiesScreenState() = default;

// revision_ moves before the signal so that a receiver reading it finds the new number.
void RootEntitiesScreenState::touch()
{
    ++revision_;
    Q_EMIT changed();
}

// Setting the same route again changes nothing, so a tab picked since then is kept; a different
// route moves the selection even after start().
void RootEntitiesScreenState::setRouteTab(const QString &tab)
{
    if (tab == routeTab_)
        return;
    routeTab_ = tab;
    selectedTab_ = initialEntityTab(tab);
    touch();
}

void RootEntitiesScreenState::setSelectedTab(int tab)
{
    if (tab == selectedTab_ || tab < 0 || tab > 3)
        return;
    selectedTab_ = tab;
    touch();
}

void RootEntitiesScreenState::setSearchText(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    touch();
}

void RootEntitiesScreenState::start()
{
    // Only the first call reads; calling again leaves the rows and the selected tab alone.
    if (started_)
        return;
    started_ = true;
    selectedTab_ = initialEntityTab(routeTab_);
    load();
}

void RootEntitiesScreenState::load()
{
    // A call during a read is dropped, not queued. doLoad() sets loading_ before its first wait,
    // and a QCoro task starts running at once, so two calls in a row cannot both pass.
    if (loading_)
        return;
    QCoro::Task<void> running = doLoad();
    Q_UNUSED(running);
}

QCoro::Task<void> RootEntitiesScreenState::doLoad()
{
    QPointer<RootEntitiesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    loading_ = true;
    touch();
    OrderedJson answer;
    try {
        // Thrown only to share the catch below, which turns every failure into an answer holding
        // nothing but `error`; apply() then has a single path to follow.
        if (!root)
            throw std::runtime_error("no root holder");
        QCoro::Task<OrderedJson> read = root->entities();
        answer = co_await std::move(read);
    } catch (...) {
        answer = OrderedJson::object();
        answer.set(QStringLiteral("error"), OrderedJson(readFailure));
    }
    // The screen may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self)
        co_return;
    apply(answer);
    loading_ = false;
    touch();
}

// Handles the sections one by one, so a failed list does not hold back the others. A failed
// section gets an error but keeps the rows, search texts and truncation mark of its last good
// read: with section_errors {"banks": "Timeout"} the banks show that text along with their former
// rows, while the other tabs are renewed.
void RootEntitiesScreenState::apply(const OrderedJson &answer)
{
    const OrderedJson *whole = answer.find(u"error");
    const OrderedJson *sectionErrors = answer.find(u"section_errors");
    const OrderedJson *truncated = answer.find(u"truncated_sections");
    for (int tab = 0; tab < 4; ++tab) {
        const QString key = sectionKey(tab);
        std::optional<OrderedJson> error;
        // An `error` for the whole answer goes to all four sections, and section_errors is then
        // not looked at.
        if (whole)
            error = *whole;
        else if (sectionErrors && sectionErrors->isObject())
            if (const OrderedJson *own = sectionErrors->find(key))
                error = *own;
        if (error && error->isNull())
            error.reset();
        const OrderedJson *list = answer.find(key);
        const bool good = !error && list && isObjectList(*list);
        if (!good) {
            // A section also fails without any error when its list is missing or does not pass
            // isObjectList(); such a case, or an error without text, shows incompleteSection.
            const QString shown = error ? text(*error) : QString();
            errors_.insert(key, shown.isEmpty() ? incompleteSection : shown);
            continue;
        }
        errors_.remove(key);
        QList<OrderedJson> rows(list->elements().begin(), list->elements().end());
        // Kept parallel to rows: kept() pairs row i with text i, so both must be replaced
        // together.
        QStringList texts;
        for (const OrderedJson &row : rows)
            texts.append(entitySearchText(row));
        entries_.insert(key, rows);
        searchTexts_.insert(key, texts);
        // Cleared first, so the mark follows this answer and not the one before.
        truncated_.remove(key);
        if (truncated && truncated->isArray())
            for (const OrderedJson &name : truncated->elements())
                if (name.isString() && name.toString() == key)
                    truncated_.insert(key);
        if (tab == 0) {
            for (const OrderedJson &bank : rows) {
                const QString id = text(bank.value(u"bank_id"));
                if (!markers_.contains(id))
                    continue;
                // A marker holds the state that was proposed, true for opening. It goes once the
                // bank carries operational_change_pending, whatever its value, as the service then
                // speaks for itself, or once is_active equals the marker. After a proposed closure
                // the marker is false: is_active true without the pending member keeps it,
                // is_active false drops it.
                if (bank.contains(u"operational_change_pending") || markers_.value(id) == flag(bank.value(u"is_active")))
                    markers_.remove(id);
            }
        }
    }
}

bool RootEntitiesScreenState::filtering(int tab) const
{
    // Judged by the terms drawn from the search, so a text that yields none does not count as a
    // filter. section() uses this to tell an empty register from a search without result.
    return !searchTerms(search_).isEmpty() || !statusFilters_.value(tab).isEmpty() || !categoryFilters_.value(tab).isEmpty();
}

QList<OrderedJson> RootEntitiesScreenState::kept(int tab) const
{
    const QString key = sectionKey(tab);
    const QList<OrderedJson> rows = entries_.value(key);
    if (!filtering(tab))
        return rows;
    const QStringList terms = searchTerms(search_);
    const QString status = statusFilters_.value(tab);
    const QString category = categoryFilters_.value(tab);
    const QStringList texts = searchTexts_.value(key);
    QList<OrderedJson> passed;
    for (int i = 0; i < rows.size(); ++i) {
        const OrderedJson &row = rows.at(i);
        if (!status.isEmpty() && entityFilterStatus(tab, row) != status)
            continue;
        if (!category.isEmpty() && entityCategory(tab, row) != category)
            continue;
        const QString haystack = texts.value(i);
        // Every term must occur, in any order and place; without terms the test passes, leaving
        // the status and category alone to decide.
        if (std::all_of(terms.begin(), terms.end(), [&haystack](const QString &t) { return haystack.contains(t); }))
            passed.append(row);
    }
    return passed;
}

// Each map carries its whole entry, which cardAction() gets back and judges anew. The button
// labels here and the targets chosen there rest on the same status tests, so a change to one needs
// the other.
QVariantMap RootEntitiesScreenState::card(int tab, const OrderedJson &entry) const
{
    QVariantMap card{{"entry", toMap(entry)}};
    QVariantList chips;
    QVariantList details;
    if (tab == 0) {
        const bool active = flag(entry.value(u"is_active"));
        const QString id = text(entry.value(u"bank_id"));
        const bool pending = markers_.contains(id) || flag(entry.value(u"operational_change_pending"));
        card.insert("icon", "account_balance");
        card.insert("iconTone", active ? "accent" : "danger");
        card.insert("title", firstPresent(entry, {u"bank_name"}, QStringLiteral("-")));
        card.insert("subtitle", QString::number(integer(entry.value(u"branch_count"))) + QStringLiteral(" guichets - ")
                                    + QString::number(integer(entry.value(u"staff_count"))) + QStringLiteral(" agents"));
        chips.append(active ? chip(QStringLiteral("Ouverte"), QStringLiteral("success")) : chip(QStringLiteral("Fermée"), QStringLiteral("danger")));
        if (pending)
            chips.append(chip(QStringLiteral("En double validation"), QStringLiteral("warning")));
        if (const OrderedJson *s = entry.find(u"subscription_status"); s && !s->isNull())
            details.append(QStringLiteral("Abonnement · ") + entityStatusLabel(text(*s)));
        if (const OrderedJson *s = entry.find(u"certification_status"); s && !s->isNull())
            details.append(QStringLiteral("Certification · ") + categoryLabel(0, text(*s)));
        card.insert("primaryLabel", pending ? QStringLiteral("Voir la double validation")
                                            : (active ? QStringLiteral("Proposer la fermeture") : QStringLiteral("Proposer l’ouverture")));
        card.insert("primaryTone", active ? "danger" : "success");
    } else if (tab == 1) {
        // Only `closed` offers Activer; a suspended agency, for instance, is offered Fermer.
        const QString status = structureStatus(entry);
        const bool closed = status == u"closed";
        card.insert("icon", "storefront");
        card.insert("iconTone", closed ? "danger" : "success");
        card.insert("title", firstPresent(entry, {u"agency_name"}, QStringLiteral("-")));
        card.insert("subtitle", firstPresent(entry, {u"owner_email", u"owner_phone"}, QStringLiteral("-")) + QStringLiteral(" - ")
                                    + firstPresent(entry, {u"bank_name"}, QStringLiteral("Sans banque")));
        chips.append(chip(entityStatusLabel(status), reviewTone(status)));
        card.insert("primaryLabel", closed ? QStringLiteral("Activer") : QStringLiteral("Fermer"));
        card.insert("primaryTone", closed ? "success" : "danger");
    } else {
        const QString kind = tab == 2 ? QStringLiteral("commerce") : QStringLiteral("institution");
        const QString status = entityFilterStatus(tab, entry);
        // The service's type word in French (public_institution → Institution publique).
        const QString type = categoryLabel(tab, firstPresent(entry, {u"business_type", u"organization_type", u"subtype"}, kind));
        card.insert("icon", tab == 2 ? "shopping_bag" : "apartment");
        card.insert("iconTone", reviewTone(status));
        card.insert("title", firstPresent(entry, {u"business_name", u"name"}, QStringLiteral("-")));
        card.insert("subtitle", firstPresent(entry, {u"owner_email", u"owner_phone"}, QStringLiteral("-")) + QStringLiteral(" - ") + type);
        chips.append(chip(entityStatusLabel(status), reviewTone(status)));
        chips.append(chip(type.toUpper(), QStringLiteral("primary")));
        const qint64 documents = integer(entry.value(u"document_count"));
        const qint64 verified = integer(entry.value(u"verified_document_count"));
        // Two verified out of three give DOCS 2/3 in the warning tone, three out of three the
        // success tone; without documents there is no chip.
        if (documents > 0)
            chips.append(chip(QStringLiteral("DOCS %1/%2").arg(verified).arg(documents),
                              verified == documents ? QStringLiteral("success") : QStringLiteral("warning")));
        const QString reason = text(entry.value(u"rejection_reason")).trimmed();
        const QString notes = text(entry.value(u"validation_notes")).trimmed();
        // The rejection reason takes precedence, and the note shows only in its absence.
        if (!reason.isEmpty())
            details.append(QStringLiteral("Motif: ") + reason);
        else if (!notes.isEmpty())
            details.append(QStringLiteral("Note: ") + notes);
        // Suspended, closed and every other non-active status lead to the same target in
        // cardAction(), active; only the wording differs between Activer and Valider.
        if (status == u"active") {
            card.insert("primaryLabel", QStringLiteral("Suspendre"));
            card.insert("primaryTone", "danger");
        } else if (status == u"suspended" || status == u"closed") {
            card.insert("primaryLabel", QStringLiteral("Activer"));
            card.insert("primaryTone", "success");
        } else {
            card.insert("primaryLabel", QStringLiteral("Valider"));
            card.insert("primaryTone", "success");
        }
        // cardAction() repeats this test and ignores a secondary press for any other status.
        if (status == u"pending") {
            card.insert("secondaryLabel", QStringLiteral("Rejeter"));
            card.insert("secondaryTone", "danger");
        }
    }
    card.insert("chips", chips);
    card.insert("details", details);
    return card;
}

QVariantMap RootEntitiesScreenState::section(int tab) const
{
    const QString key = sectionKey(tab);
    const bool loaded = entries_.contains(key);
    const QString error = errors_.value(key);
    // Nothing read yet: a spinner while there is no error, `unavailable` once there is. After one
    // good read the mode stays `list`, with a later error passed beside the old rows.
    if (!loaded)
        return {{"mode", error.isEmpty() ? "spinner" : "unavailable"}, {"error", error}};
    const QList<OrderedJson> rows = entries_.value(key);
    const QList<OrderedJson> passed = kept(tab);
    QVariantList cards;
    for (const OrderedJson &row : passed)
        cards.append(card(tab, row));
    // Filtering decides which of the two empty messages applies, never both: no row left by a
    // filter sets noResult, no row at all without a filter sets empty. Five of twenty rows passing
    // give the count 5 sur 20.
    return {{"mode", "list"},
            {"error", error},
            {"truncated", truncated_.contains(key)},
            {"countText", QStringLiteral("%1 sur %2").arg(passed.size()).arg(rows.size())},
            {"noResult", filtering(tab) && passed.isEmpty()},
            {"empty", !filtering(tab) && rows.isEmpty()},
            {"emptyState", emptyState(tab)},
            {"cards", cards}};
}

QVariantMap RootEntitiesScreenState::filters() const
{
    const int tab = selectedTab_;
    const QList<OrderedJson> rows = entries_.value(sectionKey(tab));
    QHash<QString, QString> categories;
    QHash<QString, QString> statuses;
    // The choices come from all rows of the tab, not from those that pass, so picking one does not
    // make the others vanish. Hash keys merge repeated codes.
    for (const OrderedJson &row : rows) {
        const QString category = entityCategory(tab, row);
        if (!category.isEmpty())
            categories.insert(category, categoryLabel(tab, category));
        if (tab != 0) {
            const QString status = entityFilterStatus(tab, row);
            statuses.insert(status, entityStatusLabel(status));
        }
    }
    // Banks get two fixed choices, so both are there even when every bank is open.
    if (tab == 0)
        statuses = {{QStringLiteral("active"), QStringLiteral("Ouvertes")}, {QStringLiteral("closed"), QStringLiteral("Fermées")}};
    auto options = [](const QHash<QString, QString> &labels, const QString &all, const QString &current) {
        // Sorted by label, then code, because a QHash has no fixed order and the menu could
        // otherwise shuffle between calls.
        QList<std::pair<QString, QString>> sorted;
        for (auto it = labels.begin(); it != labels.end(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end());
        QVariantList list{QVariantMap{{"value", QString()}, {"label", all}, {"current", current.isEmpty()}}};
        for (const auto &[label, value] : sorted)
            list.append(QVariantMap{{"value", value}, {"label", label}, {"current", value == current}});
        return list;
    };
    const QString status = statusFilters_.value(tab);
    const QString category = categoryFilters_.value(tab);
    const QString allCategories = tab == 0 ? QStringLiteral("Toute certification") : QStringLiteral("Tous les types");
    // A stored filter may name a code that the rows no longer contain; the chip then shows the raw
    // code, and showCategory stays true so the filter can still be lifted.
    return {{"statusChip", status.isEmpty() ? QStringLiteral("Tous les statuts") : statuses.value(status, status)},
            {"statusOptions", options(statuses, QStringLiteral("Tous les statuts"), status)},
            {"showCategory", !categories.isEmpty() || !category.isEmpty()},
            {"categoryChip", category.isEmpty() ? allCategories : categories.value(category, category)},
            {"categoryTooltip", tab == 0 ? QStringLiteral("Filtrer par certification") : QStringLiteral("Filtrer par type")},
            {"categoryOptions", options(categories, allCategories, category)}};
}

void RootEntitiesScreenState::setStatusFilter(const QString &value)
{
    if (statusFilters_.value(selectedTab_) == value)
        return;
    statusFilters_.insert(selectedTab_, value);
    touch();
}

void RootEntitiesScreenState::setCategoryFilter(const QString &value)
{
    if (categoryFilters_.value(selectedTab_) == value)
        return;
    categoryFilters_.insert(selectedTab_, value);
    touch();
}

void RootEntitiesScreenState::clearFilters()
{
    // The search text is shared by the four tabs and goes for all of them; the two filters go for
    // the selected tab only.
    search_.clear();
    statusFilters_.remove(selectedTab_);
    categoryFilters_.remove(selectedTab_);
    touch();
}

QVariantList RootEntitiesScreenState::bankOptions() const
{
    // The empty value is the choice of no bank, which createAgency() treats apart. Before banks
    // have been read it is the only option.
    QVariantList list{QVariantMap{{"value", QString()}, {"text", "Aucune"}}};
    for (const OrderedJson &bank : entries_.value(QStringLiteral("banks")))
        list.append(QVariantMap{{"value", text(bank.value(u"bank_id"))},
                                {"text", firstPresent(bank, {u"bank_name"}, QStringLiteral("-"))}});
    return list;
}

// ---- creation ------------------------------------------------------------

bool RootEntitiesScreenState::createBank(const QString &name, const QString &legalName, const QString &phone,
                                         const QString &email)
{
    // False means nothing was sent. True only means the write has started; its result arrives
    // later, through `created` or the creation error.
    if (creating_ || name.trimmed().isEmpty())
        return false;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("bank_name"), OrderedJson(name.trimmed()));
    body.set(QStringLiteral("legal_name"), OrderedJson(legalName.trimmed()));
    body.set(QStringLiteral("contact_phone"), OrderedJson(phone.trimmed()));
    body.set(QStringLiteral("contact_email"), OrderedJson(email.trimmed()));
    QCoro::Task<void> running = doCreate(true, std::move(body));
    Q_UNUSED(running);
    return true;
}

bool RootEntitiesScreenState::createAgency(const QString &ownerId, const QString &name, const QString &legalName,
                                           const QString &bankId, const QString &status)
{
    // Owner and name are the required fields; both are trimmed for the test as well as for
    // sending, so blanks alone are refused.
    if (creating_ || ownerId.trimmed().isEmpty() || name.trimmed().isEmpty())
        return false;
    static const QStringList statuses{QStringLiteral("active"), QStringLiteral("pending_deposit"), QStringLiteral("suspended"),
                                      QStringLiteral("closed")};
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("owner_user_id"), OrderedJson(ownerId.trimmed()));
    body.set(QStringLiteral("agency_name"), OrderedJson(name.trimmed()));
    body.set(QStringLiteral("legal_name"), OrderedJson(legalName.trimmed()));
    body.set(QStringLiteral("partner_bank_id"), bankId.isEmpty() ? OrderedJson() : OrderedJson(bankId));
    body.set(QStringLiteral("status"), OrderedJson(statuses.contains(status) ? status : QStringLiteral("active")));
    QCoro::Task<void> running = doCreate(false, std::move(body));
    Q_UNUSED(running);
    return true;
}

QCoro::Task<void> RootEntitiesScreenState::doCreate(bool bank, OrderedJson body)
{
    QPointer<RootEntitiesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    creating_ = true;
    createError_.clear();
    touch();
    // A refusal to start from, so that a missing holder ends in the error branch.
    WriteOutcome outcome = WriteOutcome::refused(QString());
    if (root) {
        QCoro::Task<WriteOutcome> write = bank ? root->createBank(body) : root->createAgency(body);
        outcome = co_await std::move(write);
    }
    if (!self)
        co_return;
    creating_ = false;
    if (!outcome.isRefused()) {
        // Held for a second root, or perhaps created: the register read
        // again tells which (and releases a creation left to check).
        if (outcome.isApplied())
            showSnack(bank ? bankCreated : agencyCreated);
        else
            showSnack(outcome.isHeld() ? outcome.text() : UnsettledItems::resultToVerify());
        // Emitted for held and unverified creations too, so it does not prove that the entity
        // exists.
        Q_EMIT created();
        load();
    } else {
        RootProvider *now = RootProvider::current();
        const QString held = now ? now->errorText() : QString();
        createError_ = held.isEmpty() ? createFallback : held;
    }
    touch();
}

void RootEntitiesScreenState::clearCreateError()
{
    if (createError_.isEmpty())
        return;
    createError_.clear();
    touch();
}

// ---- card actions --------------------------------------------------------

void RootEntitiesScreenState::cardAction(int tab, const QVariantMap &map, const QString &which)
{
    // Three ways on from here: a bank opens the proposal dialog or leads to the approvals, an
    // agency changes status at once, and a business or institution opens the note dialog. `which`
    // matters only for the last.
    const OrderedJson entry = fromMap(map);
    if (tab == 0) {
        const QString id = text(entry.value(u"bank_id"));
        const bool pending = markers_.contains(id) || flag(entry.value(u"operational_change_pending"));
        if (pending) {
            Q_EMIT approvalsRequested();
            return;
        }
        if (id.isEmpty() || bankProposal_)
            return;
        // A snapshot of the card, so a reading of the register while the dialog is open does not
        // turn the proposal round.
        bankProposal_ = BankProposal{id, firstPresent(entry, {u"bank_name"}, QStringLiteral("Banque")),
                                     flag(entry.value(u"is_active")), text(entry.value(u"subscription_status")) == u"active"};
        proposalError_.clear();
        reasonError_.clear();
        touch();
        return;
    }
    if (tab == 1) {
        const QString id = text(entry.value(u"agency_id"));
        if (acting_.contains(id))
            return;
        const QString target = structureStatus(entry) == u"closed" ? QStringLiteral("active") : QStringLiteral("closed");
        QCoro::Task<void> running = doAgencyStatus(id, target);
        Q_UNUSED(running);
        return;
    }
    const QString id = reviewEntityId(entry);
    if (id.isEmpty() || note_)
        return;
    const QString status = entityFilterStatus(tab, entry);
    // For a pending file the primary button gives active and the secondary closed; an active one
    // goes to suspended; suspended and closed go back to active.
    QString target = QStringLiteral("active");
    if (which == u"secondary") {
        if (status != u"pending")
            return;
        target = QStringLiteral("closed");
    } else if (status == u"active") {
        target = QStringLiteral("suspended");
    }
    note_ = PendingNote{id, tab == 2 ? QStringLiteral("commerce") : QStringLiteral("institution"),
                        firstPresent(entry, {u"business_name", u"name"}, QStringLiteral("-")), status, target};
    noteError_.clear();
    touch();
}

QCoro::Task<void> RootEntitiesScreenState::doAgencyStatus(QString agencyId, QString target)
{
    QPointer<RootEntitiesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    acting_.insert(agencyId);
    WriteOutcome outcome = WriteOutcome::refused(statusFallback);
    if (root) {
        QCoro::Task<WriteOutcome> write = root->updateAgencyStatus(agencyId, target);
        outcome = co_await std::move(write);
    }
    if (!self)
        co_return;
    acting_.remove(agencyId);
    if (outcome.isApplied()) {
        showSnack(QStringLiteral("Statut mis à jour."));
        load();
    } else if (outcome.isRefused()) {
        // The generic refusal words say nothing about a status, so they give way to
        // statusFallback, as an empty text does; any other text is shown as it is.
        showSnack(outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText() ? statusFallback
                                                                                           : outcome.text());
    } else {
        // Held for a second root or to check: told as such, and read again.
        showSnack(outcome.text());
        load();
    }
}

QVariantMap RootEntitiesScreenState::bankDialog() const
{
    if (!bankProposal_)
        return {{"open", false}};
    const BankProposal &p = *bankProposal_;
    // The subscription is mentioned only when it would change with the bank: closing with an
    // active one, or opening without one.
    QVariantList lines{QStringLiteral("Le statut change après validation par un autre Root.")};
    if (p.active && p.subscriptionActive)
        lines.append(QStringLiteral("La fermeture suspend aussi l’abonnement."));
    if (!p.active && !p.subscriptionActive)
        lines.append(QStringLiteral("L’ouverture active aussi l’abonnement."));
    return {{"open", true},
            {"title", p.active ? QStringLiteral("Proposer la fermeture") : QStringLiteral("Proposer l’ouverture")},
            {"name", p.name},
            {"lines", lines},
            {"sending", proposing_},
            {"error", proposalError_},
            {"reasonError", reasonError_}};
}

void RootEntitiesScreenState::submitBankProposal(const QString &reason)
{
    if (!bankProposal_ || proposing_)
        return;
    // A reason made of blanks counts as empty; the dialog stays open and nothing is sent.
    if (reason.trimmed().isEmpty()) {
        reasonError_ = QStringLiteral("Saisissez un motif.");
        touch();
        return;
    }
    QCoro::Task<void> running = doBankProposal(*bankProposal_, reason.trimmed());
    Q_UNUSED(running);
}

QCoro::Task<void> RootEntitiesScreenState::doBankProposal(BankProposal proposal, QString reason)
{
    QPointer<RootEntitiesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    proposing_ = true;
    proposalError_.clear();
    reasonError_.clear();
    touch();
    bool accepted = false;
    bool failed = !root;
    if (root) {
        try {
            QCoro::Task<bool> write = root->updateBankStatus(proposal.bankId, proposal.active, !proposal.active, reason);
            accepted = co_await std::move(write);
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    proposing_ = false;
    RootProvider *now = RootProvider::current();
    // The holder's approval state is looked at only if the call did not throw. It also overrides a
    // false result: a proposal held for a second root is not a failure.
    const bool held = !failed && now && now->partnerBankActionRequiresApproval();
    if (failed) {
        proposalError_ = proposalFailure;
    } else if (!accepted && !held) {
        const std::optional<QString> own = now ? now->partnerBankActionError() : std::nullopt;
        proposalError_ = own && !own->isEmpty() ? *own : proposalFallback;
    } else {
        // The dialog closes only on this branch; the two above leave the proposal in place, so it
        // stays open with its error.
        bankProposal_.reset();
        if (held) {
            // Set before load(), whose apply() checks the markers: the card keeps its pending chip
            // until a reading confirms the change or reports it itself. Closing an active bank
            // stores false.
            markers_.insert(proposal.bankId, !proposal.active);
            showSnack(pendingProposal, QStringLiteral("Double validation"));
        } else {
            showSnack(now ? now->partnerBankActionMessage().value_or(QStringLiteral("Statut vérifié.")) : QStringLiteral("Statut vérifié."));
        }
        load();
    }
    touch();
}

void RootEntitiesScreenState::cancelBankDialog()
{
    // Refused while sending, since the answer may still have an error to put in this dialog.
    if (!bankProposal_ || proposing_)
        return;
    bankProposal_.reset();
    touch();
}

QVariantMap RootEntitiesScreenState::noteDialog() const
{
    if (!note_)
        return {{"open", false}};
    // confirmNote() makes the same test; the two must stay alike, or the dialog would ask for one
    // thing and enforce another.
    const bool required = note_->target == u"closed" || note_->target == u"suspended";
    return {{"open", true},
            {"title", noteStatusLabel(note_->target) + QStringLiteral(" - ") + note_->title},
            {"transition", noteStatusLabel(note_->current) + QStringLiteral(" -> ") + noteStatusLabel(note_->target)},
            {"label", required ? QStringLiteral("Motif requis") : QStringLiteral("Note optionnelle")},
            {"required", required},
            {"error", noteError_},
            {"sending", acting_.contains(note_->entityId)}};
}

void RootEntitiesScreenState::confirmNote(const QString &note)
{
    if (!note_ || acting_.contains(note_->entityId))
        return;
    const QString trimmed = note.trimmed();
    const bool required = note_->target == u"closed" || note_->target == u"suspended";
    if (required && trimmed.isEmpty()) {
        noteError_ = QStringLiteral("Motif obligatoire");
        touch();
        return;
    }
    // Copied before the reset, which closes the dialog at once; the outcome is then told by a
    // snack.
    const PendingNote pending = *note_;
    note_.reset();
    noteError_.clear();
    QCoro::Task<void> running = doEntityStatus(pending, trimmed);
    Q_UNUSED(running);
}

// The parameter `text` hides the helper of the same name, which is why that one is called with its
// namespace further down.
QCoro::Task<void> RootEntitiesScreenState::doEntityStatus(PendingNote note, QString text)
{
    QPointer<RootEntitiesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    acting_.insert(note.entityId);
    touch();
    bool accepted = false;
    if (root) {
        QCoro::Task<bool> write =
            acceptedOrFalse(root->updateEntityRequestStatus(note.entityId, note.kind, text, note.target));
        accepted = co_await std::move(write);
    }
    if (!self)
        co_return;
    acting_.remove(note.entityId);
    RootProvider *now = RootProvider::current();
    // The holder keeps the service's answer, whatever its `success`: a
    // refusal in it is told as such.
    std::optional<OrderedJson> answer;
    if (now)
        answer = now->entityActionResult();
    const bool refused = answer && WriteOutcome::ofAnswer(*answer).isRefused();
    if (accepted && !refused && now) {
        showSnack(now->entityActionMessage().value_or(QStringLiteral("Statut mis à jour.")));
        load();
    } else {
        // A refusal is told in the answer's own words, another failure in the holder's;
        // statusFallback fills in when these are empty. The register is not read again.
        QString shown = refused ? RootNetworkValues::text(answer->value(u"error")) : (now ? now->errorText() : QString());
        showSnack(shown.isEmpty() ? statusFallback : shown);
    }
    touch();
}

void RootEntitiesScreenState::cancelNote()
{
    if (!note_)
        return;
    note_.reset();
    touch();
}

// ---- snack ---------------------------------------------------------------

void RootEntitiesScreenState::showSnack(const QString &text, const QString &action)
{
    // A message with an action stays until it is used or dismissed.
    notice_.show(text, action.isEmpty() ? snackMs : 0, action);
}

void RootEntitiesScreenState::dismissSnack()
{
    notice_.dismiss();
}

void RootEntitiesScreenState::triggerSnackAction()
{
    // Read before the dismissal so the result does not depend on what that leaves. Any action at
    // all leads to the approvals, so a second kind would have to be told apart here.
    const bool approvals = !notice_.action().isEmpty();
    dismissSnack();
    if (approvals)
        Q_EMIT approvalsRequested();
}

void RootEntitiesScreenState::returnedFromApprovals()
{
    // Proposals may have been decided meanwhile; the new rows let apply() drop the settled
    // markers.
    load();
}
