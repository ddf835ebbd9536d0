/*
 * Holds the form that proposes a new assignment for an identity or a change to its current one.
 * setup() fills the fields from the current record or from defaults, then starts a read:
 * structures for a new assignment, branches for an existing bank one. Each choice is checked
 * against the options on offer, and choosing a structure drops the branch and reads the branches
 * again. submit() sends only the fields that differ from the record, with the values they replace.
 * Two generation counters discard answers overtaken by a later read, and busy_ locks the choices
 * while a proposal is being sent.
 */
#include "root_personnel_assignment_editor_state.h"

#include "client/outcomes/write_outcome.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "personnel_rules.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QVariantMap>

using namespace PersonnelRules;

namespace {

struct KeyLabel {
    const char *key;
    const char *label;
};

// The first row of each role table is the default of a new assignment: a "bank_admin" identity
// starts as "manager".
const KeyLabel bankAdminRoles[] = {{"manager", "Gérant"}, {"supervisor", "Superviseur"}};
const KeyLabel bankStaffRoles[] = {{"teller", "Guichetier de banque"}};
const KeyLabel cabineRoles[] = {{"cashier", "Guichetier de cabine"}, {"operator", "Opérateur de cabine"}};
const KeyLabel deskTypes[] = {
    {"zorvane_external", "Guichet Zorvane"}, {"bank_internal", "Guichet bancaire interne"}, {"both", "Guichet mixte"}};

QVariantMap option(const QString &key, const QString &label)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}};
}

template <std::size_t N>
QVariantList optionsOf(const KeyLabel (&table)[N])
{
    QVariantList list;
    for (const KeyLabel &entry : table)
        list.append(option(QString::fromLatin1(entry.key), QString::fromUtf8(entry.label)));
    return list;
}

QVariantList rolesOf(const QString &userType)
{
    if (userType == u"bank_admin")
        return optionsOf(bankAdminRoles);
    if (userType == u"bank_staff")
        return optionsOf(bankStaffRoles);
    if (userType == u"agency_admin")
        return optionsOf(cabineRoles);
    return {};
}

bool hasKey(const QVariantList &options, const QString &key)
{
    for (const QVariant &entry : options)
        if (entry.toMap().value(QStringLiteral("key")).toString() == key)
            return true;
    return false;
}

// The boolean true, the integer 1 and the text "1".
bool activeValue(const OrderedJson *value)
{
    if (!value)
        return false;
    // Numbers and texts are compared by their text form below, so 1 and "1" are active while 0 and
    // the text "true" are not.
    if (value->isBool())
        return value->toBool();
    return (value->isNumber() || value->isString()) && value->scalarText() == u"1";
}

OrderedJson orNull(const OrderedJson *value)
{
    return value ? *value : OrderedJson();
}

// A cleared choice is sent as the default OrderedJson, not as an empty string.
OrderedJson textOrNull(const QString &text)
{
    return text.isEmpty() ? OrderedJson() : OrderedJson(text);
}

} // namespace

RootPersonnelAssignmentEditorState::RootPersonnelAssignmentEditorState(QObject *parent)
    : QObject(parent)
{
    // The application and the root provider may both be absent; usable() is then false, and reads
    // and sends stop there.
    WalletApp *app = WalletApp::current();
    root_ = RootProvider::current();
    auth_ = app ? app->authProvider() : nullptr;
    if (app)
        service_ = std::make_shared<WalletService>(app->client(), false);
    // Forwarding these changes makes the view ask canSubmit() again when the root state or the
    // session moves.
    if (root_)
        root_->listen(this, [this] { Q_EMIT changed(); });
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootPersonnelAssignmentEditorState::changed);
}

RootPersonnelAssignmentEditorState::~RootPersonnelAssignmentEditorState()
{
    // Outdates the reads still under way. Their coroutines can resume after this object is gone,
    // which is why they also test a QPointer before touching a member.
    ++structureGeneration_;
    ++branchGeneration_;
}

void RootPersonnelAssignmentEditorState::setup(Inputs inputs)
{
    in_ = std::move(inputs);
    // The test for an empty scope is needed: structureScope() gives "" for a role such as
    // "merchant", which would otherwise equal an empty scope and grant the right to assign.
    mayAssign_ = in_.identityActive && !in_.scope.isEmpty() && structureScope(in_.userType) == in_.scope;
    const QVariantList roles = rolesOf(in_.userType);
    roles_.clear();
    for (const QVariant &entry : roles)
        roles_ << entry.toMap().value(QStringLiteral("key")).toString();
    if (in_.current) {
        const OrderedJson &current = *in_.current;
        entity_ = text(current, u"entity_id");
        role_ = text(current, u"role");
        desk_ = text(current, u"desk_type");
        branch_ = text(current, u"branch_id");
        enabled_ = activeValue(current.find(u"is_active"));
    } else {
        entity_.clear();
        // value(0) gives an empty role, not an out-of-range access, when the identity's type has
        // no roles.
        role_ = roles_.value(0);
        desk_ = QStringLiteral("zorvane_external");
        branch_.clear();
        enabled_ = true;
    }
    Q_EMIT changed();
    Q_EMIT optionsChanged();
    // An existing assignment keeps its structure, so there is no list to look up; its branches are
    // read only when it belongs to a bank.
    if (!in_.current)
        lookup(0);
    else if (bank() && !entity_.isEmpty())
        retryBranches();
}

bool RootPersonnelAssignmentEditorState::usable() const
{
    // The epoch received by setup() must still be the root's current one, so a form opened earlier
    // stops working once that epoch has passed, even if the same user is signed in.
    return service_ && root_ && hasSession(auth_, in_.viewer) && root_->isCurrent(in_.epoch);
}

QString RootPersonnelAssignmentEditorState::title() const
{
    return existing() ? QStringLiteral("Proposer un changement d’affectation") : QStringLiteral("Proposer une affectation");
}

QString RootPersonnelAssignmentEditorState::entityName() const
{
    return in_.current ? text(*in_.current, u"entity_name") : QString();
}

void RootPersonnelAssignmentEditorState::setSearchText(const QString &value)
{
    // Cutting before comparing means that typing past 100 characters changes nothing and emits
    // nothing.
    const QString cut = value.left(100);
    if (cut == searchText_)
        return;
    searchText_ = cut;
    Q_EMIT changed();
}

void RootPersonnelAssignmentEditorState::setReason(const QString &value)
{
    // Spaces count toward the 250 characters, since trimming only happens when the proposal is
    // sent.
    const QString cut = value.left(250);
    if (cut == reason_)
        return;
    reason_ = cut;
    Q_EMIT changed();
}

QVariantList RootPersonnelAssignmentEditorState::roleOptions() const
{
    return rolesOf(in_.userType);
}

QVariantList RootPersonnelAssignmentEditorState::deskOptions()
{
    return optionsOf(deskTypes);
}

QVariantList RootPersonnelAssignmentEditorState::branchOptions() const
{
    // The empty key stands for the whole bank. Having it among the options lets chooseBranch()
    // accept it and so undo an earlier choice.
    QVariantList list{option(QString(), QStringLiteral("Banque entière"))};
    bool chosenRead = false;
    for (const QVariant &entry : branches_)
        chosenRead = chosenRead || entry.toMap().value(QStringLiteral("key")).toString() == branch_;
    // The branch chosen keeps its place even when it was closed since.
    if (!branch_.isEmpty() && !chosenRead)
        list.append(option(branch_, in_.current ? text(*in_.current, u"branch_name") : QString()));
    list.append(branches_);
    return list;
}

bool RootPersonnelAssignmentEditorState::canSubmit() const
{
    // Switching an assignment off needs a structure but not the right to assign. Whether anything
    // differs is left to submit(), which answers with a message.
    return usable() && !busy_ && !entity_.isEmpty() && (!enabled_ || mayAssign_);
}

// A new structure: the branch chosen and the branch read are dropped.
void RootPersonnelAssignmentEditorState::dropBranches()
{
    // A branch read still in flight finds its generation outdated and writes nothing back, so the
    // loading flag has to be reset here or it would stay on.
    branch_.clear();
    ++branchGeneration_;
    branches_.clear();
    branchesLoading_ = false;
    branchesFailed_ = false;
}

void RootPersonnelAssignmentEditorState::lookup(int offset)
{
    if (existing() || busy_)
        return;
    // The search is fixed when the lookup starts, so later typing has no effect on the list until
    // the next one. A negative offset reads as 0, and the chosen structure is dropped because the
    // new list may not hold it.
    search_ = searchText_.trimmed();
    offset_ = qMax(0, offset);
    entity_.clear();
    dropBranches();
    // A QCoro task runs at once up to its first suspension, and letting go of the Task object does
    // not cancel it.
    QCoro::Task<void> running = doReadStructures();
    Q_UNUSED(running);
}

QVariantList RootPersonnelAssignmentEditorState::offeredStructures(const OrderedJson &answer, bool bank,
                                                                    const QStringList &existingIds, qint64 *total)
{
    const OrderedJson *rows = answer.isObject() ? answer.find(bank ? u"banks" : u"agencies") : nullptr;
    // A missing list throws, so the caller reports a failed read instead of showing an empty list.
    if (!rows || !rows->isArray())
        throw WalletDataFormatError(QStringLiteral("Liste des structures indisponible."));
    QVariantList list;
    for (const OrderedJson &row : rows->elements()) {
        if (!row.isObject())
            continue;
        const QString id = text(row, bank ? u"bank_id" : u"agency_id");
        const QString name = text(row, bank ? u"bank_name" : u"agency_name");
        const QString city = text(row, u"city");
        // A bank must be active, certified and hold an active subscription. An agency must be of
        // type "cabine" and neither closed nor suspended, so any other status, an absent one
        // included, is still offered.
        const bool offered = bank ? activeValue(row.find(u"is_active")) && text(row, u"certification_status") == u"certified"
                                        && text(row, u"subscription_status") == u"active"
                                  : text(row, u"agency_type") == u"cabine" && text(row, u"status") != u"closed"
                                        && text(row, u"status") != u"suspended";
        // Structures the identity is already assigned to, as given by existingIds, are left out,
        // as are rows without an id or a name.
        if (!offered || id.isEmpty() || name.isEmpty() || existingIds.contains(id))
            continue;
        list.append(option(id, city.isEmpty() ? name : name + QStringLiteral(" · ") + city));
    }
    if (total) {
        const OrderedJson *count = answer.find(u"total");
        bool ok = false;
        // The total may come as a number or a decimal text, so "42" gives 42. It is the service's
        // own count and can exceed the rows kept here; when it is absent or unreadable, the number
        // of rows kept takes its place.
        const qint64 read = count && (count->isNumber() || count->isString()) ? count->scalarText().toLongLong(&ok) : 0;
        *total = ok ? read : list.size();
    }
    return list;
}

QCoro::Task<void> RootPersonnelAssignmentEditorState::doReadStructures()
{
    if (!usable())
        co_return;
    // Taken before the first wait. If a second lookup starts meanwhile, the counter moves from,
    // say, 4 to 5, and the answer to read 4 is dropped whichever arrives first.
    const qint64 generation = ++structureGeneration_;
    QPointer<RootPersonnelAssignmentEditorState> self(this);
    structuresLoading_ = true;
    structuresFailed_ = false;
    structures_.clear();
    Q_EMIT changed();
    Q_EMIT optionsChanged();
    // What the read needs is copied into locals, because this object may be destroyed during the
    // wait; the shared pointer keeps the service alive until the answer comes.
    std::shared_ptr<WalletService> service = service_;
    const bool isBank = bank();
    const std::optional<QString> search = search_.isEmpty() ? std::nullopt : std::optional<QString>(search_);
    const std::optional<QString> cabine = QStringLiteral("cabine");
    const std::optional<QString> anyStatus;
    const QStringList existingIds = in_.existingIds;
    const int offset = offset_;
    QVariantList read;
    qint64 total = 0;
    bool failed = false;
    try {
        // (Two statements: a ?: of class objects around co_await is unsafe here.)
        OrderedJson answer;
        // Banks are read by search alone, without an offset; cabines come in pages of cabinePage
        // rows from the offset.
        if (isBank)
            answer = co_await service->rootListPartnerBanks(search);
        else
            answer = co_await service->rootListAgencies(cabinePage, offset, anyStatus, cabine, search);
        read = offeredStructures(answer, isBank, existingIds, &total);
    } catch (...) {
        // Only a local is set here: members may be written only after the check below.
        failed = true;
    }
    // The pointer is tested first, since reading the generation of a destroyed object would itself
    // be invalid.
    if (!self || generation != structureGeneration_)
        co_return;
    structuresLoading_ = false;
    structuresFailed_ = failed;
    // After a failure the list is empty and the total 0, as the total is written last in
    // offeredStructures().
    structures_ = read;
    total_ = total;
    Q_EMIT changed();
    Q_EMIT optionsChanged();
}

QVariantList RootPersonnelAssignmentEditorState::listedBranches(const OrderedJson &answer, const QString &chosen)
{
    const OrderedJson *rows = answer.isObject() ? answer.find(u"branches") : nullptr;
    if (!rows || !rows->isArray())
        throw WalletDataFormatError(QStringLiteral("Liste des guichets indisponible."));
    QVariantList list;
    for (const OrderedJson &row : rows->elements()) {
        const QString id = text(row, u"branch_id");
        const QString name = text(row, u"branch_name");
        if (!row.isObject() || id.isEmpty() || name.isEmpty())
            continue;
        // An inactive branch is listed only when it is the one already chosen, so an existing
        // assignment keeps showing its name.
        if (activeValue(row.find(u"is_active")) || id == chosen)
            list.append(option(id, name));
    }
    return list;
}

void RootPersonnelAssignmentEditorState::retryBranches()
{
    if (busy_ || !bank() || entity_.isEmpty())
        return;
    QCoro::Task<void> running = doReadBranches();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPersonnelAssignmentEditorState::doReadBranches()
{
    if (!usable())
        co_return;
    const qint64 generation = ++branchGeneration_;
    QPointer<RootPersonnelAssignmentEditorState> self(this);
    branchesLoading_ = true;
    branchesFailed_ = false;
    // Emptied while loading; branchOptions() still offers the whole bank and the branch chosen.
    branches_.clear();
    Q_EMIT changed();
    Q_EMIT optionsChanged();
    std::shared_ptr<WalletService> service = service_;
    const QString bankId = entity_;
    const QString chosen = branch_;
    QVariantList read;
    bool failed = false;
    try {
        OrderedJson answer = co_await service->rootListPartnerBankBranches(bankId);
        read = listedBranches(answer, chosen);
    } catch (...) {
        failed = true;
    }
    if (!self || generation != branchGeneration_)
        co_return;
    branchesLoading_ = false;
    branchesFailed_ = failed;
    branches_ = read;
    Q_EMIT changed();
    Q_EMIT optionsChanged();
}

void RootPersonnelAssignmentEditorState::chooseEntity(const QString &id)
{
    // Choosing the same structure again is ignored, which preserves the branch already picked. An
    // id outside the list last read is refused.
    if (busy_ || existing() || id == entity_ || !hasKey(structures_, id))
        return;
    entity_ = id;
    dropBranches();
    Q_EMIT changed();
    Q_EMIT optionsChanged();
    retryBranches();
}

void RootPersonnelAssignmentEditorState::chooseRole(const QString &key)
{
    if (busy_ || !roles_.contains(key))
        return;
    role_ = key;
    Q_EMIT changed();
}

void RootPersonnelAssignmentEditorState::chooseBranch(const QString &key)
{
    // Checked against branchOptions(), not branches_, so that the whole bank and a chosen branch
    // missing from the list remain valid.
    if (busy_ || !hasKey(branchOptions(), key))
        return;
    branch_ = key;
    Q_EMIT changed();
}

void RootPersonnelAssignmentEditorState::chooseDesk(const QString &key)
{
    if (busy_ || !hasKey(deskOptions(), key))
        return;
    desk_ = key;
    Q_EMIT changed();
}

void RootPersonnelAssignmentEditorState::setEnabled(bool on)
{
    // Always possible to switch off; on only when the identity may hold it.
    if (busy_ || on == enabled_ || (on && !mayAssign_))
        return;
    enabled_ = on;
    Q_EMIT changed();
}

RootPersonnelAssignmentEditorState::Proposal RootPersonnelAssignmentEditorState::proposal() const
{
    // A new assignment is compared with an empty object. For a cabine cashier, changes hold
    // is_active true and role "cashier", while expected holds is_active false and the default
    // value for the role.
    const OrderedJson current = in_.current.value_or(OrderedJson::object());
    Proposal p{OrderedJson::object(), OrderedJson::object()};
    const bool wasActive = activeValue(current.find(u"is_active"));
    if (wasActive != enabled_) {
        p.changes.set(QStringLiteral("is_active"), OrderedJson(enabled_));
        p.expected.set(QStringLiteral("is_active"), OrderedJson(wasActive));
    }
    // Fields are compared as trimmed text, so an absent field equals an empty choice and is not
    // sent. Going from branch "7" to the whole bank puts the default value in changes and the
    // record's own "7" in expected.
    const auto compare = [&](const QString &key, const QString &chosen) {
        if (text(current, key) == chosen)
            return;
        p.changes.set(key, textOrNull(chosen));
        p.expected.set(key, orNull(current.find(key)));
    };
    // When the assignment is switched off, edits to role, branch and desk are left out and only
    // is_active can change. Branch and desk concern banks alone.
    if (enabled_) {
        compare(QStringLiteral("role"), role_);
        if (bank()) {
            compare(QStringLiteral("branch_id"), branch_);
            compare(QStringLiteral("desk_type"), desk_);
        }
    }
    return p;
}

void RootPersonnelAssignmentEditorState::submit()
{
    if (busy_ || !usable())
        return;
    // Stricter than canSubmit(): an enabled proposal also needs a role of this identity's type
    // and, for a bank, a known desk type, since setup() takes both from the record unchecked.
    if (entity_.isEmpty()
        || (enabled_ && (!mayAssign_ || !roles_.contains(role_) || (bank() && !hasKey(deskOptions(), desk_))))) {
        error_ = incomplete;
        Q_EMIT changed();
        return;
    }
    // An existing assignment left as it was yields no changes, and nothing is sent.
    if (proposal().changes.members().empty()) {
        error_ = nothingToChange;
        Q_EMIT changed();
        return;
    }
    QCoro::Task<void> running = doSubmit();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPersonnelAssignmentEditorState::doSubmit()
{
    QPointer<RootPersonnelAssignmentEditorState> self(this);
    // Set before the first suspension, so a second submit() during the wait returns at once.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    // The proposal and the reason are settled before the wait, so text typed while sending does
    // not alter what is sent.
    Proposal p = proposal();
    std::shared_ptr<WalletService> service = service_;
    const QString trimmed = reason_.trimmed();
    const std::optional<QString> reason = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    QCoro::Task<OrderedJson> sending = service->rootPersonnelProposeAssignment(in_.viewer, in_.userId, in_.scope, entity_,
                                                                              std::move(p.changes), std::move(p.expected),
                                                                              reason);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!self)
        co_return;
    // Released before the session test, otherwise a session change would leave the form locked.
    busy_ = false;
    if (!usable()) {
        // The session changed meanwhile: no outcome is shown.
        Q_EMIT changed();
        co_return;
    }
    // A held write ends the form like an applied one; the signal's argument tells them apart.
    // Nothing is touched after the signal, so a listener may dispose of the form.
    if (outcome.isApplied() || outcome.isHeld()) {
        Q_EMIT changed();
        Q_EMIT finished(outcome.isHeld());
        co_return;
    }
    QString failure;
    // An unconfirmed write has its own message, distinct from a failure. Otherwise the service's
    // text is shown, unless it is empty or just the generic refusal, which sendFailed replaces.
    if (outcome.isNotConfirmed())
        failure = notConfirmed;
    else
        failure = outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText() ? sendFailed : outcome.text();
    error_ = failure;
    Q_EMIT changed();
}
