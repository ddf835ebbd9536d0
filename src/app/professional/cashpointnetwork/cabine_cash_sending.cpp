// The sending of cash to a point of another cash point, on the network
// page: the quote, the collection of the sender's cash under its kept
// record and key, its verification and the restoration of the record.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "foundation/groupfinance/money_step.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"
#include "foundation/shell/exact_money.h"

namespace {

using outcome_members::textOf;

const QString cashSendingMarkerPrefix = QStringLiteral("cabine-cash-issue-");

// The collection of one quote by this cashier at this cash point, as the
// write door keeps its key ("cash-" and 32 lowercase hexadecimal digits)
// for its record and every attempt of it.
WriteRequest cashIssueIntent(const QString &actor, const QString &agency, const QString &quoteId)
{
    WriteRequest request;
    request.intent = QStringLiteral("cash-network-issue:") + actor + u':' + agency + u':' + quoteId;
    request.keyForm = KeyForm::hex(QStringLiteral("cash-"));
    return request;
}

// The record's outcome is known: its key ends.
void endCashIssueKey(HttpClient *client, const QString &actor, const QString &agency,
                     const std::optional<OrderedJson> &record)
{
    if (client && record)
        WriteDoor::settle(*client, cashIssueIntent(actor, agency, record->value(u"quote_id").scalarText()));
}

// The record's or the quote's value as the service sent it.
QString cashSendingShown(const OrderedJson &map, QStringView key)
{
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

} // namespace

QString CabineNetworkScreenState::markerKey(const QString &actorId, const QString &agencyId)
{
    return cashSendingMarkerPrefix + actorId + u'-' + agencyId;
}

QString CabineNetworkScreenState::sendingView() const
{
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
    QCoro::Task<void> running = prepareTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::abandonQuote()
{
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
    if (destinationId_.isEmpty() || !enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        QString amount = amount_.trimmed();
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
            documentNumber_.clear();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::issueTask()
{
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
    const bool resuming = pendingIssue_.has_value();
    const OrderedJson source = resuming ? *pendingIssue_ : *quote_;
    const QString total = cashSendingMoney(source, u"total_cash");
    openEvidence(resuming ? QStringLiteral("Reprendre l’encaissement") : QStringLiteral("Enregistrer les espèces reçues"),
                 total
                     + QStringLiteral(" · Vérifiez la pièce originale. Comptez seulement les espèces déjà reçues pour "
                                      "ce devis."),
                 QStringLiteral("J’ai vérifié l’identité et reçu le montant compté."), false, false, true, false);
    // The count is held to the quote at its field, before anything else.
    countedAmount_ = cashSendingShown(source, u"total_cash");
    countedCurrency_ = cashSendingShown(source, u"currency");
    const bool answered = co_await ask(QStringLiteral("evidence"));
    if (!*alive || !answered || !evidence_ || !current())
        co_return;
    const QString counted = textOf(*evidence_, u"cash_amount");
    evidence_.reset();
    // What is about to be recorded, read once more before the PIN.
    reviewTitle_ = QStringLiteral("Vérifier l’envoi avant le PIN");
    reviewRows_.clear();
    const auto reviewRow = [this](const QString &label, const QString &value) {
        reviewRows_.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    };
    if (!senderName_.trimmed().isEmpty())
        reviewRow(QStringLiteral("Expéditeur"), senderName_.trimmed());
    if (outcome_members::member(source, u"recipient_name"))
        reviewRow(QStringLiteral("Destinataire"), cashSendingShown(source, u"recipient_name"));
    for (const QVariant &place : destinations()) {
        if (place.toMap().value(QStringLiteral("value")).toString() == destinationId_ && !destinationId_.isEmpty())
            reviewRow(QStringLiteral("Point de destination"), place.toMap().value(QStringLiteral("text")).toString());
    }
    if (outcome_members::member(source, u"amount"))
        reviewRow(QStringLiteral("Montant à remettre"), cashSendingMoney(source, u"amount"));
    if (outcome_members::member(source, u"fee"))
        reviewRow(QStringLiteral("Frais"), cashSendingMoney(source, u"fee"));
    reviewRow(QStringLiteral("Total encaissé"), total);
    reviewRow(QStringLiteral("Espèces comptées"), financialMoneyText(counted, cashSendingShown(source, u"currency")));
    const bool reviewed = co_await ask(QStringLiteral("review"));
    if (!*alive || !reviewed || !current())
        co_return;
    QCoro::Task<std::optional<QString>> asking = askPin(QStringLiteral("Confirmer l’encaissement"));
    std::optional<QString> entered = co_await std::move(asking);
    if (!*alive || !entered || !current())
        co_return;
    OrderedJson record = OrderedJson::object();
    if (pendingIssue_) {
        record = *pendingIssue_;
    } else {
        if (!holders_.client)
            throw std::runtime_error("Reprise locale indisponible");
        QCoro::Task<QString> keying = WriteDoor::keyFor(
            *holders_.client, cashIssueIntent(actorId_, agency_, source.value(u"quote_id").scalarText()));
        const QString key = co_await std::move(keying);
        if (!*alive || !current())
            co_return;
        record.set(QStringLiteral("quote_id"), source.value(u"quote_id"));
        record.set(QStringLiteral("idempotency_key"), OrderedJson(key));
        record.set(QStringLiteral("total_cash"), source.value(u"total_cash"));
        record.set(QStringLiteral("currency"), source.value(u"currency"));
    }
    // Written and read back before the request: a lost answer is verified,
    // or sent again with the same key, even after a restart.
    if (!storeIssue(record))
        throw std::runtime_error("Reprise locale indisponible");
    if (!current())
        co_return;
    pendingIssue_ = record;
    Q_EMIT changed();
    const QString actor = actorId_;
    const QString agency = agency_;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), record.value(u"quote_id"));
    body.set(QStringLiteral("idempotency_key"), record.value(u"idempotency_key"));
    body.set(QStringLiteral("cash_amount"), OrderedJson(counted));
    body.set(QStringLiteral("cash_collected"), OrderedJson(true));
    body.set(QStringLiteral("identity_checked"), OrderedJson(true));
    body.set(QStringLiteral("pin"), OrderedJson(*entered));
    entered.reset();
    // The page tells the send's outcome (its receipt, "Financé", or its
    // refusal): the shell's notices of the same write go.
    const StepNotices since;
    QCoro::Task<OrderedJson> sending = post(QStringLiteral("transfers"), body);
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    since.toldByPage();
    if (failure) {
        // A refusal the service stated recorded nothing: the record and its
        // key go, the quote stays for a corrected count. Anything else may
        // have been recorded and stays to be checked.
        const WriteOutcome outcome = WriteOutcome::ofFailure(failure);
        if (!outcome.isRefused() || !outcome.settled())
            std::rethrow_exception(failure);
        refuseIssue(outcome.text().isEmpty() ? WriteOutcome::refusedText() : serviceMessageMoney(outcome.text()), actor,
                    agency);
        co_return;
    }
    finishIssue(*answer, actor, agency);
    if (current()) {
        QCoro::Task<void> reloading = refreshBody();
        co_await std::move(reloading);
    }
}

void CabineNetworkScreenState::finishIssue(const OrderedJson &transfer, const QString &actor, const QString &agency)
{
    // The outcome is known: the record goes, also when the page moved on.
    if (preferences_)
        preferences_->remove(markerKey(actor, agency));
    endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
    if (!current())
        return;
    receipt_ = transfer;
    quote_.reset();
    pendingIssue_.reset();
    senderName_.clear();
    recipientName_.clear();
    amount_.clear();
    Q_EMIT changed();
}

void CabineNetworkScreenState::refuseIssue(const QString &text, const QString &actor, const QString &agency)
{
    if (preferences_)
        preferences_->remove(markerKey(actor, agency));
    endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
    if (!current())
        return;
    pendingIssue_.reset();
    message_ = text;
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
    query.set(QStringLiteral("quote_id"), pendingIssue_->value(u"quote_id"));
    QCoro::Task<OrderedJson> reading = get(QStringLiteral("transfers"), query);
    const OrderedJson answer = co_await std::move(reading);
    if (!*alive || !current())
        co_return;
    const QString state = textOf(answer, u"issue_state");
    const OrderedJson transfer = answer.value(u"transfer");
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
        endCashIssueKey(holders_.client, actor, agency, pendingIssue_);
        if (current()) {
            quote_.reset();
            pendingIssue_.reset();
            message_ = QStringLiteral("Le devis a expiré sans encaissement enregistré. Rapprochez les billets avec le "
                                      "responsable avant de créer un autre envoi.");
        }
        co_return;
    }
    message_ = QStringLiteral(
        "L’encaissement reste à enregistrer. Reprenez le même devis si vous avez déjà reçu les billets.");
}
