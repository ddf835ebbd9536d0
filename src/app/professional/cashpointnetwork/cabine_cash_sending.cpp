// The sending of cash to a point of another cash point, on the network
// page: the quote, the collection of the sender's cash under its kept
// record and key, its verification and the restoration of the record.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "foundation/moneystep/money_step.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/cabine_network_api.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"
#include "foundation/shell/exact_money.h"
#include "personal/payments/payment_step_checks.h"

#include <QPointer>

namespace {

using outcome_members::textOf;

// Takes a cash sending from the form to a quote, and from the quote to a collection confirmed by
// the cashier's count and PIN. Before the collection is requested, a record with its key is
// written to the preferences and held in pendingIssue_; it goes once the outcome is known, through
// finishIssue, refuseIssue or the expiry branch of recoverBody. Until then the same collection can
// be sent again by issue() or looked up by recover(). The tasks pair a successful enter() with
// leave(), and check after their waits that the page still exists and is current before changing
// it.
const QString cashSendingMarkerPrefix = QStringLiteral("cabine-cash-issue-");

// The collection of one quote by this cashier at this cash point, as the
// write door keeps its key ("cash-" and 32 lowercase hexadecimal digits)
// for its record and every attempt of it.
WriteRequest cashIssueIntent(const QString &actor, const QString &agency, const QString &quoteId)
{
    WriteRequest request;
    // The same cashier, cash point and quote give the same text, which is how a later attempt or a
    // settlement reaches the key of the first one. A change to this text would cut off keys
    // already kept under it.
    request.intent = QStringLiteral("cash-network-issue:") + actor + u':' + agency + u':' + quoteId;
    request.keyForm = KeyForm::hex(QStringLiteral("cash-"));
    return request;
}

// The record's outcome is known: its key ends.
void endCashIssueKey(HttpClient *client, const QString &actor, const QString &agency,
                     const std::optional<OrderedJson> &record)
{
    // The intent is rebuilt from the record's quote_id, so callers must come here before they
    // reset pendingIssue_. Without a record there is nothing to settle.
    if (client && record)
        WriteDoor::settle(*client, cashIssueIntent(actor, agency, record->value(u"quote_id").scalarText()));
}

// The record's or the quote's value as the service sent it.
QString cashSendingShown(const OrderedJson &map, QStringView key)
{
    // A missing member and a JSON null both read as the word "null", not as empty text. A caller
    // that wants to leave a row out has to test the member first, as issueBody does for the fee.
    const OrderedJson *value = outcome_members::member(map, key);
    if (!value || value->isNull())
        return QStringLiteral("null");
    return value->scalarText();
}

// An amount of the record or the quote with its currency, as a person reads it.
QString cashSendingMoney(const OrderedJson &map, QStringView key)
{
    return financialMoneyText(cashSendingShown(map, key), cashSendingShown(map, u"currency"));
}

// The name of one of the cash point's own points.
QString cashSendingPointName(const OrderedJson &point)
{
    const QString name = textOf(point, u"location_name");
    return name.isEmpty() ? textOf(point, u"agency_name") : name;
}

} // namespace

QString CabineNetworkScreenState::markerKey(const QString &actorId, const QString &agencyId)
{
    // One record is kept per cashier and cash point: actor 7 at agency 3 gives
    // "cabine-cash-issue-7-3". Storing, restoring and removing must all use this form, or a
    // pending collection is no longer found.
    return cashSendingMarkerPrefix + actorId + u'-' + agencyId;
}

QString CabineNetworkScreenState::sendingView() const
{
    // The record is tested before the quote because a first attempt holds both while its request
    // is out. When a refusal drops the record, the quote it came from shows again.
    if (pendingIssue_)
        return QStringLiteral("pending");
    if (quote_)
        return QStringLiteral("quote");
    const OrderedJson *origin = originRow();
    if (!origin || !outcome_members::isTrue(*origin, u"cash_transfer_enabled"))
        return QStringLiteral("closed");
    return QStringLiteral("form");
}

QString CabineNetworkScreenState::quoteRecipientLine() const
{
    if (!quote_)
        return QString();
    return cashSendingShown(*quote_, u"recipient_name") + QStringLiteral(" recevra ")
        + cashSendingMoney(*quote_, u"amount") + u'.';
}

QString CabineNetworkScreenState::quoteCashLine() const
{
    if (!quote_)
        return QString();
    // The fee is formatted without a currency, as the total beside it already carries one;
    // trimming takes off any blank left at the end.
    const QString fee = financialMoneyText(cashSendingShown(*quote_, u"fee"), u"").trimmed();
    return QStringLiteral("Encaisser ") + cashSendingMoney(*quote_, u"total_cash") + QStringLiteral(", dont ") + fee
        + QStringLiteral(" de frais.");
}

QString CabineNetworkScreenState::pendingLine() const
{
    if (!pendingIssue_)
        return QString();
    return QStringLiteral("Encaissement à rapprocher · ") + cashSendingMoney(*pendingIssue_, u"total_cash");
}

void CabineNetworkScreenState::prepare()
{
    aim(QStringLiteral("sending"));
    // The task starts running at this call and goes on after its handle is dropped. Nobody awaits
    // it, so prepareTask has to catch its own failures and hand them to leave().
    QCoro::Task<void> running = prepareTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::abandonQuote()
{
    // A quote is not withdrawn while the page is busy, as a collection of it may be under way.
    if (busy_ || !quote_)
        return;
    quote_.reset();
    Q_EMIT changed();
}

void CabineNetworkScreenState::issue()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = issueTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::recover()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = recoverTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::restoreIssue()
{
    if (!preferences_)
        return;
    const std::optional<QString> stored = preferences_->stringValue(markerKey(actorId_, agency_));
    if (!stored || !current())
        return;
    const std::optional<OrderedJson> decoded = OrderedJson::parse(stored->toUtf8());
    // An unreadable record is reported by an exception and its text stays stored. Treating it as
    // absent would hide a collection that may already have been sent.
    if (!decoded || !decoded->isObject())
        throw std::runtime_error("stored cash collection unreadable");
    pendingIssue_ = *decoded;
    Q_EMIT changed();
}

bool CabineNetworkScreenState::storeIssue(const OrderedJson &record)
{
    if (!preferences_)
        return false;
    const QString key = markerKey(actorId_, agency_);
    const QString text = QString::fromUtf8(record.serialize());
    // Kept only once read back equal: the request depends on it.
    return preferences_->setString(key, text) && preferences_->stringValue(key) == text;
}

QCoro::Task<void> CabineNetworkScreenState::prepareTask()
{
    // The destination is tested first because a successful enter() must be matched by the leave()
    // at the end, and this early return does not reach it.
    if (destinationId_.isEmpty() || !enter())
        co_return;
    // This copy of the shared flag outlives the object, so it can be read after a wait before any
    // member is touched.
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        QString amount = amount_.trimmed();
        // The amount travels as text with a decimal point: "12,50" is sent as "12.50", without
        // passing through a floating-point number.
        amount.replace(u',', u'.');
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("origin_location_id"), OrderedJson(originId_));
        body.set(QStringLiteral("destination_location_id"), OrderedJson(destinationId_));
        body.set(QStringLiteral("currency"), OrderedJson(currency_));
        body.set(QStringLiteral("amount"), OrderedJson(amount));
        body.set(QStringLiteral("sender_name"), OrderedJson(senderName_.trimmed()));
        body.set(QStringLiteral("recipient_name"), OrderedJson(recipientName_.trimmed()));
        body.set(QStringLiteral("document_type"), OrderedJson(documentType_));
        body.set(QStringLiteral("document_number"), OrderedJson(documentNumber_.trimmed()));
        QCoro::Task<OrderedJson> asking = post(QStringLiteral("transfer-quote"), body);
        const OrderedJson answer = co_await std::move(asking);
        if (*alive && current()) {
            quote_ = answer;
            // The document number leaves the form once the quote has arrived; after a failure it
            // stays, so that the request can be repeated.
            documentNumber_.clear();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::issueTask()
{
    // issueBody reads the record or, failing that, the quote without testing again, so one of them
    // must exist here.
    if ((!quote_ && !pendingIssue_) || !enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await issueBody();
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::issueBody()
{
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    const bool resuming = pendingIssue_.has_value();
    // A kept record wins over a quote. The copy holds the reviewed figures steady through the
    // waits that follow, even if the members change.
    const OrderedJson source = resuming ? *pendingIssue_ : *quote_;
    const QString total = cashSendingMoney(source, u"total_cash");
    const QString currency = cashSendingShown(source, u"currency");
    // One outcome on the page at a time: the one of this step.
    sendingOutcome_->dismiss();
    pickupOutcome_->dismiss();
    openEvidence(resuming ? QStringLiteral("Reprendre l’encaissement") : QStringLiteral("Enregistrer les espèces reçues"),
                 total
                     + QStringLiteral(" · Vérifiez la pièce originale. Comptez seulement les espèces déjà reçues pour "
                                      "ce devis."),
                 QStringLiteral("J’ai vérifié l’identité et reçu le montant compté."), false, false, true, false);
    // The count is held to the quote at its field, before anything else.
    countedAmount_ = cashSendingShown(source, u"total_cash");
    countedCurrency_ = currency;
    evidenceStep_ = MoneyStepNames::cabineCashSending;
    evidenceOutcome_ = sendingOutcome_;
    // Nothing has been stored or sent yet, so a dismissed dialog or a page that is no longer
    // current ends the step without a trace to clear up.
    const bool answered = co_await ask(QStringLiteral("evidence"));
    if (!*alive || !answered || !evidence_ || !current())
        co_return;
    const QString counted = textOf(*evidence_, u"cash_amount");
    // The evidence is dropped as soon as the counted amount has been read from it; the rest of the
    // step needs that amount alone.
    evidence_.reset();

    // The review: what the sender pays in cash, who collects it and where;
    // a record kept from an earlier attempt names them as its quote did.
    QString destination;
    for (const QVariant &place : destinations()) {
        if (place.toMap().value(QStringLiteral("value")).toString() == destinationId_ && !destinationId_.isEmpty())
            destination = place.toMap().value(QStringLiteral("text")).toString();
    }
    // With no matching place selected, as when a record is resumed with an empty form, the name
    // comes from the destination_text that an earlier attempt put into the record.
    if (destination.isEmpty())
        destination = textOf(source, u"destination_text");
    QString sender = senderName_.trimmed();
    if (sender.isEmpty())
        sender = textOf(source, u"sender_name");
    const OrderedJson *origin = originRow();
    const QString cashOf = QStringLiteral("Caisse de ")
        + (origin ? cashSendingPointName(*origin) : textOf(source, u"origin_text"));
    MoneyStep step(MoneyStepNames::cabineCashSending);
    MoneyStepReview review(QStringLiteral("Vérifier l’envoi avant le PIN"));
    if (outcome_members::member(source, u"amount"))
        review.amount(cashSendingShown(source, u"amount"), currency, QStringLiteral("Montant à remettre"));
    if (outcome_members::member(source, u"fee"))
        review.fee(cashSendingShown(source, u"fee"));
    review.total(cashSendingShown(source, u"total_cash"));
    if (outcome_members::member(source, u"recipient_name"))
        review.recipient(cashSendingShown(source, u"recipient_name"), QStringLiteral("Destinataire"));
    if (!sender.isEmpty())
        review.payer(sender, QStringLiteral("Expéditeur"));
    review.debited(cashOf, QStringLiteral("Espèces encaissées par"));
    if (!destination.isEmpty())
        review.line(QStringLiteral("Point de destination"), destination);
    // The counted cash stands in the same review as the total due, so that the cashier can compare
    // the two before entering the PIN.
    review.line(QStringLiteral("Espèces comptées"), financialMoneyText(counted, currency))
        .closing(QStringLiteral("Vérifiez ces informations avec le client avant de saisir votre PIN."));
    step.review = review;
    // A quote is refused once over; a kept record is sent again under its
    // key whatever the time (the service answers what it recorded).
    const OrderedJson *expires = resuming ? nullptr : outcome_members::member(source, u"expires_at");
    if (expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    step.notConfirmedText = CabineNetworkApi::interruptedText();
    step.pinTitle = QStringLiteral("Confirmer l’encaissement");
    step.pinNote = QStringLiteral("Utilisez votre PIN de guichetier.");
    step.receiptTitle = QStringLiteral("Envoi d’espèces vers une autre cabine");
    step.current = [self, alive] { return self && *alive && self->current(); };
    // These copies keep the key and the removal of the record tied to the cashier and cash point
    // that began the step, even if the members change during a wait.
    const QString actor = actorId_;
    const QString agency = agency_;
    OrderedJson described = OrderedJson::object();
    described.set(QStringLiteral("amount"), source.value(u"amount"));
    described.set(QStringLiteral("fee"), source.value(u"fee"));
    described.set(QStringLiteral("recipient_name"), source.value(u"recipient_name"));
    described.set(QStringLiteral("sender_name"), OrderedJson(sender));
    described.set(QStringLiteral("destination_text"), OrderedJson(destination));
    described.set(QStringLiteral("origin_text"), OrderedJson(origin ? cashSendingPointName(*origin) : QString()));
    // Runs with the PIN the cashier entered. The order matters: get the key, build the record,
    // store it, then send. The refusals that come before the request overwrite this function's PIN
    // text with zeros first.
    step.send = [self, alive, source, counted, actor, agency, described](QString pin) -> QCoro::Task<WriteOutcome> {
        const auto gone = [&pin] {
            pin.fill(u'0');
            return WriteOutcome::refused(WriteOutcome::refusedText());
        };
        if (!self || !*alive || !self->current())
            co_return gone();
        OrderedJson record = OrderedJson::object();
        if (self->pendingIssue_) {
            // A resumed collection reuses its record whole, key included, so the service receives
            // the same key and not a second collection under a new one.
            record = *self->pendingIssue_;
        } else {
            if (!self->holders_.client)
                co_return gone();
            QCoro::Task<QString> keying = WriteDoor::keyFor(
                *self->holders_.client, cashIssueIntent(actor, agency, source.value(u"quote_id").scalarText()));
            const QString key = co_await std::move(keying);
            // Getting the key may take a wait, so the page is checked again. Leaving here has
            // stored no record and sent no request.
            if (!self || !*alive || !self->current())
                co_return gone();
            record = CabineNetworkApi::collectionRecord(source, key);
            // What the review named, for a review of the same record later.
            for (const auto &member : described.members())
                record.set(member.first, member.second);
        }
        // Written and read back before the request: a lost answer is
        // verified, or sent again with the same key, even after a restart.
        // A record that cannot be kept sends nothing.
        if (!self->storeIssue(record)) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(QStringLiteral("Connexion impossible. Actualisez avant de poursuivre."));
        }
        // Set only after the record was stored. From here sendingView() answers "pending", and
        // finishIssue and refuseIssue find in it the quote_id whose key they end.
        self->pendingIssue_ = record;
        Q_EMIT self->changed();
        if (!self->api_) {
            pin.fill(u'0');
            co_return gone();
        }
        // The local pointer keeps the service object alive until the answer comes, even if the
        // page is destroyed meanwhile.
        const std::shared_ptr<CabineNetworkApi> api = self->api_;
        QCoro::Task<WriteOutcome> sending =
            api->collect(actor, agency, cashIssueIntent(actor, agency, record.value(u"quote_id").scalarText()), record,
                         counted, pin);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        // If the page went away while the request was out, the answer is not applied to it. The
        // stored record remains, and restoreIssue can bring it back for checking.
        if (!self || !*alive)
            co_return WriteOutcome::notConfirmed();
        if (!outcome.isApplied()) {
            // A refusal the service stated recorded nothing: the record goes
            // (its key too, unless the refusal is "not now"), the quote stays
            // for a corrected count. Anything else may have been recorded
            // and stays to be checked.
            if (outcome.isRefused() && outcome.settled())
                self->refuseIssue(actor, agency, outcome.endsKey());
            // Only a refusal with a text is rebuilt with its amounts in the page's money form. An
            // unconfirmed outcome must pass through unchanged, or it would be told as a refusal
            // although the cash may have been recorded.
            if (!outcome.isRefused() || outcome.text().isEmpty())
                co_return outcome;
            const WriteOutcome told = WriteOutcome::refused(serviceMessageMoney(outcome.text()));
            co_return told;
        }
        // The receipt card with the pick-up code, the form emptied.
        self->finishIssue(outcome.answer(), actor, agency);
        const WriteOutcome recorded = WriteOutcome::applied(outcome.answer(), WriteOutcome::appliedText());
        co_return recorded;
    };
    // The receipt is made after the step has been moved into run() and finishIssue has emptied the
    // form, so it works from copies of the title, the review and the sender.
    const QString receiptTitle = step.receiptTitle;
    step.receiptOf = [review, receiptTitle, sender](const OrderedJson &answer) {
        return moneyStepReceipt(referencedByTransfer(answer), review, receiptTitle, sender);
    };
    step.clear = [self] {
        if (!self)
            return;
        self->forgetKept();
        self->senderName_.clear();
        self->recipientName_.clear();
        self->amount_.clear();
        Q_EMIT self->changed();
    };
    if (scripted_)
        scriptPaymentStep(step, pin_);
    QCoro::Task<MoneyStepOutcome::Result> running = sendingOutcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The lists are read again only after an applied collection, and within this task, so that
    // leave() comes after the reload.
    if (self && *alive && current() && result == MoneyStepOutcome::Result::Applied) {
        QCoro::Task<void> reloading = refreshBody();
        co_await std::move(reloading);
    }
}

void CabineNetworkScreenState::finishIssue(const OrderedJson &transfer, const QString &actor, const QString &agency)
{
    // The outcome is known: the record goes, also when the page moved on.
    if (preferences_)
        preferences_->remove(markerKey(actor, agency));
    // The key is settled while pendingIssue_ still names the quote, before the reset below.
    endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
    // For a page that has moved on, the stored record and its key have ended, but the receipt and
    // the form are left alone.
    if (!current())
        return;
    receipt_ = transfer;
    // The quote goes with the record, so that sendingView() does not offer a collected quote
    // again.
    quote_.reset();
    pendingIssue_.reset();
    senderName_.clear();
    recipientName_.clear();
    amount_.clear();
    Q_EMIT changed();
}

void CabineNetworkScreenState::refuseIssue(const QString &actor, const QString &agency, bool endsKey)
{
    if (preferences_)
        preferences_->remove(markerKey(actor, agency));
    // When the key is kept, the next attempt at the same quote builds the same intent and so gets
    // the same key.
    if (endsKey)
        endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
    if (!current())
        return;
    // Unlike finishIssue, this leaves quote_ and the form as they are, so that the cashier can
    // count again for the same quote.
    pendingIssue_.reset();
    Q_EMIT changed();
}

QCoro::Task<void> CabineNetworkScreenState::recoverTask()
{
    if (!pendingIssue_ || !enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await recoverBody();
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::recoverBody()
{
    const std::shared_ptr<bool> alive = alive_;
    const QString actor = actorId_;
    const QString agency = agency_;
    OrderedJson query = OrderedJson::object();
    // The lookup needs no more than the quote's number: it asks for no PIN and sends no
    // collection.
    query.set(QStringLiteral("quote_id"), pendingIssue_->value(u"quote_id"));
    QCoro::Task<OrderedJson> reading = get(QStringLiteral("transfers"), query);
    const OrderedJson answer = co_await std::move(reading);
    if (!*alive || !current())
        co_return;
    const QString state = textOf(answer, u"issue_state");
    const OrderedJson transfer = answer.value(u"transfer");
    // Both conditions are needed, since the transfer becomes the receipt. A "completed" answer
    // without a transfer object keeps the record and ends at the last message.
    if (state == u"completed" && transfer.isObject()) {
        finishIssue(transfer, actor, agency);
        if (current()) {
            QCoro::Task<void> reloading = refreshBody();
            co_await std::move(reloading);
        }
        co_return;
    }
    if (state == u"expired") {
        if (preferences_)
            preferences_->remove(markerKey(actor, agency));
        // An expired quote ends the key as well as the record, and the quote goes too, since it
        // can no longer be collected.
        endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
        if (current()) {
            quote_.reset();
            pendingIssue_.reset();
            message_ = QStringLiteral("Le devis a expiré sans encaissement enregistré. Rapprochez les billets avec le "
                                      "responsable avant de créer un autre envoi.");
        }
        co_return;
    }
    // Any other state, an empty one included, leaves the record and its key in place, so issue()
    // can send the same collection again.
    message_ = QStringLiteral(
        "L’encaissement reste à enregistrer. Reprenez le même devis si vous avez déjà reçu les billets.");
}
