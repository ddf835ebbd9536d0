/*
 * Turns the fields of the publication form into one JSON body and sends it through the page's
 * service. A press on submit checks the fields, resolves the account and the period, then stores
 * the body in pending_ and starts send. While pending_ holds a body the form counts as frozen, and
 * a further press skips the checks and sends that stored body. When the answer arrives, send
 * either empties pending_ or leaves it for another try. Changes made in this code are announced
 * through the single changed signal.
 */
#include "personal/tournaments/tournament_publish_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_receipts.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "personal/tournaments/tournament_forms.h"
#include "personal/tournaments/tournament_screen_state.h"
#include "personal/tournaments/tournament_service.h"
#include "personal/tournaments/tournament_texts.h"

namespace {

// The seconds are written as 00 whatever the instant holds, so 14:30:45 at UTC+1 becomes 13:30:00Z
// of the same day.
QString iso(const QDateTime &when)
{
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:00Z"));
}

// The outcome of a refusal is settled: the service answered this very
// request with 400 to 499, except a time-out (408) or a "too many" (429).
bool definite(const WalletException &failure)
{
    // A failure without a status code gives false, so a lost connection counts as open. For
    // example 422 is definite, while 408, 429 and 503 are not.
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 400 && *status <= 499 && *status != 408 && *status != 429;
}

} // namespace

TournamentPublishState::TournamentPublishState(QObject *parent)
    : QObject(parent)
{
}

void TournamentPublishState::setPage(TournamentScreenState *page)
{
    if (page_ == page)
        return;
    // page_ is set before the listener is added, and the accounts provider gets this object as the
    // listener's context. A change in the accounts is passed on as changed, because the choices
    // and the account in effect are computed on each read and not stored.
    page_ = page;
    if (page_ && page_->money().accounts)
        page_->money().accounts->listen(this, [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

void TournamentPublishState::setCurrencyIndex(int index)
{
    // Index 1 means CDF and every other value falls back to USD, the reverse of currencyIndex().
    const QString currency = index == 1 ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (frozen() || currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QList<OrderedJson> TournamentPublishState::eligibleAccounts() const
{
    if (!page_ || !page_->money().accounts || !page_->guard()->signedIn())
        return {};
    return personalSavingsAccounts(page_->money().accounts->accounts(), page_->guard()->actorIdText());
}

QString TournamentPublishState::accountInEffect() const
{
    const QList<OrderedJson> eligible = eligibleAccounts();
    // The order is the account picked in the form, then the app's source account. Either one
    // counts only if it is still eligible. Otherwise a sole eligible account is taken, and with
    // none or several the result is empty, which errors() reports as a missing choice.
    QString wanted = accountId_.value_or(QString());
    if (wanted.isEmpty() && page_ && page_->money().accounts)
        wanted = page_->money().accounts->sourceAccountId().value_or(QString());
    for (const OrderedJson &account : eligible) {
        if (TournamentService::textOf(account, u"account_id") == wanted)
            return wanted;
    }
    return eligible.size() == 1 ? TournamentService::textOf(eligible.first(), u"account_id") : QString();
}

QStringList TournamentPublishState::accountChoices() const
{
    QStringList choices;
    for (const OrderedJson &account : eligibleAccounts()) {
        QString number = TournamentService::textOf(account, u"account_number");
        if (number.isEmpty())
            number = TournamentService::textOf(account, u"zorvane_account_number");
        choices.append(TournamentService::textOf(account, u"label") + QStringLiteral(" · ") + number);
    }
    return choices;
}

int TournamentPublishState::accountIndex() const
{
    // The index is looked up again in the current eligible list, which accountChoices() walks in
    // the same order. It is -1 when no account is in effect.
    const QString chosen = accountInEffect();
    const QList<OrderedJson> eligible = eligibleAccounts();
    for (int i = 0; i < eligible.size(); ++i) {
        if (!chosen.isEmpty() && TournamentService::textOf(eligible.at(i), u"account_id") == chosen)
            return i;
    }
    return -1;
}

void TournamentPublishState::setAccountIndex(int index)
{
    const QList<OrderedJson> eligible = eligibleAccounts();
    if (frozen() || index < 0 || index >= eligible.size())
        return;
    const QString id = TournamentService::textOf(eligible.at(index), u"account_id");
    if (accountId_ == id)
        return;
    // The id is kept rather than the index, so the choice still points to the same account if the
    // list changes its order.
    accountId_ = id;
    Q_EMIT changed();
}

QString TournamentPublishState::startText() const
{
    return startsAt_.isEmpty() ? QStringLiteral("Choisir une date et une heure") : TournamentTexts::date(OrderedJson(startsAt_));
}

QString TournamentPublishState::endText() const
{
    return endsAt_.isEmpty() ? QStringLiteral("Choisir une date et une heure") : TournamentTexts::date(OrderedJson(endsAt_));
}

QVariantMap TournamentPublishState::errors() const
{
    QVariantMap errors;
    // Before the first press on submit the map stays empty, so a form just opened shows no
    // messages.
    if (!checked_)
        return errors;
    auto add = [&errors](const char *field, const QString &error) {
        if (!error.isEmpty())
            errors.insert(QString::fromLatin1(field), error);
    };
    using namespace TournamentForms;
    add("title", textError(title_, 120, true));
    add("discipline", textError(discipline_, 80, true));
    add("venue", textError(venue_, 180, true));
    add("city", textError(city_, 100, true));
    add("description", textError(description_, 2000, false));
    add("price", TournamentForms::price(price_).isEmpty() ? priceText : QString());
    add("teamCapacity", numberError(teamCapacity_, 2, 32));
    add("minPlayers", numberError(minPlayers_, 2, 20));
    // The lower bound follows the typed minimum: with a minimum of 6, a maximum of 5 is refused
    // and 6 to 20 pass.
    add("maxPlayers", numberError(maxPlayers_, lowestMaximum(minPlayers_), 20));
    if (accountInEffect().isEmpty())
        add("account", chooseAccountText);
    return errors;
}

QString TournamentPublishState::proposal(bool start) const
{
    if (start)
        return startsAt_;
    if (!endsAt_.isEmpty())
        return endsAt_;
    // With no end chosen, a start at 18:00Z proposes 20:00Z. Without a readable start the proposal
    // is empty.
    const QDateTime from = TournamentTexts::instant(OrderedJson(startsAt_));
    return from.isValid() ? iso(from.addSecs(2 * 3600)) : QString();
}

void TournamentPublishState::choose(bool start, const QString &instant)
{
    const QDateTime when = TournamentTexts::instant(OrderedJson(instant));
    if (frozen() || submitting_ || !when.isValid() || !page_ || !page_->guard()->signedIn())
        return;
    if (start) {
        startsAt_ = iso(when);
        const QDateTime end = TournamentTexts::instant(OrderedJson(endsAt_));
        // An end equal to the new start is cleared too, since submit demands an end strictly after
        // the start.
        if (end.isValid() && end <= when)
            endsAt_.clear();
    } else {
        endsAt_ = iso(when);
    }
    Q_EMIT changed();
}

bool TournamentPublishState::pageCurrent(qint64 generation) const
{
    return page_ && page_->guard()->signedIn() && page_->guard()->current(generation);
}

void TournamentPublishState::submit()
{
    if (submitting_ || !page_ || !page_->service() || !page_->guard()->signedIn())
        return;
    // With a body already pending, the checks and the building are skipped, so a retry cannot
    // differ from what was sent first.
    if (!pending_) {
        checked_ = true;
        // checked_ must be true before this signal, because errors() returns nothing until then
        // and the fields would show no message.
        Q_EMIT changed();
        if (!errors().isEmpty())
            return;
        const QString account = accountInEffect();
        const QDateTime starts = TournamentTexts::instant(OrderedJson(startsAt_));
        const QDateTime ends = TournamentTexts::instant(OrderedJson(endsAt_));
        // The period is checked at the press and not only when chosen, since a start that was in
        // the future may have passed meanwhile.
        if (account.isEmpty() || !starts.isValid() || !ends.isValid() || starts <= page_->now() || ends <= starts) {
            error_ = TournamentForms::periodText;
            Q_EMIT changed();
            return;
        }
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("organizer_account_id"), OrderedJson(account));
        body.set(QStringLiteral("title"), OrderedJson(title_.trimmed()));
        body.set(QStringLiteral("discipline"), OrderedJson(discipline_.trimmed()));
        body.set(QStringLiteral("venue"), OrderedJson(venue_.trimmed()));
        body.set(QStringLiteral("city"), OrderedJson(city_.trimmed()));
        body.set(QStringLiteral("description"), OrderedJson(description_.trimmed()));
        body.set(QStringLiteral("entry_price"), OrderedJson(TournamentForms::price(price_)));
        body.set(QStringLiteral("currency"), OrderedJson(currency_));
        body.set(QStringLiteral("team_capacity"), OrderedJson::integer(TournamentForms::number(teamCapacity_, 0)));
        body.set(QStringLiteral("min_players"), OrderedJson::integer(TournamentForms::number(minPlayers_, 0)));
        body.set(QStringLiteral("max_players"), OrderedJson::integer(TournamentForms::number(maxPlayers_, 0)));
        body.set(QStringLiteral("starts_at"), OrderedJson(iso(starts)));
        body.set(QStringLiteral("ends_at"), OrderedJson(iso(ends)));
        // From here frozen() is true, and it stays so until send empties pending_.
        pending_ = body;
    }
    submitting_ = true;
    error_.clear();
    Q_EMIT changed();
    // The task is not awaited: send runs on by itself. It takes its arguments by value, so
    // emptying pending_ later does not touch the body in flight.
    send(page_->guard()->generation(), page_->guard()->actorIdText(), *pending_);
}

QCoro::Task<> TournamentPublishState::send(qint64 generation, QString actor, OrderedJson body)
{
    // The object may be destroyed while the answer is awaited, so nothing of it is touched after
    // the wait until this pointer has been tested.
    QPointer<TournamentPublishState> self(this);
    std::optional<QString> eventId;
    std::optional<QString> failure;
    bool settled = false;
    try {
        // The client keeps the request's key until the service settles it.
        QCoro::Task<OrderedJson> publishing = page_->service()->create(actor, body, QString());
        const OrderedJson answer = co_await std::move(publishing);
        const OrderedJson id = answer.value(u"event_id");
        if (OperationReceipts::isOperationUuid(id))
            eventId = id.toString();
        else
            failure = toVerifyText;
    } catch (const WalletException &error) {
        failure = error.message();
        // settled stays false on the other failure paths, including an answer without a usable id,
        // and pending_ is then kept for the retry.
        settled = definite(error);
    } catch (...) {
        failure = TournamentScreenState::unavailableText;
    }
    if (!self)
        co_return;
    // This comes before the page check, so that an answer arriving for a page no longer current
    // still ends the submitting state. In that case pending_ and error_ are left as they are.
    submitting_ = false;
    if (!pageCurrent(generation) || page_->guard()->actorIdText() != actor) {
        Q_EMIT changed();
        co_return;
    }
    if (eventId) {
        // The form thaws before published is emitted, so a receiver of that signal already finds
        // it without a pending body.
        pending_.reset();
        Q_EMIT changed();
        Q_EMIT published(*eventId);
        co_return;
    }
    error_ = failure.value_or(TournamentScreenState::unavailableText);
    if (settled) {
        // A refusal for this very body: the next press builds a new one.
        pending_.reset();
    }
    Q_EMIT changed();
}
