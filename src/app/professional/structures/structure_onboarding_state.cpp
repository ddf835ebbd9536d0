/*
 * Shows the owner's structures of one kind, follows the selected one, asks its activation quote
 * and sends the two writes, creation and completed dossier. The desk holds the records and the
 * selection; the page keeps the typed fields, the tier and the quote, and derives its tiles,
 * titles and panels from both when they are read. A desk change enters through holderChanged,
 * which aligns selection, tier and fields first, then sees to the quote, then signals. Coroutines
 * that go on after an await test a QPointer to the page before touching its members, since the
 * page may be destroyed meanwhile.
 */
#include "structure_onboarding_state.h"

#include "structure_rules.h"

#include "widgets/page_told_outcome.h"

#include "client/core/identifiers.h"
#include "foundation/wallet/wallet_provider.h"

#include <QTimer>

using namespace StructureRules;

namespace {

const QString depositExplanation = QStringLiteral(
    "Le devis d’activation calcule le capital initial et les frais. Après approbation Root, choisissez le compte Money "
    "source dans le bloc Activer le compte de la structure. Vous pouvez aussi effectuer un dépôt bancaire sur le numéro "
    "de cette structure.");

} // namespace

StructureOnboardingState::StructureOnboardingState(WalletProvider *wallet, WalletDesk::Structure kind, Words words,
                                                   QObject *parent)
    : QObject(parent)
    , wallet_(wallet)
    , kind_(kind)
    , words_(std::move(words))
{
    if (WalletDesk *d = desk()) {
        // Recorded before the first read, so that holderChanged takes only a later move of the
        // wallet for a new context.
        listedUnder_ = wallet_->generation();
        connect(d, &WalletDesk::changed, this, &StructureOnboardingState::holderChanged);
    }
    // The route's parameters are set right after creation: start once they are.
    QPointer<StructureOnboardingState> self(this);
    // doStart is virtual as well: called straight from this constructor, the base version would
    // run, because the derived page is not built yet.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->doStart();
    });
}

StructureOnboardingState::~StructureOnboardingState() = default;

QString StructureOnboardingState::idOf(const OrderedJson &record)
{
    return record.value(u"agency_id").scalarText();
}

WalletDesk *StructureOnboardingState::desk() const
{
    // wallet_ is a QPointer and turns null when the provider is destroyed, so the desk is looked
    // up again at each use and callers handle a null result.
    return wallet_ ? wallet_->desk() : nullptr;
}

QString StructureOnboardingState::selectedId() const
{
    if (!desk())
        return QString();
    return kind_ == WalletDesk::Structure::Agency ? desk()->selectedAgencyIdText() : desk()->selectedCabineIdText();
}

void StructureOnboardingState::setRequestedView(const QString &value)
{
    if (value == requestedView_)
        return;
    requestedView_ = value;
    // A route asking for "details" gets the list unless routeOpensDetails_ is set; an unknown or
    // empty value gives the list too. showView has no such limit.
    const bool known = value == u"create" || (routeOpensDetails_ && value == u"details");
    view_ = known ? value : QStringLiteral("list");
    Q_EMIT changed();
}

void StructureOnboardingState::setDepositCurrency(const QString &value)
{
    const QString next = value.isEmpty() ? QStringLiteral("USD") : value;
    if (next == depositCurrency_)
        return;
    depositCurrency_ = next;
    Q_EMIT changed();
}

QString StructureOnboardingState::title() const
{
    if (view_ == u"create")
        return words_.createTitle;
    if (view_ == u"details")
        return words_.finalizeTitle;
    return words_.listTitle;
}

bool StructureOnboardingState::busy() const
{
    return desk() && desk()->isLoadingAgency();
}

// ---- the records

QList<OrderedJson> StructureOnboardingState::listed() const
{
    QList<OrderedJson> out;
    if (!desk())
        return out;
    const QList<OrderedJson> &all = kind_ == WalletDesk::Structure::Agency ? desk()->myAgencies() : desk()->myCabines();
    for (const OrderedJson &record : all)
        if (isListed(record))
            out.append(record);
    return out;
}

std::optional<OrderedJson> StructureOnboardingState::selected() const
{
    return selectedStructure(listed(), selectedId());
}

std::optional<OrderedJson> StructureOnboardingState::effectiveRequirements() const
{
    const std::optional<OrderedJson> record = selected();
    if (!record)
        return std::nullopt;
    // A quote for another structure or tier must not describe this one. After a change from gold
    // to platinum, the held gold quote is passed over and the record's own requirements are shown
    // until the platinum answer arrives. A matching quote that carries no requirements falls
    // through in the same way.
    if (quote_.answer && quote_.heldFor(idOf(*record), tierCode_)) {
        if (auto requirements = quotedRequirements(*quote_.answer))
            return requirements;
    }
    return requirementsOf(*record);
}

std::optional<OrderedJson> StructureOnboardingState::quotedRequirements(const OrderedJson &answer) const
{
    return requirementsOf(answer);
}

QStringList StructureOnboardingState::missingSteps() const
{
    return missingOf(effectiveRequirements()).mid(0, 5);
}

// ---- list view

QVariantList StructureOnboardingState::tiles() const
{
    QVariantList out;
    for (const OrderedJson &record : listed()) {
        const OrderedJson *status = record.find(u"status");
        // Only an absent or null status counts as pending_deposit; a status present but empty is
        // passed on as it is.
        const QString word = status && !status->isNull() ? status->scalarText() : QStringLiteral("pending_deposit");
        const QString tier = record.value(u"agency_tier_code").scalarText();
        const QString number = record.value(u"zorvane_account_number").scalarText();
        QString name = record.value(u"agency_name").scalarText();
        if (name.isEmpty())
            name = words_.unnamed;
        QVariantMap tile{{QStringLiteral("agencyId"), idOf(record)},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("status"), statusLabel(word).toUpper()},
                         {QStringLiteral("tier"), tier.isEmpty() ? QStringLiteral("TIER À CHOISIR") : tier.toUpper()},
                         {QStringLiteral("accountNumber"), number.isEmpty() ? QString() : ZorvaneAccountNumber::format(number)},
                         {QStringLiteral("canOperate"), canOperate(record)}};
        // The page's own facts go in before the append, which stores a copy: a change made to the
        // tile afterwards would not reach the list. A key set again here replaces the shared one.
        addTileFacts(tile, record);
        out.append(tile);
    }
    return out;
}

void StructureOnboardingState::addTileFacts(QVariantMap &, const OrderedJson &) const {}

// ---- details view

bool StructureOnboardingState::selectedCanOperate() const
{
    const std::optional<OrderedJson> record = selected();
    return record && canOperate(*record);
}

QString StructureOnboardingState::detailsTitle() const
{
    if (!hasSelected())
        return words_.noneSelected;
    return selectedCanOperate() ? words_.manageTitle : words_.finalizeTitle;
}

QStringList StructureOnboardingState::summaryPills() const
{
    return structureSummaryPills(selected());
}

QVariantMap StructureOnboardingState::capitalPanel() const
{
    return structureCapitalPanel(effectiveRequirements(), busy());
}

// ---- synchronisation with the holder

void StructureOnboardingState::holderChanged()
{
    // The wallet moved to another context while the page is open (another
    // account, a new session, the accounts read after a sign-in settling
    // the active one): the list and quote read under the old one, or on
    // their way, were dropped with it. Read again, or the page would say
    // there is no structure. A first read still running reads until it has
    // the current one's.
    if (started_ && desk() && wallet_->generation() != listedUnder_) {
        // Recorded before the reload is queued, so that further changes under the same generation
        // do not queue another one.
        listedUnder_ = wallet_->generation();
        // Without this, a quote read under the old context would still match by structure and
        // tier, and would be neither replaced nor hidden.
        quote_.forget();
        QPointer<StructureOnboardingState> self(this);
        // Queued rather than called, so the reading starts after the desk's signal has been
        // delivered, and not at all if the page is gone by then.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->doReload();
        });
    }
    // The order matters: syncSelected may change the selection and the tier, and the quote is
    // looked up and asked by both.
    syncSelected();
    scheduleQuoteRefresh();
    Q_EMIT changed();
}

void StructureOnboardingState::syncSelected()
{
    WalletDesk *d = desk();
    const std::optional<OrderedJson> record = selected();
    if (!d || !record)
        return;
    const QString id = idOf(*record);
    if (id.isEmpty())
        return;
    // The first listed structure stands in when the holder's selection is
    // not one of them: it becomes the holder's selection, so that the quote
    // is asked and kept for the structure shown.
    if (selectedId() != id) {
        if (kind_ == WalletDesk::Structure::Agency)
            d->chooseAgency(id);
        else
            d->chooseCabine(id);
        // Tier and dossier wait for a later pass, when the desk's selection is the structure
        // shown.
        return;
    }
    // The tier is taken from the record once per structure, not at each desk change. With "gold"
    // recorded and platinum chosen by the user, the next change finds the same id and leaves
    // platinum. A recorded tier outside the three names leaves the current choice and its quote
    // alone.
    if (!tierSyncedId_ || *tierSyncedId_ != id) {
        const QString recorded = record->value(u"agency_tier_code").scalarText();
        tierSyncedId_ = id;
        if (recorded == u"gold" || recorded == u"platinum" || recorded == u"diamond") {
            tierCode_ = recorded;
            quote_.forget();
        }
    }
    // Read once per structure too: filling the fields at each desk change would wipe what the user
    // is typing. Selecting another structure fills them again.
    if (!detailsSyncedId_ || *detailsSyncedId_ != id) {
        detailsSyncedId_ = id;
        readDossier(*record);
    }
}

void StructureOnboardingState::readDossier(const OrderedJson &record)
{
    legalName_ = record.value(u"legal_name").scalarText();
    // The location's country comes first, and country_code is read only when that one is absent or
    // null: null with "CG" gives "CG". With neither, the form starts on "CD".
    const OrderedJson *countryValue = record.find(u"location_country_code");
    if (!countryValue || countryValue->isNull())
        countryValue = record.find(u"country_code");
    const bool hasCountry = countryValue && !countryValue->isNull() && !countryValue->scalarText().isEmpty();
    country_ = hasCountry ? countryValue->scalarText() : QStringLiteral("CD");
    city_ = record.value(u"city").scalarText();
    province_ = record.value(u"province").scalarText();
    commune_ = record.value(u"commune").scalarText();
    avenue_ = record.value(u"avenue").scalarText();
    address_ = record.value(u"address_line").scalarText();
}

void StructureOnboardingState::scheduleQuoteRefresh()
{
    // A record without an id cannot be quoted. The loading and scheduled flags keep a single
    // request in flight or queued: three desk changes in a row queue one refresh.
    const std::optional<OrderedJson> record = selected();
    if (!started_ || !record || idOf(*record).isEmpty() || quote_.loading || quote_.scheduled)
        return;
    if (desk() && selectedId() != idOf(*record))
        return; // the selection of the shown structure comes first
    if (quote_.heldFor(idOf(*record), tierCode_))
        return;
    quote_.scheduled = true;
    QPointer<StructureOnboardingState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the request starts, so that a change arriving later can queue a new one;
        // from there on, loading does the holding back.
        self->quote_.scheduled = false;
        self->refreshQuote();
    });
}

// Reads the quote for the selection and tier through the shared helper, which is given the page's
// own quote_ and tierCode_ to work on. The page is signalled only when the helper reports
// something to show.
QCoro::Task<> StructureOnboardingState::refreshQuote()
{
    QPointer<StructureOnboardingState> self(this);
    QCoro::Task<bool> reading = refreshStructureQuote(this, &quote_, wallet_, kind_, &tierCode_);
    const bool shown = co_await std::move(reading);
    if (self && shown)
        Q_EMIT self->changed();
}

// ---- actions

QCoro::Task<> StructureOnboardingState::doStart()
{
    QPointer<StructureOnboardingState> self(this);
    try {
        if (WalletDesk *d = desk()) {
            QCoro::Task<void> loading = d->loadMyStructures(kind_);
            co_await std::move(loading);
        }
        if (!self)
            co_return;
        // Runs the same path as a desk change, so the first list gets its selection, tier, dossier
        // fields and quote, and is read again if the wallet changed context during the reading.
        self->holderChanged();
    } catch (...) {
    }
}

// Lets an exception reach the caller that awaits it; doReload is the one that swallows it here.
// The quote is asked after the list because it depends on the selected record, and without testing
// first whether one is held.
QCoro::Task<void> StructureOnboardingState::refreshStructures()
{
    QPointer<StructureOnboardingState> self(this);
    WalletDesk *d = desk();
    if (!d)
        co_return;
    QCoro::Task<void> loading = d->loadMyStructures(kind_);
    co_await std::move(loading);
    if (!self)
        co_return;
    QCoro::Task<> quoting = self->refreshQuote();
    co_await std::move(quoting);
}

void StructureOnboardingState::reload()
{
    doReload();
}

QCoro::Task<> StructureOnboardingState::doReload()
{
    // The callers here start this task without awaiting it, so an exception has nobody to go to
    // and ends in the catch.
    try {
        QCoro::Task<void> refreshing = refreshStructures();
        co_await std::move(refreshing);
    } catch (...) {
    }
}

void StructureOnboardingState::showView(const QString &view)
{
    const QString next = view == u"create" || view == u"details" ? view : QStringLiteral("list");
    // Done before the comparison: asking for "details" while a step of the details is open closes
    // the step and counts as a change, although the view keeps its name.
    const bool taskClosed = closeTask();
    if (next == view_ && !taskClosed)
        return;
    view_ = next;
    refusal_.clear();
    refusalPlace_.clear();
    Q_EMIT changed();
}

void StructureOnboardingState::back()
{
    if (view_ == u"list")
        Q_EMIT navigate(QStringLiteral("/dashboard"));
    else
        showView(QStringLiteral("list"));
}

QCoro::Task<> StructureOnboardingState::doCreate()
{
    QPointer<StructureOnboardingState> self(this);
    try {
        WalletDesk *d = desk();
        // A second press while the desk is loading is ignored, without a message.
        if (!d || busy())
            co_return;
        const QString name = publicName_.trimmed();
        // Takes away the refusal of the previous attempt before the checks below may set a new
        // one.
        refuse(QString(), QString());
        if (name.isEmpty()) {
            refuse(words_.nameRequired, QStringLiteral("create"));
            co_return;
        }
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        // The page says the outcome: its message once created, the refusal
        // under the button; the shell's notice of the write is withdrawn.
        const QString shown = PageToldOutcome::newKey(u"structure-create");
        QCoro::Task<std::optional<QString>> creating = PageToldOutcome::under(
            shown, [&] { return createRegisteredStructure(wallet_, kind_, name, depositCurrency_, form); });
        // An empty optional means the structure was created; a text is the refusal to show. The
        // name and the form live in this coroutine's frame, so they outlast the awaited write that
        // refers to them.
        const std::optional<QString> refusal = co_await std::move(creating);
        PageToldOutcome::toldByPage(shown);
        if (!self)
            co_return;
        if (refusal) {
            self->refuse(*refusal, QStringLiteral("create"));
            co_return;
        }
        self->showMessage(self->words_.created);
        // The address typed for the new structure is its dossier's: the
        // finalization shows it as it was stored, ready to be sent.
        self->publicName_.clear();
        // Comes before the quote, so the details view is already open while the quote is being
        // read.
        self->registered();
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->refuse(QStringLiteral("Creation impossible."), QStringLiteral("create"));
    }
}

// Marking the selected id as already read makes syncSelected skip readDossier for it, so the typed
// address fields stay. The signal at the end covers the case where "details" was already shown and
// showView returned without one.
void StructureOnboardingState::registered()
{
    // The new structure's own record must not overwrite what was kept.
    detailsSyncedId_ = selectedId();
    showView(QStringLiteral("details"));
    Q_EMIT changed();
}

void StructureOnboardingState::chooseTier(const QString &tierCode)
{
    const QString next = tierCode.isEmpty() ? QStringLiteral("gold") : tierCode;
    if (next == tierCode_)
        return;
    tierCode_ = next;
    // Signalled before the request, so the chosen tier shows at once; the page falls back on the
    // record's own requirements until the new quote is in.
    Q_EMIT changed();
    refreshQuote();
}

QCoro::Task<> StructureOnboardingState::doComplete()
{
    QPointer<StructureOnboardingState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || busy())
            co_return;
        refuse(QString(), QString());
        // Asked after the old refusal is cleared, so that a reason the page gives here stays on
        // screen.
        if (!dossierReady())
            co_return;
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        const QString shown = PageToldOutcome::newKey(u"structure-dossier");
        QCoro::Task<std::optional<QString>> completing = PageToldOutcome::under(
            shown, [&] { return completeRegisteredStructure(wallet_, kind_, tierCode_, form); });
        const std::optional<QString> refusal = co_await std::move(completing);
        PageToldOutcome::toldByPage(shown);
        if (!self)
            co_return;
        if (refusal) {
            self->refuse(*refusal, QStringLiteral("complete"));
            co_return;
        }
        // What the service's dossier now says, as the page around it shows it.
        const std::optional<OrderedJson> record = self->selected();
        self->showMessage(record && StructureRules::dossierApproved(*record)
                              ? QStringLiteral("Dossier enregistré gratuitement et approuvé par Root. Choisissez le compte"
                                               " qui finance l’activation.")
                              : QStringLiteral("Dossier enregistré gratuitement. Root doit l’approuver avant votre"
                                               " paiement d’activation."));
        self->dossierSent();
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->refuse(QStringLiteral("Completion impossible."), QStringLiteral("complete"));
    }
}

void StructureOnboardingState::depositFromWallet()
{
    // Set directly rather than through showView, which would close an open step and clear the
    // refusal. The signal for the new view comes from showMessage, last, when the step is in
    // place.
    view_ = QStringLiteral("details");
    showDepositStep();
    showMessage(depositExplanation);
}

void StructureOnboardingState::showBankInstructions()
{
    // A snapshot: the dialog keeps these instructions until it is closed, even if the selection
    // changes. With nothing selected they are built from an empty record.
    bank_ = bankInstructionsOf(selected().value_or(OrderedJson::object()));
    Q_EMIT changed();
}

void StructureOnboardingState::showMessage(const QString &text, const QString &title, bool warning)
{
    message_ = text;
    messageTitle_ = title.isEmpty() ? QStringLiteral("Message Zorvane") : title;
    messageWarning_ = warning;
    Q_EMIT changed();
}

void StructureOnboardingState::refuse(const QString &text, const QString &place)
{
    // Repeating the same refusal sends no signal, nor does clearing a line that is already empty.
    if (refusal_ == text && refusalPlace_ == place)
        return;
    refusal_ = text;
    // Text and place go together: no place is left pointing at a button when there is nothing to
    // say.
    refusalPlace_ = text.isEmpty() ? QString() : place;
    Q_EMIT changed();
}

void StructureOnboardingState::dismissMessage()
{
    // Only the text is cleared; title and warning flag stay until showMessage sets all three
    // again.
    message_.clear();
    Q_EMIT changed();
}

void StructureOnboardingState::closeBankInstructions()
{
    bank_.clear();
    Q_EMIT changed();
}
