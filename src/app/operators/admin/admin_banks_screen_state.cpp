/*
 * Drives three lists, banks, branches and staff, one per tab, with their cards, their bank filters
 * and a shared creation dialog. The banks sit in the inherited list and the other two in
 * controllers created here, and all three load through loadFiltered. A creation is checked and
 * built by its submit method, sent by sendDialog, and settled by settleDialog, which closes the
 * dialog or leaves it open with an error; the submit method then reloads the list concerned.
 * dialog_ is -1 when closed and otherwise the number of the tab it was opened from. Deactivating
 * staff skips the dialog and goes through the confirmation prompt.
 */
#include "admin_banks_screen_state.h"

#include "foundation/shell/display_labels.h"

#include "admin_labels.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"

#include <QVariantMap>

using AdminLabels::textOf;

namespace {

// The value and text pair shared by the filter, bank, branch and role choices built below.
QVariantMap choice(const QString &value, const QString &text)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
}

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// A count as received, 0 when absent.
QString countText(const OrderedJson &row, const char *key)
{
    return orDefault(textOf(row, key), QStringLiteral("0"));
}

// An empty bankId means no restriction; otherwise rows of other banks are left out. The keys are
// parameters so that banks and branches share the same loop.
QVariantList rowChoices(const QList<OrderedJson> &rows, const char *idKey, const char *labelKey,
                        const QString &bankId = QString())
{
    QVariantList list;
    for (const OrderedJson &row : rows) {
        if (!bankId.isEmpty() && textOf(row, "bank_id") != bankId)
            continue;
        list.append(choice(textOf(row, idKey), textOf(row, labelKey)));
    }
    return list;
}

} // namespace

// Used when QML creates the object, with the application's shared holders.
AdminBanksScreenState::AdminBanksScreenState(QObject *parent)
    : AdminBanksScreenState(appAdmin(), appAuth(), parent)
{
}

AdminBanksScreenState::AdminBanksScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : AdminListScreen(admin, auth, parent)
    , branches_(new AdminPageController(this))
    , staff_(new AdminPageController(this))
{
    // Both extra controllers forward their changes to this object's own signal, which is what
    // makes branchCards and staffCards be read again when a page arrives.
    for (AdminPageController *controller : {branches_, staff_}) {
        connect(controller, &AdminPageController::changed, this, &AdminListScreen::changed);
        if (admin_) {
            QPointer<AdminProvider> holder = admin_;
            // The guarded pointer lets the callback outlive the provider: it then returns an
            // invalid QVariant instead of a session number.
            controller->bindSession(admin_, [holder] { return holder ? QVariant(holder->sessionGeneration()) : QVariant(); });
        }
    }
}

// Runs while both controllers still exist: as children they are deleted later, by the QObject
// destructor.
AdminBanksScreenState::~AdminBanksScreenState()
{
    branches_->dispose();
    staff_->dispose();
}

// A missing role reads as teller, which is also the role the staff form starts with. An unknown
// word is shown in capitals as received, so "trainee" would read "TRAINEE".
QString AdminBanksScreenState::roleLabel(const QString &role)
{
    if (role.isEmpty() || role == u"teller")
        return QStringLiteral("CAISSIER");
    if (role == u"supervisor")
        return QStringLiteral("SUPERVISEUR");
    if (role == u"manager")
        return QStringLiteral("MANAGER");
    if (role == u"auditor")
        return QStringLiteral("AUDITEUR");
    return role.toUpper();
}

// Tab 0 is the inherited list of banks. refreshShown relies on this mapping, and refreshCurrent
// repeats it with the load methods, so the two must change together.
AdminPageController *AdminBanksScreenState::currentList() const
{
    if (tab_ == 1)
        return branches_;
    if (tab_ == 2)
        return staff_;
    return list();
}

void AdminBanksScreenState::selectTab(int tab)
{
    // Keeps tab_ between 0 and 2, which matters beyond the tabs because openAddDialog copies it
    // into dialog_. Choosing the tab already shown emits nothing, and changing tab loads nothing.
    if (tab < 0 || tab > 2 || tab == tab_)
        return;
    tab_ = tab;
    Q_EMIT changed();
}

QString AdminBanksScreenState::addLabel() const
{
    if (tab_ == 1)
        return QStringLiteral("Ajouter une agence");
    if (tab_ == 2)
        return QStringLiteral("Ajouter du personnel");
    return QStringLiteral("Ajouter une banque");
}

QVariantList AdminBanksScreenState::bankCards() const
{
    QVariantList cards;
    int i = 0;
    for (const OrderedJson &row : list()->items()) {
        const bool active = AdminLabels::activeFlag(row.find(u"is_active"));
        // A bank on trial or waiting for its partnership says so, in the
        // words root's partner banks use; otherwise active or not.
        const QString partnership = textOf(row, "subscription_status").trimmed();
        // Inactive wins over the partnership: a bank that is switched off reads "Inactive" even if
        // its partnership is still on trial.
        const QString label = !active                                              ? QStringLiteral("Inactive")
            : !partnership.isEmpty() && partnership != u"active" ? DisplayLabels::status(partnership)
                                                                 : QStringLiteral("Active");
        // The key is the position in the list, so after a reload "admin-bank-0" may name another
        // bank.
        cards.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("admin-bank-") + QString::number(i++)},
            {QStringLiteral("title"), orDefault(textOf(row, "bank_name"), QStringLiteral("Banque"))},
            {QStringLiteral("subtitle"), countText(row, "branch_count") + QStringLiteral(" agences · ")
                                             + countText(row, "staff_count") + QStringLiteral(" employés")},
            {QStringLiteral("active"), active},
            {QStringLiteral("activeLabel"), label}});
    }
    return cards;
}

QVariantList AdminBanksScreenState::branchCards() const
{
    QVariantList cards;
    int i = 0;
    for (const OrderedJson &row : branches_->items())
        cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("admin-branch-") + QString::number(i++)},
                                 {QStringLiteral("title"), orDefault(textOf(row, "branch_name"), QStringLiteral("Agence"))},
                                 {QStringLiteral("subtitle"), textOf(row, "city") + QStringLiteral(" · ") + textOf(row, "bank_name")}});
    return cards;
}

QVariantList AdminBanksScreenState::staffCards() const
{
    QVariantList cards;
    int i = 0;
    for (const OrderedJson &row : staff_->items()) {
        // Trimmed part by part, then as a whole, so a missing first or last name leaves no stray
        // space. With both missing the result is empty and the email takes over, then
        // "Utilisateur".
        QString title = (textOf(row, "first_name").trimmed() + u' ' + textOf(row, "last_name").trimmed()).trimmed();
        if (title.isEmpty())
            title = orDefault(textOf(row, "email"), QStringLiteral("Utilisateur"));
        // The index is what deactivateStaff expects back: the position of this row in
        // staff_->items().
        cards.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("key"), QStringLiteral("admin-staff-") + QString::number(i)},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), textOf(row, "bank_name") + QStringLiteral(" · ")
                                             + orDefault(textOf(row, "branch_name"), QStringLiteral("Non assigné"))},
            {QStringLiteral("roleLabel"), roleLabel(textOf(row, "role"))}});
        ++i;
    }
    return cards;
}

QVariantList AdminBanksScreenState::filterChoices(const QString &filter) const
{
    QVariantList list{choice(QString(), QStringLiteral("Toutes"))};
    // Looks for the chosen bank among the rows loaded. An empty filter needs no search, since the
    // "Toutes" entry stands for it.
    bool held = filter.isEmpty();
    for (const OrderedJson &row : this->list()->items())
        held = held || textOf(row, "bank_id") == filter;
    // The chosen bank may not be among the rows loaded. With "b7" chosen and b1 and b2 loaded, the
    // entries are "Toutes", "Banque sélectionnée", b1 and b2, so the selection still has a line to
    // show.
    if (!held)
        list.append(choice(filter, QStringLiteral("Banque sélectionnée")));
    list.append(rowChoices(this->list()->items(), "bank_id", "bank_name"));
    return list;
}

QVariantList AdminBanksScreenState::bankChoices() const
{
    return rowChoices(list()->items(), "bank_id", "bank_name");
}

// Drawn from the rows held by the branches list. Before a bank is chosen, staffBank_ is empty and
// none of them is left out.
QVariantList AdminBanksScreenState::staffBranchChoices() const
{
    return rowChoices(branches_->items(), "branch_id", "branch_name", staffBank_);
}

// The same three words as chooseStaffRole accepts; a role added here alone could not be chosen.
// Auditor has a label for existing staff but is not offered.
QVariantList AdminBanksScreenState::staffRoles() const
{
    return {choice(QStringLiteral("teller"), QStringLiteral("Caissier")),
            choice(QStringLiteral("supervisor"), QStringLiteral("Superviseur")),
            choice(QStringLiteral("manager"), QStringLiteral("Manager"))};
}

// ---- loading -------------------------------------------------------------------

QCoro::Task<void> AdminBanksScreenState::loadFiltered(AdminPageController *controller, QString resource, QString bankId)
{
    // Without an admin holder nothing is requested and the list keeps what it has.
    if (!admin_)
        co_return;
    QPointer<AdminProvider> holder = admin_;
    // Resource and bank are copied into the loader, so later pages keep the filter of the first
    // even if another has been chosen since. An empty bank id leaves the filter unset.
    AdminPageController::Loader loader = [holder, resource, bankId](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        AdminPageFilters filters;
        if (!bankId.isEmpty())
            filters.bankId = bankId;
        return holder->readPage(resource, limit, offset, filters);
    };
    // Banks have no filter, so their own name serves as a fixed key. For the two other lists the
    // key is the bank id, empty when no bank is chosen.
    const QString queryKey = resource == u"banks" ? resource : bankId;
    co_await controller->reload(resource, std::move(loader), queryKey);
}

QCoro::Task<void> AdminBanksScreenState::loadBanks()
{
    co_await loadFiltered(list(), QStringLiteral("banks"), QString());
}

QCoro::Task<void> AdminBanksScreenState::loadBranches()
{
    co_await loadFiltered(branches_, QStringLiteral("branches"), branchFilter_);
}

QCoro::Task<void> AdminBanksScreenState::loadStaff()
{
    co_await loadFiltered(staff_, QStringLiteral("staff"), staffFilter_);
}

// Starts the three loads without waiting for one before the next. The banks are needed whatever
// the tab, since the filters and the bank choices of the forms are built from them.
void AdminBanksScreenState::load()
{
    loadBanks();
    loadBranches();
    loadStaff();
}

void AdminBanksScreenState::refreshCurrent()
{
    if (tab_ == 1)
        loadBranches();
    else if (tab_ == 2)
        loadStaff();
    else
        loadBanks();
}

// Hands back the controller's own task, so the caller can wait for the refresh. The list is chosen
// at the call; a later change of tab does not redirect it.
QCoro::Task<void> AdminBanksScreenState::refreshShown()
{
    return currentList()->refreshSilently();
}

// The id is taken as given, and an empty one removes the filter. The signal goes out before the
// load, so the choice shows without waiting for the page.
void AdminBanksScreenState::chooseBranchFilter(const QString &bankId)
{
    branchFilter_ = bankId;
    Q_EMIT changed();
    loadBranches();
}

void AdminBanksScreenState::chooseStaffFilter(const QString &bankId)
{
    staffFilter_ = bankId;
    Q_EMIT changed();
    loadStaff();
}

// ---- creation ----------------------------------------------------------------------

void AdminBanksScreenState::resetStaffForm()
{
    // Called on opening and on closing, so a person scanned for one assignment cannot carry over
    // into the next.
    staffPayload_ = ZorvaneQrPayload();
    staffBank_.clear();
    staffBranch_.clear();
    staffRole_ = QStringLiteral("teller");
}

void AdminBanksScreenState::openAddDialog()
{
    // While a creation is being sent, opening would wipe the form and the error it still needs.
    if (dialogBusy_)
        return;
    // Fixes the kind of form for as long as it is open: 0 a bank, 1 a branch, 2 staff. The submit
    // methods compare against these numbers.
    dialog_ = tab_;
    dialogError_.clear();
    resetStaffForm();
    Q_EMIT changed();
}

void AdminBanksScreenState::closeDialog()
{
    // Returns early when already closed, so settleDialog can call it without a needless signal.
    if (dialog_ < 0)
        return;
    dialog_ = -1;
    dialogBusy_ = false;
    dialogError_.clear();
    resetStaffForm();
    Q_EMIT changed();
}

void AdminBanksScreenState::settleDialog(const WriteOutcome &outcome, const AdminViewerKey &key)
{
    dialogBusy_ = false;
    // Applied and held both end the form's work. A changed viewer closes it too, so the next one
    // does not find the previous entries or scan.
    if (!stillCurrent(key) || outcome.isApplied() || outcome.isHeld()) {
        closeDialog();
        return;
    }
    // Refused, the service's text; not confirmed, a result to check (sent
    // again from here, it goes under the same key).
    dialogError_ = AdminProvider::outcomeText(outcome, QString());
    Q_EMIT changed();
}

// The callers must have checked admin_, which is dereferenced here without a test. The function is
// taken by value, so it lives in the coroutine for the whole wait.
QCoro::Task<WriteOutcome> AdminBanksScreenState::sendDialog(std::function<QCoro::Task<WriteOutcome>(AdminProvider &)> call)
{
    const AdminViewerKey key = captureKeys();
    QPointer<AdminBanksScreenState> self(this);
    QPointer<AdminProvider> holder = admin_;
    // Set before the request starts: the submit methods test this flag, so a second tap sends
    // nothing while the first is under way.
    dialogBusy_ = true;
    dialogError_.clear();
    Q_EMIT changed();
    QCoro::Task<WriteOutcome> sending = call(*holder);
    WriteOutcome outcome = co_await std::move(sending);
    // With the screen gone, a refusal is returned because the submit methods touch no member after
    // one: no message and no reload.
    if (!self)
        co_return WriteOutcome::refused(AdminProvider::sessionEndedText);
    settleDialog(outcome, key);
    // settleDialog has already closed the form for a changed viewer. Reporting a refusal keeps the
    // caller from showing the result or reloading for someone else.
    if (!stillCurrent(key))
        co_return WriteOutcome::refused(AdminProvider::sessionEndedText);
    co_return outcome;
}

void AdminBanksScreenState::createBank(const QString &name, const QString &legalName, const QString &phone,
                                       const QString &email)
{
    submitBank(name, legalName, phone, email);
}

QCoro::Task<void> AdminBanksScreenState::submitBank(QString name, QString legalName, QString phone, QString email)
{
    // The name alone is required, and spaces do not count as one. The other fields are sent even
    // when empty.
    if (dialog_ != 0 || dialogBusy_ || !admin_ || name.trimmed().isEmpty())
        co_return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("bank_name"), OrderedJson(name.trimmed()));
    body.set(QStringLiteral("legal_name"), OrderedJson(legalName.trimmed()));
    body.set(QStringLiteral("contact_phone"), OrderedJson(phone.trimmed()));
    body.set(QStringLiteral("contact_email"), OrderedJson(email.trimmed()));
    // The body is copied into the function, so it stays valid however long the sending takes.
    std::function<QCoro::Task<WriteOutcome>(AdminProvider &)> call = [body](AdminProvider &holder) {
        return holder.createBank(body);
    };
    QCoro::Task<WriteOutcome> sending = sendDialog(std::move(call));
    const WriteOutcome outcome = co_await std::move(sending);
    // A held request has closed the form, so its text goes to a snack. A refusal needs none: the
    // form is still open and shows it.
    if (outcome.isHeld())
        showSnack(outcome.text());
    // An unconfirmed result may have been applied, so the list is read again in that case too.
    if (!outcome.isRefused())
        loadBanks();
}

void AdminBanksScreenState::createBranch(const QString &bankId, const QString &name, const QString &city,
                                         const QString &province, const QString &address)
{
    submitBranch(bankId, name, city, province, address);
}

QCoro::Task<void> AdminBanksScreenState::submitBranch(QString bankId, QString name, QString city, QString province,
                                                      QString address)
{
    // Bank, name and city are required; province and address may be empty. The test on dialog_
    // keeps a late call from sending a branch once another form has taken its place.
    if (dialog_ != 1 || dialogBusy_ || !admin_ || bankId.isEmpty() || name.trimmed().isEmpty() || city.trimmed().isEmpty())
        co_return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("bank_id"), OrderedJson(bankId));
    body.set(QStringLiteral("branch_name"), OrderedJson(name.trimmed()));
    body.set(QStringLiteral("city"), OrderedJson(city.trimmed()));
    body.set(QStringLiteral("province"), OrderedJson(province.trimmed()));
    body.set(QStringLiteral("address_line"), OrderedJson(address.trimmed()));
    std::function<QCoro::Task<WriteOutcome>(AdminProvider &)> call = [body](AdminProvider &holder) {
        return holder.createBranch(body);
    };
    QCoro::Task<WriteOutcome> sending = sendDialog(std::move(call));
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isHeld())
        showSnack(outcome.text());
    if (!outcome.isRefused())
        loadBranches();
}

void AdminBanksScreenState::acceptStaffScan(const ZorvaneQrPayload &payload)
{
    if (dialog_ != 2)
        return;
    // The code must be valid and also designate a transfer target. A refused scan sets the error
    // but leaves a person accepted earlier in place.
    if (payload.isValid() && payload.isTransferTarget()) {
        staffPayload_ = payload;
        dialogError_.clear();
    } else {
        dialogError_ = scanRefusedText;
    }
    Q_EMIT changed();
}

void AdminBanksScreenState::chooseStaffBank(const QString &bankId)
{
    staffBank_ = bankId;
    // The branch belonged to the previous bank; kept, it would be sent with a bank it is not part
    // of.
    staffBranch_.clear();
    Q_EMIT changed();
}

void AdminBanksScreenState::chooseStaffBranch(const QString &branchId)
{
    staffBranch_ = branchId;
    Q_EMIT changed();
}

void AdminBanksScreenState::chooseStaffRole(const QString &role)
{
    if (role != u"teller" && role != u"supervisor" && role != u"manager")
        return;
    staffRole_ = role;
    Q_EMIT changed();
}

void AdminBanksScreenState::assignStaff()
{
    submitStaff();
}

QCoro::Task<void> AdminBanksScreenState::submitStaff()
{
    if (dialog_ != 2 || dialogBusy_ || !admin_)
        co_return;
    // Unlike the bank and branch forms, which return silently, this one says what is missing,
    // because the person comes from a scan and not from a typed field.
    if (!staffPayload_.isValid() || staffBank_.isEmpty()) {
        dialogError_ = staffMissingText;
        Q_EMIT changed();
        co_return;
    }
    OrderedJson body = OrderedJson::object();
    // Both the id read from the code and its raw text are sent, so the two always describe the
    // same scan.
    body.set(QStringLiteral("user_id"), OrderedJson(staffPayload_.value()));
    body.set(QStringLiteral("qr_payload"), OrderedJson(staffPayload_.raw()));
    body.set(QStringLiteral("bank_id"), OrderedJson(staffBank_));
    // Without a branch the key is still sent, with a default OrderedJson value instead of an empty
    // string.
    OrderedJson branch;
    if (!staffBranch_.isEmpty())
        branch = OrderedJson(staffBranch_);
    body.set(QStringLiteral("branch_id"), branch);
    body.set(QStringLiteral("role"), OrderedJson(staffRole_));
    std::function<QCoro::Task<WriteOutcome>(AdminProvider &)> call = [body](AdminProvider &holder) {
        return holder.createStaff(body);
    };
    QCoro::Task<WriteOutcome> sending = sendDialog(std::move(call));
    const WriteOutcome outcome = co_await std::move(sending);
    // The dialog is still open with the refusal's text, or the viewer has changed; either way
    // there is nothing to announce or reload.
    if (outcome.isRefused())
        co_return;
    if (outcome.isApplied()) {
        // The provider's own message comes first, with a fixed text when it has none. An
        // unconfirmed result shows no snack, since the form carries its text, but the list is
        // still reloaded.
        QString message;
        if (admin_)
            message = admin_->staffActionMessageText();
        showSnack(message.isEmpty() ? QStringLiteral("Affectation enregistrée.") : message);
    } else if (outcome.isHeld()) {
        showSnack(outcome.text());
    }
    loadStaff();
}

// ---- deactivation ----------------------------------------------------------------

void AdminBanksScreenState::deactivateStaff(int index)
{
    deactivate(index);
}

QCoro::Task<void> AdminBanksScreenState::deactivate(int index)
{
    // The index comes from the view and may be stale after a reload that shortened the list.
    if (index < 0 || index >= staff_->count() || !admin_)
        co_return;
    // The row is copied and its id read before the question, so the person removed is the one
    // named in it even if the list is reloaded while it is open.
    const OrderedJson row = staff_->items().at(index);
    const QString staffId = textOf(row, "staff_id");
    const AdminViewerKey key = captureKeys();
    QPointer<AdminBanksScreenState> self(this);
    try {
        AdminPrompt::Question question;
        question.title = QStringLiteral("Désactiver ce personnel ?");
        // staffCards() keeps the order of items(), so the same index gives the title shown on the
        // card.
        question.subject = staffCards().at(index).toMap().value(QStringLiteral("title")).toString();
        question.consequence = QStringLiteral("L'utilisateur ne pourra plus accéder au guichet bancaire.");
        question.confirmLabel = QStringLiteral("Désactiver");
        const std::optional<QString> answer = co_await confirmation()->ask(question);
        // No answer means no change. The self test comes first because stillCurrent is a member.
        if (!self || !answer || !stillCurrent(key))
            co_return;
        QPointer<AdminProvider> holder = admin_;
        QCoro::Task<WriteOutcome> removing = holder->removeStaff(staffId);
        const WriteOutcome outcome = co_await std::move(removing);
        if (!self || !holder || !stillCurrent(key))
            co_return;
        // Prepared before the outcome is examined, but shown only if it was not a refusal;
        // outcomeText receives it as the wording for success.
        QString applied = holder->staffActionMessageText();
        if (applied.isEmpty())
            applied = QStringLiteral("Personnel désactivé.");
        // A refusal leaves its text with the admin holder.
        if (outcome.isRefused())
            co_return;
        showSnack(AdminProvider::outcomeText(outcome, applied));
        loadStaff();
    } catch (const std::exception &) {
        // A refused deactivation leaves its message with the admin holder.
    }
}
