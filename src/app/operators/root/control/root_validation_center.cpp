/*
 * Reads the validation queue by tab, reshapes an answer into groups for the page, and sends one
 * tile's decision to the service. A tile derives the target type and id it sends from its group
 * key and record. An approval goes straight to `act`; a rejection first passes through
 * `beginReject`, which marks the tile busy and keeps the session epoch until `reject` or
 * `cancelReject` follows. Both decisions meet in `act`, which checks, sends, and drops an outcome
 * that returns under another epoch. The root provider's unsettled items block a further decision
 * on the same target.
 */
#include "root_validation_center.h"

#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "root_sensitive_approvals.h"
#include "root_write_notice.h"
#include "client/outcomes/unsettled_items.h"

#include <QPointer>

namespace {

using SensitiveApprovals::Tab;

QString validationText(const QVariantMap &record, const char *key)
{
    return RootRecordRules::text(record.value(QLatin1String(key)));
}

// The pending queue, or the history of one decided status; a holder error
// answers the empty object (the page shows the holder's message).
QCoro::Task<OrderedJson> readValidationTab(RootProvider &holder, Tab tab)
{
    // The holder can be destroyed while the read is awaited; the guarded pointer then turns null,
    // where the plain reference would dangle.
    QPointer<RootProvider> guard(&holder);
    OrderedJson answer;
    if (tab == Tab::pending) {
        QCoro::Task<OrderedJson> read = holder.validationCenter();
        answer = co_await std::move(read);
    } else {
        const QString status = tab == Tab::validated ? QStringLiteral("approved") : QStringLiteral("rejected");
        QCoro::Task<OrderedJson> read = holder.validationHistory(status);
        answer = co_await std::move(read);
    }
    if (!guard || guard->error())
        co_return OrderedJson::object();
    co_return answer;
}

} // namespace

// An empty group key falls through to the last return and stays empty, which `beginReject` and
// `act` take as nothing to send.
QString ValidationCenter::targetType(const QString &groupKey, const QVariantMap &record)
{
    if (groupKey == u"agencies")
        return validationText(record, "agency_type") == u"cabine" ? QStringLiteral("cabine") : QStringLiteral("agency");
    if (groupKey == u"organizations") {
        static const QStringList institutions = {
            QStringLiteral("preschool"),   QStringLiteral("primary_school"), QStringLiteral("secondary_school"),
            QStringLiteral("university"),  QStringLiteral("hospital"),       QStringLiteral("electricity"),
            QStringLiteral("water"),       QStringLiteral("public_institution")};
        // The match is exact: `hospital` gives `institution`, while a missing or unlisted type
        // gives `organization`.
        return institutions.contains(validationText(record, "organization_type")) ? QStringLiteral("institution")
                                                                          : QStringLiteral("organization");
    }
    if (groupKey == u"banks")
        return QStringLiteral("bank");
    if (groupKey == u"votes")
        return QStringLiteral("vote_candidate");
    if (groupKey == u"tontines")
        return QStringLiteral("tontine");
    // mobile_money, kyc and any other group: the key itself.
    return groupKey;
}

QString ValidationCenter::targetId(const QVariantMap &record)
{
    // The order of the keys matters: a record carrying both `id` and `user_id` is sent under its
    // `id`.
    return RootRecordRules::firstText(record, {QStringLiteral("id"), QStringLiteral("agency_id"),
                                               QStringLiteral("organization_id"), QStringLiteral("bank_id"),
                                               QStringLiteral("candidate_id"), QStringLiteral("request_id"),
                                               QStringLiteral("user_id"), QStringLiteral("tontine_id")});
}

bool ValidationCenter::suspended(const QString &groupKey, const QVariantMap &record)
{
    // Either test is enough, so a mobile-money record listed under another group still cannot be
    // approved.
    return groupKey == u"mobile_money" || SensitiveApprovals::isSuspendedMobileMoneyRecord(record);
}

QVariantList ValidationCenter::groups(const QVariantMap &answer)
{
    QVariantList out;
    for (const QVariant &entry : RootRecordRules::listOfMaps(answer.value(QStringLiteral("groups")))) {
        const QVariantMap group = entry.toMap();
        out.append(QVariantMap{
            {QStringLiteral("key"), validationText(group, "key")},
            {QStringLiteral("title"), RootRecordRules::text(group.value(QStringLiteral("label")), QStringLiteral("Validation"))},
            {QStringLiteral("route"), validationText(group, "route")},
            {QStringLiteral("items"), RootRecordRules::listOfMaps(group.value(QStringLiteral("items")))},
        });
    }
    return out;
}

void RootValidationCenterState::attach(RootDataScreenState *screen) const
{
    if (!screen)
        return;
    const Tab tab = currentTab();
    // The tab is captured by value: the loader keeps reading the tab it was attached for, so a tab
    // change needs a new `attach`.
    screen->setLoader([tab](RootProvider &holder) { return readValidationTab(holder, tab); });
}

ValidationTileState::ValidationTileState(QObject *parent)
    : QObject(parent)
{
}

void ValidationTileState::setGroupKey(const QString &key)
{
    if (key == groupKey_)
        return;
    groupKey_ = key;
    Q_EMIT changed();
}

void ValidationTileState::setRecord(const QVariantMap &record)
{
    if (record == record_)
        return;
    record_ = record;
    Q_EMIT changed();
}

void ValidationTileState::setGroupRoute(const QString &route)
{
    if (route == groupRoute_)
        return;
    groupRoute_ = route;
    Q_EMIT changed();
}

QString ValidationTileState::route() const
{
    // The record's own route wins; the group's route is the fallback.
    return RootRecordRules::text(record_.value(QStringLiteral("route")), groupRoute_);
}

RootProvider *ValidationTileState::holder() const
{
    return RootProvider::current();
}

void ValidationTileState::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    Q_EMIT changed();
}

void ValidationTileState::approve()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so nothing is awaited
    // here. The empty reason is not read when approving.
    QCoro::Task<void> running = act(QStringLiteral("approve"), QString());
    Q_UNUSED(running);
}

void ValidationTileState::beginReject()
{
    RootProvider *root = holder();
    if (busy_ || rejecting_ || !root || ValidationCenter::targetId(record_).isEmpty()
        || ValidationCenter::targetType(groupKey_, record_).isEmpty())
        return;
    // A request whose last decision is left to check takes none until the
    // queue was read again.
    const QString item =
        RootProvider::validationItem(ValidationCenter::targetType(groupKey_, record_), ValidationCenter::targetId(record_));
    if (root->unsettledItems().holds(item)) {
        Q_EMIT decisionNotice(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning, item);
        return;
    }
    rejecting_ = true;
    // Kept before the reason is asked, so that a session change during the dialog shows: begun
    // under epoch 7 and answered under 8, the rejection is not sent.
    rejectEpoch_ = root->sessionEpoch();
    setBusy(true);
    Q_EMIT reasonRequested();
}

void ValidationTileState::reject(const QString &reason)
{
    // `act` clears this flag, so a second answer from the same dialog does nothing.
    if (!rejecting_)
        return;
    QCoro::Task<void> running = act(QStringLiteral("reject"), reason);
    Q_UNUSED(running);
}

void ValidationTileState::cancelReject()
{
    if (!rejecting_)
        return;
    rejecting_ = false;
    setBusy(false);
}

QCoro::Task<void> ValidationTileState::act(QString action, std::optional<QString> reason)
{
    const bool approving = action == u"approve";
    // Must be read before the flag is cleared below. It tells that `beginReject` already set the
    // tile busy, so the early exits have to release it.
    const bool continuingReject = !approving && rejecting_;
    rejecting_ = false;
    QPointer<ValidationTileState> self(this);
    QPointer<RootProvider> root = holder();
    // Type and id are copied before the wait, since the record may be replaced meanwhile and the
    // notice must still name the request that was sent.
    const QString type = ValidationCenter::targetType(groupKey_, record_);
    const QString id = ValidationCenter::targetId(record_);
    const auto finish = [self]() {
        if (self)
            self->setBusy(false);
    };
    // Busy stops only an approval, because a rejection arrives here with the tile already made
    // busy by `beginReject`. Suspension also stops only an approval; a four-eyes request takes
    // neither decision.
    if ((approving && (busy_ || isSuspended())) || (!approving && action != u"reject") || !root || type.isEmpty()
        || id.isEmpty() || opensApprovals()) {
        // Released only by the rejection that took it; otherwise a refused call would free a tile
        // whose earlier decision is still running.
        if (continuingReject)
            finish();
        co_return;
    }
    const QString key = RootProvider::validationItem(type, id);
    if (root->unsettledItems().holds(key)) {
        if (continuingReject)
            finish();
        Q_EMIT decisionNotice(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning, key);
        co_return;
    }
    const qint64 epoch = continuingReject ? rejectEpoch_ : root->sessionEpoch();
    std::optional<QString> sent;
    if (!approving) {
        // A rejection without a reason is not sent.
        if (!reason || reason->trimmed().isEmpty() || root->sessionEpoch() != epoch) {
            finish();
            co_return;
        }
        sent = reason->trimmed();
    }
    setBusy(true);
    QCoro::Task<WriteOutcome> sending = root->validationAction(action, sent, id, type);
    const WriteOutcome outcome = co_await std::move(sending);
    // The tile, the provider or the session may have gone during the wait; the outcome then
    // belongs to nobody on this page and is not told.
    if (!self || !root || root->sessionEpoch() != epoch)
        co_return;
    // Released before any signal, so that handlers of the notice or of `decided` find the tile
    // free.
    finish();
    const auto tell = [&self, &key](const QString &text, OperationFeedbackTone::Tone tone) {
        Q_EMIT self->decisionNotice(text, tone, key);
    };
    // Held and unconfirmed outcomes also emit `decided`; a refusal alone does not.
    if (RootWriteNotice::tellOutcome(outcome, tell))
        Q_EMIT self->decided();
}
