/*
 * Runs the entry side of the withdrawal page: it captures the session scope, loads the withdrawal
 * points, resolves scanned codes and checks the amount and name typed. A change in the holders
 * reaches dependenciesChanged(), which creates the data source once and, when the scope differs,
 * resets the page and queues a fresh load. Two counters guard the coroutines: generation_ for page
 * operations such as a scan, destinationGeneration_ for list loads. Each coroutine keeps the value
 * it started with and drops its answer once the counter has moved on. busy_ locks the form
 * meanwhile, and changed() tells the page to read everything again.
 */
#include "personal/withdrawal/withdraw_screen_state.h"
#include "personal/withdrawal/withdraw_screen_state_internal.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"

#include <QUrl>

using namespace Withdrawal;

// Delegates with the app's holders, an empty PinAsk, a UTC clock and Qt timers; the other
// constructor lets a caller supply its own.
WithdrawScreenState::WithdrawScreenState(QObject *parent)
    : WithdrawScreenState(PaymentHolders::fromApp(), PinAsk(), [] { return QDateTime::currentDateTimeUtc(); },
                          makeQtOneShotTimer, parent)
{
}

WithdrawScreenState::WithdrawScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                         OneShotTimerFactory timers, QObject *parent)
    : QObject(parent)
    , WithdrawalPageParts{std::move(holders), std::move(askPin), std::move(clock), std::move(timers)}
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &WithdrawScreenState::changed);
    holders_.listen(this, [this] { dependenciesChanged(); });
    // The mode and the initial payload are set by the page right after
    // creation: the first capture waits for them.
    QMetaObject::invokeMethod(this, [this] { dependenciesChanged(); }, Qt::QueuedConnection);
}

// A QPointer clears only when QObject's own destructor runs, so moving both counters on here
// already makes an answer arriving during teardown count as stale.
WithdrawScreenState::~WithdrawScreenState()
{
    ++generation_;
    ++destinationGeneration_;
    cancelExpiryTimer();
}

void WithdrawScreenState::setBeneficiaryMode(bool on)
{
    // The data source receives the mode when it is constructed, so once source_ exists a new value
    // could no longer reach it and is ignored.
    if (on == beneficiaryMode_ || source_)
        return;
    beneficiaryMode_ = on;
    Q_EMIT changed();
}

QVariant WithdrawScreenState::initialPayload() const
{
    return initialPayload_ ? QVariant::fromValue(*initialPayload_) : QVariant();
}

void WithdrawScreenState::setInitialPayload(const QVariant &payload)
{
    // A payload of another type, or one that is not valid, is ignored without a signal, and the
    // earlier payload stays.
    if (source_ || !payload.canConvert<ZorvaneQrPayload>())
        return;
    const ZorvaneQrPayload value = payload.value<ZorvaneQrPayload>();
    if (!value.isValid())
        return;
    initialPayload_ = value;
    Q_EMIT changed();
}

// ---- scope -------------------------------------------------------------------------

WithdrawScreenState::Scope WithdrawScreenState::scopeNow() const
{
    // Without an auth holder the default locked = true stays, so current() refuses every answer.
    // Without a source the user is empty and the account unset.
    Scope s;
    if (holders_.auth) {
        s.role = holders_.auth->userTypeText();
        s.locked = holders_.auth->isLocked();
    }
    if (source_) {
        s.user = source_->ownerId();
        s.account = source_->sourceAccountId();
        s.version = source_->contextVersion();
    }
    return s;
}

void WithdrawScreenState::dependenciesChanged()
{
    // The first call creates the source and always resets and loads. Later calls do so only when
    // the scope really differs; otherwise they just signal, because the holders may have changed
    // something the page displays.
    const bool created = !source_;
    if (created)
        source_ = std::make_unique<ApiWithdrawalDataSource>(holders_, beneficiaryMode_);
    const Scope now = scopeNow();
    if (!created && scope_ && *scope_ == now) {
        Q_EMIT changed();
        return;
    }
    scope_ = now;
    resetAll();
    Q_EMIT changed();
    QPointer<WithdrawScreenState> self(this);
    // Loading is queued, so listeners to changed() see the emptied page first. If several scope
    // changes queue several loads, each load outdates the one before and the last wins.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            QCoro::Task<> loading = self->loadDestinations();
            Q_UNUSED(loading);
            const Scope &s = *self->scope_;
            // The payload is used once, and only with a known, unlocked user. Opened while locked,
            // the page keeps it: the unlock changes the scope, comes back through here and starts
            // the scan then.
            if (!self->initialScanUsed_ && !self->beneficiaryMode_ && self->initialPayload_ && !s.user.isEmpty()
                && !s.locked) {
                self->initialScanUsed_ = true;
                // The counter and flags are set before scan() is called, since a QCoro task starts
                // running at once and checks the generation first.
                ++self->generation_;
                self->busy_ = true;
                self->scanning_ = true;
                self->error_.reset();
                Q_EMIT self->changed();
                QCoro::Task<> scanning =
                    self->scan(*self->initialPayload_, s.user, self->generation_, self->currency_);
                Q_UNUSED(scanning);
            }
        },
        Qt::QueuedConnection);
}

// Returns every entry, quote, ticket and list to its starting value. Both counters move on, so a
// scan or load still under way cannot write its answer into the emptied page.
void WithdrawScreenState::resetAll()
{
    ++generation_;
    // An outcome that is still busy is left in place; only a settled one is dismissed.
    if (!outcome_->busy())
        outcome_->dismiss();
    quote_.reset();
    ticket_.reset();
    key_.reset();
    intentKey_.reset();
    cancelExpiryTimer();
    error_.reset();
    busy_ = false;
    scanning_ = false;
    attempted_ = false;
    recovery_ = false;
    pinMissing_ = false;
    amountText_.clear();
    amountTouched_ = false;
    beneficiaryName_.clear();
    nameTouched_ = false;
    // Only "CDF" is taken over from the source; an absent source or another currency falls back to
    // USD.
    currency_ = source_ && source_->currency() == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    channel_ = cabine;
    destinations_.reset();
    listError_.reset();
    listLoading_ = false;
    pointId_.clear();
    branchId_.clear();
    ++destinationGeneration_;
    qrConfirmed_ = false;
    scannedPayload_.reset();
}

// Tells whether an operation may still write its result. It reads the live scope rather than
// trusting scope_ alone, so a change of user, role, account, version or lock is caught even before
// dependenciesChanged() has handled it.
bool WithdrawScreenState::current(const QString &user, qint64 generation) const
{
    if (generation != generation_ || !source_ || !scope_)
        return false;
    const Scope now = scopeNow();
    return now.user == user && now.account == scope_->account && now.version == scope_->version && !now.locked
        && now.role == scope_->role;
}

// ---- destinations ------------------------------------------------------------------

std::vector<OrderedJson> WithdrawScreenState::pointsOf(const QString &channel) const
{
    std::vector<OrderedJson> list;
    if (!destinations_)
        return list;
    // One reply carries both lists, under "banks" and "cabines". An absent list gives an empty
    // result, and entries that are not objects are skipped.
    const OrderedJson entries = destinations_->value(channel == bank ? u"banks" : u"cabines");
    if (!entries.isArray())
        return list;
    for (const OrderedJson &entry : entries.elements())
        if (entry.isObject())
            list.push_back(entry);
    return list;
}

QString WithdrawScreenState::pointIdOf(const OrderedJson &point) const
{
    return field(point, channel_ == bank ? u"bank_id" : u"agency_id");
}

// With no selection, or one no longer in the list, the result is an empty object rather than a
// null value.
OrderedJson WithdrawScreenState::chosenPoint() const
{
    for (const OrderedJson &point : pointsOf(channel_))
        if (!pointId_.isEmpty() && pointIdOf(point) == pointId_)
            return point;
    return OrderedJson::object();
}

QVariantList WithdrawScreenState::points() const
{
    QVariantList list;
    for (const OrderedJson &point : pointsOf(channel_)) {
        const bool ready = flag(point, u"ready");
        QString label = field(point, channel_ == bank ? u"bank_name" : u"agency_name");
        // In beneficiary mode the city is added, and a point that is not ready stays listed but
        // marked: a name X in city Y reads "X · Y — Indisponible".
        if (beneficiaryMode_ && !field(point, u"city").isEmpty())
            label += QStringLiteral(" · ") + field(point, u"city");
        if (!ready)
            label += QStringLiteral(" — Indisponible");
        list.append(QVariantMap{{QStringLiteral("id"), pointIdOf(point)},
                                {QStringLiteral("text"), label},
                                {QStringLiteral("ready"), ready}});
    }
    return list;
}

QVariantList WithdrawScreenState::branches() const
{
    QVariantList list;
    if (channel_ != bank)
        return list;
    for (const OrderedJson &point : pointsOf(bank)) {
        // The test for an empty pointId_ keeps a bank entry without an id from matching when
        // nothing is chosen.
        if (field(point, u"bank_id") != pointId_ || pointId_.isEmpty())
            continue;
        const OrderedJson entries = point.value(u"branches");
        if (!entries.isArray())
            break;
        for (const OrderedJson &branch : entries.elements()) {
            if (!branch.isObject())
                continue;
            list.append(QVariantMap{
                {QStringLiteral("id"), field(branch, u"branch_id")},
                {QStringLiteral("text"), field(branch, u"branch_name") + QStringLiteral(" · ") + field(branch, u"city")},
                {QStringLiteral("ready"), flag(branch, u"ready")}});
        }
        break;
    }
    return list;
}

QString WithdrawScreenState::emptyListText() const
{
    if (!pointsOf(channel_).empty())
        return {};
    if (beneficiaryMode_)
        return QStringLiteral("Aucune cabine ne propose le retrait par un proche dans cette devise.");
    return channel_ == bank ? QStringLiteral("Aucune banque disponible dans cette devise.")
                            : QStringLiteral("Aucune cabine disponible dans cette devise.");
}

QString WithdrawScreenState::pointListLabel() const
{
    return channel_ == bank ? QStringLiteral("Banque partenaire") : QStringLiteral("Cabine de retrait");
}

QString WithdrawScreenState::hintText() const
{
    const std::vector<OrderedJson> all = pointsOf(channel_);
    if (!pointId_.isEmpty() || all.empty())
        return {};
    // One ready point is enough to ask for a choice. If none is ready, the first point's reason
    // speaks for the whole list, with a general text when it has none.
    for (const OrderedJson &point : all)
        if (flag(point, u"ready"))
            return beneficiaryMode_ ? QStringLiteral("Choisissez une cabine accessible à votre proche.")
                                    : QStringLiteral("Scannez le QR ou choisissez votre point de retrait.");
    const QString reason = field(all.front(), u"reason");
    return reason.isEmpty() ? QStringLiteral("Les points de retrait attendent leur configuration.") : reason;
}

QString WithdrawScreenState::accountLine() const
{
    if (!source_ || !scope_ || !scope_->account)
        return {};
    return QStringLiteral("Compte débité : ") + ZorvaneAccountNumber::format(source_->sourceAccountLabel());
}

// The scanned payload is dropped too, so a later currency change will not resolve it again.
void WithdrawScreenState::clearDestinationSelection()
{
    pointId_.clear();
    branchId_.clear();
    qrConfirmed_ = false;
    scannedPayload_.reset();
}

void WithdrawScreenState::reloadDestinations()
{
    QCoro::Task<> loading = loadDestinations();
    Q_UNUSED(loading);
}

// Replaces the lists with those of the current currency and clears the selection. scannedPayload_
// is left alone. A newer load, a reset or a resolved scan moves the counter on and makes this one
// stop without touching the page.
QCoro::Task<> WithdrawScreenState::loadDestinations()
{
    if (!source_)
        co_return;
    QPointer<WithdrawScreenState> self(this);
    const qint64 generation = ++destinationGeneration_;
    const QString currency = currency_;
    listLoading_ = true;
    listError_.reset();
    destinations_.reset();
    pointId_.clear();
    branchId_.clear();
    qrConfirmed_ = false;
    Q_EMIT changed();
    std::optional<OrderedJson> reply;
    std::exception_ptr failure;
    // The exception is only stored here, so that success and failure both pass the staleness check
    // before anything is written.
    try {
        QCoro::Task<OrderedJson> reading = source_->destinations(currency);
        reply = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // self must be tested first: after the wait the object may be gone, and the counter is one of
    // its members.
    if (!self || generation != destinationGeneration_)
        co_return;
    if (reply && currency == currency_)
        destinations_ = map(*reply);
    if (failure)
        listError_ = failureText(failure);
    listLoading_ = false;
    Q_EMIT changed();
}

void WithdrawScreenState::chooseChannel(const QString &channel)
{
    // Beneficiary mode stays on the channel set by the reset. Switching needs no reload, as the
    // loaded reply holds the points of both channels.
    if (busy_ || beneficiaryMode_ || (channel != cabine && channel != bank) || channel == channel_)
        return;
    channel_ = channel;
    clearDestinationSelection();
    error_.reset();
    Q_EMIT changed();
}

void WithdrawScreenState::choosePoint(const QString &pointId)
{
    if (busy_)
        return;
    // Only a ready point of the current list can be chosen; an unknown or unavailable id changes
    // nothing. A choice by hand ends the QR confirmation and clears the branch, which belonged to
    // the previous bank.
    for (const OrderedJson &point : pointsOf(channel_)) {
        if (pointIdOf(point) != pointId || !flag(point, u"ready"))
            continue;
        pointId_ = pointId;
        qrConfirmed_ = false;
        scannedPayload_.reset();
        branchId_.clear();
        error_.reset();
        Q_EMIT changed();
        return;
    }
}

void WithdrawScreenState::chooseBranch(const QString &branchId)
{
    if (busy_)
        return;
    // branches() lists only those of the chosen bank, so a branch cannot be selected before its
    // bank or from another one.
    for (const QVariant &entry : branches()) {
        const QVariantMap branch = entry.toMap();
        if (branch.value(QStringLiteral("id")).toString() != branchId || !branch.value(QStringLiteral("ready")).toBool())
            continue;
        branchId_ = branchId;
        qrConfirmed_ = false;
        scannedPayload_.reset();
        Q_EMIT changed();
        return;
    }
}

void WithdrawScreenState::chooseCurrency(const QString &currency)
{
    if (busy_ || (currency != u"USD" && currency != u"CDF") || currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT changed();
    // A scanned point was resolved for the old currency, so its payload is resolved again for the
    // new one. A point picked by hand has already cleared the payload, and is just deselected by
    // the load.
    const std::optional<ZorvaneQrPayload> again = scannedPayload_;
    QCoro::Task<> loading = loadDestinations();
    Q_UNUSED(loading);
    if (again && !beneficiaryMode_ && scope_) {
        ++generation_;
        busy_ = true;
        scanning_ = true;
        error_.reset();
        Q_EMIT changed();
        QCoro::Task<> scanning = scan(*again, scope_->user, generation_, currency_);
        Q_UNUSED(scanning);
    }
}

void WithdrawScreenState::startScan()
{
    if (busy_ || beneficiaryMode_ || !scope_)
        return;
    // User, generation and currency are kept from the moment the scanner opens, so the payload is
    // judged against that scope. busy_ holds the form until the scan ends or the sheet closes.
    scanUser_ = scope_->user;
    scanGeneration_ = ++generation_;
    scanCurrency_ = currency_;
    busy_ = true;
    scanning_ = true;
    error_.reset();
    Q_EMIT changed();
    Q_EMIT scanRequested();
}

void WithdrawScreenState::acceptScan(const ZorvaneQrPayload &payload)
{
    if (!scanning_ || scanGeneration_ != generation_)
        return;
    // -1 marks the payload as handed over: a second payload is ignored, and the sheet's closing no
    // longer clears busy_ while the point is still being resolved.
    scanGeneration_ = -1;
    QCoro::Task<> scanning = scan(payload, scanUser_, generation_, scanCurrency_);
    Q_UNUSED(scanning);
}

void WithdrawScreenState::scanClosed()
{
    // Acts only when the sheet closes without a payload; after a reset the flags may belong to
    // another operation.
    if (!scanning_ || scanGeneration_ != generation_ || !current(scanUser_, scanGeneration_))
        return;
    scanGeneration_ = -1;
    busy_ = false;
    scanning_ = false;
    Q_EMIT changed();
}

// Resolves a payload into a chosen point. Parameters are taken by value because the coroutine
// outlives the caller's variables. Callers must first move generation_ on and set busy_ and
// scanning_, which are cleared at the end.
QCoro::Task<> WithdrawScreenState::scan(ZorvaneQrPayload payload, QString user, qint64 generation, QString currency)
{
    QPointer<WithdrawScreenState> self(this);
    try {
        if (!current(user, generation))
            co_return;
        clearDestinationSelection();
        const QString kind = payload.type();
        // The payload type picks the channel; "uuid" and "account" name none, so the current one
        // is kept. An "unknown" type passes only with the ZORVANE- prefix in either case, so
        // "zorvane-1" is accepted and "abc-1" is refused.
        QString channel = channel_;
        if (kind == u"bank_branch")
            channel = bank;
        else if (kind == u"cabine" || kind == u"agency")
            channel = cabine;
        else if (kind == u"uuid" || kind == u"account")
            channel = channel_;
        else if (!(kind == u"unknown" && payload.raw().toUpper().startsWith(u"ZORVANE-")))
            throw WalletException(QStringLiteral("Scannez le QR affiché par la cabine ou le guichet."));
        // Kept before the request, so a currency change can retry the code even if this attempt
        // fails.
        scannedPayload_ = payload;
        channel_ = channel;
        Q_EMIT changed();
        QCoro::Task<OrderedJson> resolving = source_->resolveDestination(channel, currency, payload.raw());
        const OrderedJson answer = co_await std::move(resolving);
        if (!self || !current(user, generation))
            co_return;
        const QString pointId = field(answer, channel == cabine ? u"agency_id" : u"bank_id");
        const QString branchId = field(answer, u"branch_id");
        // The reply must repeat the requested channel, be ready and carry an id, plus a branch id
        // for a bank; otherwise nothing is selected.
        if (field(answer, u"channel") != channel || !flag(answer, u"ready") || pointId.isEmpty()
            || (channel == bank && branchId.isEmpty()))
            throw WalletException(QStringLiteral("Ce QR ne correspond pas à un point de retrait disponible."));
        OrderedJson point = answer;
        // A bank reply describes its single branch in flat fields. It is rebuilt as a "branches"
        // array, the shape branches() reads from the list.
        if (channel == bank) {
            OrderedJson branch = OrderedJson::object();
            branch.set(QStringLiteral("branch_id"), branchId);
            const QString name = field(answer, u"branch_name");
            branch.set(QStringLiteral("branch_name"), name.isEmpty() ? QStringLiteral("Guichet confirmé") : name);
            branch.set(QStringLiteral("city"), field(answer, u"city"));
            branch.set(QStringLiteral("ready"), true);
            OrderedJson list = OrderedJson::array();
            list.append(branch);
            point.set(QStringLiteral("branches"), list);
        }
        // A list load still running would overwrite the resolved point, so it is made stale. It
        // then returns without clearing listLoading_, which is why that is done here.
        ++destinationGeneration_;
        listLoading_ = false;
        OrderedJson next = destinations_ ? *destinations_ : OrderedJson::object();
        OrderedJson list = OrderedJson::array();
        list.append(point);
        // The resolved point goes first and its older entry is left out: A, B, C with B scanned
        // becomes B, A, C. pointIdOf() reads the right id field because channel_ was already
        // switched above.
        for (const OrderedJson &previous : pointsOf(channel))
            if (pointIdOf(previous) != pointId)
                list.append(previous);
        next.set(channel == bank ? QStringLiteral("banks") : QStringLiteral("cabines"), list);
        destinations_ = next;
        pointId_ = pointId;
        branchId_ = channel == bank ? branchId : QString();
        listError_.reset();
        qrConfirmed_ = true;
    } catch (...) {
        if (self && current(user, generation))
            error_ = failureText(std::current_exception());
    }
    // If the operation is no longer current, the flags are left alone, as they may now serve a
    // newer one.
    if (self && current(user, generation)) {
        busy_ = false;
        scanning_ = false;
        Q_EMIT changed();
    }
}

// ---- form --------------------------------------------------------------------------

void WithdrawScreenState::setAmountText(const QString &text)
{
    if (busy_ || text == amountText_)
        return;
    amountText_ = text;
    amountTouched_ = true;
    // A result told for the previous amount no longer applies to the new text.
    outcome_->dismiss();
    Q_EMIT changed();
}

QString WithdrawScreenState::amountError() const
{
    // No error is shown until the user has typed, although formValid() already refuses the empty
    // field.
    if (!amountTouched_)
        return {};
    return checkAmount(amountText_, currency_).error;
}

QString WithdrawScreenState::amountLabel() const
{
    return QStringLiteral("Montant à recevoir (") + currency_ + u')';
}

QString WithdrawScreenState::amountHint() const
{
    return currency_ == u"CDF" ? QStringLiteral("10000") : QStringLiteral("10,00");
}

void WithdrawScreenState::setBeneficiaryName(const QString &text)
{
    if (busy_)
        return;
    // Each word starts with a capital, as on the identity document.
    QString named = text.left(160);
    // Only a letter at the start or after a space is raised; the rest stays as typed, so
    // "anne-lise mbo" becomes "Anne-lise Mbo". Text beyond 160 characters is cut.
    for (qsizetype i = 0; i < named.size(); ++i)
        if (named.at(i).isLetter() && (i == 0 || named.at(i - 1).isSpace()))
            named[i] = named.at(i).toUpper();
    if (named == beneficiaryName_)
        return;
    beneficiaryName_ = named;
    nameTouched_ = true;
    Q_EMIT changed();
}

QString WithdrawScreenState::nameError() const
{
    if (!beneficiaryMode_ || !nameTouched_ || beneficiaryName_.trimmed().size() >= 2)
        return {};
    return QStringLiteral("Saisissez le nom figurant sur la pièce d’identité.");
}

bool WithdrawScreenState::formValid() const
{
    // The same two-character minimum as nameError(), but applied even before the field is touched,
    // so an untouched form is not valid.
    if (beneficiaryMode_ && beneficiaryName_.trimmed().size() < 2)
        return false;
    return checkAmount(amountText_, currency_).amount.has_value();
}

