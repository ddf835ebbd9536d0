/*
 * Shapes answers into lists of records and titled sections for the control pages, and carries one
 * action on a record from the choice, through a note, to the provider call. The action state holds
 * a kind ("support", "closure", "document" or "note") that decides the menu, the target and the
 * provider method. choose() stores the action and the session epoch and asks for a note; confirm()
 * passes both to run(), while cancel() drops them. The menu and the permission test share the same
 * helper rules, so a change to an action has to keep both in step.
 */
#include "root_control_pages.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "root_receipt_proof_journal_state.h"
#include "root_write_notice.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

using RootRecordRules::firstText;
using RootRecordRules::listOfMaps;

QString pageText(const QVariantMap &map, const char *key)
{
    return RootRecordRules::text(map.value(QLatin1String(key)));
}

// Both strings are literals held by pointer, so the rows cost nothing to build. The value is the
// code compared and sent, the label is UTF-8 text for display.
struct QueueAction {
    const char *value;
    const char *label;
};

// A refund or a reversal moves money: it goes through the operation's own
// reversal in the audit journal, never through a support note.
QList<QueueAction> queueActions(const QString &queue)
{
    if (queue == u"disputes")
        return {{"reject", "Rejeter"}, {"request_info", "Infos"}, {"close", "Cloturer"}};
    if (queue == u"fraud_cases")
        return {{"investigate", "Investiguer"}, {"resolve", "Resoudre"}, {"close", "Cloturer"}};
    if (queue == u"mobile_money")
        return {{"approve", "Approuver"}, {"reject", "Rejeter"}};
    // A queue without a row here offers no support action: the menu stays empty and allowed()
    // refuses whatever is asked.
    return {};
}

// Turns a plural queue name into the singular type sent with the action. Other names pass
// unchanged, so "mobile_money" stays as it is, and an empty queue gives an empty type, which run()
// refuses.
QString supportTargetType(const QString &queue)
{
    if (queue == u"disputes")
        return QStringLiteral("dispute");
    if (queue == u"fraud_cases")
        return QStringLiteral("fraud_case");
    if (queue == u"operations")
        return QStringLiteral("operation");
    return queue;
}

QVariantMap entry(const QString &value, const QString &label, bool enabled = true)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("enabled"), enabled}};
}

// Either field is enough: a closure whose status is "difference" is reviewable even when its
// root_status says something else. actions() and allowed() both rely on this test.
bool needsReview(const QVariantMap &closure)
{
    return pageText(closure, "root_status") == u"pending_root_review" || pageText(closure, "status") == u"difference";
}

} // namespace

// A non-empty "tasks" list wins and the groups are then ignored. Otherwise the items of the groups
// are joined into one flat list, in group order, and the group's own fields are dropped.
QVariantList RootControlPages::workQueueRecords(const QVariantMap &answer)
{
    QVariantList records = listOfMaps(answer.value(QStringLiteral("tasks")));
    if (!records.isEmpty())
        return records;
    for (const QVariant &group : listOfMaps(answer.value(QStringLiteral("groups"))))
        records += listOfMaps(group.toMap().value(QStringLiteral("items")));
    return records;
}

QString RootControlPages::sectionLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("agency_rules"), QStringLiteral("Regles cabines et agences")},
        {QStringLiteral("entity_creation_rules"), QStringLiteral("Creation organisations et institutions")},
        {QStringLiteral("fee_rules"), QStringLiteral("Frais")},
        {QStringLiteral("limits"), QStringLiteral("Limites")},
        {QStringLiteral("exchange_rates"), QStringLiteral("Taux de change")},
        {QStringLiteral("system_settings"), QStringLiteral("Parametres systeme")},
        {QStringLiteral("by_entity"), QStringLiteral("Par entite")},
        {QStringLiteral("by_account_type"), QStringLiteral("Par type de compte")},
        {QStringLiteral("cash_operations"), QStringLiteral("Operations de caisse")},
        {QStringLiteral("candidates"), QStringLiteral("Candidats")},
    };
    const auto found = labels.constFind(key);
    if (found != labels.constEnd())
        return *found;
    // An unknown key still gets a readable title: "daily_totals" becomes "daily totals".
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label.trimmed();
}

// Makes one section per map entry. QVariantMap iterates in key order, so the sections are sorted
// by raw key, not by displayed title. A value that is not a map gives no section.
QVariantList RootControlPages::mapSections(const QVariant &map)
{
    QVariantList out;
    if (map.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap entries = map.toMap();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        out.append(QVariantMap{{QStringLiteral("key"), it.key()},
                               {QStringLiteral("title"), sectionLabel(it.key())},
                               {QStringLiteral("items"), listOfMaps(*it)}});
    return out;
}

// Tests only the shape 8-4-4-4-12 in hexadecimal digits, either case. The pattern is anchored, so
// an id with extra text around a valid one fails; that matters because the id is then placed in a
// route.
bool RootControlPages::isDocumentOwner(const QString &id)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(id).hasMatch();
}

// Returns the records in their order, adding a route to those owned by a user. That route is what
// RootSectionActionState::route() later reads to offer the "dossier" entry.
QVariantList RootControlPages::documentRecords(const QVariant &records)
{
    QVariantList out;
    for (const QVariant &value : listOfMaps(records)) {
        QVariantMap record = value.toMap();
        const QVariant owner = record.value(QStringLiteral("entity_id"));
        // The type check comes before the text test, so a number or another convertible value is
        // not turned into an owner id. Records that fail stay in the list without an added route.
        if (record.value(QStringLiteral("entity_type")).toString() == u"user" && owner.typeId() == QMetaType::QString
            && isDocumentOwner(owner.toString()))
            record.insert(QStringLiteral("route"), QStringLiteral("/root/users/%1?section=documents").arg(owner.toString()));
        out.append(record);
    }
    return out;
}

qint64 RootControlPageRules::count(const QVariant &value) const
{
    return ReceiptProofJournal::count(value);
}

RootSectionActionState::RootSectionActionState(QObject *parent)
    : QObject(parent)
{
}

// Like the other setters, it stays silent when the value is unchanged, so bindings are not
// re-evaluated for nothing.
void RootSectionActionState::setKind(const QString &kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    Q_EMIT changed();
}

void RootSectionActionState::setQueueKey(const QString &key)
{
    if (key == queueKey_)
        return;
    queueKey_ = key;
    Q_EMIT changed();
}

void RootSectionActionState::setRecord(const QVariantMap &record)
{
    if (record == record_)
        return;
    record_ = record;
    Q_EMIT changed();
}

void RootSectionActionState::setEntityType(const QString &type)
{
    if (type == entityType_)
        return;
    entityType_ = type;
    Q_EMIT changed();
}

void RootSectionActionState::setEntityId(const QString &id)
{
    if (id == entityId_)
        return;
    entityId_ = id;
    Q_EMIT changed();
}

QVariantList RootSectionActionState::actions() const
{
    QVariantList out;
    if (kind_ == u"support") {
        for (const QueueAction &action : queueActions(queueKey_)) {
            const QString value = QString::fromLatin1(action.value);
            // Approval stays visible but disabled, labelled "En attente", in line with allowed(),
            // which refuses it for this kind.
            const bool suspended = value == u"approve";
            out.append(entry(value, suspended ? QStringLiteral("En attente") : QString::fromUtf8(action.label), !suspended));
        }
    } else if (kind_ == u"closure") {
        if (needsReview(record_))
            out = {entry(QStringLiteral("approve"), QStringLiteral("Approuver")), entry(QStringLiteral("reject"), QStringLiteral("Rejeter"))};
    } else if (kind_ == u"document") {
        out.append(entry(QStringLiteral("remind"), QStringLiteral("Envoyer un rappel")));
        if (!route().isEmpty())
            out.append(entry(QStringLiteral("dossier"), QStringLiteral("Consulter le dossier")));
    }
    return out;
}

QString RootSectionActionState::menuTooltip() const
{
    if (kind_ == u"closure")
        return QStringLiteral("Examiner la clôture");
    if (kind_ == u"document")
        return QStringLiteral("Actions sur le document");
    return QStringLiteral("Actions de support");
}

// The record's own route comes first, for whatever kind. Only a closure has a fallback, built from
// its agency: agency_type "cabine" with agency_id "42" gives /root/entity/cabine/42, and any other
// type gives /root/entity/agency/42. An empty result means there is nowhere to go.
QString RootSectionActionState::route() const
{
    const QString own = pageText(record_, "route");
    if (!own.isEmpty() || kind_ != u"closure")
        return own;
    const QString agency = pageText(record_, "agency_id");
    if (agency.isEmpty())
        return QString();
    const QString type = pageText(record_, "agency_type") == u"cabine" ? QStringLiteral("cabine") : QStringLiteral("agency");
    return QStringLiteral("/root/entity/%1/%2").arg(type, agency);
}

// May return null when no provider is set or current, so choose() and run() test it before use.
RootProvider *RootSectionActionState::holder() const
{
    return holder_ ? holder_ : RootProvider::current();
}

// Asked when the action is chosen and again in run(), because the record or kind can change while
// the note is being written. "dossier" is absent on purpose: it only navigates and is handled
// before this test.
bool RootSectionActionState::allowed(const QString &action) const
{
    if (kind_ == u"support") {
        bool listed = false;
        for (const QueueAction &known : queueActions(queueKey_))
            listed = listed || action == QLatin1String(known.value);
        // Mobile-money approvals are suspended in the whole workspace, and
        // only mobile money is approved here.
        return listed && action != u"approve";
    }
    if (kind_ == u"closure")
        return needsReview(record_) && (action == u"approve" || action == u"reject");
    if (kind_ == u"document")
        return action == u"remind";
    return kind_ == u"note" && action == u"note";
}

void RootSectionActionState::choose(const QString &action)
{
    // Opening the record writes nothing, so it needs no provider or note and works even while
    // another action is busy.
    if (action == u"dossier") {
        if (!route().isEmpty())
            Q_EMIT openRoute(route());
        return;
    }
    RootProvider *root = holder();
    if (busy_ || !root || !allowed(action))
        return;
    pending_ = action;
    // The epoch is taken at the choice, not at confirmation, so a note confirmed after the session
    // changed is refused in run().
    pendingEpoch_ = root->sessionEpoch();
    // Set before the note is asked for, so a second choice is ignored until this one is cancelled
    // or finished.
    busy_ = true;
    Q_EMIT changed();
    QString title = QStringLiteral("Note root");
    if (kind_ == u"document")
        title = QStringLiteral("Message de rappel");
    else if (kind_ == u"note")
        title = QStringLiteral("Note interne");
    Q_EMIT noteRequested(title);
}

void RootSectionActionState::confirm(const QString &note)
{
    if (pending_.isEmpty())
        return;
    // A QCoro task starts at once and goes on after its handle is dropped, so nothing waits for it
    // here.
    QCoro::Task<void> running = run(pending_, note);
    Q_UNUSED(running);
}

void RootSectionActionState::cancel()
{
    // run() empties the pending action first, so a late cancel cannot clear the busy flag of a
    // write already under way.
    if (pending_.isEmpty())
        return;
    pending_.clear();
    busy_ = false;
    Q_EMIT changed();
}

// The arguments are taken by value so that they live in the coroutine's frame across the wait;
// confirm() passes pending_, which is cleared below.
QCoro::Task<void> RootSectionActionState::run(QString action, std::optional<QString> note)
{
    // Either object can be destroyed while the answer is awaited; these pointers then become null
    // instead of dangling.
    QPointer<RootSectionActionState> self(this);
    QPointer<RootProvider> root = holder();
    // Read before pending_ is cleared. Without a pending choice the current epoch is used, or -1
    // when there is no provider.
    const bool fromDialog = !pending_.isEmpty();
    const qint64 epoch = fromDialog ? pendingEpoch_ : (root ? root->sessionEpoch() : -1);
    pending_.clear();
    const auto finish = [self]() {
        if (self && self->busy_) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
    };
    QString targetType;
    QString targetId;
    if (kind_ == u"support") {
        // The target is copied into locals before the wait, so a record replaced meanwhile changes
        // neither what is sent nor the key of the notice.
        targetType = supportTargetType(queueKey_);
        targetId = firstText(record_, {QStringLiteral("dispute_id"), QStringLiteral("case_id"), QStringLiteral("request_id"),
                                       QStringLiteral("operation_id"), QStringLiteral("id")});
    } else if (kind_ == u"closure") {
        targetId = pageText(record_, "closure_id");
        targetType = QStringLiteral("cash_closure");
    } else if (kind_ == u"document") {
        targetType = pageText(record_, "entity_type");
        targetId = pageText(record_, "entity_id");
    } else {
        targetType = entityType_;
        targetId = entityId_;
    }
    // Nothing without a target, a note (an empty one is a note), the same
    // root session; an internal note is never blank.
    const QString trimmed = note ? note->trimmed() : QString();
    // A missing note differs from an empty one: no value stops here, while "" goes on for every
    // kind except "note". Stopping releases the busy flag set by choose().
    if (!root || !allowed(action) || targetType.isEmpty() || targetId.isEmpty() || !note
        || root->sessionEpoch() != epoch || (kind_ == u"note" && trimmed.isEmpty())) {
        finish();
        co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    WriteOutcome outcome;
    QString key;
    if (kind_ == u"support") {
        key = RootProvider::supportItem(targetType, targetId);
        // The item helper takes type then id, but the sending call takes id then type. Both are
        // strings, so a swap would compile unnoticed.
        QCoro::Task<WriteOutcome> sending = root->supportAction(action, trimmed, targetId, targetType);
        outcome = co_await std::move(sending);
    } else if (kind_ == u"closure") {
        key = RootProvider::cashClosureItem(targetId);
        QCoro::Task<WriteOutcome> sending = root->reviewCashClosure(action, targetId, trimmed);
        outcome = co_await std::move(sending);
    } else if (kind_ == u"document") {
        QString document = pageText(record_, "document_type");
        if (document.isEmpty())
            document = QStringLiteral("document");
        key = RootProvider::documentReminderItem(targetType, targetId);
        QCoro::Task<WriteOutcome> sending = root->sendDocumentReminder(document, targetId, targetType, trimmed);
        outcome = co_await std::move(sending);
    } else {
        key = RootProvider::internalNoteItem(targetType, targetId);
        QCoro::Task<WriteOutcome> sending = root->addInternalNote(targetId, targetType, trimmed);
        outcome = co_await std::move(sending);
    }
    if (!self || !root || root->sessionEpoch() != epoch)
        co_return;
    // Busy is released before the notice and done() are emitted, so their handlers can start
    // another action.
    finish();
    const auto tell = [&self, &key](const QString &text, OperationFeedbackTone::Tone tone) {
        Q_EMIT self->outcomeNotice(text, tone, key);
    };
    if (RootWriteNotice::tellOutcome(outcome, tell))
        Q_EMIT self->done();
}
