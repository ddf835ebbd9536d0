/*
 * Turns the wallet holder's desk into what QML shows for the owner's Cabines, and turns the user's
 * taps into calls on that desk. The record getters read the desk again at each call, and the
 * changed signal makes QML reread them. A change in the desk goes through holderChanged, which
 * aligns the selection, the tier and the form with the record shown and then schedules a quote. A
 * new wallet generation goes through holderReset, which reads the list again. The long actions are
 * coroutines that hold a QPointer to the screen and test it after a wait, because the screen may
 * be destroyed meanwhile.
 */
#include "cabine_onboarding_screen_state.h"

#include "cabine_list_rules.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"
#include "shell/exact_money.h"
#include "shell/wallet_app.h"
#include "structures/structure_registration.h"
#include "structures/structure_rules.h"
#include "wallet/wallet_desk.h"
#include "wallet/wallet_provider.h"

#include <QTimer>

using namespace StructureRules;
using CabineListRules::firstText;
using outcome_members::isTrue;

namespace {

// This id ties the record shown to the desk's selection, the held quote and the two synced
// markers. syncSelected and scheduleQuoteRefresh stop when it is empty.
QString idOf(const OrderedJson &record)
{
    return record.value(u"agency_id").scalarText();
}

// One object with is_due set is enough. A missing or non-array payable_fees counts as nothing due,
// and entries that are not objects are passed over: [3, {is_due: true}] gives true, [] gives
// false.
bool hasPayableDueFees(const OrderedJson &requirements)
{
    const OrderedJson *fees = requirements.find(u"payable_fees");
    if (!fees || !fees->isArray())
        return false;
    for (const OrderedJson &fee : fees->elements())
        if (fee.isObject() && isTrue(fee, u"is_due"))
            return true;
    return false;
}

// The task text is the key that setTask understands. An empty key with enabled false, as in the
// Root row, makes a row that reports a state without naming a panel to open.
QVariantMap taskRow(const QString &task, const QString &title, const QString &icon, bool done, const QString &status,
                    const QString &button, bool enabled = true)
{
    return {{QStringLiteral("task"), task},     {QStringLiteral("title"), title},   {QStringLiteral("icon"), icon},
            {QStringLiteral("done"), done},     {QStringLiteral("status"), status}, {QStringLiteral("button"), button},
            {QStringLiteral("enabled"), enabled}};
}

const QString depositExplanation = QStringLiteral(
    "Le devis d’activation calcule le capital initial et les frais. Après approbation Root, choisissez le compte Money "
    "source dans le bloc Activer le compte de la structure. Vous pouvez aussi effectuer un dépôt bancaire sur le numéro "
    "de cette structure.");

} // namespace

// With no running WalletApp the wallet is null. desk() is then null as well, the list is empty and
// doStart ends at once.
CabineOnboardingScreenState::CabineOnboardingScreenState(QObject *parent)
    : CabineOnboardingScreenState(WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                                      : nullptr,
                                  parent)
{
}

// The two signals have different jobs: the desk's leads to work on the records already held, the
// wallet's leads to a reload, and then only if the generation has moved.
CabineOnboardingScreenState::CabineOnboardingScreenState(WalletProvider *wallet, QObject *parent)
    : QObject(parent)
    , wallet_(wallet)
{
    if (WalletDesk *d = desk())
        connect(d, &WalletDesk::changed, this, &CabineOnboardingScreenState::holderChanged);
    // A reset of the holder (another account, a new session) drops the
    // answers in flight: the list is read again for the new one.
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, &CabineOnboardingScreenState::holderReset);
    // The route's parameters are set right after creation: start once they are.
    QPointer<CabineOnboardingScreenState> self(this);
    // A zero delay means the next pass of the event loop, so loading_ and started_ are both still
    // false when the constructor returns.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->doStart();
    });
}

CabineOnboardingScreenState::~CabineOnboardingScreenState() = default;

// Looked up at each call because wallet_ is a QPointer and turns null when the holder is
// destroyed. Test the result again after a co_await instead of keeping an earlier pointer.
WalletDesk *CabineOnboardingScreenState::desk() const
{
    return wallet_ ? wallet_->desk() : nullptr;
}

// The raw word is kept in requestedView_ while view_ falls back to the list: "foo" gives
// requestedView "foo" and currentView "list". Setting the same word twice does nothing, so it does
// not bring back a view the user has left since.
void CabineOnboardingScreenState::setRequestedView(const QString &value)
{
    if (value == requestedView_)
        return;
    requestedView_ = value;
    view_ = value == u"create" || value == u"details" ? value : QStringLiteral("list");
    Q_EMIT changed();
}

// Stores the id and selects nothing. doStart reads it once, after the list has come, so a value
// set later has no effect on the selection.
void CabineOnboardingScreenState::setRequestedId(const QString &value)
{
    if (value == requestedId_)
        return;
    requestedId_ = value;
    Q_EMIT changed();
}

// Empty text means USD, so setting it while USD is held emits nothing.
void CabineOnboardingScreenState::setDepositCurrency(const QString &value)
{
    const QString next = value.isEmpty() ? QStringLiteral("USD") : value;
    if (next == depositCurrency_)
        return;
    depositCurrency_ = next;
    Q_EMIT changed();
}

QString CabineOnboardingScreenState::title() const
{
    if (view_ == u"create")
        return QStringLiteral("Nouvelle Cabine");
    if (view_ == u"details")
        return QStringLiteral("Finaliser cabine");
    return QStringLiteral("Mes Cabines");
}

// This is the desk's own flag. It differs from loading_, which covers doStart and doReload;
// doCreate and doComplete refuse to run while it is true.
bool CabineOnboardingScreenState::busy() const
{
    return desk() && desk()->isLoadingAgency();
}

// ---- the records

QList<OrderedJson> CabineOnboardingScreenState::visibleCabines() const
{
    // The tiles and the selection both start from this filtered copy, so a record that isCabine
    // rejects can be neither listed nor shown as selected.
    QList<OrderedJson> out;
    if (!desk())
        return out;
    for (const OrderedJson &record : desk()->myCabines())
        if (CabineListRules::isCabine(record))
            out.append(record);
    return out;
}

std::optional<OrderedJson> CabineOnboardingScreenState::selectedCabine() const
{
    // The result may be a record other than the one the desk has selected, which syncSelected then
    // puts right. Compare the ids before relying on the two being the same.
    return selectedStructure(visibleCabines(), desk() ? desk()->selectedCabineIdText() : QString());
}

std::optional<OrderedJson> CabineOnboardingScreenState::effectiveRequirements() const
{
    // Requirements come from the held quote when it belongs to this id and to the current tier,
    // otherwise from the record itself. For example, a quote held for gold is passed over once
    // tierCode_ is platinum, and the record's own requirements are shown until the new quote
    // arrives. A matching quote without requirements also falls back to the record.
    const std::optional<OrderedJson> selected = selectedCabine();
    if (!selected)
        return std::nullopt;
    if (quote_.answer && quote_.heldFor(idOf(*selected), tierCode_)) {
        if (auto requirements = requirementsOf(*quote_.answer))
            return requirements;
    }
    return requirementsOf(*selected);
}

// ---- list view

QVariantList CabineOnboardingScreenState::tiles() const
{
    QVariantList out;
    for (const OrderedJson &record : visibleCabines()) {
        const OrderedJson *status = record.find(u"status");
        // A missing or null status counts as pending_deposit. An empty text is not replaced and
        // goes to statusLabel as it is.
        const QString word = status && !status->isNull() ? status->scalarText() : QStringLiteral("pending_deposit");
        const QString tier = record.value(u"agency_tier_code").scalarText();
        const QString number = record.value(u"zorvane_account_number").scalarText();
        QString name = record.value(u"agency_name").scalarText();
        if (name.isEmpty())
            name = QStringLiteral("Cabine");
        out.append(QVariantMap{{QStringLiteral("agencyId"), idOf(record)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("status"), statusLabel(word).toUpper()},
                               {QStringLiteral("tier"), tier.isEmpty() ? QStringLiteral("TIER À CHOISIR") : tier.toUpper()},
                               {QStringLiteral("accountNumber"), number.isEmpty() ? QString() : ZorvaneAccountNumber::format(number)},
                               {QStringLiteral("canOperate"), canOperate(record)}});
    }
    return out;
}

QStringList CabineOnboardingScreenState::helpMissing() const
{
    // mid(0, 5) keeps the first five conditions and copes with shorter lists: two missing
    // conditions give two entries.
    return missingOf(effectiveRequirements()).mid(0, 5);
}

// ---- details view

QVariantMap CabineOnboardingScreenState::selectedCabineValue() const
{
    return structureValue(selectedCabine());
}

// No selection also gives false, which is why detailsTitle tests hasSelected first to tell
// "nothing selected" from "not yet able to operate".
bool CabineOnboardingScreenState::selectedCanOperate() const
{
    const std::optional<OrderedJson> selected = selectedCabine();
    return selected && canOperate(*selected);
}

QString CabineOnboardingScreenState::detailsTitle() const
{
    if (!hasSelected())
        return QStringLiteral("Aucune cabine selectionnee");
    return selectedCanOperate() ? QStringLiteral("Gerer cabine") : QStringLiteral("Finaliser cabine");
}

QStringList CabineOnboardingScreenState::summaryPills() const
{
    return structureSummaryPills(selectedCabine());
}

// The rows are computed from one copy of the requirements, so they agree with each other within a
// read. Without requirements the list is empty instead of showing five unfinished rows.
QVariantList CabineOnboardingScreenState::tasks() const
{
    const std::optional<OrderedJson> requirements = effectiveRequirements();
    if (!requirements)
        return {};
    const OrderedJson &r = *requirements;
    const bool form = isTrue(r, u"activation_form_completed");
    const bool tier = isTrue(r, u"agency_tier_ok");
    // A due fee outweighs a paid tier fee: with agency_tier_fee_paid true and one fee still due,
    // the fees row is not done and its button reads "Payer". The row's status and button texts
    // depend on this value alone.
    const bool due = hasPayableDueFees(r);
    const bool capital = isTrue(r, u"capital_paid");
    const bool root = isTrue(r, u"root_approved");
    return {taskRow(QStringLiteral("form"), QStringLiteral("Formulaire complementaire"), QStringLiteral("assignment"), form,
                    form ? QStringLiteral("Valide") : QStringLiteral("A completer"),
                    form ? QStringLiteral("Corriger") : QStringLiteral("Ouvrir")),
            taskRow(QStringLiteral("tier"), QStringLiteral("Niveau de la cabine"), QStringLiteral("workspace_premium"), tier,
                    tier ? QStringLiteral("Choisi") : QStringLiteral("A verifier"), QStringLiteral("Ouvrir")),
            taskRow(QStringLiteral("fees"), QStringLiteral("Devis et activation"), QStringLiteral("request_quote"),
                    isTrue(r, u"agency_tier_fee_paid") && !due, due ? QStringLiteral("A payer") : QStringLiteral("Payes"),
                    due ? QStringLiteral("Payer") : QStringLiteral("Voir")),
            taskRow(QStringLiteral("capital"), QStringLiteral("Capital initial utilisable"), QStringLiteral("savings"), capital,
                    capital ? QStringLiteral("Couverte") : QStringLiteral("A deposer"),
                    capital ? QStringLiteral("Voir") : QStringLiteral("Ouvrir")),
            taskRow(QString(), QStringLiteral("Validation Root"), QStringLiteral("admin_panel_settings"), root,
                    root ? QStringLiteral("Validee") : QStringLiteral("En attente"), QStringLiteral("Root"), false)};
}

QVariantMap CabineOnboardingScreenState::capitalPanel() const
{
    return structureCapitalPanel(effectiveRequirements(), busy());
}

// ---- synchronisation with the holder

void CabineOnboardingScreenState::holderChanged()
{
    // The order matters. syncSelected may change tierCode_ and drop the quote, and
    // scheduleQuoteRefresh then compares the held quote with that tier. The other way round, the
    // check would be made against the tier of the previous record.
    syncSelected();
    scheduleQuoteRefresh();
    Q_EMIT changed();
}

// The wallet's changed signal alone does not prove a new session, so the generation decides: with
// listGeneration_ at 4, a generation of 4 is ignored and 5 reloads. Before the first load has
// ended, the loop in doStart deals with a new generation itself.
void CabineOnboardingScreenState::holderReset()
{
    if (!started_ || loading_ || !wallet_ || wallet_->generation() == listGeneration_)
        return;
    // doReload emits changed before its first wait. Were the quote dropped later, the getters
    // could still serve the former session's figures at that moment.
    quote_.forget();
    doReload();
}

// Runs at each desk change, so it must not overwrite what the user has typed or chosen. The tier
// and the form are therefore filled once per id, and each has its own marker.
void CabineOnboardingScreenState::syncSelected()
{
    WalletDesk *d = desk();
    const std::optional<OrderedJson> selected = selectedCabine();
    if (!d || !selected)
        return;
    const QString id = idOf(*selected);
    if (id.isEmpty())
        return;
    // The first visible cash point stands in when the holder's selection is
    // not one of them: it becomes the holder's selection, so that the quote
    // is asked for the cash point shown.
    if (d->selectedCabineIdText() != id) {
        // The markers are left alone here. Tier and form are filled in a later pass, when the
        // desk's selection equals the id shown.
        d->chooseCabine(id);
        return;
    }
    // Only the three codes tested below replace the current choice. A record with an empty code
    // leaves tierCode_ as it was, for instance gold, yet its id is still marked, so a tier the
    // user picks afterwards is kept.
    if (!tierSyncedAgencyId_ || *tierSyncedAgencyId_ != id) {
        const QString recorded = selected->value(u"agency_tier_code").scalarText();
        tierSyncedAgencyId_ = id;
        if (recorded == u"gold" || recorded == u"platinum" || recorded == u"diamond") {
            tierCode_ = recorded;
            quote_.forget();
        }
    }
    // A new id replaces the seven form fields, and the same id does not touch them again. doCreate
    // resets this marker on purpose to force a refill.
    if (!detailsSyncedAgencyId_ || *detailsSyncedAgencyId_ != id) {
        detailsSyncedAgencyId_ = id;
        const OrderedJson &r = *selected;
        legalName_ = firstText(r, {u"legal_name", u"business_name"});
        country_ = firstText(r, {u"location_country_code", u"country_code"}, QStringLiteral("CD")).toUpper();
        city_ = firstText(r, {u"city", u"location_city"});
        province_ = firstText(r, {u"province", u"location_province"});
        commune_ = firstText(r, {u"commune", u"location_commune"});
        avenue_ = firstText(r, {u"avenue", u"location_avenue"});
        address_ = firstText(r, {u"address_line", u"location_address_line", u"address"});
    }
}

// Several guards keep bursts of desk signals from becoming bursts of requests: one quote running,
// one scheduled, or one already held for this id and tier is enough to stop here.
void CabineOnboardingScreenState::scheduleQuoteRefresh()
{
    const std::optional<OrderedJson> selected = selectedCabine();
    if (!started_ || !selected || idOf(*selected).isEmpty() || quote_.loading || quote_.scheduled)
        return;
    if (desk() && desk()->selectedCabineIdText() != idOf(*selected))
        return; // the selection of the shown cash point comes first
    if (quote_.heldFor(idOf(*selected), tierCode_))
        return;
    // Set before the timer starts and cleared when it fires, so three desk changes within one pass
    // of the event loop lead to a single refreshQuote.
    quote_.scheduled = true;
    QPointer<CabineOnboardingScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->quote_.scheduled = false;
        self->refreshQuote();
    });
}

// The helper receives pointers to quote_ and tierCode_ instead of copies, so it works directly on
// this screen's state. Its bool says whether there is something to redraw. The screen may be gone
// by then, hence the test of self before the signal.
QCoro::Task<> CabineOnboardingScreenState::refreshQuote()
{
    QPointer<CabineOnboardingScreenState> self(this);
    QCoro::Task<bool> reading = refreshStructureQuote(this, &quote_, wallet_, WalletDesk::Structure::Cabine, &tierCode_);
    const bool shown = co_await std::move(reading);
    if (self && shown)
        Q_EMIT self->changed();
}

// ---- actions

QCoro::Task<> CabineOnboardingScreenState::doStart()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        // Leaves started_ false, so without a desk neither a reset nor a quote is acted on later.
        if (!d)
            co_return;
        loading_ = true;
        Q_EMIT changed();
        // Read until an answer of the holder's current generation came.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Noted before the request so that a session change during the wait shows up. If 7 is
            // noted and the generation is 8 on return, the answer belongs to the former session
            // and is asked for again. After three attempts the start goes on with what the desk
            // holds.
            self->listGeneration_ = self->wallet_ ? self->wallet_->generation() : 0;
            WalletDesk *current = self->desk();
            if (!current)
                break;
            QCoro::Task<void> loading = current->loadMyCabines();
            co_await std::move(loading);
            if (!self)
                co_return;
            if (!self->wallet_ || self->wallet_->generation() == self->listGeneration_)
                break;
        }
        // The wanted id is applied only if the loaded list contains it. A blank or unknown id
        // leaves the desk's selection alone, and syncSelected falls back to a visible record.
        const QString wanted = self->requestedId_.trimmed();
        bool listed = false;
        if (!wanted.isEmpty() && self->desk()) {
            for (const OrderedJson &record : self->desk()->myCabines())
                listed = listed || idOf(record) == wanted;
        }
        // listed can be true only if desk() was not null just above, and nothing waits in between,
        // so the pointer is used without another test.
        if (listed) {
            QCoro::Task<void> selecting = self->desk()->selectCabine(wanted);
            co_await std::move(selecting);
            if (!self)
                co_return;
        }
        // Both flags must be set before holderChanged, because scheduleQuoteRefresh returns at
        // once while started_ is false.
        self->loading_ = false;
        self->started_ = true;
        self->holderChanged();
    } catch (...) {
        // A failed load still counts as started. Otherwise loading_ would stay true and
        // holderReset would ignore the next session.
        if (self) {
            self->loading_ = false;
            self->started_ = true;
            Q_EMIT self->changed();
        }
    }
}

// The list comes before the quote because the selection that the quote is for is taken from the
// list. Exceptions pass to whoever awaits the task; doReload catches them, and another caller has
// to do so itself.
QCoro::Task<void> CabineOnboardingScreenState::refreshStructures()
{
    QPointer<CabineOnboardingScreenState> self(this);
    WalletDesk *d = desk();
    if (!d)
        co_return;
    QCoro::Task<void> loading = d->loadMyCabines();
    co_await std::move(loading);
    if (!self)
        co_return;
    QCoro::Task<> quoting = self->refreshQuote();
    co_await std::move(quoting);
}

void CabineOnboardingScreenState::reload()
{
    doReload();
}

// A failure shows no message, but loading_ goes back to false in either case.
QCoro::Task<> CabineOnboardingScreenState::doReload()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        loading_ = true;
        // Noted before the read, as in doStart, so that holderReset can recognise a later
        // generation as new.
        listGeneration_ = wallet_ ? wallet_->generation() : 0;
        Q_EMIT changed();
        QCoro::Task<void> refreshing = refreshStructures();
        co_await std::move(refreshing);
    } catch (...) {
    }
    if (self) {
        self->loading_ = false;
        Q_EMIT self->changed();
    }
}

// Emits even if the view stays the same, because clearing task_ alone must also reach QML.
void CabineOnboardingScreenState::showView(const QString &view)
{
    const QString next = view == u"create" || view == u"details" ? view : QStringLiteral("list");
    task_.clear();
    if (next != view_)
        view_ = next;
    Q_EMIT changed();
}

void CabineOnboardingScreenState::back()
{
    if (view_ == u"list")
        Q_EMIT navigate(QStringLiteral("/dashboard"));
    else
        showView(QStringLiteral("list"));
}

void CabineOnboardingScreenState::openDashboard(const QString &agencyId)
{
    doOpen(agencyId, true);
}

void CabineOnboardingScreenState::openFromList(const QString &agencyId)
{
    doOpen(agencyId, false);
}

// agencyId is taken by value: the coroutine goes on after its caller has returned, when a
// reference could dangle. The selection is awaited first, so if it throws, neither the navigation
// nor the change of view happens.
QCoro::Task<> CabineOnboardingScreenState::doOpen(QString agencyId, bool dashboard)
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (agencyId.isEmpty() || !d)
            co_return;
        QCoro::Task<void> selecting = d->selectCabine(agencyId);
        co_await std::move(selecting);
        if (!self)
            co_return;
        if (dashboard) {
            Q_EMIT self->navigate(QStringLiteral("/cabine"));
            co_return;
        }
        self->showView(QStringLiteral("details"));
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
    }
}

void CabineOnboardingScreenState::createCabine()
{
    doCreate();
}

// Only the public name is required here. The legal name, city and address are checked later, in
// doComplete.
QCoro::Task<> CabineOnboardingScreenState::doCreate()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || busy())
            co_return;
        const QString name = publicName_.trimmed();
        if (name.isEmpty()) {
            showMessage(QStringLiteral("Le nom de la cabine est requis."));
            co_return;
        }
        // A local of the coroutine, so it lives until the request ends, and edits made in the form
        // meanwhile do not reach it.
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        QCoro::Task<std::optional<QString>> creating =
            createRegisteredStructure(wallet_, WalletDesk::Structure::Cabine, name, depositCurrency_, form);
        const std::optional<QString> refusal = co_await std::move(creating);
        if (!self)
            co_return;
        // A value is the text of a refusal, and an empty optional means success. After a refusal
        // the fields keep their content, so the user can correct and try again.
        if (refusal) {
            self->showMessage(*refusal);
            co_return;
        }
        self->showMessage(QStringLiteral("Cabine creee. Completez les conditions pour l activation."));
        self->publicName_.clear();
        self->city_.clear();
        self->province_.clear();
        self->commune_.clear();
        self->avenue_.clear();
        self->address_.clear();
        // The new cash point's record fills the fields again at the next pass.
        self->detailsSyncedAgencyId_.reset();
        self->showView(QStringLiteral("details"));
        self->holderChanged();
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->showMessage(QStringLiteral("Creation impossible."));
    }
}

// An unknown name closes the open task: "root" and the empty text both give an empty task_.
void CabineOnboardingScreenState::setTask(const QString &task)
{
    const QString next = task == u"form" || task == u"tier" || task == u"fees" || task == u"capital" ? task : QString();
    if (next == task_)
        return;
    task_ = next;
    Q_EMIT changed();
}

// The signal goes out first so the new tier shows without waiting for the network. refreshQuote is
// not awaited and emits changed itself when its answer is worth showing.
void CabineOnboardingScreenState::chooseTier(const QString &tierCode)
{
    const QString next = tierCode.isEmpty() ? QStringLiteral("gold") : tierCode;
    if (next == tierCode_)
        return;
    tierCode_ = next;
    Q_EMIT changed();
    refreshQuote();
}

void CabineOnboardingScreenState::showTierFees()
{
    doTierFees();
}

// The fees task opens after the quote request has ended, and stays closed if that request throws.
QCoro::Task<> CabineOnboardingScreenState::doTierFees()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        QCoro::Task<> quoting = refreshQuote();
        co_await std::move(quoting);
        if (self)
            self->setTask(QStringLiteral("fees"));
    } catch (...) {
    }
}

void CabineOnboardingScreenState::completeCabine()
{
    doComplete();
}

QCoro::Task<> CabineOnboardingScreenState::doComplete()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || busy())
            co_return;
        // Blank fields are collected so that one message names them all: a missing city and
        // address give "ville, adresse physique". Text made of spaces counts as blank.
        QStringList empty;
        if (legalName_.trimmed().isEmpty())
            empty << QStringLiteral("nom legal complet");
        if (city_.trimmed().isEmpty())
            empty << QStringLiteral("ville");
        if (address_.trimmed().isEmpty())
            empty << QStringLiteral("adresse physique");
        if (!empty.isEmpty()) {
            showMessage(QStringLiteral("Completez le formulaire complementaire: ") + empty.join(QStringLiteral(", ")) + u'.',
                        QStringLiteral("Formulaire incomplet"), true);
            co_return;
        }
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        QCoro::Task<std::optional<QString>> completing =
            completeRegisteredStructure(wallet_, WalletDesk::Structure::Cabine, tierCode_, form);
        const std::optional<QString> refusal = co_await std::move(completing);
        if (!self)
            co_return;
        if (refusal) {
            self->showMessage(*refusal);
            co_return;
        }
        self->showMessage(QStringLiteral("Dossier enregistré gratuitement. Root doit l’approuver avant votre paiement d’activation."));
        self->setTask(QString());
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->showMessage(QStringLiteral("Completion impossible."));
    }
}

// Moves no money, but opens the fees task and explains the ways to pay. The two members are set
// directly because showView would clear the task, and the signal sent by showMessage covers all
// three changes.
void CabineOnboardingScreenState::depositFromWallet()
{
    view_ = QStringLiteral("details");
    task_ = QStringLiteral("fees");
    showMessage(depositExplanation);
}

// bank_ is a snapshot: a later change of selection does not update it. Without a selection the
// instructions are built from an empty object.
void CabineOnboardingScreenState::showBankInstructions()
{
    bank_ = bankInstructionsOf(selectedCabine().value_or(OrderedJson::object()));
    Q_EMIT changed();
}

void CabineOnboardingScreenState::showMessage(const QString &text, const QString &title, bool warning)
{
    message_ = text;
    messageTitle_ = title.isEmpty() ? QStringLiteral("Message Zorvane") : title;
    messageWarning_ = warning;
    Q_EMIT changed();
}

// Clears the text alone. The title and the warning flag stay until showMessage sets all three
// again.
void CabineOnboardingScreenState::dismissMessage()
{
    message_.clear();
    Q_EMIT changed();
}

void CabineOnboardingScreenState::closeBankInstructions()
{
    bank_.clear();
    Q_EMIT changed();
}
