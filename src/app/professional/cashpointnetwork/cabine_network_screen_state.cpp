#include "professional/cashpointnetwork/cabine_network_screen_state.h"

#include "foundation/shell/dialog_wait.h"
#include "foundation/shell/display_labels.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/records/cabine_dashboard.h"
#include "client/services/cabine_network_api.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/quoted_amounts.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace {

using outcome_members::isTrue;
using outcome_members::textOf;

const QString cabineNetworkConnectionText = QStringLiteral("Connexion impossible. Actualisez avant de poursuivre.");
const QString cabineNetworkPinSubtitle = QStringLiteral("Utilisez votre PIN de guichetier.");
const QString cabineNetworkClaimedText = QStringLiteral(
    "Prise en charge enregistrée. Remettez les espèces une seule fois, puis confirmez la remise effectuée.");

// A member as a composed line shows it: as received, "null" when missing.
QString cabineNetworkShown(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = outcome_members::member(row, key);
    if (!value || value->isNull())
        return QStringLiteral("null");
    if (value->isArray() || value->isObject())
        return QString::fromUtf8(value->serialize());
    return value->scalarText();
}

QString cabineNetworkPlaceName(const OrderedJson &row)
{
    const OrderedJson *name = outcome_members::member(row, u"location_name");
    if (name && !name->isNull())
        return cabineNetworkShown(row, u"location_name");
    return cabineNetworkShown(row, u"agency_name");
}

QVariantList cabineNetworkPlaces(const std::vector<OrderedJson> &rows)
{
    QVariantList list;
    for (const OrderedJson &row : rows)
        list.append(QVariantMap{{QStringLiteral("value"), textOf(row, u"location_id")},
                                {QStringLiteral("text"), cabineNetworkPlaceName(row) + QStringLiteral(" · ")
                                                             + cabineNetworkShown(row, u"city")}});
    return list;
}

int cabineNetworkIndexOf(const std::vector<OrderedJson> &rows, const QString &id)
{
    if (id.isEmpty())
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (textOf(rows[i], u"location_id") == id)
            return int(i);
    }
    return -1;
}

QString cabineNetworkActionLabel(const QString &action)
{
    if (action == u"claim")
        return QStringLiteral("Vérifier et prendre en charge");
    if (action == u"reveal")
        return QStringLiteral("Retrouver le code");
    if (action == u"claim_refund")
        return QStringLiteral("Préparer la restitution");
    if (action == u"pay")
        return QStringLiteral("Confirmer la remise effectuée");
    if (action == u"refund")
        return QStringLiteral("Confirmer la restitution effectuée");
    return QStringLiteral("Contrôle responsable");
}

// A failure after which the write may have reached the service.
bool cabineNetworkInterrupted(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message() == CabineNetworkApi::interruptedText()
            || error.message() == CabineNetworkApi::unconfirmedText();
    } catch (...) {
    }
    return false;
}

} // namespace

bool CabineNetworkScreenState::messageIsInstruction() const
{
    return message_ == cabineNetworkClaimedText;
}

CabineNetworkScreenState::CabineNetworkScreenState(QObject *parent)
    : CabineNetworkScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
    scripted_ = false;
}

CabineNetworkScreenState::CabineNetworkScreenState(PaymentHolders holders, PinAsk askPin,
                                                   PreferencesStore *preferences, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), pin_(std::move(askPin)), preferences_(preferences),
      pickupOutcome_(new MoneyStepOutcome(this)), sendingOutcome_(new MoneyStepOutcome(this))
{
    for (MoneyStepOutcome *outcome : {pickupOutcome_, sendingOutcome_}) {
        outcome->setContext(paymentStepContext(holders_));
        connect(outcome, &MoneyStepOutcome::changed, this, &CabineNetworkScreenState::changed);
    }
    if (holders_.client)
        api_ = std::make_shared<CabineNetworkApi>(*holders_.client);
    // A changed session or cash point only makes the page stop; it shows
    // what it holds until it is opened anew. A page that started before the
    // wallet holder knew the cash point starts once it does.
    const auto follow = [this] {
        if (started_ && agency_.isEmpty() && !busy_ && !derivedAgency().isEmpty()) {
            started_ = false;
            start();
            return;
        }
        Q_EMIT changed();
    };
    holders_.listen(this, follow);
    if (holders_.wallet)
        connect(holders_.wallet->desk(), &WalletDesk::changed, this, follow);
}

CabineNetworkScreenState::~CabineNetworkScreenState()
{
    *alive_ = false;
}

// ---- context --------------------------------------------------------------------------

QString CabineNetworkScreenState::derivedAgency() const
{
    if (!routeAgencyId_.trimmed().isEmpty())
        return routeAgencyId_.trimmed();
    if (!holders_.wallet)
        return QString();
    const QString selected = holders_.wallet->desk()->selectedCabineIdText();
    if (!selected.isEmpty())
        return selected;
    if (holders_.wallet->desk()->cabineDashboard())
        return textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_id");
    return QString();
}

bool CabineNetworkScreenState::current() const
{
    if (!*alive_ || !started_ || actorId_.isEmpty() || agency_.isEmpty() || !holders_.auth)
        return false;
    const PaymentSession session = holders_.session();
    return session.usable() && session.userId == actorId_ && session.userType == userType_
        && holders_.auth->sessionGeneration() == generation_ && derivedAgency() == agency_;
}

bool CabineNetworkScreenState::enter()
{
    if (busy_ || !current() || !api_)
        return false;
    busy_ = true;
    message_.clear();
    Q_EMIT changed();
    return true;
}

void CabineNetworkScreenState::aim(const QString &place, int row)
{
    if (busy_ || (messagePlace_ == place && messageRow_ == row))
        return;
    messagePlace_ = place;
    messageRow_ = row;
    if (!message_.isEmpty()) {
        message_.clear();
        Q_EMIT changed();
    }
}

void CabineNetworkScreenState::leave(const std::shared_ptr<bool> &alive, std::exception_ptr failure)
{
    if (!*alive)
        return;
    if (failure && current()) {
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            message_ = serviceMessageMoney(error.message());
        } catch (...) {
            message_ = cabineNetworkConnectionText;
        }
    }
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<OrderedJson> CabineNetworkScreenState::get(QString path, OrderedJson query)
{
    OrderedJson full = operatorBody(query);
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<OrderedJson> request = api->get(actorId_, QStringLiteral("operator/") + path, std::move(full));
    OrderedJson answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<OrderedJson> CabineNetworkScreenState::post(QString path, OrderedJson body)
{
    OrderedJson full = OrderedJson::object();
    full.set(QStringLiteral("agency_id"), OrderedJson(agency_));
    for (const auto &member : body.members())
        full.set(member.first, member.second);
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<OrderedJson> request = api->post(actorId_, QStringLiteral("operator/") + path, std::move(full));
    OrderedJson answer = co_await std::move(request);
    co_return answer;
}

OrderedJson CabineNetworkScreenState::operatorBody(const OrderedJson &body) const
{
    OrderedJson full = OrderedJson::object();
    full.set(QStringLiteral("agency_id"), OrderedJson(agency_));
    for (const auto &member : body.members())
        full.set(member.first, member.second);
    return full;
}

QCoro::Task<WriteOutcome> CabineNetworkScreenState::write(QString path, OrderedJson body)
{
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<WriteOutcome> request = api->write(actorId_, QStringLiteral("operator/") + path, operatorBody(body));
    WriteOutcome outcome = co_await std::move(request);
    co_return outcome;
}

// ---- reading ----------------------------------------------------------------------------

QString CabineNetworkScreenState::statusLabel(const QString &word)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("confirmed"), QStringLiteral("Espèces confirmées")},
        {QStringLiteral("unavailable"), QStringLiteral("Indisponible")},
        {QStringLiteral("funded"), QStringLiteral("Financé")},
        {QStringLiteral("expired"), QStringLiteral("Expiré")},
        {QStringLiteral("payout_claimed"), QStringLiteral("Remise prise en charge")},
        {QStringLiteral("paid"), QStringLiteral("Remis")},
        {QStringLiteral("refund_ready"), QStringLiteral("À restituer à l’origine")},
        {QStringLiteral("refund_claimed"), QStringLiteral("Restitution prise en charge")},
        {QStringLiteral("refunded"), QStringLiteral("Restitué")},
    };
    return labels.value(word, QStringLiteral("État à vérifier"));
}

QStringList CabineNetworkScreenState::actionsOf(const OrderedJson &transfer)
{
    const bool origin = textOf(transfer, u"side") == u"origin";
    const QString state = textOf(transfer, u"state");
    const bool claimedByMe = isTrue(transfer, u"claimed_by_me");
    QStringList actions;
    if (!origin && state == u"funded")
        actions.append(QStringLiteral("claim"));
    if (origin && state == u"funded" && isTrue(transfer, u"issued_by_me"))
        actions.append(QStringLiteral("reveal"));
    if (origin && (state == u"funded" || state == u"expired" || state == u"refund_ready"))
        actions.append(QStringLiteral("claim_refund"));
    if (!origin && state == u"payout_claimed" && claimedByMe)
        actions.append(QStringLiteral("pay"));
    if (origin && state == u"refund_claimed" && claimedByMe)
        actions.append(QStringLiteral("refund"));
    if (!claimedByMe && ((!origin && state == u"payout_claimed") || (origin && state == u"refund_claimed")))
        actions.append(QStringLiteral("release"));
    return actions;
}

QString CabineNetworkScreenState::validityText(const QString &expiresAt)
{
    const std::optional<QDateTime> when = ConfirmedReceipt::parseDate(expiresAt);
    if (!when || !when->isValid())
        return expiresAt;
    return Formatter::formatKinshasaDateTime(*when);
}

std::optional<ConfirmedReceipt> CabineNetworkScreenState::transferReceipt(const OrderedJson &transfer)
{
    if (!transfer.isObject())
        return std::nullopt;
    const QString state = textOf(transfer, u"state");
    const bool confirmed = state == u"paid" || state == u"refunded";
    if (!confirmed)
        return std::nullopt;
    const std::optional<QDateTime> date = ConfirmedReceipt::parseDate(transfer.value(u"settled_at"));
    const std::vector<OrderedJson> references{transfer.value(u"transfer_id")};
    const bool back = state == u"refunded";
    const QString title = back ? QStringLiteral("Restitution de transfert en cabine")
                               : QStringLiteral("Retrait de transfert en cabine");
    // Handed over, the recipient gets the amount sent from the cash of the
    // point of arrival; given back, the sender gets all he paid (the fee
    // included) from the point of departure. No fee is taken at the desk.
    const OrderedJson *total = outcome_members::member(transfer, u"total_cash");
    const OrderedJson amount = back && total && !total->isNull() ? *total : transfer.value(u"amount");
    ConfirmedReceiptExtras extras;
    extras.fee = OrderedJson(QStringLiteral("0"));
    extras.totalDebited = amount;
    const QString place = textOf(transfer, back ? u"origin_name" : u"destination_name").trimmed();
    if (!place.isEmpty())
        extras.payer = QStringLiteral("Caisse de ") + place;
    const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
    if (!person.isEmpty())
        extras.payee = person;
    return ConfirmedReceipt::create(amount, confirmed, transfer.value(u"currency"), date, references, title, extras);
}

const OrderedJson *CabineNetworkScreenState::originRow() const
{
    const int index = cabineNetworkIndexOf(origins_, originId_);
    return index >= 0 ? &origins_[std::size_t(index)] : nullptr;
}

QVariantList CabineNetworkScreenState::origins() const
{
    return cabineNetworkPlaces(origins_);
}

int CabineNetworkScreenState::originIndex() const
{
    return cabineNetworkIndexOf(origins_, originId_);
}

QVariantList CabineNetworkScreenState::destinations() const
{
    return cabineNetworkPlaces(destinations_);
}

int CabineNetworkScreenState::destinationIndex() const
{
    return cabineNetworkIndexOf(destinations_, destinationId_);
}

QVariantList CabineNetworkScreenState::requests() const
{
    QVariantList list;
    for (const OrderedJson &row : requests_) {
        const QString state = textOf(row, u"state");
        list.append(QVariantMap{
            {QStringLiteral("line"), financialMoneyText(cabineNetworkShown(row, u"amount"), cabineNetworkShown(row, u"currency"))
                                         + QStringLiteral(" · ") + cabineNetworkShown(row, u"location_name")},
            {QStringLiteral("stateLabel"), statusLabel(state)},
            // Who asked, when the service names him.
            {QStringLiteral("requester"), textOf(row, u"customer_name").isEmpty()
                                              ? QString()
                                              : QStringLiteral("Demandé par ") + textOf(row, u"customer_name")},
            {QStringLiteral("pending"), state == u"pending"}});
    }
    return list;
}

QVariantList CabineNetworkScreenState::transfers() const
{
    QVariantList list;
    for (const OrderedJson &row : transfers_) {
        QVariantList actions;
        for (const QString &action : transfersStale_ ? QStringList() : actionsOf(row))
            actions.append(QVariantMap{{QStringLiteral("action"), action},
                                       {QStringLiteral("label"), cabineNetworkActionLabel(action)}});
        const std::optional<ConfirmedReceipt> receipt = transferReceipt(row);
        list.append(QVariantMap{
            {QStringLiteral("title"), cabineNetworkShown(row, u"recipient_name") + QStringLiteral(" · ")
                                          + financialMoneyText(cabineNetworkShown(row, u"amount"),
                                                               cabineNetworkShown(row, u"currency"))},
            {QStringLiteral("route"), cabineNetworkShown(row, u"origin_name") + QStringLiteral(" → ")
                                          + cabineNetworkShown(row, u"destination_name") + QStringLiteral(" · ")
                                          + statusLabel(textOf(row, u"state"))},
            // The short form a person reads out, never the whole id.
            {QStringLiteral("reference"), QStringLiteral("Réf. ") + DisplayLabels::shortReference(cabineNetworkShown(row, u"transfer_id"))},
            {QStringLiteral("hasReceipt"), receipt.has_value()},
            {QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant()},
            {QStringLiteral("actions"), actions}});
    }
    return list;
}

QString CabineNetworkScreenState::receiptTitle() const
{
    if (!receipt_)
        return QString();
    return statusLabel(textOf(*receipt_, u"state")) + QStringLiteral(" · ")
        + financialMoneyText(cabineNetworkShown(*receipt_, u"amount"), cabineNetworkShown(*receipt_, u"currency"));
}

QString CabineNetworkScreenState::receiptReference() const
{
    return receipt_ ? QStringLiteral("Référence ") + DisplayLabels::shortReference(cabineNetworkShown(*receipt_, u"transfer_id"))
                    : QString();
}

QString CabineNetworkScreenState::pickupCode() const
{
    if (!receipt_)
        return QString();
    const OrderedJson *code = receipt_->find(u"pickup_code");
    return code && code->isString() ? code->toString() : QString();
}

QString CabineNetworkScreenState::pickupLine() const
{
    if (pickupCode().isEmpty())
        return QString();
    return QStringLiteral("Code réservé au destinataire, point ") + cabineNetworkShown(*receipt_, u"destination_name")
        + u'.';
}

QString CabineNetworkScreenState::validityLine() const
{
    if (pickupCode().isEmpty())
        return QString();
    const OrderedJson *expires = receipt_->find(u"expires_at");
    if (!expires || !expires->isString())
        return QString();
    return QStringLiteral("Valable jusqu’au ") + validityText(expires->toString()) + u'.';
}

ConfirmedReceipt CabineNetworkScreenState::confirmedReceipt() const
{
    if (!receipt_)
        return ConfirmedReceipt();
    return transferReceipt(*receipt_).value_or(ConfirmedReceipt());
}

bool CabineNetworkScreenState::rowCurrent(int index) const
{
    return current() && index >= 0 && index < int(transfers_.size());
}

// ---- fields -----------------------------------------------------------------------------

void CabineNetworkScreenState::setAgencyId(const QString &id)
{
    if (id == routeAgencyId_ || started_)
        return;
    routeAgencyId_ = id;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setHoursText(const QString &text)
{
    if (text == hours_ || busy_)
        return;
    hours_ = text.left(240);
    Q_EMIT changed();
}

void CabineNetworkScreenState::setSearchText(const QString &text)
{
    if (text == search_ || busy_)
        return;
    search_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setSenderName(const QString &text)
{
    if (text == senderName_ || busy_)
        return;
    senderName_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setRecipientName(const QString &text)
{
    if (text == recipientName_ || busy_)
        return;
    recipientName_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setDocumentType(const QString &type)
{
    static const QStringList types{QStringLiteral("national_id"), QStringLiteral("passport"),
                                   QStringLiteral("voter_card"), QStringLiteral("other")};
    if (type == documentType_ || busy_ || !types.contains(type))
        return;
    documentType_ = type;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setDocumentNumber(const QString &text)
{
    if (text == documentNumber_ || busy_)
        return;
    documentNumber_ = text.left(32);
    Q_EMIT changed();
}

void CabineNetworkScreenState::setAmountText(const QString &text)
{
    if (text == amount_ || busy_)
        return;
    amount_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setCurrency(const QString &currency)
{
    if (currency == currency_ || busy_ || (currency != u"CDF" && currency != u"USD"))
        return;
    currency_ = currency;
    Q_EMIT changed();
}

void CabineNetworkScreenState::selectOrigin(const QString &locationId)
{
    aim(QStringLiteral("hours"));
    if (busy_ || locationId == originId_ || cabineNetworkIndexOf(origins_, locationId) < 0)
        return;
    originId_ = locationId;
    loadHours();
    Q_EMIT changed();
}

void CabineNetworkScreenState::selectDestination(const QString &locationId)
{
    aim(QStringLiteral("sending"));
    if (busy_ || locationId == destinationId_ || cabineNetworkIndexOf(destinations_, locationId) < 0)
        return;
    destinationId_ = locationId;
    Q_EMIT changed();
}

void CabineNetworkScreenState::loadHours()
{
    const OrderedJson *origin = originRow();
    hours_ = origin ? textOf(*origin, u"opening_hours") : QString();
}

void CabineNetworkScreenState::setDestinations(const OrderedJson &answer, bool append)
{
    std::vector<OrderedJson> rows = CabineNetworkApi::rows(answer, u"locations");
    offset_ = (append ? offset_ : 0) + qint64(rows.size());
    if (!append)
        destinations_.clear();
    for (OrderedJson &row : rows) {
        if (textOf(row, u"agency_id") != agency_ && isTrue(row, u"cash_transfer_enabled"))
            destinations_.push_back(std::move(row));
    }
    hasMore_ = isTrue(answer, u"has_more");
    if (cabineNetworkIndexOf(destinations_, destinationId_) < 0)
        destinationId_.clear();
}

void CabineNetworkScreenState::closeReceipt()
{
    if (!receipt_)
        return;
    receipt_.reset();
    Q_EMIT changed();
}

void CabineNetworkScreenState::copyPickupCode()
{
    const QString code = pickupCode();
    if (code.isEmpty())
        return;
    // Whoever holds the pickup code collects the money: kept out of the clipboard's history.
    SecretClipboard::put(code);
    Q_EMIT snack(QStringLiteral("Code copié."));
}

// ---- dialogs ----------------------------------------------------------------------------

QCoro::Task<bool> CabineNetworkScreenState::ask(QString dialog)
{
    dialog_ = dialog;
    ++dialogSequence_;
    Q_EMIT changed();
    const std::shared_ptr<bool> alive = alive_;
    const bool answered = co_await qCoro(this, &CabineNetworkScreenState::dialogAnswered);
    if (*alive) {
        if (dialog_ == dialog)
            dialog_.clear();
        Q_EMIT changed();
    }
    co_return answered;
}

void CabineNetworkScreenState::openEvidence(const QString &title, const QString &message, const QString &statement,
                                            bool identity, bool pickupCode, bool amount, bool reason)
{
    dialogTitle_ = title;
    dialogMessage_ = message;
    dialogStatement_ = statement;
    askIdentity_ = identity;
    askPickupCode_ = pickupCode;
    askAmount_ = amount;
    askReason_ = reason;
    countedAmount_.clear();
    countedCurrency_.clear();
    evidence_.reset();
    evidenceTransfer_.clear();
    evidenceChecking_ = false;
    evidenceStep_.clear();
    evidenceOutcome_ = nullptr;
}

QString CabineNetworkScreenState::countedExpected() const
{
    if (countedAmount_.isEmpty())
        return QString();
    return financialMoneyText(countedAmount_, countedCurrency_);
}

QString CabineNetworkScreenState::countedError(const QString &typed) const
{
    if (!askAmount_ || countedAmount_.isEmpty() || typed.trimmed().isEmpty())
        return QString();
    const std::optional<QString> normalized = normalizeMoneyInput(typed, true);
    const std::optional<qint64> counted = normalized ? exactUnits(*normalized) : std::nullopt;
    if (counted && counted == exactUnits(countedAmount_))
        return QString();
    return QStringLiteral("Le montant compté doit être exactement ") + countedExpected() + u'.';
}

QString CabineNetworkScreenState::evidenceAmountError() const
{
    return evidenceOutcome_ && evidenceOutcome_->stepName() == evidenceStep_ ? evidenceOutcome_->amountText()
                                                                           : QString();
}

void CabineNetworkScreenState::evidenceEdited(const QString &typed)
{
    if (!askAmount_ || !evidenceOutcome_)
        return;
    const QString miscounted = countedError(typed);
    if (!miscounted.isEmpty() && evidenceAmountError() != miscounted)
        evidenceOutcome_->refuse(evidenceStep_, PageToldOutcome::Place::Amount, miscounted);
    else if (miscounted.isEmpty() && !evidenceAmountError().isEmpty()) {
        // The count is right: its refusal goes, and the dialog's
        // "Continuer" comes back at once.
        evidenceOutcome_->dismiss();
        Q_EMIT changed();
    }
}

void CabineNetworkScreenState::answerAvailability(int minutes)
{
    if (dialog_ != u"availability")
        return;
    const bool answered = minutes == 15 || minutes == 30 || minutes == 60 || minutes == 120;
    answeredMinutes_ = answered ? minutes : 30;
    dialog_.clear();
    Q_EMIT dialogAnswered(answered);
}

void CabineNetworkScreenState::answerEvidence(const QVariantMap &answer)
{
    if (dialog_ != u"evidence")
        return;
    // Only what the dialog asked is kept, trimmed; the service judges it.
    OrderedJson fields = OrderedJson::object();
    auto text = [&answer](const char *key) { return answer.value(QLatin1String(key)).toString().trimmed(); };
    if (askIdentity_) {
        fields.set(QStringLiteral("document_type"), OrderedJson(text("document_type")));
        fields.set(QStringLiteral("document_number"), OrderedJson(text("document_number").left(32)));
    }
    if (askPickupCode_)
        fields.set(QStringLiteral("pickup_code"), OrderedJson(text("pickup_code").left(24)));
    if (askAmount_) {
        if (text("cash_amount").isEmpty())
            return;
        // A count that is not the amount expected is refused at its field,
        // as its step's refusal: no review, no PIN; the dialog stays.
        const QString miscounted = countedError(text("cash_amount"));
        if (!miscounted.isEmpty()) {
            if (evidenceOutcome_)
                evidenceOutcome_->refuse(evidenceStep_, PageToldOutcome::Place::Amount, miscounted);
            Q_EMIT changed();
            return;
        }
        QString amount = text("cash_amount");
        amount.replace(u',', u'.');
        fields.set(QStringLiteral("cash_amount"), OrderedJson(amount));
    } else if (askReason_) {
        fields.set(QStringLiteral("reason"), OrderedJson(text("reason").left(160)));
    }
    // What was typed stays for this step until it went through: a refusal
    // after the PIN opens the dialog again with it, the statement ticked.
    if (!evidenceKey().isEmpty()) {
        kept_ = fields;
        if (askAmount_)
            kept_.set(QStringLiteral("cash_typed"), OrderedJson(text("cash_amount")));
        keptFor_ = evidenceKey();
    }
    // A pick-up code is read first: a wrong one is told beside it and the
    // dialog stays with what was typed; no PIN is asked for it.
    if (askPickupCode_ && !evidenceTransfer_.isEmpty()) {
        if (!evidenceChecking_) {
            QCoro::Task<> checking = checkPickupCode(std::move(fields));
            Q_UNUSED(checking);
        }
        return;
    }
    evidence_ = fields;
    dialog_.clear();
    Q_EMIT dialogAnswered(true);
}

QCoro::Task<> CabineNetworkScreenState::checkPickupCode(OrderedJson fields)
{
    const std::shared_ptr<bool> alive = alive_;
    const QString dialog = dialog_;
    const QString transferId = evidenceTransfer_;
    evidenceChecking_ = true;
    pickupOutcome_->dismiss();
    Q_EMIT changed();
    QString refusal;
    std::optional<OrderedJson> looked;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("transfer_id"), OrderedJson(transferId));
        body.set(QStringLiteral("pickup_code"), fields.value(u"pickup_code"));
        QCoro::Task<OrderedJson> reading = post(QStringLiteral("transfers/lookup"), body);
        looked = co_await std::move(reading);
    } catch (const WalletException &error) {
        refusal = error.message().isEmpty() ? QStringLiteral("Code de retrait incorrect.") : error.message();
    } catch (...) {
        refusal = QStringLiteral("Le code de retrait n’a pas pu être vérifié. Réessayez.");
    }
    if (!*alive || dialog_ != dialog || dialog != u"evidence")
        co_return;
    evidenceChecking_ = false;
    if (!refusal.isEmpty()) {
        pickupOutcome_->refuse(MoneyStepNames::cabinePickup, PageToldOutcome::Place::Code, refusal);
        Q_EMIT changed();
        co_return;
    }
    const OrderedJson found = looked ? looked->value(u"transfer") : OrderedJson();
    pickupLooked_ = found.isObject() ? std::optional<OrderedJson>(found) : std::nullopt;
    evidence_ = fields;
    dialog_.clear();
    Q_EMIT changed();
    Q_EMIT dialogAnswered(true);
}

QString CabineNetworkScreenState::evidenceKey() const
{
    // Only a money step's dialog keeps what was typed; a decision's asks
    // it afresh.
    if (evidenceStep_.isEmpty())
        return QString();
    return evidenceStep_ + u'|' + evidenceTransfer_ + u'|' + countedAmount_;
}

const OrderedJson *CabineNetworkScreenState::keptHere() const
{
    const QString key = evidenceKey();
    return !key.isEmpty() && key == keptFor_ ? &kept_ : nullptr;
}

void CabineNetworkScreenState::forgetKept()
{
    kept_ = OrderedJson::object();
    keptFor_.clear();
}

QString CabineNetworkScreenState::keptDocumentType() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"document_type") : QString();
}

QString CabineNetworkScreenState::keptDocumentNumber() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"document_number") : QString();
}

QString CabineNetworkScreenState::keptPickupCode() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"pickup_code") : QString();
}

QString CabineNetworkScreenState::keptCashAmount() const
{
    const OrderedJson *kept = keptHere();
    return kept ? textOf(*kept, u"cash_typed") : QString();
}

bool CabineNetworkScreenState::keptStatement() const
{
    return keptHere() != nullptr;
}

void CabineNetworkScreenState::dialogClosed()
{
    endDialogWaitAfterClose(this, &dialog_, &dialogSequence_, [this] { Q_EMIT dialogAnswered(false); });
}

QCoro::Task<std::optional<QString>> CabineNetworkScreenState::askPin(QString title)
{
    if (!current() || !pin_)
        co_return std::nullopt;
    std::optional<QString> entered = co_await pin_(std::move(title), cabineNetworkPinSubtitle);
    co_return entered;
}

// ---- operations -------------------------------------------------------------------------

void CabineNetworkScreenState::start()
{
    aim(QString());
    QCoro::Task<void> running = startTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::refresh()
{
    aim(QString());
    QCoro::Task<void> running = refreshTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::search()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = searchTask(false);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::searchMore()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = searchTask(true);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::publishHours()
{
    aim(QStringLiteral("hours"));
    QCoro::Task<void> running = publishHoursTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::answerRequest(int index, bool confirm)
{
    aim(QStringLiteral("requests"), index);
    if (busy_ || index < 0 || index >= int(requests_.size()))
        return;
    QCoro::Task<void> running = answerRequestTask(requests_[std::size_t(index)], confirm);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::transferAction(int index, const QString &action)
{
    aim(QStringLiteral("transfers"), index);
    if (busy_ || index < 0 || index >= int(transfers_.size()))
        return;
    const OrderedJson row = transfers_[std::size_t(index)];
    if (transfersStale_ || !actionsOf(row).contains(action))
        return;
    QCoro::Task<void> running = transferActionTask(row, action);
    Q_UNUSED(running);
}

QCoro::Task<void> CabineNetworkScreenState::startTask()
{
    if (started_)
        co_return;
    started_ = true;
    const PaymentSession session = holders_.session();
    if (session.usable() && holders_.auth) {
        actorId_ = session.userId;
        userType_ = session.userType;
        generation_ = holders_.auth->sessionGeneration();
        agency_ = derivedAgency();
    }
    Q_EMIT changed();
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        // The pending collection first: a stored text that cannot be read
        // stops the first load.
        restoreIssue();
        co_await refreshBody();
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::refreshTask()
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await refreshBody();
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::refreshBody()
{
    const std::shared_ptr<bool> alive = alive_;
    OrderedJson ownQuery = OrderedJson::object();
    ownQuery.set(QStringLiteral("own"), OrderedJson(QStringLiteral("1")));
    OrderedJson searchQuery = OrderedJson::object();
    searchQuery.set(QStringLiteral("search"), OrderedJson(search_.trimmed()));
    searchQuery.set(QStringLiteral("offset"), OrderedJson::integer(0));
    // The four reads leave together; nothing is replaced unless all came.
    QCoro::Task<OrderedJson> ownRead = get(QStringLiteral("directory"), ownQuery);
    QCoro::Task<OrderedJson> searchRead = get(QStringLiteral("directory"), searchQuery);
    QCoro::Task<OrderedJson> requestsRead = get(QStringLiteral("availability"), OrderedJson::object());
    QCoro::Task<OrderedJson> transfersRead = get(QStringLiteral("transfers"), OrderedJson::object());
    const OrderedJson own = co_await std::move(ownRead);
    const OrderedJson found = co_await std::move(searchRead);
    const OrderedJson asked = co_await std::move(requestsRead);
    const OrderedJson moved = co_await std::move(transfersRead);
    if (!*alive || !current())
        co_return;
    // Applied in order; a list missing stops at its step, the earlier ones kept.
    struct Emit {
        CabineNetworkScreenState *state;
        ~Emit() { Q_EMIT state->changed(); }
    } emitAtEnd{this};
    origins_ = CabineNetworkApi::rows(own, u"locations");
    if (cabineNetworkIndexOf(origins_, originId_) < 0) {
        originId_ = origins_.size() == 1 ? textOf(origins_.front(), u"location_id") : QString();
        loadHours();
    }
    setDestinations(found, false);
    requests_ = CabineNetworkApi::rows(asked, u"requests");
    transfers_ = CabineNetworkApi::rows(moved, u"transfers");
    transfersStale_ = false;
}

QCoro::Task<void> CabineNetworkScreenState::searchTask(bool next)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("search"), OrderedJson(search_.trimmed()));
        query.set(QStringLiteral("offset"), OrderedJson::integer(next ? offset_ : 0));
        QCoro::Task<OrderedJson> reading = get(QStringLiteral("directory"), query);
        const OrderedJson answer = co_await std::move(reading);
        if (*alive && current())
            setDestinations(answer, next);
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::postThenRefresh(QString path, OrderedJson body, std::shared_ptr<bool> alive)
{
    QCoro::Task<OrderedJson> sending = post(std::move(path), std::move(body));
    co_await std::move(sending);
    if (*alive && current()) {
        QCoro::Task<void> reloading = refreshBody();
        co_await std::move(reloading);
    }
}

QCoro::Task<void> CabineNetworkScreenState::publishHoursTask()
{
    if (originId_.isEmpty() || !enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("location_id"), OrderedJson(originId_));
        body.set(QStringLiteral("opening_hours"), OrderedJson(hours_));
        QCoro::Task<void> sending = postThenRefresh(QStringLiteral("hours"), body, alive);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::answerRequestTask(OrderedJson request, bool confirm)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        int minutes = 30;
        bool go = true;
        if (confirm) {
            answeredMinutes_ = 30;
            dialogTitle_ = QStringLiteral("Confirmer les espèces");
            const QString checked = financialMoneyText(cabineNetworkShown(request, u"amount"), cabineNetworkShown(request, u"currency"));
            dialogMessage_ = QStringLiteral("Avez-vous vérifié ") + checked + QStringLiteral(" à ce point ?");
            const bool answered = co_await ask(QStringLiteral("availability"));
            go = *alive && answered && current();
            if (go)
                minutes = answeredMinutes_;
        }
        if (go) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("request_id"), request.value(u"request_id"));
            body.set(QStringLiteral("decision"),
                     OrderedJson(confirm ? QStringLiteral("confirmed") : QStringLiteral("unavailable")));
            if (confirm) {
                body.set(QStringLiteral("cash_checked"), OrderedJson(true));
                body.set(QStringLiteral("valid_minutes"), OrderedJson::integer(minutes));
            }
            QCoro::Task<void> sending = postThenRefresh(QStringLiteral("availability"), body, alive);
            co_await std::move(sending);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::transferActionTask(OrderedJson transfer, QString action)
{
    if (action == u"claim") {
        QCoro::Task<void> pickingUp = pickupTask(std::move(transfer));
        co_await std::move(pickingUp);
        co_return;
    }
    if (action == u"pay" || action == u"refund") {
        QCoro::Task<void> handing = handoverTask(std::move(transfer), action == u"refund");
        co_await std::move(handing);
        co_return;
    }
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        const bool back = action == u"claim_refund";
        const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
        const QString amount = cabineNetworkShown(transfer, back ? u"total_cash" : u"amount");
        const QString line = person + QStringLiteral(" · ") + financialMoneyText(amount, cabineNetworkShown(transfer, u"currency"));
        const QString checked =
            QStringLiteral("J’ai comparé le nom et la pièce originale et vérifié les espèces disponibles.");
        OrderedJson extra = OrderedJson::object();
        bool go = true;
        // One outcome on the page at a time: the one of this step.
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        if (action != u"reveal") {
            if (action == u"claim_refund")
                openEvidence(QStringLiteral("Prendre en charge"), line, checked, true, false, false, false);
            else
                openEvidence(QStringLiteral("Contrôle du responsable"),
                             QStringLiteral("Vérifiez la caisse et l’absence de remise avant de libérer cet envoi "
                                            "pour restitution."),
                             QStringLiteral("J’ai vérifié qu’aucune espèce n’a été remise."), false, false, false,
                             true);
            const bool answered = co_await ask(QStringLiteral("evidence"));
            go = *alive && answered && evidence_ && current();
            if (go) {
                extra = *evidence_;
                evidence_.reset();
                if (action == u"claim_refund") {
                    extra.set(QStringLiteral("identity_checked"), OrderedJson(true));
                    extra.set(QStringLiteral("cash_checked"), OrderedJson(true));
                } else {
                    extra.set(QStringLiteral("no_cash_handed"), OrderedJson(true));
                }
            }
        }
        std::optional<QString> entered;
        if (go) {
            QCoro::Task<std::optional<QString>> asking = askPin(QStringLiteral("Valider l’opération"));
            entered = co_await std::move(asking);
            go = *alive && entered && current();
        }
        if (go) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("transfer_id"), transfer.value(u"transfer_id"));
            body.set(QStringLiteral("action"), OrderedJson(action));
            body.set(QStringLiteral("pin"), OrderedJson(*entered));
            for (const auto &member : extra.members())
                body.set(member.first, member.second);
            entered.reset();
            QCoro::Task<OrderedJson> sending = post(QStringLiteral("transfer-action"), body);
            const OrderedJson answer = co_await std::move(sending);
            if (*alive && current()) {
                receipt_ = answer;
                Q_EMIT changed();
                QCoro::Task<void> reloading = refreshBody();
                co_await std::move(reloading);
                if (*alive && current() && action == u"claim_refund")
                    message_ = cabineNetworkClaimedText;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A step whose answer was lost may have happened: no step is offered
    // again before the transfers were read anew.
    const bool interrupted = failure && cabineNetworkInterrupted(failure);
    if (interrupted && *alive)
        transfersStale_ = true;
    leave(alive, failure);
    if (interrupted && *alive && current()) {
        // Read again under the page's one-operation rule; the message of
        // the lost answer stays on the page.
        const QString kept = message_;
        QCoro::Task<void> reloading = refreshTask();
        co_await std::move(reloading);
        if (*alive && message_.isEmpty()) {
            message_ = kept;
            Q_EMIT changed();
        }
    }
}

QCoro::Task<void> CabineNetworkScreenState::pickupTask(OrderedJson transfer)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    const QString transferId = transfer.value(u"transfer_id").scalarText();
    std::exception_ptr failure;
    bool reread = false;
    try {
        const QString recipientTyped = cabineNetworkShown(transfer, u"recipient_name");
        openEvidence(QStringLiteral("Prendre en charge"),
                     recipientTyped + QStringLiteral(" · ")
                         + financialMoneyText(cabineNetworkShown(transfer, u"amount"),
                                              cabineNetworkShown(transfer, u"currency")),
                     QStringLiteral("J’ai comparé le nom et la pièce originale et vérifié les espèces disponibles."),
                     true, true, false, false);
        evidenceTransfer_ = transferId;
        evidenceStep_ = MoneyStepNames::cabinePickup;
        pickupLooked_.reset();
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        const bool answered = co_await ask(QStringLiteral("evidence"));
        if (*alive && answered && evidence_ && current()) {
            OrderedJson extra = *evidence_;
            evidence_.reset();
            extra.set(QStringLiteral("identity_checked"), OrderedJson(true));
            extra.set(QStringLiteral("cash_checked"), OrderedJson(true));
            // The sending as the code's read named it; the row as listed
            // when the read said nothing more.
            const OrderedJson looked = pickupLooked_.value_or(transfer);
            const auto shown = [&looked, &transfer](QStringView key) {
                const OrderedJson *value = outcome_members::member(looked, key);
                return value && !value->isNull() ? cabineNetworkShown(looked, key) : cabineNetworkShown(transfer, key);
            };
            const QString currency = shown(u"currency");
            const QString amount = shown(u"amount");
            const QString recipient = shown(u"recipient_name");
            const QString type = textOf(extra, u"document_type");
            QString document = type == u"passport"     ? QStringLiteral("Passeport")
                               : type == u"voter_card" ? QStringLiteral("Carte d’électeur")
                               : type == u"other"      ? QStringLiteral("Autre pièce autorisée")
                                                       : QStringLiteral("Carte d’identité");
            document += QStringLiteral(" ") + textOf(extra, u"document_number");

            MoneyStep step(MoneyStepNames::cabinePickup);
            // The cash point hands over the amount from its own cash: the
            // sender paid the fee where the sending was made.
            const QString cashOf = QStringLiteral("Caisse de ") + shown(u"destination_name");
            const MoneyStepReview handedOver = MoneyStepReview(QStringLiteral("Vérifier la remise avant le PIN"))
                                                   .amount(amount, currency, QStringLiteral("Montant à remettre"))
                                                   .fee(QStringLiteral("0"))
                                                   .total(amount)
                                                   .recipient(recipient);
            step.review = handedOver;
            step.review.payer(recipient + QStringLiteral(" · ") + document)
                .debited(cashOf, QStringLiteral("Espèces remises par"))
                .line(QStringLiteral("Expéditeur"), shown(u"sender_name"))
                .line(QStringLiteral("Envoyé depuis"), shown(u"origin_name"))
                .closing(QStringLiteral("Remettez les espèces une seule fois, après la prise en charge."));
            step.pinTitle = QStringLiteral("Valider l’opération");
            step.pinNote = cabineNetworkPinSubtitle;
            step.receiptTitle = QStringLiteral("Prise en charge d’un envoi en espèces");
            step.current = [self, alive] { return self && *alive && self->current(); };
            step.send = [self, alive, transferId, extra](QString pin) -> QCoro::Task<WriteOutcome> {
                if (!self || !*alive) {
                    pin.fill(u'0');
                    co_return WriteOutcome::refused(WriteOutcome::refusedText());
                }
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("transfer_id"), OrderedJson(transferId));
                body.set(QStringLiteral("action"), OrderedJson(QStringLiteral("claim")));
                body.set(QStringLiteral("pin"), OrderedJson(pin));
                pin.fill(u'0');
                for (const auto &member : extra.members())
                    body.set(member.first, member.second);
                QCoro::Task<WriteOutcome> sending = self->write(QStringLiteral("transfer-action"), body);
                const WriteOutcome outcome = co_await std::move(sending);
                if (outcome.kind() == WriteOutcome::Kind::NotConfirmed) {
                    // A lost answer may have taken the sending in charge:
                    // no step is offered on it before it is read again.
                    if (self && *alive)
                        self->transfersStale_ = true;
                    co_return outcome;
                }
                if (outcome.kind() != WriteOutcome::Kind::Applied)
                    co_return outcome;
                const WriteOutcome taken = WriteOutcome::applied(outcome.answer(), cabineNetworkClaimedText);
                co_return taken;
            };
            // The receipt: the point's cash paid the beneficiary; the
            // sending's id is its reference.
            const QString receiptTitle = step.receiptTitle;
            step.receiptOf = [handedOver, receiptTitle, cashOf](const OrderedJson &answer) {
                return moneyStepReceipt(referencedByTransfer(answer), handedOver, receiptTitle, cashOf);
            };
            // Taken in charge: what was typed for it goes.
            step.clear = [self] {
                if (!self)
                    return;
                self->forgetKept();
                self->pickupLooked_.reset();
                Q_EMIT self->changed();
            };
            QCoro::Task<bool> running = runTransferStep(std::move(step));
            reread = co_await std::move(running);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    QCoro::Task<void> leaving = leaveTransferStep(alive, failure, reread);
    co_await std::move(leaving);
}

QCoro::Task<void> CabineNetworkScreenState::handoverTask(OrderedJson transfer, bool back)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    const QString transferId = transfer.value(u"transfer_id").scalarText();
    const QString action = back ? QStringLiteral("refund") : QStringLiteral("pay");
    const QString name = back ? MoneyStepNames::cabineRestitution : MoneyStepNames::cabineHandover;
    std::exception_ptr failure;
    bool reread = false;
    try {
        // Given back, the sender gets all he paid; handed over, the
        // recipient gets the amount sent.
        const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
        const QString amount = cabineNetworkShown(transfer, back ? u"total_cash" : u"amount");
        const QString currency = cabineNetworkShown(transfer, u"currency");
        // One outcome on the page at a time: the one of this step.
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        openEvidence(QStringLiteral("Confirmer la remise effectuée"),
                     person + QStringLiteral(" · ") + financialMoneyText(amount, currency),
                     QStringLiteral("J’ai déjà remis exactement le montant saisi."), false, false, true, false);
        countedAmount_ = amount;
        countedCurrency_ = currency;
        evidenceStep_ = name;
        evidenceTransfer_ = transferId;
        evidenceOutcome_ = pickupOutcome_;
        const bool answered = co_await ask(QStringLiteral("evidence"));
        if (*alive && answered && evidence_ && current()) {
            OrderedJson extra = *evidence_;
            evidence_.reset();
            extra.set(QStringLiteral("cash_handed"), OrderedJson(true));
            const QString counted = textOf(extra, u"cash_amount");

            MoneyStep step(name);
            // The point's cash pays the person; no fee is taken at this step.
            const QString cashOf =
                QStringLiteral("Caisse de ") + cabineNetworkShown(transfer, back ? u"origin_name" : u"destination_name");
            MoneyStepReview review(back ? QStringLiteral("Vérifier la restitution avant le PIN")
                                        : QStringLiteral("Vérifier la remise avant le PIN"));
            review.amount(amount, currency, back ? QStringLiteral("Montant à restituer") : QStringLiteral("Montant à remettre"))
                .fee(QStringLiteral("0"))
                .total(amount)
                .recipient(person)
                .payer(person)
                .debited(cashOf, QStringLiteral("Espèces remises par"))
                .line(QStringLiteral("Espèces comptées"), financialMoneyText(counted, currency));
            if (back)
                review.line(QStringLiteral("Destinataire prévu"), cabineNetworkShown(transfer, u"recipient_name"));
            else
                review.line(QStringLiteral("Expéditeur"), cabineNetworkShown(transfer, u"sender_name"))
                    .line(QStringLiteral("Envoyé depuis"), cabineNetworkShown(transfer, u"origin_name"));
            step.review = review;
            step.pinTitle = QStringLiteral("Valider l’opération");
            step.pinNote = cabineNetworkPinSubtitle;
            step.receiptTitle = back ? QStringLiteral("Restitution de transfert en cabine")
                                     : QStringLiteral("Retrait de transfert en cabine");
            step.current = [self, alive] { return self && *alive && self->current(); };
            step.send = [self, alive, transferId, action, extra](QString pin) -> QCoro::Task<WriteOutcome> {
                if (!self || !*alive) {
                    pin.fill(u'0');
                    co_return WriteOutcome::refused(WriteOutcome::refusedText());
                }
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("transfer_id"), OrderedJson(transferId));
                body.set(QStringLiteral("action"), OrderedJson(action));
                body.set(QStringLiteral("pin"), OrderedJson(pin));
                pin.fill(u'0');
                for (const auto &member : extra.members())
                    body.set(member.first, member.second);
                QCoro::Task<WriteOutcome> sending = self->write(QStringLiteral("transfer-action"), body);
                const WriteOutcome outcome = co_await std::move(sending);
                if (!self || !*alive)
                    co_return outcome;
                // A lost answer may have settled the sending: no step is
                // offered on it before it is read again.
                if (outcome.isNotConfirmed())
                    self->transfersStale_ = true;
                // The answer shows at once as the receipt card.
                if (outcome.isApplied() && self->current()) {
                    self->receipt_ = outcome.answer();
                    Q_EMIT self->changed();
                }
                co_return outcome;
            };
            const QString receiptTitle = step.receiptTitle;
            step.receiptOf = [review, receiptTitle, cashOf](const OrderedJson &answer) {
                const std::optional<ConfirmedReceipt> settled = transferReceipt(answer);
                if (settled)
                    return settled;
                return moneyStepReceipt(referencedByTransfer(answer), review, receiptTitle, cashOf);
            };
            // Handed over or given back: the count kept for it goes.
            step.clear = [self] {
                if (self)
                    self->forgetKept();
            };
            QCoro::Task<bool> running = runTransferStep(std::move(step));
            reread = co_await std::move(running);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    QCoro::Task<void> leaving = leaveTransferStep(alive, failure, reread);
    co_await std::move(leaving);
}

OrderedJson CabineNetworkScreenState::referencedByTransfer(const OrderedJson &answer)
{
    OrderedJson referenced = answer;
    if (answer.isObject() && !outcome_members::member(answer, u"reference"))
        referenced.set(QStringLiteral("reference"), answer.value(u"transfer_id"));
    return referenced;
}

QCoro::Task<bool> CabineNetworkScreenState::runTransferStep(MoneyStep step)
{
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    if (scripted_)
        scriptPaymentStep(step, pin_);
    QCoro::Task<MoneyStepOutcome::Result> running = pickupOutcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    co_return self && *alive && current() && result != MoneyStepOutcome::Result::Abandoned
        && result != MoneyStepOutcome::Result::Busy;
}

QCoro::Task<void> CabineNetworkScreenState::leaveTransferStep(std::shared_ptr<bool> alive, std::exception_ptr failure,
                                                               bool reread)
{
    leave(alive, failure);
    // The transfers as they are now: the one taken in charge offers its
    // next step, a lost answer is read again.
    if (reread && *alive && current()) {
        QCoro::Task<void> reloading = refreshTask();
        co_await std::move(reloading);
    }
}
