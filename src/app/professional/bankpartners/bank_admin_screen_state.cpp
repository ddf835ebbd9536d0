/*
 * Holds the state of a bank administration screen: it picks a bank, reads its staff and figures,
 * and sends staff additions and removals. load() settles the bank choice first, then reads the
 * dashboard and the staff side by side, and rebuild() turns the staff answer and the choices into
 * rows for the view. Each write keeps the actor who began it and is sent only while that actor
 * still holds the session. Coroutines can outlive the calls that start them, so after a wait they
 * test a QPointer before touching members. A write recorded under the same actor ends with a new
 * staff read.
 */
#include "professional/bankpartners/bank_admin_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "professional/bankpartners/bank_rules.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/display_labels.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/page_told_outcome.h"

#include <QPointer>
#include <QUrl>

using BankRules::text;

namespace {

const QString sessionChangedText = QStringLiteral("La session a changé avant l’envoi.");

QString staffName(const OrderedJson &staff)
{
    // Trimming drops the joining space when one of the two parts is empty, and leaves nothing when
    // both are, which passes on to the e-mail and then the user id.
    const QString name = (staff.value(u"first_name").scalarText() + u' ' + staff.value(u"last_name").scalarText()).trimmed();
    if (!name.isEmpty())
        return name;
    const QString email = staff.value(u"email").scalarText();
    if (!email.trimmed().isEmpty())
        return email;
    const QString user = staff.value(u"user_id").scalarText();
    return user.isEmpty() ? QStringLiteral("Agent") : user;
}

} // namespace

BankAdminScreenState::BankAdminScreenState(QObject *parent)
    : BankAdminScreenState(PaymentHolders::fromApp(), parent)
{
}

BankAdminScreenState::BankAdminScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // Without a client service_ stays null, and the staff reads and writes return before using it.
    if (holders_.client)
        service_ = std::make_unique<WalletService>(*holders_.client, false);
    // A dialog that is saving is left alone here, since submitTask() compares the actor itself
    // when the answer arrives.
    holders_.listen(this, [this] {
        // A change of user, role or lock empties an open dialog's right to send.
        if (dialog_ && !dialog_->saving && !actorHolds(dialog_->actor))
            dialog_->error = sessionChangedText;
        Q_EMIT changed();
        Q_EMIT dialogChanged();
    });
}

BankAdminScreenState::~BankAdminScreenState() = default;

void BankAdminScreenState::setRouteBankId(const QString &id)
{
    // An empty route id is stored as no choice, which lets loadChoicesIfNeeded() pick a bank for
    // root.
    const std::optional<QString> value = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    if (bankId_ == value)
        return;
    bankId_ = value;
    Q_EMIT changed();
}

void BankAdminScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

std::optional<BankAdminScreenState::Actor> BankAdminScreenState::currentActor() const
{
    const PaymentSession session = holders_.session();
    if (!session.usable())
        return std::nullopt;
    return Actor{session.userId, session.userType};
}

bool BankAdminScreenState::actorHolds(const Actor &actor) const
{
    // With no usable session currentActor() is empty, and an empty optional equals no actor, so an
    // unusable session fails the test too.
    return currentActor() == actor;
}

bool BankAdminScreenState::isRoot() const
{
    const PaymentSession session = holders_.session();
    return AppPermissions::parseRole(session.userType) == AppRole::root;
}

bool BankAdminScreenState::canManage() const
{
    // Before the first staff answer, or after chooseBank() drops it, the flag is not a boolean and
    // the screen stays read-only.
    const OrderedJson flag = staffAnswer_ ? staffAnswer_->value(u"can_manage") : OrderedJson();
    return flag.isBool() && flag.toBool();
}

bool BankAdminScreenState::syncing() const
{
    const bool bankLoad = holders_.wallet && holders_.wallet->desk()->isLoadingBankDashboard();
    return bankLoad || staffLoading_ || choicesLoading_;
}

QString BankAdminScreenState::infoError() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

int BankAdminScreenState::bankChoiceIndex() const
{
    for (qsizetype i = 0; i < choices_.size(); ++i) {
        if (bankId_ && choices_.at(i).value(u"bank_id").scalarText() == *bankId_)
            return int(i);
    }
    return -1;
}

std::optional<OrderedJson> BankAdminScreenState::selectedBank() const
{
    if (staffAnswer_) {
        const OrderedJson selected = staffAnswer_->value(u"selected_bank");
        if (selected.isObject())
            return selected;
    }
    for (const OrderedJson &choice : choices_) {
        if (bankId_ && choice.value(u"bank_id").scalarText() == *bankId_)
            return choice;
    }
    return std::nullopt;
}

std::optional<OrderedJson> BankAdminScreenState::bankStaffRecord() const
{
    if (holders_.wallet && holders_.wallet->desk()->bankStaff())
        return holders_.wallet->desk()->bankStaff();
    if (staffAnswer_) {
        const OrderedJson own = staffAnswer_->value(u"bank_staff");
        if (own.isObject())
            return own;
    }
    return std::nullopt;
}

QString BankAdminScreenState::headerName() const
{
    const std::optional<OrderedJson> bank = selectedBank();
    const std::optional<OrderedJson> staff = bankStaffRecord();
    // The first value that is not null wins: a bank without bank_name but with name shows name,
    // and with no bank at all the staff record's bank_name is tried.
    for (const OrderedJson &value : {bank ? bank->value(u"bank_name") : OrderedJson(), bank ? bank->value(u"name") : OrderedJson(),
                                     staff ? staff->value(u"bank_name") : OrderedJson()}) {
        if (!value.isNull())
            return value.scalarText();
    }
    return QStringLiteral("Banque Zorvane");
}

QString BankAdminScreenState::headerLine() const
{
    const std::optional<OrderedJson> staff = bankStaffRecord();
    const OrderedJson branch = staff ? staff->value(u"branch_name") : OrderedJson();
    const QString branchText = branch.isNull() ? QStringLiteral("Supervision") : branch.scalarText();
    // A branch named Centre with can_manage true reads "Centre - Gestion active"; without a branch
    // or the right it reads "Supervision - Lecture seule".
    return branchText + QStringLiteral(" - ") + (canManage() ? QStringLiteral("Gestion active") : QStringLiteral("Lecture seule"));
}

OrderedJson BankAdminScreenState::summary() const
{
    // While the desk is loading, an empty object hides the figures of the previous read, which may
    // belong to another bank.
    if (!holders_.wallet || holders_.wallet->desk()->isLoadingBankDashboard())
        return OrderedJson::object();
    const std::optional<OrderedJson> &dashboard = holders_.wallet->desk()->bankDashboard();
    if (!dashboard)
        return OrderedJson::object();
    const OrderedJson s = dashboard->value(u"summary");
    return s.isObject() ? s : OrderedJson::object();
}

QString BankAdminScreenState::ticketsFigure() const
{
    return BankRules::wholeNumber(summary().value(u"pending_tickets"));
}

QString BankAdminScreenState::depositsFigure() const
{
    return BankRules::perCurrency(summary(), u"total_deposits", true);
}

QString BankAdminScreenState::withdrawalsFigure() const
{
    return BankRules::perCurrency(summary(), u"total_withdrawals", true);
}

QString BankAdminScreenState::addLabel() const
{
    return isRoot() ? QStringLiteral("Proposer un guichetier ou un gérant") : QStringLiteral("Ajouter guichetier");
}

QString BankAdminScreenState::portalRoute() const
{
    if (!bankId_)
        return QStringLiteral("/bank/partner-portal");
    // The id is encoded because a reserved character would break the query: "a&b" must travel as
    // "a%26b", or the part after & would read as another parameter.
    return QStringLiteral("/bank/partner-portal?bank_id=") + QString::fromLatin1(QUrl::toPercentEncoding(*bankId_));
}

QList<OrderedJson> BankAdminScreenState::staff() const
{
    return staffAnswer_ ? BankRules::objects(staffAnswer_->value(u"staff")) : QList<OrderedJson>();
}

// Builds both row lists from the stored answers, so it has to run after choices_ or staffAnswer_
// changes. contentChanged() goes out only when a list really differs, while changed() always
// follows.
void BankAdminScreenState::rebuild()
{
    QVariantList choices;
    for (const OrderedJson &choice : choices_) {
        QString label = text(choice.value(u"bank_name"));
        if (label.isEmpty())
            label = text(choice.value(u"name"), QStringLiteral("Banque"));
        choices.append(QVariantMap{{QStringLiteral("value"), choice.value(u"bank_id").scalarText()},
                                   {QStringLiteral("label"), label}});
    }
    QVariantList rows;
    const bool manage = canManage();
    for (const OrderedJson &person : staff()) {
        const bool active = BankRules::isActiveFlag(person.value(u"is_active"));
        // A row can be withdrawn only when the reader may manage and the person is still active;
        // requestRemove() reads this canBan back from the row.
        rows.append(QVariantMap{{QStringLiteral("staffId"), person.value(u"staff_id").scalarText()},
                                {QStringLiteral("name"), staffName(person)},
                                {QStringLiteral("line"), DisplayLabels::role(text(person.value(u"role"), QStringLiteral("teller"))) + QStringLiteral(" - ")
                                                             + text(person.value(u"branch_name"), QStringLiteral("Toutes agences"))},
                                {QStringLiteral("active"), active},
                                {QStringLiteral("canBan"), manage && active}});
    }
    if (choices != choiceRows_ || rows != staffRows_) {
        choiceRows_ = choices;
        staffRows_ = rows;
        Q_EMIT contentChanged();
    }
    Q_EMIT changed();
}

void BankAdminScreenState::load()
{
    // QCoro starts the task at once and dropping the Task object does not cancel it, so the reads
    // go on after this returns.
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankAdminScreenState::loadTask()
{
    QPointer<BankAdminScreenState> self(this);
    // The choice has to settle first, as it may set bankId_, which both reads below send.
    QCoro::Task<void> choices = loadChoicesIfNeeded();
    co_await std::move(choices);
    if (!self || !holders_.wallet)
        co_return;
    // Both reads are started before either is awaited, so neither waits for the other.
    QCoro::Task<void> dashboard = holders_.wallet->desk()->loadBankDashboard(true, bankId_);
    QCoro::Task<void> staff = loadStaffTask();
    co_await std::move(dashboard);
    if (!self)
        co_return;
    co_await std::move(staff);
}

QCoro::Task<void> BankAdminScreenState::loadChoicesIfNeeded()
{
    // Only root chooses among the partner banks (a root route); a bank's
    // own administrator reads his own desk and asks root's list nothing.
    if (bankId_ || choicesLoading_ || !service_ || !isRoot())
        co_return;
    QPointer<BankAdminScreenState> self(this);
    choicesLoading_ = true;
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> reading = service_->rootListPartnerBanks();
        const OrderedJson answer = co_await std::move(reading);
        if (self) {
            choices_ = BankRules::objects(answer.value(u"banks"));
            // Tested again after the wait, since a route or a choice may have set the bank
            // meanwhile and must not be overwritten by the first of the list.
            if (!bankId_ && !choices_.isEmpty())
                bankId_ = choices_.first().value(u"bank_id").scalarText();
        }
    } catch (...) {
        // An unread list leaves no bank chosen: the reads go out without one.
    }
    if (!self)
        co_return;
    choicesLoading_ = false;
    rebuild();
}

void BankAdminScreenState::loadStaff()
{
    QCoro::Task<void> running = loadStaffTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankAdminScreenState::loadStaffTask()
{
    if (!service_)
        co_return;
    QPointer<BankAdminScreenState> self(this);
    // Numbers the reads so that only the latest one counts. If bank A's read is number 1 and the
    // user moves to bank B, B's read makes the counter 2; when A's answer arrives late, 1 differs
    // from 2 and it is dropped instead of replacing B's staff.
    const qint64 mine = ++staffGeneration_;
    staffLoading_ = true;
    staffError_.clear();
    Q_EMIT changed();
    std::optional<QString> failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> reading = service_->getBankStaff(bankId_);
        answer = co_await std::move(reading);
    } catch (...) {
        failure = BankRules::failureMessage(std::current_exception());
    }
    // An overtaken read leaves without clearing staffLoading_, because the newer read still owns
    // it.
    if (!self || mine != staffGeneration_)
        co_return;
    // A failure sets only the error text; the last good staffAnswer_ stays, and so do its rows.
    if (failure)
        staffError_ = *failure;
    else
        staffAnswer_ = answer;
    staffLoading_ = false;
    rebuild();
}

void BankAdminScreenState::chooseBank(const QString &bankId)
{
    if (bankId.isEmpty() || (bankId_ && *bankId_ == bankId))
        return;
    bankId_ = bankId;
    // Dropped and rebuilt before the new read, so the old bank's people and its can_manage do not
    // stand under the new bank during the wait.
    staffAnswer_.reset();
    rebuild();
    load();
}

// ---- the add-staff dialog ------------------------------------------------

QVariantList BankAdminScreenState::roleOptions()
{
    return BankRules::choices({{"teller", "Guichetier"}, {"supervisor", "Superviseur"}, {"manager", "Gérant"}});
}

QVariantList BankAdminScreenState::deskOptions()
{
    return BankRules::choices({{"both", "Externe et interne"}, {"zorvane_external", "Zorvane externe"}, {"bank_internal", "Banque interne"}});
}

QVariantList BankAdminScreenState::branchOptions() const
{
    QVariantList out;
    if (!dialog_)
        return out;
    for (const OrderedJson &branch : dialog_->branches)
        out.append(QVariantMap{{QStringLiteral("value"), branch.value(u"branch_id").scalarText()},
                               {QStringLiteral("label"), text(branch.value(u"branch_name"), QStringLiteral("Guichet"))}});
    return out;
}

ZorvaneQrIdentity BankAdminScreenState::scannedIdentity() const
{
    return dialog_ && dialog_->payload ? dialog_->payload->identityOrEmpty() : ZorvaneQrIdentity();
}

void BankAdminScreenState::setDialogBranch(const QString &id)
{
    // Only an offered value is taken, and none while saving, so the body being sent and the dialog
    // on view stay the same.
    if (!dialog_ || dialog_->saving || !BankRules::offers(branchOptions(), id))
        return;
    dialog_->branchId = id;
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::setDialogRole(const QString &role)
{
    if (!dialog_ || dialog_->saving || !BankRules::offers(roleOptions(), role))
        return;
    dialog_->role = role;
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::setDialogDesk(const QString &desk)
{
    if (!dialog_ || dialog_->saving || !BankRules::offers(deskOptions(), desk))
        return;
    dialog_->desk = desk;
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::openAddStaff()
{
    const std::optional<Actor> actor = currentActor();
    // staffLoading_ blocks the opening because the branch list is copied from staffAnswer_, which
    // a running read may be about to replace.
    if (!canManage() || staffLoading_ || !actor || dialog_)
        return;
    Dialog dialog;
    dialog.proposal = isRoot();
    // Copied at opening: a later chooseBank() changes bankId_ but not the bank this dialog sends
    // to.
    dialog.bankId = bankId_;
    dialog.branches = staffAnswer_ ? BankRules::objects(staffAnswer_->value(u"branches")) : QList<OrderedJson>();
    if (!dialog.branches.isEmpty()) {
        const QString first = dialog.branches.first().value(u"branch_id").scalarText();
        if (!first.isEmpty())
            dialog.branchId = first;
    }
    dialog.actor = *actor;
    dialog.serial = ++dialogSerial_;
    dialog_ = dialog;
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::closeAddStaff()
{
    // Closing is refused during a send, so the answer still finds the dialog that has to show it.
    if (!dialog_ || dialog_->saving)
        return;
    dialog_.reset();
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::acceptScan(const ZorvaneQrPayload &payload)
{
    if (!dialog_ || dialog_->saving)
        return;
    // A scan has to be a transfer target with a non-blank value. A refused one sets the error
    // only, so a payload accepted earlier remains.
    if (payload.isTransferTarget() && !payload.value().trimmed().isEmpty()) {
        dialog_->payload = payload;
        dialog_->error.clear();
    } else {
        dialog_->error = QStringLiteral("Scannez le QR personnel ZORVANE du guichetier.");
    }
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::submitAddStaff()
{
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankAdminScreenState::submitTask()
{
    if (!dialog_ || dialog_->saving || !service_)
        co_return;
    if (!dialog_->payload) {
        dialog_->error = QStringLiteral("Scannez le QR ZORVANE du futur guichetier.");
        Q_EMIT dialogChanged();
        co_return;
    }
    if (!actorHolds(dialog_->actor)) {
        dialog_->error = sessionChangedText;
        Q_EMIT dialogChanged();
        co_return;
    }
    QPointer<BankAdminScreenState> self(this);
    // Copied out because dialog_ may have changed by the time the answer arrives; the serial tells
    // this dialog from a later one.
    const qint64 serial = dialog_->serial;
    const Actor actor = dialog_->actor;
    // From here to the answer the setters, the scan, closing and a second submit all turn away.
    dialog_->saving = true;
    dialog_->error.clear();
    Q_EMIT dialogChanged();
    OrderedJson body = OrderedJson::object();
    // An unset or empty bank id is left out of the body rather than sent empty.
    if (dialog_->bankId && !dialog_->bankId->isEmpty())
        body.set(QStringLiteral("bank_id"), OrderedJson(*dialog_->bankId));
    body.set(QStringLiteral("user_id"), OrderedJson(dialog_->payload->value()));
    body.set(QStringLiteral("qr_payload"), OrderedJson(dialog_->payload->raw()));
    if (dialog_->branchId)
        body.set(QStringLiteral("branch_id"), OrderedJson(*dialog_->branchId));
    body.set(QStringLiteral("role"), OrderedJson(dialog_->role));
    body.set(QStringLiteral("desk_type"), OrderedJson(dialog_->desk));
    // What the write did is the door's reading of its answer: a change held
    // for a second root is never told as done.
    QCoro::Task<OrderedJson> sending = service_->createBankStaff(body, std::optional<QString>(actor.userId));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending), body);
    const WriteOutcome outcome = co_await std::move(reading);
    if (!self || !dialog_ || dialog_->serial != serial)
        co_return;
    const bool recorded = outcome.isApplied() || outcome.isHeld();
    if (recorded && actorHolds(actor)) {
        dialog_.reset();
        Q_EMIT dialogChanged();
        showChangeResult(outcome, QStringLiteral("Affectation enregistrée."));
        QCoro::Task<void> loading = loadStaffTask();
        co_await std::move(loading);
        co_return;
    }
    dialog_->saving = false;
    dialog_->error = recorded ? sessionChangedText : PageToldOutcome::told(outcome, QString(), saveFailedText).text;
    Q_EMIT dialogChanged();
}

void BankAdminScreenState::showChangeResult(const WriteOutcome &outcome, const QString &fallback)
{
    // A held change gets the pending tone, never success, with the second-approval text only when
    // the answer carries requires_second_approval as the boolean true. An applied one shows the
    // service's message, or the fallback when that is empty.
    if (outcome.isHeld()) {
        const OrderedJson second = outcome.answer().value(u"requires_second_approval");
        if (second.isBool() && second.toBool())
            Q_EMIT notice(secondApprovalText, true, OperationFeedbackTone::Pending);
        else
            Q_EMIT notice(PageToldOutcome::told(outcome, fallback).text, false, OperationFeedbackTone::Pending);
        return;
    }
    const QString message = outcome.answer().value(u"message").scalarText();
    Q_EMIT notice(message.isEmpty() ? fallback : message, false, OperationFeedbackTone::Success);
}

// ---- withdrawing an assignment ---------------------------------------------

void BankAdminScreenState::requestRemove(int index)
{
    if (index < 0 || index >= staffRows_.size())
        return;
    const QVariantMap row = staffRows_.at(index).toMap();
    const std::optional<Actor> actor = currentActor();
    if (!row.value(QStringLiteral("canBan")).toBool() || !actor)
        return;
    // Keeps the id and the actor until the confirmation; a new request replaces the earlier one,
    // so only the last row asked about can be confirmed.
    removal_ = std::pair{row.value(QStringLiteral("staffId")).toString(), *actor};
    Q_EMIT removeRequested(row.value(QStringLiteral("staffId")).toString(),
                           row.value(QStringLiteral("name")).toString() + QStringLiteral(" ne pourra plus acceder a ce guichet."));
}

void BankAdminScreenState::confirmRemove(const QString &staffId)
{
    QCoro::Task<void> running = removeTask(staffId);
    Q_UNUSED(running);
}

// The id is taken by value so that it lives in the coroutine's frame for the whole send; a
// reference to the caller's string could end at the first suspension.
QCoro::Task<void> BankAdminScreenState::removeTask(QString staffId)
{
    if (!removal_ || removal_->first != staffId || !service_)
        co_return;
    const std::optional<Actor> actor = removal_->second;
    // Spent before the send: a second confirmation of the same request finds nothing and sends
    // nothing.
    removal_.reset();
    // The session or the right may have changed while the question was open, so both are tested
    // again before anything is sent.
    if (!actorHolds(*actor) || !canManage()) {
        staffError_ = sessionChangedText;
        Q_EMIT changed();
        co_return;
    }
    QPointer<BankAdminScreenState> self(this);
    QCoro::Task<OrderedJson> sending = service_->removeBankStaff(staffId, std::optional<QString>(actor->userId));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending));
    const WriteOutcome outcome = co_await std::move(reading);
    // If another actor holds the session by now, the outcome of the first one's removal is not
    // shown to them.
    if (!self || !actorHolds(*actor))
        co_return;
    if (!outcome.isApplied() && !outcome.isHeld()) {
        staffError_ = outcome.text();
        Q_EMIT changed();
        co_return;
    }
    showChangeResult(outcome, QStringLiteral("Affectation désactivée."));
    // Read again so the rows, and the canBan in them, follow the change.
    QCoro::Task<void> loading = loadStaffTask();
    co_await std::move(loading);
}
