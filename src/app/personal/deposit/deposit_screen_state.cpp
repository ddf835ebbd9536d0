/*
 * Shows a deposit QR for the current account and, beside it, takes a cash deposit request from a
 * scanned point to the service's answer. A changed DepositContext clears both parts in
 * onHoldersChanged() and defers the QR load to the event loop. qrGeneration_ and
 * requestGeneration_ number the work of each part; the coroutines that load, resolve, send or list
 * keep their number and context and store a result only while both still match. busy_ admits one
 * scan, resolve, send or list at a time until endRequest(), scanDismissed(), closeRequests() or a
 * context change frees it.
 */
#include "personal/deposit/deposit_screen_state.h"

#include "personal/withdrawal/cash_deposit_request_service.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/auth/auth_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

namespace {

const QString qrFailureText = QStringLiteral("Le QR ne peut pas être affiché. Réessayez pour recevoir votre dépôt.");
const QString scanInstruction = QStringLiteral("Scannez le QR affiché par le guichet ou la cabine.");
const QString scanTitle = QStringLiteral("Scanner le point de dépôt");
const QString pointRefused = QStringLiteral("Le point de dépôt de ce QR ne peut pas être confirmé.");
const QString pointUnavailable = QStringLiteral("Vérification du point indisponible.");
const QString replyUnproven = QStringLiteral("La réponse ne confirme pas la demande. Réessayez la même saisie.");
const QString sendUnconfirmed =
    QStringLiteral("Envoi non confirmé. Réessayez la même saisie pour retrouver la demande.");
const QString listUnavailable = QStringLiteral("Historique des demandes indisponible.");
constexpr int noticeMs = 4000;
// The integer part of a typed amount holds at most this many digits.
constexpr int maxIntegerDigits = 14;

// The statuses accepted in the answer to a new request; submitTask() refuses others, although
// statusLabel() has a fallback text for them.
const QStringList &knownStatuses()
{
    static const QStringList statuses = {QStringLiteral("awaiting_teller"), QStringLiteral("pending_review"),
                                         QStringLiteral("completed"), QStringLiteral("expired"),
                                         QStringLiteral("cancelled")};
    return statuses;
}

// A member that must be a non-empty text.
bool filledText(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isString() && !value->toString().isEmpty();
}

int decimalsFor(const QString &currency)
{
    return currency == u"CDF" ? 0 : 2;
}

std::optional<QString> enteredAmount(const QString &text, const QString &currency)
{
    return financialAmountInput(text, decimalsFor(currency));
}

} // namespace

DepositScreenState::DepositScreenState(QObject *parent)
    : DepositScreenState(PaymentHolders::fromApp(), parent)
{
}

DepositScreenState::DepositScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
{
    // Without a client both services stay null: loadQr() without money accounts and
    // requestService() then throw, and the user sees a message instead of a QR or a point.
    if (holders_.client) {
        wallet_ = std::make_shared<WalletService>(*holders_.client, false);
        requests_ = std::make_shared<CashDepositRequestService>(*holders_.client);
    }
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
    holders_.listen(this, [this] { onHoldersChanged(); });
    // Takes the starting context without waiting for a first signal from the holders.
    onHoldersChanged();
}

DepositScreenState::~DepositScreenState()
{
    alive_ = false;
    ++qrGeneration_;
    ++requestGeneration_;
}

QString DepositScreenState::statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("awaiting_teller"), QStringLiteral("En attente du guichetier")},
        {QStringLiteral("pending_review"), QStringLiteral("En attente de validation")},
        {QStringLiteral("completed"), QStringLiteral("Dépôt crédité")},
        {QStringLiteral("expired"), QStringLiteral("Demande expirée")},
        {QStringLiteral("cancelled"), QStringLiteral("Demande annulée")},
    };
    return labels.value(status, QStringLiteral("État à vérifier"));
}

// A bank point shows whichever of its two names safeQrDisplayText() accepts; other channels show
// the agency name. An empty result means there is nothing to display, and validPoint() refuses
// such a point.
QString DepositScreenState::pointLabelOf(const OrderedJson &point)
{
    if (point.value(u"channel").toString() == u"bank") {
        QStringList parts;
        for (const QStringView key : {QStringView(u"bank_name"), QStringView(u"branch_name")}) {
            if (const std::optional<QString> part = safeQrDisplayText(point.value(key)))
                parts.append(*part);
        }
        return parts.join(QStringLiteral(" · "));
    }
    return safeQrDisplayText(point.value(u"agency_name")).value_or(QString());
}

bool DepositScreenState::validPoint(const OrderedJson &point)
{
    if (!point.isObject() || pointLabelOf(point).isEmpty())
        return false;
    // The ids needed depend on the channel: both bank_id and branch_id for a bank, agency_id for a
    // cabine. Another channel, or none, is refused.
    const QString channel = point.value(u"channel").toString();
    if (channel == u"bank")
        return filledText(point, u"bank_id") && filledText(point, u"branch_id");
    return channel == u"cabine" && filledText(point, u"agency_id");
}

bool DepositScreenState::acceptsPayload(const ZorvaneQrPayload &payload)
{
    static const QStringList kinds = {QStringLiteral("bank_branch"), QStringLiteral("cabine"),
                                      QStringLiteral("agency"), QStringLiteral("account"), QStringLiteral("uuid")};
    if (kinds.contains(payload.type()))
        return true;
    // A payload of unknown type still passes when its raw text begins with the prefix in any
    // letter case; the service then has the last word in resolvePoint().
    return payload.type() == u"unknown" && payload.raw().toUpper().startsWith(u"ZORVANE-");
}

QString DepositScreenState::amountCheck(const QString &text, const QString &currency)
{
    // A blank field is no error: the amount is optional, and submitRequest() sends such a request
    // without one.
    if (text.trimmed().isEmpty())
        return QString();
    const std::optional<QString> amount = enteredAmount(text, currency);
    // Only the part before the point is measured: 14 digits pass, and 15 give the same message as
    // an amount that cannot be read.
    if (amount && amount->section(QLatin1Char('.'), 0, 0).size() <= maxIntegerDigits)
        return QString();
    return currency == u"CDF" ? QStringLiteral("Saisissez un montant entier positif.")
                              : QStringLiteral("Saisissez un montant positif, au centime près.");
}

QVariant DepositScreenState::initialPoint() const
{
    return initialPoint_ ? QVariant::fromValue(*initialPoint_) : QVariant();
}

void DepositScreenState::setInitialPoint(const QVariant &value)
{
    std::optional<ZorvaneQrPayload> point;
    // A value of another type or an invalid payload counts as no point, and so removes one that
    // was set but not yet used.
    if (value.metaType() == QMetaType::fromType<ZorvaneQrPayload>() && value.value<ZorvaneQrPayload>().isValid())
        point = value.value<ZorvaneQrPayload>();
    if (point == initialPoint_)
        return;
    // A screen takes its point once; a new point comes with a new screen.
    if (initialPointConsumed_)
        return;
    initialPoint_ = point;
    Q_EMIT initialPointChanged();
    if (initialPoint_ && last_) {
        // The context is captured now. If it changes before the timer fires, consumeInitialPoint()
        // leaves, and the call made after the context change takes the point up instead.
        const DepositContext context = *last_;
        QTimer::singleShot(0, this, [this, context] { consumeInitialPoint(context); });
    }
}

void DepositScreenState::setAmountText(const QString &text)
{
    if (text == amountText_)
        return;
    amountText_ = text;
    Q_EMIT changed();
}

QString DepositScreenState::publishedAccountNumber() const
{
    return last_ ? last_->publishedAccountNumber.value_or(QString()) : QString();
}

QString DepositScreenState::requestStatusLabel() const
{
    return request_ ? statusLabel(request_->value(u"status").toString()) : QString();
}

QString DepositScreenState::requestStatusText() const
{
    if (!request_)
        return QString();
    if (request_->value(u"status").toString() == u"awaiting_teller")
        return QStringLiteral("Présentez-vous au point suivant pour que l’agent vérifie votre demande.");
    return QStringLiteral("Consultez vos demandes pour retrouver le suivi du dépôt.");
}

DepositContext DepositScreenState::readContext() const
{
    return DepositContext::read(holders_);
}

bool DepositScreenState::isCurrent(qint64 generation, const DepositContext &context) const
{
    // The holders are read afresh besides comparing last_: one of them may have changed already
    // while its signal has not yet reached onHoldersChanged().
    return alive_ && generation == qrGeneration_ && last_ && *last_ == context && readContext() == context;
}

bool DepositScreenState::requestIsCurrent(qint64 generation, const DepositContext &context) const
{
    return alive_ && generation == requestGeneration_ && last_ && *last_ == context && readContext() == context;
}

bool DepositScreenState::qrIsCurrent() const
{
    // The generation passed is the present one, so here isCurrent() really tests the context;
    // loading and error are checked apart.
    return last_ && last_->canLoad && isCurrent(qrGeneration_, *last_) && !qrLoading_ && !qrError_;
}

// Leaves currency_ alone, so the customer's choice of currency survives both a cleared request and
// a context change.
void DepositScreenState::resetRequestPart()
{
    payload_.reset();
    point_.reset();
    request_.reset();
    requestError_.reset();
    amountText_.clear();
}

void DepositScreenState::onHoldersChanged()
{
    const DepositContext context = readContext();
    // Holders may signal changes that do not touch the context; without this test each one would
    // wipe the form and reload the QR.
    if (last_ && *last_ == context)
        return;
    last_ = context;
    // Raising this counter and requestGeneration_ below makes the answers still on their way for
    // the old context drop out.
    const qint64 generation = ++qrGeneration_;
    qrText_.clear();
    accountLabel_.clear();
    qrError_.reset();
    // Set even if the context cannot load yet: the QR part stays in loading until a later context
    // can.
    qrLoading_ = true;
    ++requestGeneration_;
    // The outdated coroutines no longer reach endRequest(), so their flags must be cleared here or
    // the form would stay blocked.
    busy_ = false;
    submitting_ = false;
    scanGeneration_.reset();
    resetRequestPart();
    Q_EMIT changed();
    // Waiting for the event loop joins a burst of changes: with two changes in one turn, the first
    // timer finds its generation outdated and only the second loads the QR.
    QTimer::singleShot(0, this, [this, generation, context] { afterContextChange(generation, context); });
}

void DepositScreenState::afterContextChange(qint64 qrGeneration, DepositContext context)
{
    if (isCurrent(qrGeneration, context) && context.canLoad) {
        QCoro::Task<> loading = loadQr();
        Q_UNUSED(loading);
    }
    // Called whatever the QR check said: the initial point depends on the context alone, and a QR
    // load started meanwhile must not hold it back.
    consumeInitialPoint(context);
}

void DepositScreenState::consumeInitialPoint(const DepositContext &context)
{
    if (!alive_ || !last_ || !(*last_ == context))
        return;
    // The same conditions as DepositContext::readyForRequests(). Until they hold, the point stays
    // unused and is tried again after the next context change.
    if (!initialPointConsumed_ && initialPoint_ && context.canLoad && context.userId
        && (!context.hasMoneyAccounts || (context.accountId && context.publishedAccountNumber))) {
        // Marked as used before busy_ is looked at: a point that meets a running request is given
        // up, not kept for later.
        initialPointConsumed_ = true;
        if (busy_)
            return;
        const qint64 generation = ++requestGeneration_;
        busy_ = true;
        requestError_.reset();
        Q_EMIT changed();
        QCoro::Task<> resolving = resolvePoint(*initialPoint_, generation, context);
        Q_UNUSED(resolving);
    }
}

// With money accounts the reference is built from the context without any wait; otherwise the
// wallet service generates it. Failures of both ways are gathered in one variable, and text and
// label stay local until the last check, so the QR never appears without its matching label.
QCoro::Task<> DepositScreenState::loadQr()
{
    if (!last_ || !last_->canLoad || !(readContext() == *last_))
        co_return;
    const DepositContext context = *last_;
    const qint64 generation = ++qrGeneration_;
    qrText_.clear();
    accountLabel_.clear();
    qrLoading_ = true;
    qrError_.reset();
    Q_EMIT changed();
    QPointer<DepositScreenState> self(this);
    std::optional<QString> failure;
    QString text;
    QString label;
    try {
        if (context.hasMoneyAccounts) {
            std::optional<QString> reference;
            if (context.accountId && context.publishedAccountNumber)
                reference = ZorvanePublicReference::account(*context.accountId, *context.publishedAccountNumber,
                                                            context.referenceEpoch);
            // Reached when the account id or its published number is missing, or when no reference
            // could be built from them; the user then sees qrFailureText.
            if (!reference)
                throw std::runtime_error("no publishable reference");
            text = *reference;
            label = *context.publishedAccountNumber;
        } else {
            if (!wallet_)
                throw std::runtime_error("no wallet service");
            // This copy keeps the service alive through the wait, even if the screen is destroyed
            // meanwhile.
            const std::shared_ptr<WalletService> wallet = wallet_;
            QCoro::Task<OrderedJson> generating = wallet->generateQr();
            const OrderedJson answer = co_await std::move(generating);
            if (!self || !isCurrent(generation, context))
                co_return;
            text = answer.value(u"qr_string").toString().trimmed();
            // An answer without a versioned reference counts as a failure, so its text is never
            // shown as the QR.
            if (!ZorvanePublicReference::isVersioned(text))
                throw std::runtime_error("unversioned reference");
            // A profile object replaces the top-level number altogether. A number that cannot be
            // published only leaves the label empty; the QR is still shown.
            const OrderedJson *profile = answer.find(u"profile");
            OrderedJson number = answer.value(u"zorvane_account_number");
            if (profile && profile->isObject())
                number = profile->value(u"zorvane_account_number");
            label = publishedZorvaneAccountNumber(number).value_or(QString());
        }
    } catch (const WalletException &error) {
        // The message of a WalletException reaches the user as it is; other exceptions, such as
        // the ones thrown above, give the fixed text.
        failure = error.message();
    } catch (...) {
        failure = qrFailureText;
    }
    if (!self || !isCurrent(generation, context))
        co_return;
    qrLoading_ = false;
    if (failure) {
        qrError_ = failure;
    } else {
        qrText_ = text;
        accountLabel_ = label;
    }
    Q_EMIT changed();
}

void DepositScreenState::retryQr()
{
    QCoro::Task<> retrying = retryQrTask();
    Q_UNUSED(retrying);
}

QCoro::Task<> DepositScreenState::retryQrTask()
{
    QPointer<DepositScreenState> self(this);
    try {
        // With money accounts the reference comes from the id and number these hold, so a retry
        // without refreshing them could fail again for the same reason.
        if (holders_.accounts && holders_.accountsObject) {
            QCoro::Task<void> refreshing = holders_.accounts->refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
        // The accounts holder keeps its own error; the QR load tells the rest.
    }
    // Both the refresh's success and its failure lead here; the screen may have been closed in the
    // meantime.
    if (!self || !alive_)
        co_return;
    // The refresh may have changed the context, which loads the QR anew.
    QCoro::Task<> loading = loadQr();
    co_await std::move(loading);
}

void DepositScreenState::scanPoint()
{
    if (busy_ || !readyForRequests())
        return;
    const qint64 generation = ++requestGeneration_;
    busy_ = true;
    requestError_.reset();
    // busy_ stays set while the scanner is open. The first of acceptScannedPoint() and
    // scanDismissed() takes this number away, so a second report of the same scan finds none and
    // does nothing.
    scanGeneration_ = generation;
    Q_EMIT changed();
    Q_EMIT scannerRequested(scanTitle, scanInstruction);
}

void DepositScreenState::acceptScannedPoint(const ZorvaneQrPayload &payload)
{
    if (!scanGeneration_ || !last_)
        return;
    const qint64 generation = *scanGeneration_;
    scanGeneration_.reset();
    const DepositContext context = *last_;
    if (!requestIsCurrent(generation, context))
        return;
    QCoro::Task<> resolving = resolvePoint(payload, generation, context);
    Q_UNUSED(resolving);
}

void DepositScreenState::scanDismissed()
{
    if (!scanGeneration_ || !last_)
        return;
    const qint64 generation = *scanGeneration_;
    scanGeneration_.reset();
    // After a context change busy_ may already belong to another request, so it is freed only for
    // the scan that set it.
    if (!requestIsCurrent(generation, *last_))
        return;
    busy_ = false;
    Q_EMIT changed();
}

// The payload must be a copy: chooseCurrency() passes *payload_, which is reset just below. The
// context is copied too, since last_ may change during the wait.
QCoro::Task<> DepositScreenState::resolvePoint(ZorvaneQrPayload payload, qint64 generation, DepositContext context)
{
    QPointer<DepositScreenState> self(this);
    payload_.reset();
    point_.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        if (!acceptsPayload(payload))
            throw WalletException(scanInstruction);
        // Kept before the service answers and also when it refuses: a change of currency can then
        // try the same QR again, while submitRequest() still waits for point_. A payload refused
        // above is not kept.
        payload_ = payload;
        Q_EMIT changed();
        const std::shared_ptr<CashDepositRequestService> service = requestService();
        // currency_ cannot change before the answer, because chooseCurrency() does nothing while
        // busy_ is set; the point found therefore fits the currency shown.
        QCoro::Task<OrderedJson> resolving =
            service->resolvePoint(currency_, context.userId.value_or(QString()), payload.raw());
        const OrderedJson point = co_await std::move(resolving);
        if (!self || !requestIsCurrent(generation, context))
            co_return;
        if (!validPoint(point))
            throw WalletException(pointRefused);
        point_ = point;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = pointUnavailable;
    }
    if (!self || !requestIsCurrent(generation, context))
        co_return;
    endRequest(failure);
}

// To be called only after requestIsCurrent() held: it frees busy_ without asking whose it is, and
// a late caller would unblock the form under a newer request.
void DepositScreenState::endRequest(const std::optional<QString> &failure)
{
    if (failure)
        requestError_ = failure;
    submitting_ = false;
    busy_ = false;
    Q_EMIT changed();
}

void DepositScreenState::chooseCurrency(const QString &currency)
{
    if (currency != u"USD" && currency != u"CDF")
        return;
    // Refused while busy, or a point being resolved or a request being sent for one currency would
    // end up beside the other.
    if (currency == currency_ || busy_)
        return;
    currency_ = currency;
    Q_EMIT changed();
    // Without a scanned point, or before requests are possible, only the choice itself is kept.
    if (!payload_ || !readyForRequests())
        return;
    // The point is resolved again for the new currency.
    const qint64 generation = ++requestGeneration_;
    busy_ = true;
    requestError_.reset();
    Q_EMIT changed();
    QCoro::Task<> resolving = resolvePoint(*payload_, generation, *last_);
    Q_UNUSED(resolving);
}

void DepositScreenState::submitRequest()
{
    if (busy_ || !readyForRequests() || !payload_ || !point_)
        return;
    if (!amountCheck(amountText_, currency_).isEmpty())
        return;
    const qint64 generation = ++requestGeneration_;
    const DepositContext context = *last_;
    // A blank amount is sent as absent. Any other text has just passed amountCheck(), which reads
    // it the same way, so a value is present here.
    const std::optional<QString> amount =
        amountText_.trimmed().isEmpty() ? std::nullopt : enteredAmount(amountText_, currency_);
    // Set beside busy_ so that a send can be told from a scan, a resolve or a listing.
    submitting_ = true;
    busy_ = true;
    requestError_.reset();
    Q_EMIT changed();
    // The client keeps the request's key for this input until the service
    // settles it: the same input sent again goes under it.
    QCoro::Task<> sending = submitTask(generation, context, amount, currency_, QString(), payload_->raw());
    Q_UNUSED(sending);
}

// The values are copies taken at the press, so edits made to the form during the wait do not alter
// what was sent.
QCoro::Task<> DepositScreenState::submitTask(qint64 generation, DepositContext context, std::optional<QString> amount,
                                             QString currency, QString key, QString qrRaw)
{
    QPointer<DepositScreenState> self(this);
    std::optional<QString> failure;
    try {
        const std::shared_ptr<CashDepositRequestService> service = requestService();
        QCoro::Task<OrderedJson> creating = service->create(context.accountId, amount, currency,
                                                              context.userId.value_or(QString()), key, qrRaw);
        const OrderedJson created = co_await std::move(creating);
        if (!self || !requestIsCurrent(generation, context))
            co_return;
        // Success needs a non-empty request_id and a known status. Otherwise request_ is left as
        // it was and the user is asked to repeat the same input.
        if (!filledText(created, u"request_id") || !knownStatuses().contains(created.value(u"status").toString()))
            throw WalletException(replyUnproven);
        request_ = created;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        // Such an error leaves open whether the service recorded the request, hence a text that
        // asks for the same input again and does not speak of a refusal.
        failure = sendUnconfirmed;
    }
    if (!self || !requestIsCurrent(generation, context))
        co_return;
    endRequest(failure);
}

// Throws instead of returning null. The coroutines call it inside their try blocks, so a missing
// service shows as their own failure text.
std::shared_ptr<CashDepositRequestService> DepositScreenState::requestService() const
{
    if (!requests_)
        throw std::runtime_error("no request service");
    return requests_;
}

void DepositScreenState::clearRequest()
{
    // Nothing is cleared under a running call, whose answer would otherwise fill the emptied form
    // again.
    if (busy_)
        return;
    resetRequestPart();
    Q_EMIT changed();
}

void DepositScreenState::showRequests()
{
    if (busy_ || !readyForRequests())
        return;
    const qint64 generation = ++requestGeneration_;
    busy_ = true;
    requestError_.reset();
    Q_EMIT changed();
    QCoro::Task<> listing = listTask(generation, *last_);
    Q_UNUSED(listing);
}

QCoro::Task<> DepositScreenState::listTask(qint64 generation, DepositContext context)
{
    QPointer<DepositScreenState> self(this);
    std::optional<QString> failure;
    try {
        const std::shared_ptr<CashDepositRequestService> service = requestService();
        QCoro::Task<std::vector<OrderedJson>> listing =
            service->list(context.userId, std::nullopt, std::nullopt, false);
        std::vector<OrderedJson> rows = co_await std::move(listing);
        if (!self || !requestIsCurrent(generation, context))
            co_return;
        // The rows are stored with the context and number they were obtained under:
        // requestsVisible() compares the first, closeRequests() the second.
        listed_ = std::move(rows);
        listContext_ = context;
        listGeneration_ = generation;
        requestsOpen_ = true;
        // Busy stays set until the sheet closes.
        Q_EMIT changed();
        co_return;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = listUnavailable;
    }
    if (!self || !requestIsCurrent(generation, context))
        co_return;
    endRequest(failure);
}

void DepositScreenState::closeRequests()
{
    if (!requestsOpen_)
        return;
    requestsOpen_ = false;
    listed_.clear();
    // Only the sheet's own hold on busy_ is released. If it opened under 5, a context change makes
    // 6 and a new scan 7: closing compares 5 with 7 and leaves the scan's flag set.
    const std::optional<qint64> generation = listGeneration_;
    listGeneration_.reset();
    if (generation && last_ && requestIsCurrent(*generation, *last_))
        busy_ = false;
    listContext_.reset();
    Q_EMIT changed();
}

bool DepositScreenState::requestsVisible() const
{
    if (!requestsOpen_ || !listContext_ || !holders_.auth)
        return false;
    if (!holders_.auth->isAuthenticated() || holders_.auth->isLocked())
        return false;
    const DepositContext live = readContext();
    // Looser than isCurrent(): a new reference epoch, for instance, leaves the open sheet
    // readable, while another user, account, context version or wallet generation empties it.
    return live.userId == listContext_->userId && live.accountId == listContext_->accountId
        && live.contextVersion == listContext_->contextVersion
        && live.walletGeneration == listContext_->walletGeneration;
}

QVariantList DepositScreenState::requestRows() const
{
    QVariantList rows;
    // The rows vanish as soon as the session no longer fits, though listed_ itself is kept until
    // closeRequests().
    if (!requestsVisible())
        return rows;
    for (const OrderedJson &request : listed_) {
        QStringList parts;
        const OrderedJson *point = request.find(u"point");
        if (point && point->isObject()) {
            const QString label = pointLabelOf(*point);
            if (!label.isEmpty())
                parts.append(label);
        }
        if (const std::optional<QString> target = safeQrDisplayText(request.value(u"target_label")))
            parts.append(*target);
        const OrderedJson *amount = request.find(u"amount");
        // The amount may come as a number or a text; a missing or null one is left out of the
        // subtitle.
        if (amount && !amount->isNull()) {
            const QString currency = request.value(u"currency").toString();
            const QString text = amount->isNumber() ? amount->numberText() : amount->toString();
            parts.append(financialMoneyText(text, currency));
        }
        // An empty part would show as a stray separator in the joined line.
        parts.removeAll(QString());
        rows.append(QVariantMap{{QStringLiteral("title"), statusLabel(request.value(u"status").toString())},
                                {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))}});
    }
    return rows;
}

void DepositScreenState::copyQr()
{
    copyText(qrText_, QStringLiteral("Contenu du QR copié"));
}

void DepositScreenState::copyAccount()
{
    copyText(accountLabel_, QStringLiteral("Numéro de compte copié"));
}

void DepositScreenState::copyText(const QString &text, const QString &notice)
{
    // While the QR loads, has failed or belongs to an older context, nothing is copied and no
    // notice appears.
    if (text.isEmpty() || !qrIsCurrent())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text);
    // Setting the clipboard emits Qt signals whose handlers may change the session, so the notice
    // needs a second check.
    if (!qrIsCurrent())
        return;
    showNotice(notice);
}

void DepositScreenState::showNotice(const QString &text)
{
    notice_ = text;
    // Starting a running timer begins it anew: a second notice after 3000 ms still gets its full
    // 4000 ms.
    noticeTimer_.start(noticeMs);
    Q_EMIT changed();
}
