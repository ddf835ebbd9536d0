/*
 * Takes a withdrawal from form to quote, confirmation and ticket, and words each stage for the
 * page. submit() picks the step from phase(), which derives from ticket_ and quote_ instead of
 * being stored: doPrepare() fills quote_ and key_, doConfirm() turns them into ticket_, and edit()
 * or doAnother() clears them again. attempted_ records that a confirmation was sent and recovery_
 * that its result is still open, which blocks edit(). Each quote or confirmation run takes a new
 * generation_ and checks it with current() after its awaits, so a late answer does not overwrite
 * newer state.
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

namespace {

// The identity-level data of a refusal for a too low identity level.
std::optional<QVariantMap> kycRefusal(const std::exception_ptr &failure)
{
    // Rethrowing is how the type held by an exception_ptr is found. The pointer must not be null:
    // callers pass the exception being handled or a failure_ they have tested. Other exception
    // types end as nullopt, so a caller can test any failure here.
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        if (error.isKycInsufficient())
            return error.kycData()->toVariantMap();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// ---- quote, review, confirmation -----------------------------------------------------

WithdrawScreenState::Phase WithdrawScreenState::phase() const
{
    // The ticket is tested first because quote_ stays set after a successful confirmation, until
    // doAnother() clears both.
    if (ticket_)
        return Phase::Ticket;
    return quote_ ? Phase::Review : Phase::Form;
}

QString WithdrawScreenState::title() const
{
    return beneficiaryMode_ ? QStringLiteral("Retrait par un proche") : QStringLiteral("Retrait");
}

QString WithdrawScreenState::historyRoute() const
{
    return beneficiaryMode_ ? QStringLiteral("/withdraw/tickets?mode=beneficiary") : QStringLiteral("/withdraw/tickets");
}

// Returns an empty string when there is no quote, so callers can test a field without checking
// quote_ first.
QString WithdrawScreenState::quoteField(QStringView key) const
{
    return quote_ ? field(*quote_, key) : QString();
}

bool WithdrawScreenState::expired() const
{
    if (!quote_)
        return false;
    // An expiry that cannot be read counts as expired, and so does the exact instant: a quote
    // valid until 10:05:00 is expired when the clock reads 10:05:00.
    const std::optional<QDateTime> at = instant(quote_->value(u"expires_at"));
    return !at || *at <= clock_();
}

QString WithdrawScreenState::submitLabel() const
{
    // busy_ is looked at before the other flags, so a running step shows its progress text. The
    // ticket phase has no submit action and falls through to the empty label.
    switch (phase()) {
    case Phase::Form:
        if (busy_)
            return scanning_ ? QStringLiteral("Vérification du QR…") : QStringLiteral("Calcul du devis…");
        return beneficiaryMode_ ? QStringLiteral("Voir le devis") : QStringLiteral("Valider le retrait");
    case Phase::Review:
        if (busy_)
            return QStringLiteral("Validation…");
        // Once a confirmation has been sent, pressing again repeats that quote instead of starting
        // another, and the label has to say so.
        if (attempted_)
            return QStringLiteral("Réessayer la même confirmation");
        return beneficiaryMode_ ? QStringLiteral("Confirmer l’envoi avec mon PIN")
                                : QStringLiteral("Confirmer le retrait avec mon PIN");
    case Phase::Ticket:
        break;
    }
    return {};
}

QString WithdrawScreenState::submitIcon() const
{
    return phase() == Phase::Form ? QStringLiteral("receipt_long") : QStringLiteral("check_circle");
}

bool WithdrawScreenState::submitEnabled() const
{
    if (busy_)
        return false;
    switch (phase()) {
    case Phase::Form:
        // Without a beneficiary the button stays enabled with no point chosen; doPrepare() then
        // answers with choosePointText. In beneficiary mode the button waits for a point.
        return !beneficiaryMode_ || !pointId_.isEmpty();
    case Phase::Review:
        // An attempted confirmation may be sent again after the quote's expiry, because its result
        // may still have to be learned. An expired quote that was never sent cannot be confirmed.
        // doConfirm() applies the same test, so the two must change together.
        return attempted_ || !expired();
    case Phase::Ticket:
        break;
    }
    return false;
}

QString WithdrawScreenState::validationText() const
{
    return phase() == Phase::Review ? QStringLiteral("Validez avec votre PIN pour autoriser ce retrait.")
                                    : QStringLiteral("Les frais seront affichés avant la confirmation avec votre PIN.");
}

QVariantList WithdrawScreenState::quoteRows() const
{
    return quote_ ? amountRowList(*quote_) : QVariantList();
}

QString WithdrawScreenState::reviewIntro() const
{
    return attempted_ ? QStringLiteral("Consultez le résultat de cette confirmation avant de préparer un autre retrait.")
                      : QStringLiteral("Aucun montant n’est encore réservé. La réservation a lieu après votre confirmation.");
}

QStringList WithdrawScreenState::accountLines() const
{
    QStringList lines;
    if (quote_ && !quoteField(u"source_account_number").isEmpty()) {
        // Without a label the number stands alone, never after an empty " · ".
        const QString label = quoteField(u"source_account_label").trimmed();
        // With the label "Courant" the line reads "Compte débité : Courant · " followed by the
        // formatted number.
        lines << QStringLiteral("Compte débité : ") + (label.isEmpty() ? QString() : label + QStringLiteral(" · "))
                + ZorvaneAccountNumber::format(quoteField(u"source_account_number"));
    }
    return lines;
}

QStringList WithdrawScreenState::reviewLines() const
{
    QStringList lines;
    if (!quote_)
        return lines;
    auto orElse = [](const QString &value, const QString &fallback) { return value.isEmpty() ? fallback : value; };
    if (beneficiaryMode_)
        lines << QStringLiteral("Bénéficiaire : ") + quoteField(u"beneficiary_name");
    // Any channel other than cabine, an empty one included, is worded as a bank below.
    const bool atCabine = quoteField(u"channel") == cabine;
    if (atCabine)
        lines << QStringLiteral("Cabine : ") + orElse(quoteField(u"agency_name"), QStringLiteral("Cabine sélectionnée"));
    else
        lines << QStringLiteral("Banque : ") + orElse(quoteField(u"bank_name"), QStringLiteral("Banque sélectionnée"));
    if (beneficiaryMode_) {
        // City and address have no fallback text: an empty one is left out, whereas a missing
        // point name gets a generic wording.
        for (const auto key : {u"agency_city", u"agency_address"})
            if (!quoteField(key).isEmpty())
                lines << quoteField(key);
    }
    if (!atCabine)
        lines << QStringLiteral("Guichet : ") + orElse(quoteField(u"branch_name"), QStringLiteral("Guichet sélectionné"));
    lines << QStringLiteral("Devis valable jusqu’au ") + dateText(quote_->value(u"expires_at"));
    lines << QStringLiteral("Le ticket sera valable 24 heures après sa création.");
    return lines;
}

QString WithdrawScreenState::editLabel() const
{
    // An empty label goes with the cases where edit() does nothing: no quote, or a sent
    // confirmation whose result is still open.
    if (recovery_ || !quote_)
        return {};
    return expired() ? QStringLiteral("Préparer un nouveau devis") : QStringLiteral("Modifier le montant");
}

void WithdrawScreenState::submit()
{
    // Does nothing in the ticket phase; leaving a ticket goes through another().
    if (phase() == Phase::Form)
        prepare();
    else if (phase() == Phase::Review)
        confirm();
}

void WithdrawScreenState::prepare()
{
    // The task is dropped on purpose: doPrepare() catches its own failures and reports them
    // through error_ and changed(), so there is nothing to wait for here.
    QCoro::Task<> running = doPrepare();
    Q_UNUSED(running);
}

QCoro::Task<> WithdrawScreenState::doPrepare()
{
    // An existing quote must be dropped with edit() before another is asked for, or its key would
    // be replaced without being ended.
    if (busy_ || quote_ || ticket_ || !source_ || !scope_)
        co_return;
    // Both fields count as touched from here, even if the user never entered them, so the form's
    // state reflects a submit attempt before it is validated.
    amountTouched_ = true;
    nameTouched_ = true;
    if (!formValid()) {
        Q_EMIT changed();
        co_return;
    }
    const bool bankChannel = channel_ == bank;
    // A bank needs both a point and a branch, a cabine just the point. While the list is loading,
    // the selection is not accepted either.
    if (listLoading_ || pointId_.isEmpty() || (bankChannel && branchId_.isEmpty())) {
        error_ = choosePointText;
        Q_EMIT changed();
        co_return;
    }
    // The one selected id goes into a different slot per channel: for a bank it is the bank id,
    // with its branch beside it; for a cabine it is the agency id and the other two stay empty.
    // This has to come before the quote call, since the data source keeps the destination and
    // quote() takes no point.
    const std::optional<QString> point = pointId_;
    const std::optional<QString> none;
    source_->selectDestination(bankChannel ? none : point, bankChannel ? point : none,
                               bankChannel ? std::optional<QString>(branchId_) : none, channel_);
    // The dereference relies on formValid() having accepted this same amount just above.
    const QString amount = *checkAmount(amountText_, currency_).amount;
    const QString currency = currency_;
    const QString name = beneficiaryName_.trimmed();
    // The screen can be destroyed or move on during an await. The QPointer covers the first, the
    // captured user and generation the second; both must be tested after each await before a
    // member is touched. The amount, currency and name are copied for the same reason.
    QPointer<WithdrawScreenState> self(this);
    const qint64 generation = ++generation_;
    const QString user = scope_->user;
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    std::optional<QVariantMap> kyc;
    try {
        std::optional<OrderedJson> reply;
        if (beneficiaryMode_) {
            QCoro::Task<OrderedJson> asking = source_->quoteBeneficiary(amount, currency, name);
            reply = co_await std::move(asking);
        } else {
            QCoro::Task<OrderedJson> asking = source_->quote(amount, currency);
            reply = co_await std::move(asking);
        }
        if (!self || !current(user, generation))
            co_return;
        // The service may answer with the quote itself or with an object holding it under "quote";
        // both forms are accepted.
        const OrderedJson *nested = reply->isObject() ? reply->find(u"quote") : nullptr;
        const OrderedJson received = map(nested ? *nested : *reply);
        // A quote lacking its id, fee or total is refused here, because the review would otherwise
        // ask for a PIN on figures it cannot show. In beneficiary mode the reply must also be of
        // the beneficiary kind and name the person: a plain quote returned by mistake does not
        // pass.
        const bool complete = !field(received, u"quote_id").isEmpty() && !field(received, u"fee_amount").isEmpty()
            && !field(received, u"total_debited").isEmpty()
            && (!beneficiaryMode_
                || (field(received, u"payout_kind") == u"beneficiary" && !field(received, u"beneficiary_name").isEmpty()));
        if (!complete)
            throw WalletException(incompleteQuoteText);
        // A quote received is a new confirmation, under a key of its own.
        const QString quoteId = field(received, u"quote_id");
        // The key is obtained before quote_ is assigned. If this call throws, the screen stays on
        // the form, and quote_ is never set here without the key_ that doConfirm() dereferences.
        QCoro::Task<QString> keying = source_->confirmationKey(quoteId);
        const QString key = co_await std::move(keying);
        if (!self || !current(user, generation))
            co_return;
        quote_ = received;
        key_ = key;
        attempted_ = false;
        recovery_ = false;
        startExpiryTimer();
    } catch (...) {
        if (self && current(user, generation)) {
            // The exception is turned into text and identity data inside the handler, since
            // std::current_exception() is empty once the handler is left.
            error_ = failureText(std::current_exception());
            kyc = kycRefusal(std::current_exception());
        }
    }
    if (self && current(user, generation)) {
        // busy_ is cleared before the signals, so whoever reacts to kycRefused finds the screen
        // idle and already showing the error.
        busy_ = false;
        Q_EMIT changed();
        if (kyc)
            Q_EMIT kycRefused(*kyc);
    }
}

void WithdrawScreenState::cancelExpiryTimer()
{
    if (expiryTimer_)
        expiryTimer_->stop();
}

void WithdrawScreenState::startExpiryTimer()
{
    cancelExpiryTimer();
    // With no quote, an unreadable expiry or one already past, no timer runs: expired() gives the
    // answer without it. A remaining time of exactly zero still starts the timer, so the page is
    // told.
    const std::optional<QDateTime> at = quote_ ? instant(quote_->value(u"expires_at")) : std::nullopt;
    if (!at)
        return;
    const qint64 left = clock_().msecsTo(*at);
    if (left < 0)
        return;
    // The timer is created and connected once and then reused. That is why the quote id and user
    // it serves are kept in members, refreshed at each start, and not captured by the lambda.
    if (!expiryTimer_) {
        expiryTimer_ = timers_(this);
        connect(expiryTimer_, &OneShotTimer::timeout, this, [this] {
            // A timer may fire after edit() has dropped the quote or after the account's owner has
            // changed; it then does nothing. Otherwise changed() makes the page read expired()
            // again.
            if (quote_ && quoteField(u"quote_id") == expiryQuoteId_ && source_ && source_->ownerId() == expiryUser_) {
                // A long wait is re-armed rather than held in one timer.
                if (instant(quote_->value(u"expires_at")).value_or(QDateTime()) > clock_())
                    startExpiryTimer();
                Q_EMIT changed();
            }
        });
    }
    expiryQuoteId_ = quoteField(u"quote_id");
    expiryUser_ = source_ ? source_->ownerId() : QString();
    // A quote lives minutes; a timer holds an int of milliseconds.
    const qint64 capped = std::min<qint64>(left, qint64(24) * 24 * 3600 * 1000);
    expiryTimer_->start(std::chrono::milliseconds(capped));
}

void WithdrawScreenState::confirm()
{
    QCoro::Task<> running = doConfirm();
    Q_UNUSED(running);
}

// Builds the review from the quote's own fields, not from the form, so what the user authorises is
// what the service priced. Just the currency falls back to the form's, when the quote has none.
MoneyStep WithdrawScreenState::step() const
{
    MoneyStep step(MoneyStepNames::cashWithdrawalTicket);
    const QString currency = quoteField(u"currency").isEmpty() ? currency_ : quoteField(u"currency");
    const bool atCabine = quoteField(u"channel") == cabine;
    const QString point = atCabine ? quoteField(u"agency_name") : quoteField(u"bank_name");
    const QString number = ZorvaneAccountNumber::format(quoteField(u"source_account_number"));
    const QString label = quoteField(u"source_account_label").trimmed();
    // Without an account number in the quote, the debited account comes from the holders. With
    // one, it is the label, if there is one, then " · " and the formatted number.
    const QString debited = number.isEmpty() ? paymentDebitedAccount(holders_)
                                             : (label.isEmpty() ? QString() : label + QStringLiteral(" · ")) + number;
    step.review = MoneyStepReview(QStringLiteral("Vérifier le retrait"));
    if (beneficiaryMode_)
        step.review.recipient(quoteField(u"beneficiary_name")).line(QStringLiteral("Cabine"), point);
    else
        step.review.recipient(point, QStringLiteral("Point de retrait"));
    if (!atCabine && !quoteField(u"branch_name").isEmpty())
        step.review.line(QStringLiteral("Guichet"), quoteField(u"branch_name"));
    step.review.debited(debited)
        .amount(quoteField(u"amount"), currency, QStringLiteral("Espèces à recevoir"))
        .fee(quoteField(u"fee_amount"))
        .total(quoteField(u"total_debited"));
    step.receiptPayer = debited;
    return step;
}

QCoro::Task<> WithdrawScreenState::doConfirm()
{
    // outcome_ has a busy state of its own besides busy_, and both must be idle, or two
    // confirmations of one quote could overlap.
    if (busy_ || !quote_ || ticket_ || !source_ || !scope_ || outcome_->busy())
        co_return;
    // Expiry stops a first confirmation but not a repeated one, which may be needed to learn what
    // became of the first.
    if (expired() && !attempted_)
        co_return;
    QPointer<WithdrawScreenState> self(this);
    const qint64 generation = ++generation_;
    const QString user = scope_->user;
    busy_ = true;
    error_.reset();
    pinMissing_ = false;
    Q_EMIT changed();
    // The quote id and key are copied now, so everything sent and compared later in this run
    // concerns the same quote even if the members change during an await.
    const QString quoteId = quoteField(u"quote_id");
    const QString key = *key_;
    std::optional<QVariantMap> kyc;
    try {
        QCoro::Task<bool> checking = source_->requiresPin();
        const bool pinSet = co_await std::move(checking);
        if (!self || !current(user, generation))
            co_return;
        // No PIN exists yet on the account: nothing is sent, attempted_ keeps its value, and
        // pinMissing_ stays set until dismissPinMissing() or the next confirmation.
        if (!pinSet) {
            pinMissing_ = true;
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        // The shared road: the balance against the total with its fee, a
        // frozen account and the quote still valid before the review; the
        // review, the PIN, the one told outcome and the receipt. A
        // confirmation left to verify sends the same quote again under its
        // key: what it may have reserved already is not checked again.
        MoneyStep step = this->step();
        if (!attempted_) {
            paymentReadsBalance(step, holders_);
            step.quoteExpiresAt = quoteField(u"expires_at");
        }
        step.pinTitle = QStringLiteral("PIN de retrait");
        step.pinNote = QStringLiteral("Autorisez cette opération sur votre ticket.");
        // The quote is the review, on the page: its "… avec mon PIN" opens
        // the PIN card.
        step.reviewedByPage = true;
        step.receiptTitle = QStringLiteral("Retrait d’espèces");
        // The receipt is the ticket's: its operation, amount and date.
        const MoneyStepReview review = step.review;
        const QString payer = step.receiptPayer;
        const QString receiptTitle = step.receiptTitle;
        step.receiptOf = [review, payer, receiptTitle](const OrderedJson &answer) {
            return moneyStepReceipt(member(answer, u"ticket"), review, receiptTitle, payer);
        };
        // Cleared so that a failure of an earlier attempt is not read as this one's. If the run
        // ends without send having thrown, for instance because it was never called, failure_
        // stays null and the handling after the run is skipped.
        failure_ = nullptr;
        // The captured values live in the closure and not in the coroutine's frame, so step.send
        // has to stay alive until the task it returned has finished.
        step.send = [self, quoteId, key, user, generation](QString pin) -> QCoro::Task<WriteOutcome> {
            if (!self || !self->source_)
                co_return WriteOutcome::notConfirmed();
            // Both flags are set before the request leaves. If the answer is then lost, edit() is
            // already blocked and the next confirm() repeats this quote under the same key,
            // instead of opening a second withdrawal.
            self->attempted_ = true;
            self->recovery_ = true;
            Q_EMIT self->changed();
            try {
                QCoro::Task<OrderedJson> sending = self->source_->confirm(quoteId, key, pin);
                // The data source took its own copy of the PIN when the call was made, so filling
                // this one does not alter what is sent.
                pin.fill(u'0');
                const OrderedJson reply = co_await std::move(sending);
                if (!self || !self->current(user, generation))
                    co_return WriteOutcome::notConfirmed();
                const OrderedJson received = member(reply, u"ticket");
                // A reply without a ticket id, or of the wrong kind in beneficiary mode, is not
                // taken as a refusal: money may be reserved. attempted_ and recovery_ stay true,
                // so the same confirmation can be sent again.
                if (field(received, u"ticket_id").isEmpty()
                    || (self->beneficiaryMode_ && field(received, u"payout_kind") != u"beneficiary"))
                    co_return WriteOutcome::notConfirmed(missingTicketText);
                self->cancelExpiryTimer();
                self->ticket_ = received;
                // The key is ended only now that a usable ticket has arrived; before that point a
                // repeat would still need it.
                self->source_->endConfirmationKey(quoteId);
                const QString intent = field(reply, u"_client_intent_key");
                // An absent intent key is kept as nullopt, not as an empty string, so doAnother()
                // knows there is nothing to acknowledge.
                self->intentKey_ = intent.isEmpty() ? std::nullopt : std::optional<QString>(intent);
                self->recovery_ = false;
                co_return WriteOutcome::ofAnswer(reply);
            } catch (...) {
                std::exception_ptr failure = std::current_exception();
                // A failure the shell already announced is told by the page
                // (its notice is withdrawn): what the service answered.
                try {
                    std::rethrow_exception(failure);
                } catch (const FinancialIntentFeedbackException &) {
                    // ApiWithdrawalDataSource::mutation() throws the feedback type when the shell
                    // has already shown the failure. The wallet's kept exception replaces it here,
                    // because kycRefusal() and the error-code test further down look for a
                    // WalletException.
                    const std::optional<WalletException> kept =
                        self && self->holders_.wallet ? self->holders_.wallet->lastOperationException() : std::nullopt;
                    if (kept)
                        failure = std::make_exception_ptr(*kept);
                } catch (...) {
                }
                // Stored for the code after run(), which gets back a result but not the exception
                // behind it.
                if (self)
                    self->failure_ = failure;
                co_return WriteOutcome::ofFailure(failure);
            }
        };
        // Empties just the form's inputs. The quote and ticket are left alone, as they decide the
        // phase.
        step.clear = [self] {
            if (!self)
                return;
            self->amountText_.clear();
            self->amountTouched_ = false;
            self->beneficiaryName_.clear();
            self->nameTouched_ = false;
            Q_EMIT self->changed();
        };
        // The runner gets the same test of user and generation that this coroutine applies after
        // its own awaits.
        step.current = [self, user, generation] { return self && self->current(user, generation); };
        scriptPaymentStep(step, askPin_);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        if (!self || !current(user, generation))
            co_return;
        // Reached when send threw and the step was not applied. Three endings follow: an open
        // intent keeps the confirmation to verify, a settled refusal releases it under a new key,
        // and anything else leaves recovery_ as send set it.
        if (result != MoneyStepOutcome::Result::Applied && failure_) {
            const std::exception_ptr failure = failure_;
            kyc = kycRefusal(failure);
            bool outstanding = false;
            if (holders_.intents) {
                const FinancialIntentKind kind =
                    beneficiaryMode_ ? FinancialIntentKind::withdrawalBeneficiary : FinancialIntentKind::withdrawal;
                for (const FinancialIntent &intent : holders_.intents->intents()) {
                    // An intent counts as open if it is of this kind and quote, is not final, and
                    // was really tried or left ambiguous. One with 0 attempts and no ambiguity
                    // never left, so it does not block the form.
                    if (intent.kind() == kind && field(intent.body(), u"quote_id") == quoteId
                        && !isFinalFinancialIntentState(intent.state())
                        && (intent.attempts() > 0 || intent.wasAmbiguous())) {
                        outstanding = true;
                        break;
                    }
                }
            }
            // What the answer means is the door's: a refusal it settled
            // (a wrong PIN, a short balance, whatever the service's code)
            // leaves nothing to recover, the form back within reach; only
            // an answer that settled nothing, or an intent of this quote
            // still open in the journal, keeps the same confirmation to
            // verify.
            bool renewKey = false;
            // An open intent wins over a refusal: with one in the journal, recovery_ stays on and
            // the key is kept, even if this answer was Refused.
            if (outstanding) {
                recovery_ = true;
            } else if (result == MoneyStepOutcome::Result::Refused) {
                recovery_ = false;
                try {
                    std::rethrow_exception(failure);
                } catch (const WalletException &error) {
                    // An expired quote is worth no repeat. Resetting attempted_ puts expired()
                    // back in force in submitEnabled() and in the check at the top of this method.
                    if (error.hasErrorCode(u"quote_expired"))
                        attempted_ = false;
                } catch (...) {
                }
                renewKey = true;
            }
            if (renewKey) {
                // The refused intent is settled under its key: the
                // corrected confirmation is an intent of its own, under a
                // key the door draws for it.
                source_->endConfirmationKey(quoteId);
                QCoro::Task<QString> keying = source_->confirmationKey(quoteId);
                const QString key = co_await std::move(keying);
                if (!self || !current(user, generation))
                    co_return;
                key_ = key;
            }
        }
    } catch (...) {
        if (self && current(user, generation))
            error_ = failureText(std::current_exception());
    }
    if (self && current(user, generation)) {
        busy_ = false;
        Q_EMIT changed();
        if (kyc)
            Q_EMIT kycRefused(*kyc);
    }
}

void WithdrawScreenState::edit()
{
    // Refused while a sent confirmation is unresolved, since dropping its quote and key would lose
    // the means to repeat it.
    if (busy_ || recovery_ || !quote_)
        return;
    // A new generation makes any answer still on its way stale for current().
    ++generation_;
    if (source_)
        source_->endConfirmationKey(quoteField(u"quote_id"));
    quote_.reset();
    key_.reset();
    error_.reset();
    attempted_ = false;
    outcome_->dismiss();
    Q_EMIT changed();
}

void WithdrawScreenState::another()
{
    QCoro::Task<> running = doAnother();
    Q_UNUSED(running);
}

QCoro::Task<> WithdrawScreenState::doAnother()
{
    // Unlike the other steps, this one does not set busy_, so a second call can start while the
    // first awaits.
    if (!ticket_ || busy_)
        co_return;
    QPointer<WithdrawScreenState> self(this);
    const std::optional<QString> key = intentKey_;
    if (key && holders_.intents) {
        try {
            QPointer<FinancialIntentProvider> intents = holders_.intents;
            QCoro::Task<void> acknowledging = intents->acknowledge(*key);
            // The intent behind the ticket is acknowledged first. A WalletException is shown as a
            // notice, other failures are ignored, and in both cases the screen still goes back to
            // an empty form.
            co_await std::move(acknowledging);
        } catch (const WalletException &error) {
            if (self)
                Q_EMIT self->notice(error.message());
        } catch (...) {
        }
    }
    // ticket_ is tested again because another call may have cleared it during the await; the
    // second one then stops without wiping a form the user may have started to fill.
    if (!self || !ticket_)
        co_return;
    ticket_.reset();
    quote_.reset();
    key_.reset();
    intentKey_.reset();
    amountText_.clear();
    amountTouched_ = false;
    beneficiaryName_.clear();
    nameTouched_ = false;
    attempted_ = false;
    recovery_ = false;
    outcome_->dismiss();
    Q_EMIT changed();
}

void WithdrawScreenState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}

// ---- ticket ------------------------------------------------------------------------

WithdrawalTicketView WithdrawScreenState::ticket() const
{
    return ticket_ ? WithdrawalTicketView(*ticket_, clock_()) : WithdrawalTicketView();
}

bool WithdrawScreenState::ticketCurrent() const
{
    return ticket_ && scope_ && current(scope_->user, generation_);
}

QString WithdrawScreenState::ticketBanner() const
{
    // A beneficiary ticket has no banner, as the texts below address the person who will collect
    // the cash.
    if (!ticket_ || beneficiaryMode_)
        return {};
    return field(*ticket_, u"channel") == cabine
        ? QStringLiteral("La cabine peut consulter votre demande et le montant à vous remettre. Présentez ce ticket au "
                         "propriétaire et attendez la remise des espèces.")
        : QStringLiteral("Présentez ce ticket au guichet pour recevoir le montant indiqué en espèces.");
}

QString WithdrawScreenState::ticketRoute() const
{
    if (!ticket_)
        return {};
    // The id is encoded so that it stays one path segment: "a/b" becomes "a%2Fb". The encoded form
    // is plain ASCII, so reading it as Latin-1 loses nothing.
    return QStringLiteral("/withdraw/tickets/")
        + QString::fromLatin1(QUrl::toPercentEncoding(field(*ticket_, u"ticket_id")));
}
