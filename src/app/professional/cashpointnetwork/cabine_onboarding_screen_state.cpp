/*
 * Runs the cabine onboarding page: it loads the holder's cabines through the wallet desk, selects
 * one, and turns that cabine's requirements into rows of finalization tasks. Changes of state are
 * told through changed(), and a connection made in the constructor recomputes the rows each time
 * but emits tasksChanged() only when they differ. The loading, opening and quoting steps are
 * coroutines that can outlive this object, so they hold a QPointer to it and test it after a wait
 * before touching members. Their exceptions stay inside them, and the loading flag is lowered on
 * failure too.
 */
#include "cabine_onboarding_screen_state.h"

#include "cabine_list_rules.h"

#include "client/outcomes/outcome_members.h"
#include "foundation/shell/wallet_app.h"
#include "professional/structures/structure_rules.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

using namespace StructureRules;
using CabineListRules::firstText;
using outcome_members::isTrue;

namespace {

// One entry marked is_due is enough for true. A missing or non-array list counts as nothing due,
// and entries that are not objects are skipped.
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

// The task key is what setTask() accepts back from a row; the Root row has an empty key and is the
// one that passes enabled as false.
QVariantMap taskRow(const QString &task, const QString &title, const QString &icon, bool done, const QString &status,
                    const QString &button, bool enabled = true)
{
    return {{QStringLiteral("task"), task},     {QStringLiteral("title"), title},   {QStringLiteral("icon"), icon},
            {QStringLiteral("done"), done},     {QStringLiteral("status"), status}, {QStringLiteral("button"), button},
            {QStringLiteral("enabled"), enabled}};
}

// The texts are matched to the fields of Words by position, so their order must follow the order
// declared there.
StructureOnboardingState::Words cabineWords()
{
    return {QStringLiteral("Mes Cabines"),
            QStringLiteral("Nouvelle Cabine"),
            QStringLiteral("Finaliser cabine"),
            QStringLiteral("Gerer cabine"),
            QStringLiteral("Aucune cabine selectionnee"),
            QStringLiteral("Cabine"),
            QStringLiteral("Le nom de la cabine est requis."),
            QStringLiteral("Cabine creee. Completez les conditions pour l activation.")};
}

} // namespace

// Without a running WalletApp the wallet is null, which is why later code tests wallet_ and desk()
// before use.
CabineOnboardingScreenState::CabineOnboardingScreenState(QObject *parent)
    : CabineOnboardingScreenState(WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                                      : nullptr,
                                  parent)
{
}

CabineOnboardingScreenState::CabineOnboardingScreenState(WalletProvider *wallet, QObject *parent)
    : StructureOnboardingState(wallet, WalletDesk::Structure::Cabine, cabineWords(), parent)
{
    routeOpensDetails_ = true;
    // No quote is asked before the first list was read.
    started_ = false;
    // changed() also fires for things such as the loading flag, which leave the rows equal and so
    // stop here. The new rows are stored before the signal, because the tasks property reads
    // shownTasks_ and a slot must find the new list there.
    connect(this, &CabineOnboardingScreenState::changed, this, [this] {
        QVariantList now = tasks();
        if (now == shownTasks_)
            return;
        shownTasks_ = std::move(now);
        Q_EMIT tasksChanged();
    });
}

CabineOnboardingScreenState::~CabineOnboardingScreenState() = default;

bool CabineOnboardingScreenState::isListed(const OrderedJson &record) const
{
    return CabineListRules::isCabine(record);
}

void CabineOnboardingScreenState::readDossier(const OrderedJson &r)
{
    legalName_ = firstText(r, {u"legal_name", u"business_name"});
    // Here the location_ key is tried first, unlike the fields below. The result is upper-cased,
    // so a record holding "cd" gives "CD", the same as the fallback.
    country_ = firstText(r, {u"location_country_code", u"country_code"}, QStringLiteral("CD")).toUpper();
    city_ = firstText(r, {u"city", u"location_city"});
    province_ = firstText(r, {u"province", u"location_province"});
    commune_ = firstText(r, {u"commune", u"location_commune"});
    avenue_ = firstText(r, {u"avenue", u"location_avenue"});
    address_ = firstText(r, {u"address_line", u"location_address_line", u"address"});
}

// Returns whether a task was open, and emits nothing itself, unlike setTask().
bool CabineOnboardingScreenState::closeTask()
{
    const bool open = !task_.isEmpty();
    task_.clear();
    return open;
}

void CabineOnboardingScreenState::registered()
{
    detailsSyncedId_.reset();
    showView(QStringLiteral("details"));
    holderChanged();
}

void CabineOnboardingScreenState::createCabine()
{
    doCreate();
}

void CabineOnboardingScreenState::completeCabine()
{
    doComplete();
}

// Gathers every missing field into one refusal instead of stopping at the first. Blanks count as
// missing: a city of two spaces and no address give "Completez le formulaire complementaire:
// ville, adresse physique." Province, commune and avenue are not required here.
bool CabineOnboardingScreenState::dossierReady()
{
    QStringList empty;
    if (legalName_.trimmed().isEmpty())
        empty << QStringLiteral("nom legal complet");
    if (city_.trimmed().isEmpty())
        empty << QStringLiteral("ville");
    if (address_.trimmed().isEmpty())
        empty << QStringLiteral("adresse physique");
    if (empty.isEmpty())
        return true;
    refuse(QStringLiteral("Completez le formulaire complementaire: ") + empty.join(QStringLiteral(", ")) + u'.',
           QStringLiteral("complete"));
    return false;
}

// Only stores the id; doStart() looks it up once the list has been read.
void CabineOnboardingScreenState::setRequestedId(const QString &value)
{
    if (value == requestedId_)
        return;
    requestedId_ = value;
    Q_EMIT changed();
}

QVariantList CabineOnboardingScreenState::tasks() const
{
    const std::optional<OrderedJson> requirements = effectiveRequirements();
    if (!requirements)
        return {};
    const OrderedJson &r = *requirements;
    const bool form = isTrue(r, u"activation_form_completed");
    const bool tier = isTrue(r, u"agency_tier_ok");
    // With agency_tier_fee_paid true but one payable fee still due, this is false and the row
    // reads "A payer" with the button "Payer".
    const bool paid = isTrue(r, u"agency_tier_fee_paid") && !hasPayableDueFees(r);
    const bool capital = isTrue(r, u"capital_paid");
    const bool root = isTrue(r, u"root_approved");
    return {taskRow(QStringLiteral("form"), QStringLiteral("Formulaire complementaire"), QStringLiteral("assignment"), form,
                    form ? QStringLiteral("Valide") : QStringLiteral("A completer"),
                    form ? QStringLiteral("Corriger") : QStringLiteral("Ouvrir")),
            taskRow(QStringLiteral("tier"), QStringLiteral("Niveau de la cabine"), QStringLiteral("workspace_premium"), tier,
                    tier ? QStringLiteral("Choisi") : QStringLiteral("A verifier"), QStringLiteral("Ouvrir")),
            // One state: paid only when the tier's fee is paid and nothing
            // is due; its text and button say the same as its mark.
            taskRow(QStringLiteral("fees"), QStringLiteral("Devis et activation"), QStringLiteral("request_quote"), paid,
                    paid ? QStringLiteral("Payes") : QStringLiteral("A payer"),
                    paid ? QStringLiteral("Voir") : QStringLiteral("Payer")),
            taskRow(QStringLiteral("capital"), QStringLiteral("Capital initial utilisable"), QStringLiteral("savings"), capital,
                    capital ? QStringLiteral("Couverte") : QStringLiteral("A deposer"),
                    capital ? QStringLiteral("Voir") : QStringLiteral("Ouvrir")),
            taskRow(QString(), QStringLiteral("Validation Root"), QStringLiteral("admin_panel_settings"), root,
                    root ? QStringLiteral("Validee") : QStringLiteral("En attente"), QStringLiteral("Root"), false)};
}

QCoro::Task<> CabineOnboardingScreenState::doStart()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d)
            co_return;
        loading_ = true;
        Q_EMIT changed();
        // Read until an answer of the holder's current generation came.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Noted before the read, to be compared after it. If the generation moves from 4 to 5
            // during the wait, the answer belongs to 4 and the list is read again, at most three
            // times in all. The desk is fetched anew on each pass because it may have changed
            // during the wait.
            self->listedUnder_ = self->wallet_ ? self->wallet_->generation() : 0;
            WalletDesk *current = self->desk();
            if (!current)
                break;
            QCoro::Task<void> loading = current->loadMyCabines();
            co_await std::move(loading);
            if (!self)
                co_return;
            if (!self->wallet_ || self->wallet_->generation() == self->listedUnder_)
                break;
        }
        const QString wanted = self->requestedId_.trimmed();
        bool listed = false;
        // A requested id that is not in the list is ignored, leaving the selection as it was.
        if (!wanted.isEmpty() && self->desk()) {
            for (const OrderedJson &record : self->desk()->myCabines())
                listed = listed || idOf(record) == wanted;
        }
        if (listed) {
            QCoro::Task<void> selecting = self->desk()->selectCabine(wanted);
            co_await std::move(selecting);
            if (!self)
                co_return;
        }
        self->loading_ = false;
        // Set before holderChanged(), so that the pass it starts already counts as following the
        // first read.
        self->started_ = true;
        self->holderChanged();
    } catch (...) {
        // A failed read also counts as started; otherwise the page would stay in its loading
        // state.
        if (self) {
            self->loading_ = false;
            self->started_ = true;
            Q_EMIT self->changed();
        }
    }
}

QCoro::Task<> CabineOnboardingScreenState::doReload()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        loading_ = true;
        listedUnder_ = wallet_ ? wallet_->generation() : 0;
        Q_EMIT changed();
        QCoro::Task<void> refreshing = refreshStructures();
        co_await std::move(refreshing);
    } catch (...) {
    }
    // Placed after the try block so that it runs whether the refresh succeeded or threw.
    if (self) {
        self->loading_ = false;
        Q_EMIT self->changed();
    }
}

// The returned task is dropped; the coroutine still runs to its end.
void CabineOnboardingScreenState::openDashboard(const QString &agencyId)
{
    doOpen(agencyId, true);
}

void CabineOnboardingScreenState::openFromList(const QString &agencyId)
{
    doOpen(agencyId, false);
}

// The id is taken by value so that the coroutine keeps its own copy across waits. Selection
// finishes before either view opens, and if it throws, the page stays where it was.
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

void CabineOnboardingScreenState::setTask(const QString &task)
{
    // Any other key, including the empty one of the Root row, closes the open task: "capital" is
    // kept, "root" becomes empty.
    const QString next = task == u"form" || task == u"tier" || task == u"fees" || task == u"capital" ? task : QString();
    if (next == task_)
        return;
    task_ = next;
    Q_EMIT changed();
}

void CabineOnboardingScreenState::showTierFees()
{
    doTierFees();
}

QCoro::Task<> CabineOnboardingScreenState::doTierFees()
{
    QPointer<CabineOnboardingScreenState> self(this);
    try {
        // The quote is refreshed before the fees task opens; if that throws, the open task does
        // not change.
        QCoro::Task<> quoting = refreshQuote();
        co_await std::move(quoting);
        if (self)
            self->setTask(QStringLiteral("fees"));
    } catch (...) {
    }
}
