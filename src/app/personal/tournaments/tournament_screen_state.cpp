/*
 * Holds what the tournament pages show, either the list or one tournament depending on whether
 * tournamentId_ is set, and runs the actions on it. Reads go through startLoad and doLoad, plain
 * edits through change and doChange, and both compare the guard's generation after each wait so
 * that a late answer is dropped. Money actions first capture a MoneyContext and compare it again
 * after waits. Registration, refund and payout build a MoneyStep that outcome_ runs, while
 * cancelling goes through financial, which asks for the review and the PIN itself. Successful
 * actions end in a reload, so the page shows the service's state.
 */
#include "personal/tournaments/tournament_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/tournaments/tournament_forms.h"
#include "personal/tournaments/tournament_service.h"
#include "personal/tournaments/tournament_texts.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"

#include <QPointer>
#include <QUrl>

namespace {

// Two amounts are the same in exact ten-thousandths.
bool sameAmount(const QString &a, const QString &b)
{
    // A text that cannot be read as an amount on either side makes the answer false, so two
    // unreadable amounts never count as equal.
    const std::optional<QString> x = normalizeMoneyInput(a, true);
    const std::optional<QString> y = normalizeMoneyInput(b, true);
    return x && y && *x == *y;
}

} // namespace

TournamentScreenState::TournamentScreenState(QObject *parent)
    : TournamentScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
    // The delegated constructor has run by now, so the outcome_ that setMoney uses already exists.
    setMoney(TicketingMoney::fromApp());
}

TournamentScreenState::TournamentScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    // The guard receives the two actions it may ask of the page, loading and clearing. It is
    // attached to the session only at the end of this constructor, once review_, outcome_ and the
    // services exist, so that a call back during the attachment finds them in place.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TournamentScreenState::changed);
    review_ = new MoneyReviewState(this);
    review_->setAuth(auth);
    review_->setReopenText(QStringLiteral("Rouvrez ce tournoi depuis la liste des tournois."));
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TournamentScreenState::changed);
    // Without a client both services stay null. startLoad then ends at once, and change and
    // mayStartMoney refuse.
    if (client) {
        service_ = std::make_unique<TournamentService>(*client);
        ticketing_ = std::make_unique<TicketingService>(*client);
    }
    guard_->attach(auth);
}

void TournamentScreenState::setMoney(const TicketingMoney &money)
{
    // The outcome gets the same set of money providers as the page, so both work on the same
    // accounts, intents and wallet. The set may lack an accounts provider, in which case
    // captureMoney gives nothing and no money action starts.
    money_ = money;
    outcome_->setContext(money_);
    if (money_.accounts)
        money_.accounts->listen(this, [this] { Q_EMIT changed(); });
}

TournamentScreenState::~TournamentScreenState()
{
    // Disposal comes before the members are destroyed. The money coroutines test disposed() before
    // they touch the busy state again.
    guard_->dispose();
}

void TournamentScreenState::setTournamentId(const QString &id)
{
    if (tournamentId_ == id)
        return;
    tournamentId_ = id;
    // The data of the previous tournament is dropped at once, so it is never shown under the new
    // id. No load is started here, so the caller has to ask for one.
    clearPrivate();
}

QVariantList TournamentScreenState::rows() const
{
    QVariantList list;
    for (const OrderedJson &row : tournaments_)
        list.append(TournamentTexts::listRow(row));
    return list;
}

QVariantMap TournamentScreenState::detail() const
{
    // Without a tournament the map is empty. Otherwise it is built on each read from the actor and
    // the clock, so what depends on the time is not stored.
    if (!tournament_.isObject())
        return {};
    return TournamentTexts::detail(tournament_, guard_->actorIdText(), clock_());
}

QString TournamentScreenState::routeOf(int index) const
{
    if (index < 0 || index >= tournaments_.size())
        return {};
    return routeOfTournament(tournaments_.at(index).value(u"event_id").toString());
}

QString TournamentScreenState::routeOfTournament(const QString &id) const
{
    // An id made of dots alone, such as "..", is refused: percent-encoding leaves dots as they
    // are, and a path would read them as a step and not as an id. An id such as "a..b" passes.
    if (id.isEmpty() || id.count(QLatin1Char('.')) == id.size())
        return {};
    return QStringLiteral("/ticket-events/tournaments/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QVariantMap TournamentScreenState::pickerStart(const QString &iso) const
{
    // Kinshasa is UTC+1 all year: its wall clock read as UTC.
    const QDateTime now = clock_().toUTC().addSecs(3600);
    const QDateTime given = TournamentTexts::instant(OrderedJson(iso));
    // Both sides are shifted by one hour before they are compared. With now at 22:50Z and a given
    // instant of 23:30Z, the wall clock reads 23:50 today and 00:30 tomorrow, so the picker opens
    // on tomorrow at 00:30. A given instant that is past, or cannot be read, gives the current
    // time instead.
    const QDateTime start = given.isValid() && given.toUTC().addSecs(3600) > now ? given.toUTC().addSecs(3600) : now;
    return {
        {QStringLiteral("today"), now.date()},
        {QStringLiteral("day"), start.date()},
        {QStringLiteral("lastDay"), QDate(now.date().year() + 5, 12, 31)},
        {QStringLiteral("hour"), start.time().hour()},
        {QStringLiteral("minute"), start.time().minute()},
    };
}

// Empties both the list and the single tournament, whichever mode the page is in. The guard calls
// it too, through the callback given in the constructor.
void TournamentScreenState::clearPrivate()
{
    tournaments_.clear();
    tournament_ = OrderedJson();
    hasMore_ = false;
    Q_EMIT changed();
}

QCoro::Task<> TournamentScreenState::startLoad(bool append)
{
    // A new generation is taken even when nothing can be loaded, and answers still on their way
    // are measured against it. The error of the previous load is cleared at the same time.
    const qint64 generation = guard_->beginLoad();
    guard_->setError(std::nullopt);
    guard_->setLoading(true);
    if (!service_ || !guard_->signedIn()) {
        guard_->setLoading(false);
        co_return;
    }
    QCoro::Task<> loading = doLoad(generation, guard_->actorIdText(), append);
    co_await std::move(loading);
}

// Loads a page of the list when tournamentId_ is empty, else the one tournament. append matters
// for the list only. The generation and the actor are handed in by startLoad, so they stay those
// of the moment the load was asked for.
QCoro::Task<> TournamentScreenState::doLoad(qint64 generation, QString actor, bool append)
{
    QPointer<TournamentScreenState> self(this);
    try {
        if (tournamentId_.isEmpty()) {
            // The offset is the number of rows already held: with 20 rows shown, the next page is
            // asked from 20. A fresh load starts at 0.
            const int offset = append ? int(tournaments_.size()) : 0;
            const OrderedJson page = co_await service_->list(actor, offset);
            // After the wait the page may be destroyed or a newer load may have begun. Returning
            // here also skips the end of the method, so an old answer cannot switch off the
            // loading state of the newer load.
            if (!self || !guard_->current(generation))
                co_return;
            // The rows are replaced only once the answer is in, so a failed load leaves the
            // previous rows on the page beside the error.
            QList<OrderedJson> rows = append ? tournaments_ : QList<OrderedJson>();
            rows.append(TournamentService::rowsOf(page, u"tournaments"));
            tournaments_ = std::move(rows);
            hasMore_ = TournamentService::flag(page, u"has_more");
        } else {
            const OrderedJson one = co_await service_->detail(actor, tournamentId_);
            if (!self || !guard_->current(generation))
                co_return;
            tournament_ = one;
        }
    } catch (const WalletException &failure) {
        if (self && guard_->current(generation))
            guard_->setError(failure.message());
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->setError(unavailableText);
    }
    // Reached after success and after a failure alike, so loading ends in both cases. The test is
    // repeated because the catch blocks do not leave the method.
    if (self && guard_->current(generation)) {
        guard_->setLoading(false);
        Q_EMIT changed();
    }
}

QString TournamentScreenState::nameError(const QString &text) const
{
    return TournamentForms::nameError(text);
}

QString TournamentScreenState::scoreError(const QString &text) const
{
    return TournamentForms::scoreError(text);
}

QString TournamentScreenState::kinshasaInstant(const QDate &day, int hour, int minute) const
{
    if (!day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    // Kinshasa is UTC+1 all year.
    const QDateTime wall(day, QTime(hour, minute), Qt::UTC);
    // Taking one hour off gives UTC and may change the day: 00:30 on the 1st becomes 23:30Z on the
    // last day of the month before. The result has the same form as the publication's instants, to
    // the minute.
    return wall.addSecs(-3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:00Z"));
}

QString TournamentScreenState::formatInstant(const QString &iso) const
{
    return iso.isEmpty() ? QStringLiteral("Choisir une date et une heure") : TournamentTexts::date(OrderedJson(iso));
}

QString TournamentScreenState::matchError(const QString &teamA, const QString &teamB, const QString &startsAt) const
{
    const QDateTime start = TournamentTexts::instant(OrderedJson(startsAt));
    // An empty text is passed on as a null QDateTime, so a start not chosen yet reaches the check
    // as an invalid instant.
    return TournamentForms::matchError(teamA, teamB, startsAt.isEmpty() ? QDateTime() : start, tournament_, clock_());
}

QString TournamentScreenState::teamId() const
{
    // Empty when the tournament carries no team of the actor. The actions that put it in their
    // path are then stopped by the empty-segment test in change.
    return TournamentService::map(tournament_.value(u"team")).value(u"team_id").toString();
}

void TournamentScreenState::createTeam(const QString &name)
{
    // The check the form shows is repeated here, so a call that skipped the form cannot send a
    // refused name. The name goes out trimmed.
    if (!TournamentForms::nameError(name).isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("name"), name.trimmed());
    change({QStringLiteral("teams")}, body);
}

void TournamentScreenState::invite(const QString &contactId)
{
    if (contactId.isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("contact_id"), contactId);
    // The list is the path under the tournament, here teams, the team's id, then invite. The other
    // edits name their target in the same way.
    change({QStringLiteral("teams"), teamId(), QStringLiteral("invite")}, body);
}

void TournamentScreenState::respond(bool accept)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("accept"), OrderedJson(accept));
    change({QStringLiteral("teams"), teamId(), QStringLiteral("respond")}, body);
}

void TournamentScreenState::removeMember(const QString &memberId)
{
    if (memberId.isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("member_id"), memberId);
    change({QStringLiteral("teams"), teamId(), QStringLiteral("remove")}, body);
}

void TournamentScreenState::leave()
{
    // Leaving is the removal of oneself: the same action with the actor's own id. Without an actor
    // the id is empty and removeMember does nothing.
    removeMember(guard_->actorIdText());
}

void TournamentScreenState::schedule(const QString &teamA, const QString &teamB, const QString &startsAt)
{
    // Checked again with the clock of this moment: a start that was in the future when it was
    // picked may have passed before the press.
    if (!matchError(teamA, teamB, startsAt).isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("team_a_id"), teamA);
    body.set(QStringLiteral("team_b_id"), teamB);
    body.set(QStringLiteral("starts_at"), startsAt);
    change({QStringLiteral("matches")}, body);
}

void TournamentScreenState::enterScore(int matchIndex, const QString &scoreA, const QString &scoreB)
{
    const QList<OrderedJson> matches = TournamentService::rowsOf(tournament_, u"matches");
    // The index refers to the matches of the tournament held now, which a reload may have
    // shortened. The range test must therefore come before at(). Both scores must also pass the
    // form's check before score() reads them.
    if (matchIndex < 0 || matchIndex >= matches.size() || !TournamentForms::scoreError(scoreA).isEmpty()
        || !TournamentForms::scoreError(scoreB).isEmpty())
        return;
    const OrderedJson &match = matches.at(matchIndex);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("score_a"), OrderedJson::integer(TournamentForms::score(scoreA)));
    body.set(QStringLiteral("score_b"), OrderedJson::integer(TournamentForms::score(scoreB)));
    const OrderedJson version = match.value(u"version");
    // The version goes back exactly as it was read with the match, or as 0 when the match carries
    // no number there.
    body.set(QStringLiteral("version"), version.isNumber() ? version : OrderedJson::integer(0));
    change({QStringLiteral("matches"), match.value(u"match_id").scalarText(), QStringLiteral("score")}, body);
}

// The single way out for the plain edits. It does nothing while the page is locked, signed out or
// without a loaded tournament, so callers need not test this themselves.
void TournamentScreenState::change(QStringList action, OrderedJson body)
{
    if (!service_ || locked() || !guard_->signedIn() || tournamentId_.isEmpty() || !tournament_.isObject())
        return;
    // An empty segment would shift the path to another address: without a team id, teams//invite
    // would be sent. Such an action is dropped before the page turns busy.
    for (const QString &segment : action) {
        if (segment.isEmpty())
            return;
    }
    // Busy is raised before the call starts, and doChange lowers it. The generation and the actor
    // are read at this point so that the answer can be matched to the session that asked.
    guard_->setBusy(true);
    doChange(guard_->generation(), guard_->actorIdText(), std::move(action), std::move(body));
}

QCoro::Task<> TournamentScreenState::doChange(qint64 generation, QString actor, QStringList action, OrderedJson body)
{
    QPointer<TournamentScreenState> self(this);
    std::optional<QString> failure;
    try {
        // The client keeps each action's key until the service settles it:
        // the same action tried again goes under it.
        co_await service_->change(actor, tournamentId_, action, body, QString());
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = unavailableText;
    }
    if (!self)
        co_return;
    // Lowered before the generation is compared, because a stale answer returns on the next test
    // and would otherwise leave the page busy.
    guard_->setBusy(false);
    if (!guard_->current(generation) || guard_->actorIdText() != actor)
        co_return;
    // On failure the tournament on the page is kept and a notice tells why. On success nothing is
    // edited locally: the reload below brings the state the service now holds.
    if (failure) {
        guard_->showNotice(*failure);
        co_return;
    }
    load();
}

// ---- The money of the tournament.

std::optional<TournamentScreenState::MoneyContext> TournamentScreenState::captureMoney() const
{
    if (!money_.accounts || !guard_->signedIn())
        return std::nullopt;
    // The source account must be known and not empty, otherwise no context exists and callers
    // start no money action.
    const std::optional<QString> account = money_.accounts->sourceAccountId();
    if (!account || account->isEmpty())
        return std::nullopt;
    // A snapshot of the page's generation, the accounts' generation, the account and the actor. It
    // is taken once when an action starts and compared by moneyCurrent after waits, so a review or
    // a PIN given for one account is not used for another.
    return MoneyContext{guard_->generation(), money_.accounts->generation(), *account, guard_->actorIdText()};
}

// False as soon as the page, the accounts, the source account or the actor differ from the
// snapshot. Callers then stop without a further step.
bool TournamentScreenState::moneyCurrent(const MoneyContext &context) const
{
    return guard_->contextCurrent(context.generation, money_.accounts, context.revision, context.accountId)
        && guard_->actorIdText() == context.actorId;
}

// The common entry test of the money actions: services present, page free, actor signed in and a
// tournament loaded. It says nothing about the account or the PIN, which moneyToStart checks next.
bool TournamentScreenState::mayStartMoney() const
{
    return service_ && ticketing_ && !locked() && guard_->signedIn() && tournament_.isObject()
        && !tournamentId_.isEmpty();
}

void TournamentScreenState::notice(const QString &text, bool success)
{
    // The tone is settled before the text is shown, so a notice does not appear with the tone of
    // the one before it. The signal is sent only when the tone really changes.
    if (noticeSuccess_ != success) {
        noticeSuccess_ = success;
        Q_EMIT changed();
    }
    guard_->showNotice(text);
}

// Shows the review and gives back whether it was accepted. The actor is the captured one and not
// the one of the moment, so the request belongs to the session that started the action.
QCoro::Task<bool> TournamentScreenState::accept(MoneyContext context, QString title, QString text)
{
    MoneyReviewState::Request request;
    request.session.actorId = context.actorId;
    request.session.userType = guard_->userType();
    request.title = title;
    request.message = text;
    QCoro::Task<bool> asking = review_->ask(std::move(request));
    const bool accepted = co_await std::move(asking);
    co_return accepted;
}

std::optional<QString> TournamentScreenState::registrationRefusal(const OrderedJson &quote, const QString &teamId,
                                                                  const QString &accountId) const
{
    const QList<OrderedJson> categories = TournamentService::rowsOf(tournament_, u"categories");
    // A tournament is expected to have exactly one category, whose price is the fee. With none or
    // several the price stays empty, since there is no single fee to compare with.
    const QString price = categories.size() == 1 ? TournamentService::textOf(categories.first(), u"price") : QString();
    const OrderedJson quantity = quote.value(u"quantity");
    // The quote must repeat what was asked: the same team, tournament, account and currency, and a
    // quantity written exactly as 1. The amount must equal the category's price, the fee must be
    // zero and the total must equal the amount. With a price of 25, a quote of 25 with fee 0 and
    // total 25 passes, while a fee of 0.50 and a total of 25.50 is refused.
    const bool matches = TournamentService::textOf(quote, u"tournament_team_id") == teamId && TournamentService::textOf(quote, u"event_id") == tournamentId_
        && TournamentService::textOf(quote, u"source_account_id") == accountId && quantity.isNumber() && quantity.numberText() == u"1"
        && TournamentService::textOf(quote, u"currency") == TournamentService::textOf(tournament_, u"currency")
        && sameAmount(TournamentService::textOf(quote, u"amount"), price) && sameAmount(TournamentService::textOf(quote, u"fee_amount"), QStringLiteral("0"))
        && sameAmount(TournamentService::textOf(quote, u"total_debited"), TournamentService::textOf(quote, u"amount"))
        && !TournamentService::textOf(quote, u"quote_id").isEmpty();
    if (!matches)
        return quoteMismatchText;
    // The date is read only after the contents match, so a quote for something else is reported as
    // a mismatch and not as expired.
    const QDateTime expiry = TournamentTexts::instant(quote.value(u"expires_at"));
    if (!expiry.isValid())
        return undatedQuoteText;
    // A quote ending at this very instant already counts as expired.
    if (expiry <= clock_())
        return expiredQuoteText;
    return std::nullopt;
}

// Gives the context for a money action, or shows a notice and gives nothing. The transaction PIN
// must be present beforehand, so nobody goes through a review only to find that no PIN can be
// entered.
std::optional<TournamentScreenState::MoneyContext> TournamentScreenState::moneyToStart()
{
    const std::optional<MoneyContext> context = captureMoney();
    AuthProvider *auth = guard_->auth();
    if (!context || !auth || auth->transactionPinStatus() != TransactionPinStatus::present) {
        notice(checkAccountText);
        return std::nullopt;
    }
    return context;
}

// Runs an action in a fixed order: review, PIN, intent, reload, acknowledgement, balance. The
// context is compared between the stages, and a refusal or a change of context ends the run
// quietly. Only cancelTournament uses it here.
QCoro::Task<> TournamentScreenState::financial(Flow flow)
{
    QPointer<TournamentScreenState> self(this);
    if (!mayStartMoney())
        co_return;
    const std::optional<MoneyContext> context = moneyToStart();
    if (!context)
        co_return;
    // The providers are held through QPointer because they may be destroyed while the review or
    // the PIN is open. The tournament is copied for a similar reason: clearPrivate may empty the
    // member meanwhile.
    QPointer<FinancialIntentProvider> intents = money_.intents;
    QPointer<WalletProvider> wallet = money_.wallet;
    const OrderedJson tournament = tournament_;
    guard_->setBusy(true);
    guard_->clearNotice();
    try {
        OrderedJson body = flow.body;
        // When the context no longer holds, or the review or the PIN is declined, the nested
        // blocks are skipped and control reaches the end of the method, where busy is lowered.
        if (self && moneyCurrent(*context)) {
            QCoro::Task<bool> reviewing = accept(*context, flow.title, flow.text);
            const bool accepted = co_await std::move(reviewing);
            if (self && accepted && moneyCurrent(*context)) {
                QCoro::Task<std::optional<QString>> pinning =
                    guard_->pin(QStringLiteral("PIN de transaction"), context->generation);
                const std::optional<QString> pin = co_await std::move(pinning);
                if (self && pin && moneyCurrent(*context)) {
                    if (!intents)
                        throw WalletException(GroupFinanceGuard::connectionFailedText);
                    OrderedJson presentation = OrderedJson::object();
                    presentation.set(QStringLiteral("event_id"), OrderedJson(tournamentId_));
                    presentation.set(QStringLiteral("title"), tournament.value(u"title"));
                    // The entries of the flow are set after event_id and title, so a flow that
                    // brings one of these names would replace the general value.
                    for (const OrderedJson::Member &entry : flow.presentation.members())
                        presentation.set(entry.first, entry.second);
                    const MoneyContext captured = *context;
                    // The provider can ask this while the intent runs whether the session is still
                    // the one that started it. A destroyed page gives false, since self is tested
                    // before it is used.
                    const FinancialIntentProvider::SessionCheck check = [self, captured]() -> std::optional<bool> {
                        return self && self->moneyCurrent(captured);
                    };
                    QCoro::Task<OrderedJson> running =
                        intents->execute(std::move(body), flow.kind, *pin, std::nullopt, std::move(presentation), check);
                    const OrderedJson result = co_await std::move(running);
                    if (self && moneyCurrent(*context)) {
                        OperationFeedbackHost *host = OperationFeedbackHost::current();
                        // The controller is taken only from an active host, and held through
                        // QPointer because the reload below waits.
                        QPointer<OperationFeedbackController> controller =
                            host && host->active() ? host->controller() : nullptr;
                        const OrderedJson key = result.value(u"_client_intent_key");
                        // The page gives its own confirmation only when no controller is there and
                        // the result does not say that a notice was already shown, so the success
                        // is not told twice.
                        if (!controller && !result.value(u"_client_intent_notice_shown").toBool())
                            notice(confirmedText, true);
                        QCoro::Task<> reloading = startLoad(false);
                        co_await std::move(reloading);
                        // The result is acknowledged after the reload, and only when the
                        // controller has really presented the confirmation for this key. Without a
                        // key, or without a controller, this step is left out.
                        if (self && moneyCurrent(*context) && key.isString() && controller
                            && controller->hasPresentedAuthoritativeConfirmation(key.toString())) {
                            const std::optional<QString> acknowledged = key.toString();
                            QCoro::Task<void> acknowledging =
                                acknowledgeFinancialResult(intents, QPointer<QObject>(self.data()), acknowledged);
                            co_await std::move(acknowledging);
                        }
                        if (self && wallet && moneyCurrent(*context)) {
                            // The balance is read in the background: the task is not awaited, so
                            // the action ends without waiting for it.
                            QCoro::Task<void> balances = wallet->loadBalance(true);
                            Q_UNUSED(balances)
                        }
                    }
                }
            }
        }
    } catch (const FinancialIntentFeedbackException &failure) {
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        const bool hosted = host && host->active();
        // With an active host the page stays silent here. Only without one does it show the
        // message as its own notice.
        if (self && moneyCurrent(*context) && !hosted)
            notice(failure.message());
    } catch (const WalletException &failure) {
        // The test is weaker than moneyCurrent: a change of account during the action does not
        // hide the failure, while a new page generation does.
        if (self && guard_->current(context->generation))
            notice(failure.message());
    } catch (...) {
        if (self && guard_->current(context->generation))
            notice(unavailableText);
    }
    // Every path that raised busy comes through here, including a declined review and a caught
    // failure. A disposed guard is left alone.
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

// A plain entry point for the page: it starts the coroutine and returns at once. refund and payout
// work in the same way.
void TournamentScreenState::payRegistration()
{
    doPayRegistration();
}

QCoro::Task<> TournamentScreenState::doPayRegistration()
{
    QPointer<TournamentScreenState> self(this);
    const OrderedJson team = TournamentService::map(tournament_.value(u"team"));
    // Both conditions end the action without a word. The tests that follow, on the account, the
    // category and the PIN, tell the user why nothing starts.
    if (!mayStartMoney() || !team.isObject())
        co_return;
    const QList<OrderedJson> categories = TournamentService::rowsOf(tournament_, u"categories");
    const std::optional<MoneyContext> context = captureMoney();
    if (!context || categories.size() != 1) {
        notice(chooseAccountText);
        co_return;
    }
    AuthProvider *auth = guard_->auth();
    if (!auth || auth->transactionPinStatus() != TransactionPinStatus::present) {
        notice(checkAccountText);
        co_return;
    }
    const QString teamId = TournamentService::textOf(team, u"team_id");
    // The id is copied because tournamentId_ may change while the quote is read. It is compared
    // with the member afterwards.
    const QString tournamentId = tournamentId_;
    OrderedJson asked = OrderedJson::object();
    asked.set(QStringLiteral("category_id"), categories.first().value(u"category_id"));
    asked.set(QStringLiteral("source_account_id"), OrderedJson(context->accountId));
    // One registration per team: registrationRefusal later demands the same quantity back from the
    // quote.
    asked.set(QStringLiteral("quantity"), OrderedJson::integer(1));
    asked.set(QStringLiteral("accept_terms"), OrderedJson(true));
    asked.set(QStringLiteral("terms_version"), tournament_.value(u"terms_version"));
    asked.set(QStringLiteral("tournament_team_id"), OrderedJson(teamId));
    guard_->clearNotice();
    // The outcome of an earlier try is removed before the new quote is asked, so an old refusal
    // does not stay beside the new attempt.
    outcome_->dismiss();
    guard_->setBusy(true);
    OrderedJson quote;
    std::optional<QString> refusal;
    try {
        QCoro::Task<OrderedJson> quoting = ticketing_->purchaseQuote(context->actorId, tournamentId, asked);
        quote = co_await std::move(quoting);
        // The balance is checked before the PIN: one not read yet is read
        // first.
        const QPointer<WalletProvider> wallet = money_.wallet;
        const QString currency = TournamentService::textOf(quote, u"currency");
        // Only a balance not known yet in the quote's currency is read and awaited.
        // registrationStep then hands it to the step as the available amount. This read shares the
        // try block, so an exception from it also becomes the refusal.
        if (self && wallet && !currency.isEmpty() && !wallet->exactBalanceFor(currency)) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
    } catch (const WalletException &failure) {
        refusal = failure.message();
    } catch (...) {
        refusal = unavailableText;
    }
    if (!self || guard_->disposed())
        co_return;
    // Busy covers only the reading of the quote and the balance. It is lowered before the context
    // test, so a quote that is dropped does not leave the page locked.
    guard_->setBusy(false);
    // A quote for another session, account or tournament is dropped without a message, since the
    // page has moved on.
    if (!moneyCurrent(*context) || tournamentId_ != tournamentId)
        co_return;
    // A failure of the reading takes precedence. The quote is examined only when it really
    // arrived, and the refusal then appears at the action, before any review or PIN.
    if (!refusal)
        refusal = registrationRefusal(quote, teamId, context->accountId);
    if (refusal) {
        outcome_->refuse(MoneyStepNames::tournamentStake, PageToldOutcome::Place::Action, *refusal);
        co_return;
    }
    try {
        MoneyStep step = registrationStep(team, quote, *context);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        if (self && guard_->current(context->generation))
            notice(unavailableText);
    }
}

// Builds the whole step from a quote that has passed registrationRefusal: the review, the facts,
// the receipt and the sending. The amounts in the review come from the quote and not from the
// tournament, so the user confirms the figures that the quote id stands for.
MoneyStep TournamentScreenState::registrationStep(const OrderedJson &team, const OrderedJson &quote,
                                                  const MoneyContext &context)
{
    const QString currency = TournamentService::textOf(quote, u"currency");
    const QString teamName = TournamentService::textOf(team, u"name");
    const QString teamId = TournamentService::textOf(team, u"team_id");
    // The team, the fee held with the tournament's organiser, the account
    // debited, and the terms accepted with it.
    MoneyStepReview review(QStringLiteral("Confirmer l’inscription de l’équipe"));
    review.line(QStringLiteral("Tournoi"), TournamentService::textOf(tournament_, u"title"))
        .line(QStringLiteral("Équipe"), teamName)
        .amount(TournamentService::textOf(quote, u"amount"), currency)
        .fee(TournamentService::textOf(quote, u"fee_amount"))
        .total(TournamentService::textOf(quote, u"total_debited"))
        .recipient(TournamentService::textOf(quote, u"organizer_display_name"), QStringLiteral("Prestataire"))
        .debited(QStringLiteral("Compte · ")
                 + ZorvaneAccountNumber::format(TournamentService::textOf(quote, u"source_account_number")))
        .line(QStringLiteral("Devis valable jusqu’au"), formatInstant(TournamentService::textOf(quote, u"expires_at")))
        .closing(TournamentService::textOf(tournament_, u"terms_text"))
        .confirmLabel(QStringLiteral("Accepter et continuer"));
    MoneyStep step(MoneyStepNames::tournamentStake);
    step.review = review;
    // The step carries the expiry too, because the review and the PIN take time after the check
    // made before this call.
    step.quoteExpiresAt = TournamentService::textOf(quote, u"expires_at");
    // The quote is the active account's (checked above): its balance is
    // the one the page reads.
    if (money_.wallet) {
        step.facts.available = money_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = QStringLiteral("PIN de transaction");
    step.receiptTitle = QStringLiteral("Inscription de l’équipe");
    // The payer's name is filled in only while the guard has a session object, otherwise the field
    // keeps its default.
    if (AuthProvider *auth = guard_->auth())
        step.receiptPayer = auth->displayNameText();
    step.receiptLines = {{QStringLiteral("Équipe"), teamName}};
    OrderedJson body = OrderedJson::object();
    // The request itself names only the quote. The tournament, the title, the amount, the
    // currency, the team and the quantity go into the presentation.
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("event_id"), OrderedJson(tournamentId_));
    presentation.set(QStringLiteral("title"), tournament_.value(u"title"));
    presentation.set(QStringLiteral("amount"), quote.value(u"amount"));
    presentation.set(QStringLiteral("currency"), quote.value(u"currency"));
    presentation.set(QStringLiteral("tournament_team_id"), OrderedJson(teamId));
    presentation.set(QStringLiteral("quantity"), OrderedJson::integer(1));
    const QPointer<TournamentScreenState> self(this);
    // still and check ask the same question in the two forms their receivers take, a plain bool
    // and an optional one. Both hold the page through a QPointer, so they give false once it is
    // gone.
    const std::function<bool()> still = [self, context] { return self && self->moneyCurrent(context); };
    const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
        return self && self->moneyCurrent(context);
    };
    step.send = intentMoneyStepSend(FinancialIntentKind::ticketPurchase, money_.intents, money_.wallet, body,
                                    presentation, check, still,
                                    [](const OrderedJson &) { return QStringLiteral("Inscription de l’équipe confirmée."); });
    // Nothing typed is left once sent: the page reads the team registered.
    const auto reload = [self] {
        if (self)
            self->load();
    };
    // Called once the review, the texts and the sending are set, as it receives the step together
    // with the reload and the page's own review and PIN parts.
    closedFormMoneyStep(step, still, reload, stepReview_, stepPin_);
    return step;
}

void TournamentScreenState::refund()
{
    doRefund();
}

QCoro::Task<> TournamentScreenState::doRefund()
{
    QPointer<TournamentScreenState> self(this);
    const OrderedJson team = TournamentService::map(tournament_.value(u"team"));
    // The order id is the handle of the registration to pay back. A team without one has nothing
    // to refund, and the action ends quietly.
    const QString orderId = TournamentService::textOf(team, u"order_id");
    if (!mayStartMoney() || orderId.isEmpty())
        co_return;
    const std::optional<MoneyContext> context = moneyToStart();
    if (!context)
        co_return;
    const QString title = TournamentService::textOf(tournament_, u"title");
    const QString currency = TournamentService::textOf(tournament_, u"currency");
    // The amount comes from the team's own record. The review shows it with a fee of 0 and a total
    // equal to it: a registration of 25 is shown as 25 coming back.
    const QString amount = TournamentService::textOf(team, u"amount");
    const QString held = QStringLiteral("Inscriptions du tournoi « ") + title + QStringLiteral(" »");
    // The shared road: the team read again before the review (its fee
    // still held, the tournament still cancelled), the review of what comes
    // back and to which account, the PIN, the refund sent once as a
    // financial intent, one outcome on the page.
    MoneyStep step(MoneyStepNames::tournamentRefund);
    step.review = MoneyStepReview(QStringLiteral("Rembourser l’inscription"))
                      .line(QStringLiteral("Tournoi"), title)
                      .line(QStringLiteral("Équipe"), TournamentService::textOf(team, u"name"))
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(ZorvaneAccountNumber::format(TournamentService::textOf(team, u"source_account_number")),
                                 QStringLiteral("Compte d’origine"))
                      .debited(held, QStringLiteral("Débité de"))
                      .closing(QStringLiteral("Le remboursement intégral revient sur ce compte."));
    step.pinTitle = QStringLiteral("PIN de transaction");
    step.receiptTitle = QStringLiteral("Remboursement de l’inscription");
    step.receiptPayer = held;
    // The plain pointer belongs to this object. The check below tests self before it uses the
    // service, which lives as long as the page does.
    const TournamentService *service = service_.get();
    const QString actor = context->actorId;
    const QString tournamentId = tournamentId_;
    // Nothing returned means go on, a value means stop with its text. The captures live in the
    // lambda object and not in the coroutine's frame, so step.check has to stay alive while its
    // task runs, since orderId is read after the wait.
    step.check = [self, service, actor, tournamentId, orderId]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !service)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading = service->detail(actor, tournamentId);
        const OrderedJson now = co_await std::move(reading);
        const OrderedJson team = TournamentService::map(now.value(u"team"));
        // Both must hold on the fresh reading: the same order, and its money still held. An order
        // that is no longer held, or a team now carrying another order, gives the refusal.
        if (TournamentService::textOf(team, u"order_id") == orderId
            && TournamentService::textOf(team, u"order_status") == u"held")
            co_return std::nullopt;
        // Named first: a braced value in a co_return is destroyed twice by
        // GCC 12.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = notRefundableText;
        co_return refused;
    };
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("event_id"), OrderedJson(tournamentId_));
    // The order id is taken from the team as it was at the press, the same order that step.check
    // compares with the fresh reading.
    body.set(QStringLiteral("order_id"), team.value(u"order_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("event_id"), OrderedJson(tournamentId_));
    presentation.set(QStringLiteral("title"), tournament_.value(u"title"));
    presentation.set(QStringLiteral("order_id"), team.value(u"order_id"));
    const MoneyContext captured = *context;
    const std::function<bool()> still = [self, captured] { return self && self->moneyCurrent(captured); };
    const FinancialIntentProvider::SessionCheck check = [self, captured]() -> std::optional<bool> {
        return self && self->moneyCurrent(captured);
    };
    step.send = intentMoneyStepSend(FinancialIntentKind::ticketRefund, money_.intents, money_.wallet, body, presentation,
                                    check, still, [](const OrderedJson &) { return QStringLiteral("Inscription remboursée."); });
    // Nothing typed to empty: the page reads the team refunded.
    QCoro::Task<> running = runClosedStep(std::move(step), captured);
    co_await std::move(running);
}

// The common end of the refund and the payout: it attaches the reload and the page's review and
// PIN parts, runs the step and handles a refusal. The step is taken by value because it is moved
// on into the outcome.
QCoro::Task<> TournamentScreenState::runClosedStep(MoneyStep step, MoneyContext context)
{
    QPointer<TournamentScreenState> self(this);
    const std::function<bool()> still = [self, context] { return self && self->moneyCurrent(context); };
    const auto reload = [self] {
        if (self)
            self->load();
    };
    // This must come before run, which takes the step by move. After that the local step is no
    // longer usable.
    closedFormMoneyStep(step, still, reload, stepReview_, stepPin_);
    guard_->clearNotice();
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result ended = co_await std::move(running);
        // A refusal read before the PIN: the page shows what is true now.
        if (self && ended == MoneyStepOutcome::Result::Refused && moneyCurrent(context))
            load();
    } catch (...) {
        // An exception that escapes the step becomes a general notice, provided the page is still
        // in the same generation.
        if (self && guard_->current(context.generation))
            notice(unavailableText);
    }
}

// Needs no quote and no amount: the body holds just the tournament's id and the presentation adds
// nothing of its own. financial then does the review, the PIN and the sending.
void TournamentScreenState::cancelTournament()
{
    if (!mayStartMoney())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("event_id"), OrderedJson(tournamentId_));
    Flow flow{FinancialIntentKind::ticketCancel, QStringLiteral("Annuler ce tournoi"),
              QStringLiteral("Les capitaines inscrits pourront demander leur remboursement intégral."), body,
              OrderedJson::object()};
    financial(std::move(flow));
}

void TournamentScreenState::payout()
{
    doPayout();
}

// Unlike the registration, the quote is not read before the step but inside it, in step.prepare.
// The review can therefore be built only there, once the amounts and the destination are known.
QCoro::Task<> TournamentScreenState::doPayout()
{
    QPointer<TournamentScreenState> self(this);
    if (!mayStartMoney() || !guard_->signedIn())
        co_return;
    const std::optional<MoneyContext> context = moneyToStart();
    if (!context)
        co_return;
    const QString title = TournamentService::textOf(tournament_, u"title");
    const QString held = QStringLiteral("Inscriptions du tournoi « ") + title + QStringLiteral(" »");
    const TicketingService *ticketing = ticketing_.get();
    const QString actor = context->actorId;
    const QString tournamentId = tournamentId_;
    const MoneyContext captured = *context;
    const std::function<bool()> still = [self, captured] { return self && self->moneyCurrent(captured); };
    // The shared road: the quote read within the press (what the held fees
    // pay, to whom, until when), the review of the payout, the PIN, the
    // payout sent once as a financial intent under the quote, one outcome
    // on the page.
    MoneyStep step(MoneyStepNames::tournamentPayout);
    step.pinTitle = QStringLiteral("PIN de transaction");
    step.receiptTitle = QStringLiteral("Inscriptions versées");
    step.receiptPayer = held;
    // Shared between two lambdas of the step: prepare fills it and send reads it. A shared pointer
    // lets both reach the same quote even when the step and its lambdas are copied or moved.
    auto quoted = std::make_shared<OrderedJson>();
    // The quote is asked for with the captured actor and tournament, so a change on the page in
    // the meantime does not redirect it.
    step.prepare = quotedMoneyStep(
        [ticketing, actor, tournamentId] { return ticketing->payoutQuote(actor, tournamentId); }, still,
        [self, title, held, quoted](MoneyStep &running, const OrderedJson &quote) {
            *quoted = quote;
            const QString currency = TournamentService::textOf(quote, u"currency");
            const QString account =
                ZorvaneAccountNumber::format(TournamentService::textOf(quote, u"destination_account_number"));
            // The review, the expiry, the note beside the PIN and the receipt line are all filled
            // from this one quote, so they name the same amount and the same account.
            running.review = MoneyStepReview(QStringLiteral("Verser les inscriptions disponibles"))
                                 .line(QStringLiteral("Tournoi"), title)
                                 .amount(TournamentService::textOf(quote, u"amount"), currency)
                                 .fee(TournamentService::textOf(quote, u"fee_amount"))
                                 .total(TournamentService::textOf(quote, u"total_debited"))
                                 .recipient(TournamentService::textOf(quote, u"organizer_display_name"),
                                            QStringLiteral("Organisateur"))
                                 .line(QStringLiteral("Compte bénéficiaire"), account)
                                 .debited(held, QStringLiteral("Débité de"))
                                 .line(QStringLiteral("Devis valable jusqu’au"),
                                       self->formatInstant(TournamentService::textOf(quote, u"expires_at")));
            running.quoteExpiresAt = TournamentService::textOf(quote, u"expires_at");
            running.pinNote = QStringLiteral("Compte bénéficiaire · ") + account;
            running.receiptLines = {{QStringLiteral("Compte bénéficiaire"), account}};
        });
    // These are copied into the send lambda as QPointer, since the sending happens only after the
    // review and the PIN, when a provider may be gone.
    QPointer<FinancialIntentProvider> intents = money_.intents;
    QPointer<WalletProvider> wallet = money_.wallet;
    const OrderedJson tournamentTitle = tournament_.value(u"title");
    // The body is built at the moment of sending because the quote id does not exist yet when the
    // step is put together. prepare must therefore have run before this is called.
    step.send = [self, captured, still, quoted, intents, wallet, tournamentId,
                 tournamentTitle](QString pin) -> QCoro::Task<WriteOutcome> {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quoted->value(u"quote_id"));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("event_id"), OrderedJson(tournamentId));
        presentation.set(QStringLiteral("title"), tournamentTitle);
        presentation.set(QStringLiteral("amount"), quoted->value(u"amount"));
        presentation.set(QStringLiteral("currency"), quoted->value(u"currency"));
        const FinancialIntentProvider::SessionCheck check = [self, captured]() -> std::optional<bool> {
            return self && self->moneyCurrent(captured);
        };
        // The sending function is kept in a named variable of this coroutine, so it outlives the
        // task it returns and whatever it captured stays valid during the wait.
        const MoneyStep::Send sending =
            intentMoneyStepSend(FinancialIntentKind::ticketPayout, intents, wallet, std::move(body), std::move(presentation),
                                check, still, [](const OrderedJson &) { return QStringLiteral("Inscriptions versées."); });
        QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sent);
        // The outcome is passed on together with the name payout, under which the record of this
        // action is looked up for the result.
        const WriteOutcome receipted = appliedWithRecord(outcome, u"payout");
        co_return receipted;
    };
    // Nothing typed to empty: the page reads the tournament again.
    QCoro::Task<> running = runClosedStep(std::move(step), captured);
    co_await std::move(running);
}

void TournamentScreenState::reauthorize()
{
    const OrderedJson team = TournamentService::map(tournament_.value(u"team"));
    // The same entry test as for a payment, and the team must already have an order. The id is
    // passed by value, so a reload during the PIN does not change which order is meant.
    if (!mayStartMoney() || TournamentService::textOf(team, u"order_id").isEmpty())
        return;
    doReauthorize(TournamentService::textOf(team, u"order_id"));
}

QCoro::Task<> TournamentScreenState::doReauthorize(QString orderId)
{
    QPointer<TournamentScreenState> self(this);
    if (!money_.accounts)
        co_return;
    // No source account is captured here, unlike in captureMoney: confirming an existing order
    // does not choose an account. The generations of the page and of the accounts, with the actor,
    // are enough to notice a change.
    const qint64 generation = guard_->generation();
    const qint64 revision = money_.accounts->generation();
    const QString actor = guard_->actorIdText();
    const QString tournamentId = tournamentId_;
    // self is tested first, so when the page is gone the rest of the condition, which reads
    // members, is not evaluated.
    auto current = [this, self, generation, revision, actor] {
        return self && guard_->current(generation) && guard_->actorIdText() == actor && money_.accounts
            && money_.accounts->generation() == revision;
    };
    guard_->setBusy(true);
    guard_->clearNotice();
    try {
        QCoro::Task<std::optional<QString>> pinning = guard_->pin(QStringLiteral("Reconfirmer l’inscription"), generation);
        const std::optional<QString> pin = co_await std::move(pinning);
        // Without a PIN, or after a change of session while it was typed, nothing is sent and the
        // method goes on to lower busy.
        if (pin && current()) {
            QCoro::Task<void> sending = ticketing_->reauthorize(actor, tournamentId, orderId, *pin);
            co_await std::move(sending);
            if (current()) {
                notice(reconfirmedText, true);
                // The reload is awaited, so the page stays busy until the new state of the
                // registration has been read or the reading has failed.
                QCoro::Task<> reloading = startLoad(false);
                co_await std::move(reloading);
            }
        }
    } catch (const WalletException &failure) {
        if (current())
            notice(failure.message());
    } catch (...) {
        if (current())
            notice(unavailableText);
    }
    // Reached after success, a declined PIN and a caught failure alike. The tests keep a destroyed
    // page or a disposed guard from being touched.
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}
