/*
 * Loads the premium offers published for one account, presents them to QML as a map and sends the
 * account's request for one of them. A change in the holders reaches dependenciesChanged(), which
 * computes the scope again and, when it differs, clears the list and starts a load. The coroutines
 * refresh() and submit() copy the scope before they suspend and compare it afterwards, so an
 * answer for a different scope is dropped. A request goes from requestActivation() through the
 * askReason dialog to sendRequest(), and submitting_ keeps a second one from starting meanwhile.
 */
#include "premium_account_offers_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/account_migration.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// The account is encoded as a single path segment, so a slash inside it cannot change the route.
// Reading and sending share this path.
QString premiumPath(const QString &account)
{
    return QStringLiteral("/v1/wallet/accounts/") + encodedPathSegment(account) + QStringLiteral("/premium-requests");
}

// The actor comes from the copied scope, so a call names the user it was started for.
RequestOptions premiumOptions(const QString &actor)
{
    RequestOptions options;
    options.extras.expectedActorId = actor;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// find() is reached only on an object; a missing key, a null and a number all give false.
bool isTextMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.isObject() ? object.find(key) : nullptr;
    return value && value->isString();
}

// The service's refusal code of a failed call, when it answered one.
std::optional<QString> refusalCode(const TransportFailure &failure)
{
    // Without a code the result is nullopt, which compares unequal to every code the caller tests
    // for.
    if (!failure.response() || failure.walletCause())
        return std::nullopt;
    return WalletServiceBase::handleError(failure).errorCode();
}

// The write in submit() and the read() call in refresh() must use the same key, or reading the
// request again would not concern the item that was sent.
QString premiumItem(const QString &account)
{
    return QStringLiteral("premium-request:") + account;
}

// A numeric amount is taken as its text, so no conversion to floating point happens here.
QString moneyOf(const OrderedJson &value)
{
    return financialMoneyText(value.isString() ? value.toString() : value.numberText(), u"USD");
}

} // namespace

PremiumAccountOffersState::PremiumAccountOffersState(QObject *parent)
    : PremiumAccountOffersState(PaymentHolders::fromApp(), parent)
{
}

PremiumAccountOffersState::PremiumAccountOffersState(PaymentHolders holders, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
{
    // Nothing is loaded at construction: active_ starts false, so scope() is empty until
    // setActive(true).
    holders_.listen(this, [this] { dependenciesChanged(); });
}

PremiumAccountOffersState::~PremiumAccountOffersState() = default;

void PremiumAccountOffersState::setActive(bool value)
{
    if (active_ == value)
        return;
    active_ = value;
    // Switching on or off takes the same path as a holder change: off empties the scope and the
    // list, on computes a scope and loads.
    dependenciesChanged();
}

// Computes the scope from the holders without changing anything, whereas scope_ is the last scope
// acted upon.
std::optional<PremiumScope> PremiumAccountOffersState::scope() const
{
    AuthProvider *auth = holders_.auth;
    if (!active_ || !auth || auth->userIdText().isEmpty() || !auth->isAuthenticated() || auth->isLocked())
        return std::nullopt;
    if (!holders_.accounts || !holders_.accountsObject)
        return std::nullopt;
    const std::optional<QString> source = holders_.accounts->sourceAccountId();
    const std::optional<QJsonObject> account = holders_.accounts->activeAccount();
    // The active account must be the very account named as source. While the two disagree there is
    // no scope, so one account's id is never combined with another's tier.
    if (!source || !account || textOf(account->value(u"account_id")) != *source
        || textOf(account->value(u"product")) != u"money" || textOf(account->value(u"tier_code")) != u"diamond")
        return std::nullopt;
    if (!canUseCustomerAccountMigration(account, auth->userIdText(), true))
        return std::nullopt;
    PremiumScope s;
    s.account = *source;
    s.actor = auth->userIdText();
    s.generation = holders_.accounts->generation();
    s.session = holders_.client ? holders_.client->sessionEpoch() : 0;
    return s;
}

bool PremiumAccountOffersState::isCurrent(const PremiumScope &scope) const
{
    // Both tests are needed: scope_ shows whether a restart has taken place, and scope() whether
    // the holders have already moved before dependenciesChanged() ran.
    return scope_ == scope && this->scope() == scope;
}

bool PremiumAccountOffersState::closedToSubmissions() const
{
    if (!request_)
        return false;
    const QString status = request_->value(u"status").toString();
    // A rejected request leaves the way open for a new one, as does any status other than these
    // two.
    return status == u"pending" || status == u"applied";
}

bool PremiumAccountOffersState::isAcceptableReason(const QString &text)
{
    // Tabs and line breaks fall in the refused control range, so a reason stays on one line.
    // "Projet <A>" is refused and an empty text passes.
    static const QRegularExpression refused(QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}<>]"));
    return !refused.match(text).hasMatch();
}

void PremiumAccountOffersState::dependenciesChanged()
{
    const std::optional<PremiumScope> now = scope();
    // An equal scope keeps the list, the open row, the message and any running call; changed() is
    // emitted in both cases.
    if (now != scope_) {
        scope_ = now;
        restart();
    }
    Q_EMIT changed();
}

// A fresh list for the new scope, loading again.
void PremiumAccountOffersState::restart()
{
    offers_.clear();
    request_.reset();
    expanded_.reset();
    message_.reset();
    loading_ = true;
    failed_ = false;
    // A send begun under the former scope may still be running. It stops at its isCurrent() test
    // while the scope differs, so it cannot clear this flag itself.
    submitting_ = false;
    if (scope_)
        refresh();
}

void PremiumAccountOffersState::toggle(const QString &tierCode)
{
    // At most one row is open. Toggling one tier, then another, then the second again leaves none
    // open.
    if (expanded_ == tierCode)
        expanded_.reset();
    else
        expanded_ = tierCode;
    Q_EMIT changed();
}

void PremiumAccountOffersState::retry()
{
    // Refused during a send, because submit() reads the list again itself when no request was
    // accepted.
    if (!scope_ || submitting_)
        return;
    loading_ = true;
    message_.reset();
    Q_EMIT changed();
    refresh();
}

QCoro::Task<> PremiumAccountOffersState::refresh()
{
    if (!scope_ || !isCurrent(*scope_) || !holders_.client)
        co_return;
    // Copied because scope_ can be replaced while the call is suspended, and the answer must be
    // compared with the scope it was asked in.
    const PremiumScope scope = *scope_;
    // The object can be destroyed during a suspension, so self is tested before any member is used
    // again.
    QPointer<PremiumAccountOffersState> self(this);
    HttpClient *client = holders_.client;
    // These flags carry the result out of the catch handlers, because co_await is not allowed
    // inside a handler and the accounts reload below has to be awaited.
    bool failed = false;
    bool diamondRequired = false;
    try {
        QCoro::Task<HttpResponse> reading = client->get(premiumPath(scope.account), OrderedJson(), premiumOptions(scope.actor));
        const HttpResponse response = co_await std::move(reading);
        // Tested before the answer is used, so an outdated answer changes neither the list nor the
        // unsettled item.
        if (!self || !self->isCurrent(scope))
            co_return;
        const OrderedJson &answer = response.data;
        const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
        const OrderedJson *offers = answer.isObject() ? answer.find(u"offers") : nullptr;
        // A malformed answer counts as a failure and leaves the earlier offers in place.
        if (!success || !success->isBool() || !success->toBool() || !offers || !offers->isArray()) {
            failed = true;
        } else {
            offers_.clear();
            // An offer without a text code and name is left out, since view() and
            // requestActivation() read both as text.
            for (const OrderedJson &offer : offers->elements())
                if (isTextMember(offer, u"tier_code") && isTextMember(offer, u"tier_name"))
                    offers_.append(offer);
            // The account's request was read again: it takes a new one.
            UnsettledItems::of(*client).read(premiumItem(scope.account));
            const OrderedJson request = answer.value(u"request");
            // Anything but a request for this very account clears the earlier one, which opens
            // submissions again.
            if (request.isObject() && isTextMember(request, u"account_id")
                && request.value(u"account_id").toString() == scope.account)
                request_ = request;
            else
                request_.reset();
            loading_ = false;
            failed_ = false;
        }
    } catch (const TransportFailure &failure) {
        failed = true;
        diamondRequired = refusalCode(failure) == u"premium_diamond_required";
    } catch (...) {
        failed = true;
    }
    // Checked again because an exception from the awaited call skips the test inside the try
    // block.
    if (!self || !self->isCurrent(scope))
        co_return;
    if (failed) {
        // This refusal contradicts the diamond tier that scope() read from the accounts holder, so
        // the accounts are loaded again. If that changes the scope, this run ends and the restart
        // decides what is shown.
        if (diamondRequired && holders_.accounts && holders_.accountsObject) {
            // A failed reload is swallowed, because the offers are reported as failed either way.
            try {
                QCoro::Task<void> reloading = holders_.accounts->refresh();
                co_await std::move(reloading);
            } catch (...) {
            }
            if (!self || !self->isCurrent(scope))
                co_return;
        }
        loading_ = false;
        failed_ = true;
    }
    Q_EMIT changed();
}

void PremiumAccountOffersState::requestActivation(const QString &tierCode)
{
    // submit() repeats these tests, since the state can change while the dialog is open.
    if (!scope_ || !isCurrent(*scope_) || submitting_ || closedToSubmissions())
        return;
    for (const OrderedJson &offer : offers_) {
        if (offer.value(u"tier_code").toString() == tierCode) {
            Q_EMIT askReason(tierCode, offer.value(u"tier_name").toString());
            return;
        }
    }
}

void PremiumAccountOffersState::sendRequest(const QString &tierCode, const QString &reason)
{
    // Trimming comes before the checks, so surrounding spaces do not count towards the length
    // limit.
    submit(tierCode, reason.trimmed());
}

QCoro::Task<> PremiumAccountOffersState::submit(QString tierCode, QString reason)
{
    if (!scope_ || !isCurrent(*scope_) || submitting_ || closedToSubmissions() || !holders_.client)
        co_return;
    bool known = false;
    // The list may have been loaded again while the dialog was open, so the tier must still be in
    // it.
    for (const OrderedJson &offer : offers_)
        known = known || offer.value(u"tier_code").toString() == tierCode;
    if (!known)
        co_return;
    // Typed text is filtered by the field; anything else is refused here,
    // before sending.
    if (!isAcceptableReason(reason) || reason.size() > 500) {
        // The limit counts UTF-16 units: 500 plain letters pass and 501 do not, while an emoji
        // usually takes two or more.
        message_ = invalidNoteText;
        Q_EMIT changed();
        co_return;
    }
    const PremiumScope scope = *scope_;
    // Set before the first suspension, so a second call finds it and returns.
    submitting_ = true;
    message_.reset();
    Q_EMIT changed();

    QPointer<PremiumAccountOffersState> self(this);
    HttpClient *client = holders_.client;
    std::optional<OrderedJson> accepted;
    QString message;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("to_tier_code"), OrderedJson(tierCode));
    body.set(QStringLiteral("motivation"), OrderedJson(reason));
    WriteRequest request;
    request.path = premiumPath(scope.account);
    request.body = std::move(body);
    request.options = premiumOptions(scope.actor);
    request.item = premiumItem(scope.account);
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isApplied()) {
        // An applied outcome alone is not enough. The answer must hold a pending request for this
        // account and tier, otherwise the holder is told to check the status.
        const OrderedJson answered = outcome.answer().value(u"request");
        if (answered.isObject() && answered.value(u"status") == OrderedJson(QStringLiteral("pending"))
            && answered.value(u"account_id") == OrderedJson(scope.account)
            && answered.value(u"to_tier_code") == OrderedJson(tierCode))
            accepted = answered;
        else
            message = checkStatusText;
    } else if (outcome.isRefused()) {
        // Known codes get their own wording; for others the outcome's text is used, or the status
        // advice when that text is empty.
        if (outcome.hasErrorCode(u"premium_diamond_required"))
            message = QStringLiteral("Les offres Premium exigent un compte Diamant actif.");
        else if (outcome.hasErrorCode(u"premium_offer_unavailable"))
            message = QStringLiteral("Cette offre est actuellement indisponible.");
        else if (outcome.hasErrorCode(u"premium_note_invalid"))
            message = invalidNoteText;
        else
            message = outcome.text().isEmpty() ? checkStatusText : outcome.text();
    } else if (outcome.isHeld()) {
        message = outcome.text();
    } else {
        message = checkStatusText;
    }
    if (!self || !self->isCurrent(scope))
        co_return;
    // Without an accepted request the service is read again first. submitting_ stays true
    // meanwhile, so no further request can start before that read has ended.
    if (!accepted) {
        QCoro::Task<> reloading = refresh();
        co_await std::move(reloading);
        if (!self || !self->isCurrent(scope))
            co_return;
    }
    message_ = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
    if (accepted)
        request_ = accepted;
    submitting_ = false;
    Q_EMIT changed();
}

QVariantMap PremiumAccountOffersState::view() const
{
    QVariantMap v;
    const bool closed = closedToSubmissions();
    v.insert(QStringLiteral("loading"), loading_);
    v.insert(QStringLiteral("failed"), failed_);
    v.insert(QStringLiteral("submitting"), submitting_);
    v.insert(QStringLiteral("showRefreshIcon"), request_.has_value() && !loading_);
    QString status;
    if (request_) {
        const QString state = request_->value(u"status").toString();
        // closed covers pending and applied. An unknown status produces no status line.
        if (closed || state == u"rejected") {
            // Falls back from the target name to the tier code and then to a general label, so the
            // line has a subject even when both are missing.
            const QString target = isTextMember(*request_, u"target_name") ? request_->value(u"target_name").toString()
                                   : isTextMember(*request_, u"to_tier_code") ? request_->value(u"to_tier_code").toString()
                                                                              : QStringLiteral("Offre Premium");
            const QString word = state == u"pending"   ? QStringLiteral("Demande transmise à l’équipe Zorvane")
                                 : state == u"applied" ? QStringLiteral("Offre activée")
                                                       : QStringLiteral("Demande refusée");
            status = target + QStringLiteral(" · ") + word;
        }
    }
    v.insert(QStringLiteral("statusLine"), status);
    // A pending or applied request hides the message, because the status line then tells the
    // result. Advice to check the status thus disappears once the reload finds the request
    // pending.
    v.insert(QStringLiteral("message"), closed ? QString() : message_.value_or(QString()));
    v.insert(QStringLiteral("empty"), offers_.isEmpty());
    QVariantList rows;
    for (const OrderedJson &offer : offers_) {
        const QString code = offer.value(u"tier_code").toString();
        // Only null means no ceiling; a cap of 0 is shown as an amount.
        const OrderedJson cap = offer.value(u"max_wallet_balance_usd");
        // Also picks the row that shows the sending label. Other rows keep their usual label,
        // although every button is disabled during a send.
        const bool open = expanded_ == code;
        rows.append(QVariantMap{
            {QStringLiteral("code"), code},
            {QStringLiteral("name"), offer.value(u"tier_name").toString()},
            {QStringLiteral("expanded"), open},
            {QStringLiteral("feeLine"), QStringLiteral("Tarif mensuel · ") + moneyOf(offer.value(u"monthly_fee_usd"))},
            {QStringLiteral("ceilingLine"), cap.isNull() ? QStringLiteral("Solde sans plafond Zorvane")
                                                         : QStringLiteral("Plafond de solde · ") + moneyOf(cap)},
            {QStringLiteral("buttonLabel"), submitting_ && open ? QStringLiteral("Envoi en cours…")
                                                                : QStringLiteral("Demander l’activation")},
            {QStringLiteral("buttonEnabled"), !closed && !submitting_}});
    }
    v.insert(QStringLiteral("offers"), rows);
    return v;
}
