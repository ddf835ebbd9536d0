/*
 * Manages agencies and cash points through one set of methods: their lists, the selected one,
 * dashboards, till closures, revenue, activation and funding. A Structure value picks the service
 * call, and the Family table gives the texts and keys. The selection comes from memory, then the
 * stored preference, then the first list entry, and its id goes into the requests. Answers are
 * kept only if the session number taken at the start is still current. Till writes and fundings
 * that may have reached the service leave an unsettled item, so the next attempt reloads instead
 * of sending.
 */
#include "wallet_desk_private.h"

#include "client/outcomes/operation_outcome_description.h"
#include "client/wallet/wallet_service.h"
#include "platform/preferences_store.h"

using namespace walletdesk;

// Both tables are built once, on the first call, and live until the program ends, so callers may
// keep the reference across waits. The values follow the field order of Family, and as all of them
// are strings, a swapped pair would still build and show the wrong text.
const WalletDesk::Family &WalletDesk::family(Structure kind)
{
    static const Family agency{
        agencyPreference,
        QStringLiteral("agencies"),
        QStringLiteral("Le chargement des agences a expiré."),
        QStringLiteral("Le chargement agence a expiré. Vérifiez la connexion puis réessayez."),
        QStringLiteral("Le devis agence a expire."),
        QStringLiteral("La creation agence a expiré."),
        QStringLiteral("La completion agence a expiré."),
        QStringLiteral("L alimentation agence a expire."),
        QStringLiteral("agency"),
    };
    static const Family cabine{
        cabinePreference,
        QStringLiteral("cabines"),
        QStringLiteral("Le chargement des cabines a expire."),
        QStringLiteral("Le chargement cabine a expire. Verifiez la connexion puis reessayez."),
        QStringLiteral("Le devis cabine a expire."),
        QStringLiteral("La creation cabine a expire."),
        QStringLiteral("La completion cabine a expire."),
        QStringLiteral("L alimentation cabine a expire."),
        QStringLiteral("cabine"),
    };
    return kind == Structure::Agency ? agency : cabine;
}

// Drops the dashboard alone: the list, the selection and the agency routes stay as they are.
void WalletDesk::clearDashboard(Structure kind)
{
    if (kind == Structure::Agency)
        agencyDashboard_.reset();
    else
        cabineDashboard_.reset();
}

// ---- selection ----------------------------------------------------------------

QCoro::Task<bool> WalletDesk::restoreSelected(Structure kind, qint64 g)
{
    // False means that the session changed while the preferences were being opened, and the caller
    // must stop. True does not promise a selection: with nothing stored and an empty list it stays
    // unset.
    StructureState &s = state(kind);
    if (s.selected && !s.selected->isEmpty())
        co_return true;
    QCoro::Task<PreferencesStore *> waiting = wallet_.sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    if (!current(g))
        co_return false;
    const std::optional<QString> stored =
        preferences ? preferences->stringValue(family(kind).preference) : std::nullopt;
    // A stored id wins even when the list does not contain it; ensureSelectedBelongsToList
    // corrects that after a list load.
    if (stored && !stored->isEmpty())
        s.selected = stored;
    else if (!s.list.isEmpty())
        s.selected = entryId(s.list.first());
    co_return true;
}

QCoro::Task<void> WalletDesk::storeSelection(Structure kind, QString id, qint64 g)
{
    QCoro::Task<PreferencesStore *> waiting = wallet_.sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    // Checked after the wait, so that an id chosen in one session is not written once another has
    // begun. Without preferences the choice lasts only in memory.
    if (current(g) && preferences)
        preferences->setString(family(kind).preference, id);
}

QCoro::Task<void> WalletDesk::ensureSelectedBelongsToList(Structure kind, qint64 g)
{
    StructureState &s = state(kind);
    // An empty list proves nothing about the selection, so a remembered id survives it. With ids 3
    // and 5 listed and 9 selected, 3 becomes the selection and is stored.
    if (s.list.isEmpty() || findEntry(s.list, s.selected))
        co_return;
    s.selected = entryId(s.list.first());
    // A first entry without a usable agency_id leaves no selection, and the stored preference is
    // not overwritten.
    if (!s.selected)
        co_return;
    QCoro::Task<void> storing = storeSelection(kind, *s.selected, g);
    co_await std::move(storing);
}

QCoro::Task<void> WalletDesk::loadMyStructures(Structure kind)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    const Family &f = family(kind);
    // Only the service's refusals and the time limit, both WalletException, become an error text
    // here. Anything else passes to the caller, which has to handle it.
    try {
        QCoro::Task<OrderedJson> request =
            kind == Structure::Agency ? wallet_.service_->getMyAgencies() : wallet_.service_->getMyCabines();
        QCoro::Task<OrderedJson> timed = within(std::move(request), f.listTimeout);
        const OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return;
        // The list is replaced before the selection is restored, because both following steps read
        // it: one takes its first entry as a fallback, the other looks the selection up in it. An
        // answer without the expected key gives an empty list.
        state(kind).list = mapsUnder(answer, f.listKey);
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        QCoro::Task<void> ensuring = ensureSelectedBelongsToList(kind, g);
        co_await std::move(ensuring);
        if (current(g))
            notify();
    } catch (const WalletException &error) {
        if (current(g)) {
            setError(error.message());
            notify();
        }
    }
}

QCoro::Task<void> WalletDesk::selectStructure(Structure kind, QString id)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    StructureState &s = state(kind);
    // Set before the first wait, so the new choice is already in place while the preference is
    // being stored.
    s.selected = id;
    clearError();
    QCoro::Task<void> storing = storeSelection(kind, id, g);
    co_await std::move(storing);
    if (!current(g))
        co_return;
    // The held dashboard belongs to the structure selected before, so it goes before anyone is
    // notified.
    clearDashboard(kind);
    // Only an entry that is in the list with status "active" has its dashboard loaded; for any
    // other the choice is kept and shown without one.
    if (isActive(findEntry(s.list, std::optional<QString>(id)))) {
        notify();
        // Forced, since a load already running for the previous choice would otherwise make this
        // one return at once.
        QCoro::Task<void> loading = loadStructureDashboard(kind, true);
        co_await std::move(loading);
        co_return;
    }
    clearError();
    notify();
}

void WalletDesk::chooseAgency(const QString &id)
{
    choose(Structure::Agency, id);
}

void WalletDesk::chooseCabine(const QString &id)
{
    choose(Structure::Cabine, id);
}

// Starts the selection without waiting for it. A QCoro task begins running when called and goes on
// after its task object is dropped, so this returns at the first real wait.
void WalletDesk::choose(Structure kind, const QString &id)
{
    const std::function<QCoro::Task<void>()> run = [this, kind, id]() -> QCoro::Task<void> {
        const Structure structure = kind;
        const QString chosen = id;
        try {
            QCoro::Task<void> selecting = selectStructure(structure, chosen);
            co_await std::move(selecting);
        } catch (...) {
            // Nobody awaits this task, so a failure has to end here as an error text, with the
            // loading flag lowered.
            if (!disposed()) {
                loadingAgency_ = false;
                setError(connectionError);
                notify();
            }
        }
    };
    QCoro::Task<void> running = run();
    Q_UNUSED(running);
}

// ---- dashboards and closures -----------------------------------------------------

QCoro::Task<void> WalletDesk::loadStructureDashboard(Structure kind, bool force)
{
    const qint64 g = generation();
    // Without force, a call made during another load does nothing; callers that have just changed
    // the selection or the balances pass true.
    if (disposed() || (loadingAgency_ && !force))
        co_return;
    const Family &f = family(kind);
    startLoading();
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        // Loading the list may also correct the selection, which is why the id and the entry are
        // read only after this step.
        if (state(kind).list.isEmpty()) {
            QCoro::Task<void> listing = loadMyStructures(kind);
            co_await std::move(listing);
            if (!current(g))
                co_return;
        }
        const std::optional<QString> id = selectedId(kind);
        const OrderedJson *entry = findEntry(state(kind).list, state(kind).selected);
        // No request is sent for an unknown or inactive structure. The error is cleared only when
        // an id exists, so with no selection a message left by the list load stays visible.
        if (!id || !isActive(entry)) {
            clearDashboard(kind);
            if (id)
                clearError();
        } else if (kind == Structure::Agency) {
            QCoro::Task<AgencyDashboard> request = wallet_.service_->getAgencyDashboard(id);
            QCoro::Task<AgencyDashboard> timed = within(std::move(request), f.dashboardTimeout);
            AgencyDashboard dashboard = co_await std::move(timed);
            if (!current(g))
                co_return;
            // Kept before the routes are requested: if those fail or time out, the fresh dashboard
            // remains and the error speaks of the routes.
            agencyDashboard_ = dashboard;
            const std::optional<QString> noCurrency;
            QCoro::Task<std::vector<OrderedJson>> routes = wallet_.service_->getAgencyRoutes(id, noCurrency);
            QCoro::Task<std::vector<OrderedJson>> timedRoutes =
                within(std::move(routes), QStringLiteral("Le chargement des routes agence a expiré."));
            const std::vector<OrderedJson> list = co_await std::move(timedRoutes);
            if (!current(g))
                co_return;
            agencyRoutes_ = QList<OrderedJson>(list.begin(), list.end());
        } else {
            QCoro::Task<CabineDashboard> request = wallet_.service_->getCabineDashboard(id);
            QCoro::Task<CabineDashboard> timed = within(std::move(request), f.dashboardTimeout);
            CabineDashboard dashboard = co_await std::move(timed);
            if (!current(g))
                co_return;
            cabineDashboard_ = dashboard;
        }
    } catch (...) {
        // The text keeps the detail of an unexpected failure after the connection prefix, whereas
        // the closures and the revenue report give the bare connection error.
        if (current(g))
            setError(readFailureText(std::current_exception()));
    }
    // Success and failure both end here. After a session change the flag is left alone, as it no
    // longer belongs to this load.
    if (current(g)) {
        loadingAgency_ = false;
        notify();
    }
}

QCoro::Task<void> WalletDesk::loadCashClosures(Structure kind, QString currency)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    startLoading();
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return;
        const std::optional<QString> id = selectedId(kind);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->agencyCashClosures(id, currency)
            : wallet_.service_->cabineCashClosures(id, currency);
        QCoro::Task<OrderedJson> timed = within(std::move(request), QStringLiteral("Le chargement des clotures a expire."));
        const OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return;
        StructureState &s = state(kind);
        // An answer without a closures list empties the one shown instead of keeping old entries.
        s.closures = mapsUnder(answer, u"closures");
        const OrderedJson *summary = answer.find(u"today_summary");
        // A summary that is missing or not a map removes the previous one, so figures from an
        // earlier currency do not stay beside the new closures.
        s.todaySummary = summary && summary->isObject() ? std::optional<OrderedJson>(*summary) : std::nullopt;
    } catch (...) {
        if (current(g))
            setError(requestFailureText(std::current_exception()));
    }
    if (current(g)) {
        loadingAgency_ = false;
        notify();
    }
}

// Opening and closing share writeCashClosure; the flag selects the service call and the timeout
// text, and the last argument is the opening balance here, the declared balance below.
QCoro::Task<bool> WalletDesk::openCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                              QString openingBalance)
{
    QCoro::Task<bool> writing = writeCashClosure(kind, true, std::move(closureDate), std::move(currency),
                                                 std::move(notes), std::move(openingBalance));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::createCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                                QString declaredBalance)
{
    QCoro::Task<bool> writing = writeCashClosure(kind, false, std::move(closureDate), std::move(currency),
                                                 std::move(notes), std::move(declaredBalance));
    co_return co_await std::move(writing);
}

// Not a coroutine: it hands back the service's own task, which writeCashClosure then puts under
// its time limit.
QCoro::Task<OrderedJson> WalletDesk::closureRequest(Structure kind, bool opening, const std::optional<QString> &id,
                                                    const QString &closureDate, const QString &currency,
                                                    const QString &notes, const QString &balance) const
{
    WalletService &service = *wallet_.service_;
    if (kind == Structure::Agency) {
        if (opening)
            return service.agencyOpenCashClosure(id, closureDate, currency, notes, balance);
        return service.agencyCreateCashClosure(id, closureDate, currency, notes, balance);
    }
    if (opening)
        return service.cabineOpenCashClosure(id, closureDate, currency, notes, balance);
    return service.cabineCreateCashClosure(id, closureDate, currency, notes, balance);
}

// Names what an unconfirmed write holds: agency "12" with "till" gives "agency:till:12". Other
// structures and other operations stay free. Without a selection the last part is empty, so a
// caller that may need the stored id restores it first.
QString WalletDesk::structureItem(Structure kind, const QString &what)
{
    return family(kind).name + u':' + what + u':' + selectedId(kind).value_or(QString());
}

QCoro::Task<bool> WalletDesk::writeCashClosure(Structure kind, bool opening, QString closureDate, QString currency,
                                               QString notes, QString balance)
{
    const qint64 g = generation();
    if (disposed())
        co_return false;
    startLoading();
    bool done = false;
    bool held = false;
    QString unsettledKind;
    // Kept outside the handler so that the session check below comes before any error is shown or
    // item marked.
    std::exception_ptr failure;
    try {
        // Called only for its refusal: "0" and "12.50" pass, "-5" and "12," throw before anything
        // is sent. The service receives the balance as text.
        exactNumber(balance, false);
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return false;
        // The till of the structure restored: one left unconfirmed is read
        // again instead of written.
        unsettledKind = structureItem(kind, QStringLiteral("till"));
        held = unsettledItems().holds(unsettledKind);
        if (!held) {
            const std::optional<QString> id = selectedId(kind);
            const QString timeout = opening ? QStringLiteral("L ouverture de caisse a expire.")
                                            : QStringLiteral("La cloture de caisse a expire.");
            QCoro::Task<OrderedJson> request = closureRequest(kind, opening, id, closureDate, currency, notes, balance);
            QCoro::Task<OrderedJson> timed = within(std::move(request), timeout);
            co_await std::move(timed);
            // The write has been answered by now, but in a changed session its result is not
            // reported, hence false.
            if (!current(g))
                co_return false;
            // loadCashClosures turns its own failures into an error text, so a failed reload
            // neither undoes the success nor marks the till as unconfirmed.
            QCoro::Task<void> reloading = loadCashClosures(kind, currency);
            co_await std::move(reloading);
            done = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return false;
    if (held) {
        // Lowered first because the reload passed to readHeld handles the loading flag itself. The
        // result is false, since nothing was written this time.
        loadingAgency_ = false;
        QCoro::Task<void> reading = readHeld(unsettledKind, [this, kind, currency] { return loadCashClosures(kind, currency); });
        co_await std::move(reading);
        co_return false;
    }
    if (failure) {
        const bool uncertain = mayHaveReached(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            // The time limit says nothing about whether the write was carried out, so its text
            // gains the warning; a refusal by the service is shown as it is.
            setError(error.hasErrorCode(deskTimeoutCode) ? error.message() + unconfirmedSuffix : error.message());
        } catch (...) {
            setError(connectionError);
        }
        // The next write to this same till then finds the item held and takes the reloading path
        // above.
        if (uncertain)
            markUnsettled(unsettledKind);
    }
    loadingAgency_ = false;
    notify();
    co_return done;
}

QCoro::Task<OrderedJson> WalletDesk::loadRevenueReport(Structure kind)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    try {
        QCoro::Task<bool> restoring = restoreSelected(kind, g);
        if (!co_await std::move(restoring))
            co_return OrderedJson::object();
        const std::optional<QString> id = selectedId(kind);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->agencyRevenueReport(id)
                                                                     : wallet_.service_->cabineRevenueReport(id);
        // Awaited without the time limit that the closures and dashboards have.
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        co_return answer;
    } catch (...) {
        if (current(g))
            setError(requestFailureText(std::current_exception()));
    }
    if (!current(g))
        co_return OrderedJson::object();
    notify();
    // After a failure all three keys, summary included, hold empty lists; a changed session gives
    // a map with no keys at all.
    const QStringList keys = {QStringLiteral("summary"), QStringLiteral("by_operation"), QStringLiteral("recent")};
    OrderedJson empty = emptyListsMap(keys);
    co_return empty;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::getActivationQuote(Structure kind, QString tierCode)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    // Uses the selection as it stands, without restoring it from the preferences, so the id may be
    // absent.
    const std::optional<QString> id = selectedId(kind);
    try {
        // The two services take the tier and the id in opposite order.
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->getAgencyActivationQuote(id, tierCode)
            : wallet_.service_->getCabineActivationQuote(tierCode, id);
        QCoro::Task<OrderedJson> timed = within(std::move(request), family(kind).quoteTimeout);
        OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return std::nullopt;
        co_return answer;
    } catch (const WalletException &error) {
        if (current(g)) {
            setError(error.message());
            notify();
        }
        co_return std::nullopt;
    } catch (...) {
        // An unexpected failure reaches the caller for an agency, but becomes the connection error
        // and an empty result for a cash point.
        if (kind == Structure::Agency)
            throw;
    }
    if (current(g)) {
        setError(connectionError);
        notify();
    }
    co_return std::nullopt;
}

// Registration and completion: the loading flag, the list reload after a
// success; a refusal gives false, any other failure reaches the caller.
QCoro::Task<bool> WalletDesk::structureWrite(Structure kind, std::function<QCoro::Task<OrderedJson>()> send,
                                             std::function<QCoro::Task<void>(OrderedJson)> after)
{
    Q_UNUSED(kind);
    const qint64 g = generation();
    if (disposed())
        co_return false;
    startLoading();
    bool done = false;
    try {
        QCoro::Task<OrderedJson> sending = send();
        const OrderedJson answer = co_await std::move(sending);
        if (!current(g))
            co_return false;
        // The follow-up runs inside the same try. Since loadMyStructures handles refusals itself,
        // a refused list reload still counts as done, while an unexpected failure there is
        // rethrown below.
        QCoro::Task<void> following = after(answer);
        co_await std::move(following);
        done = current(g);
    } catch (const WalletException &error) {
        if (current(g))
            setError(error.message());
    } catch (...) {
        // The flag is lowered before rethrowing, otherwise the desk would go on showing a load
        // that has ended.
        if (current(g)) {
            loadingAgency_ = false;
            notify();
        }
        throw;
    }
    if (!current(g))
        co_return false;
    loadingAgency_ = false;
    notify();
    co_return done;
}

QCoro::Task<bool> WalletDesk::createStructure(Structure kind, OrderedJson payload)
{
    const Family &f = family(kind);
    // The family is captured by copy, and the lambda returns the timed task without awaiting it;
    // structureWrite does that, so a timeout arrives there as a WalletException.
    const std::function<QCoro::Task<OrderedJson>()> send = [this, kind, payload, f]() -> QCoro::Task<OrderedJson> {
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->registerAgency(payload)
                                                                     : wallet_.service_->registerCabine(payload);
        return within(std::move(request), f.createTimeout);
    };
    const qint64 g = generation();
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this, kind, g](OrderedJson answer) -> QCoro::Task<void> {
        const OrderedJson created = answer;
        const Structure structure = kind;
        const qint64 started = g;
        // The identity is read from agency_id for a cash point too.
        const std::optional<QString> id = entryId(created);
        if (id && !id->isEmpty()) {
            // Selected before the list is loaded: if the new entry is listed,
            // ensureSelectedBelongsToList keeps it. An answer without an id leaves the earlier
            // selection in place.
            state(structure).selected = id;
            QCoro::Task<void> storing = storeSelection(structure, *id, started);
            co_await std::move(storing);
            if (!current(started))
                co_return;
        }
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
    };
    QCoro::Task<bool> writing = structureWrite(kind, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::completeActivation(Structure kind, OrderedJson payload)
{
    const Family &f = family(kind);
    const std::optional<QString> id = selectedId(kind);
    // The id is fixed at the moment of the call, so a selection made during the request does not
    // change which structure is completed. Without one the payload goes alone.
    const OrderedJson body = withAgencyFirst(id, payload);
    const std::function<QCoro::Task<OrderedJson>()> send = [this, kind, body, f]() -> QCoro::Task<OrderedJson> {
        QCoro::Task<OrderedJson> request = kind == Structure::Agency
            ? wallet_.service_->completeAgencyActivation(body)
            : wallet_.service_->completeCabineActivation(body);
        return within(std::move(request), f.completeTimeout);
    };
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this, kind](OrderedJson) -> QCoro::Task<void> {
        const Structure structure = kind;
        const qint64 g = generation();
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
        // Dropped because it predates the activation; nothing is loaded here, so the next
        // dashboard load fills it again.
        if (current(g))
            clearDashboard(structure);
    };
    QCoro::Task<bool> writing = structureWrite(kind, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::fundFromWallet(Structure kind, QString currency, QString pin,
                                                                   QString amount)
{
    const Family &f = family(kind);
    // This id and the item held below come from the same selection with no wait between them, so
    // both name the same structure.
    const std::optional<QString> id = selectedId(kind);
    const qint64 g = generation();
    MoneyCall call;
    // The funding carries no key: one that may have reached the service
    // holds its kind, and the next one reads the balances and the
    // dashboard again instead of sending.
    call.unsettledKind = structureItem(kind, QStringLiteral("fund"));
    // Both sides of the transfer are read again, the wallet first and then the structure, unless
    // the session changed in between.
    call.settle = [this, kind, g]() -> QCoro::Task<void> {
        const Structure structure = kind;
        const qint64 started = g;
        QCoro::Task<void> dashboard = wallet_.loadDashboard(true);
        co_await std::move(dashboard);
        if (!current(started))
            co_return;
        QCoro::Task<void> reloading = loadStructureDashboard(structure, true);
        co_await std::move(reloading);
    };
    call.send = [this, kind, id, currency, pin, amount, f]() -> QCoro::Task<OrderedJson> {
        // The PIN form and the amount are checked before the request exists, so a refusal here
        // means nothing was sent. An amount must be above zero: "0.50" passes, "0" and "0.00" are
        // refused.
        requirePinForm(pin);
        OrderedJson body = OrderedJson::object();
        if (id)
            body.set(QStringLiteral("agency_id"), *id);
        body.set(QStringLiteral("amount"), exactNumber(amount, true));
        body.set(QStringLiteral("currency"), currency);
        // An empty PIN is left out of the body instead of being sent as an empty text.
        if (!pin.isEmpty())
            body.set(QStringLiteral("pin"), pin);
        QCoro::Task<OrderedJson> request = kind == Structure::Agency ? wallet_.service_->fundAgencyFromWallet(body)
                                                                     : wallet_.service_->fundCabineFromWallet(body);
        try {
            OrderedJson answer = co_await within(std::move(request), f.fundTimeout);
            co_return answer;
        } catch (const WalletException &error) {
            // Timed out: it may have been carried out, which the text says.
            if (!error.hasErrorCode(deskTimeoutCode))
                throw;
        }
        // Replaces the timeout with a failure whose code, desk_uncertain, marks an unknown
        // outcome. It has no status, as the service gave no answer.
        throw WalletException(f.fundTimeout + unconfirmedSuffix, std::nullopt, deskUncertainCode);
    };
    // Done after call.send has captured the PIN, since the request reads that copy.
    pin.fill(u'0');
    call.otherText = operationUncertainText();
    // After a success the list comes first, as the dashboard load requires an active entry in it.
    // The old figures are dropped before the forced reload, so a failed one does not leave the
    // balance from before the funding on display.
    call.after = [this, kind](OrderedJson) -> QCoro::Task<void> {
        const Structure structure = kind;
        const qint64 started = generation();
        QCoro::Task<void> listing = loadMyStructures(structure);
        co_await std::move(listing);
        if (!current(started))
            co_return;
        clearDashboard(structure);
        QCoro::Task<void> reloading = loadStructureDashboard(structure, true);
        co_await std::move(reloading);
    };
    QCoro::Task<std::optional<OrderedJson>> calling = moneyCall(std::move(call));
    co_return co_await std::move(calling);
}
