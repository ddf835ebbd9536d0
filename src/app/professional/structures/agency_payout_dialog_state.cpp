#include "professional/structures/agency_payout_dialog_state.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/records/record_readers.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/pin_choice.h"

#include <QPointer>

namespace {

const QString payoutLookupPath = QStringLiteral("/v1/agency/international-transfer/lookup");
const QString payoutImpossibleText = QStringLiteral("Retrait international impossible.");

// A text member of the answer, trimmed; empty for anything else.
QString payoutText(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *value = answer.find(key);
    return value && value->isString() ? value->toString().trimmed() : QString();
}

} // namespace

AgencyPayoutDialogState::AgencyPayoutDialogState(QObject *parent)
    : AgencyPayoutDialogState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          [this](OperationReview review) { return showOperationReview(this, std::move(review)); }, parent)
{
}

AgencyPayoutDialogState::AgencyPayoutDialogState(PaymentHolders holders, PinAsk askPin, ReviewAsk review,
                                                 QObject *parent)
    : AgencyAdminDialogState(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), review_(std::move(review))
{
    wallet_ = holders_.wallet;
}

AgencyPayoutDialogState::~AgencyPayoutDialogState()
{
    pickupCode_.fill(u'0');
}

void AgencyPayoutDialogState::setTransferId(const QString &text)
{
    if (text == transferId_ || busy_)
        return;
    transferId_ = text;
    forget();
}

void AgencyPayoutDialogState::setPickupCode(const QString &text)
{
    if (text == pickupCode_ || busy_)
        return;
    pickupCode_ = text;
    forget();
}

// Another reference or code is another transfer: nothing of the one found
// stays on screen, and a look-up still running for the old fields is dropped.
void AgencyPayoutDialogState::forget()
{
    ++fields_;
    found_.reset();
    error_.clear();
    Q_EMIT changed();
}

QString AgencyPayoutDialogState::handOverAmount() const
{
    return found_ ? financialMoneyText(found_->amount, found_->currency) : QString();
}

QString AgencyPayoutDialogState::selectedAgency() const
{
    return holders_.wallet ? holders_.wallet->desk()->selectedAgencyIdText() : QString();
}

bool AgencyPayoutDialogState::names(const QString &typed, const QString &transferId, const QString &reference) const
{
    if (!reference.isEmpty() && typed.compare(reference, Qt::CaseInsensitive) == 0)
        return true;
    if (transferId.isEmpty())
        return false;
    if (typed.compare(transferId, Qt::CaseInsensitive) == 0)
        return true;
    return typed.size() == 8 && transferId.left(8).compare(typed, Qt::CaseInsensitive) == 0;
}

void AgencyPayoutDialogState::lookUp()
{
    QCoro::Task<> running = lookUpTask();
    Q_UNUSED(running);
}

void AgencyPayoutDialogState::submit()
{
    QCoro::Task<> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<> AgencyPayoutDialogState::lookUpTask()
{
    if (busy_ || stepping_)
        co_return;
    const QString transfer = transferId_.trimmed();
    QString code = pickupCode_.trimmed();
    if (transfer.isEmpty()) {
        setError(QStringLiteral("ID transfert requis."));
        co_return;
    }
    if (code.isEmpty()) {
        setError(QStringLiteral("Saisissez le code de retrait présenté par le bénéficiaire."));
        co_return;
    }
    const PaymentSession session = holders_.session();
    HttpClient *http = holders_.client;
    if (!http || !session.usable()) {
        setError(payoutImpossibleText);
        co_return;
    }
    QPointer<AgencyPayoutDialogState> self(this);
    const qint64 fields = fields_;
    const QString agency = selectedAgency();
    OrderedJson body = OrderedJson::object();
    if (!agency.isEmpty())
        body.set(QStringLiteral("agency_id"), agency);
    body.set(QStringLiteral("transfer_id"), transfer);
    body.set(QStringLiteral("pickup_code"), code);
    code.fill(u'0');
    RequestOptions options;
    options.extras.expectedActorId = session.userId;
    busy_ = true;
    error_.clear();
    Q_EMIT changed();

    std::optional<HttpResponse> answer;
    QString failure;
    try {
        QCoro::Task<HttpResponse> reading = WalletReader::post(*http, payoutLookupPath, std::move(body), std::move(options));
        answer = co_await std::move(reading);
    } catch (const WalletException &error) {
        failure = serviceMessageMoney(error.message());
    } catch (...) {
        failure = WalletReader::unavailableText();
    }
    if (!self)
        co_return;
    busy_ = false;
    // An answer for other fields, another session or another agency says
    // nothing of what is typed now.
    if (fields_ != fields || holders_.session() != session || selectedAgency() != agency) {
        Q_EMIT changed();
        co_return;
    }
    if (!failure.isEmpty()) {
        setError(failure);
        co_return;
    }
    const OrderedJson &data = answer->data;
    Found f;
    f.transferId = payoutText(data, u"transfer_id");
    f.reference = payoutText(data, u"reference");
    f.amount = RecordReaders::exactDecimalText(data.find(u"amount")).value_or(QString());
    f.currency = payoutText(data, u"currency").toUpper();
    f.beneficiary = payoutText(data, u"recipient_name");
    f.destination = payoutText(data, u"destination_country");
    const QString status = payoutText(data, u"status");
    // Shown only when the service answered for the transfer typed, with
    // everything the agent must check before handing cash over.
    if (!data.isObject() || !names(transfer, f.transferId, f.reference) || f.amount.isEmpty() || f.currency.isEmpty()
        || f.beneficiary.isEmpty()) {
        setError(QStringLiteral("La réponse du service ne correspond pas au transfert demandé. Réessayez."));
        co_return;
    }
    if (!status.isEmpty() && status != u"funded") {
        setError(QStringLiteral("Ce transfert ne peut pas être payé."));
        co_return;
    }
    if (f.transferId.isEmpty())
        f.transferId = transfer;
    if (f.reference.isEmpty())
        f.reference = f.transferId.size() > 8 ? f.transferId.left(8).toUpper() : f.transferId.toUpper();
    found_ = f;
    Q_EMIT changed();
}

QCoro::Task<> AgencyPayoutDialogState::submitTask()
{
    if (busy_ || stepping_)
        co_return;
    if (!found_) {
        QCoro::Task<> looking = lookUpTask();
        co_await std::move(looking);
        co_return;
    }
    const Found f = *found_;
    QString code = pickupCode_.trimmed();
    const PaymentSession session = holders_.session();
    const QString agency = selectedAgency();
    const qint64 fields = fields_;
    QPointer<AgencyPayoutDialogState> self(this);
    const auto current = [self, session, agency, fields] {
        return self && self->fields_ == fields && self->holders_.session() == session && self->selectedAgency() == agency;
    };
    const QString amount = handOverAmount();
    error_.clear();
    Q_EMIT changed();

    // The review: what the agent hands over, to whom; the cash is counted
    // and the person checked before the PIN.
    OperationReview review;
    review.title = QStringLiteral("Vérifier le retrait");
    review.lines = {{QStringLiteral("Montant à remettre"), amount},
                    {QStringLiteral("Bénéficiaire"), f.beneficiary},
                    {QStringLiteral("Destination"), f.destination},
                    {QStringLiteral("Référence"), f.reference}};
    review.closing = QStringLiteral("Vérifiez la pièce d’identité du bénéficiaire et comptez les espèces avant de "
                                    "confirmer : la remise est définitive.");
    stepping_ = true;
    bool confirmed = false;
    try {
        QCoro::Task<bool> reviewing = review_(std::move(review));
        confirmed = co_await std::move(reviewing);
    } catch (...) {
        confirmed = false;
    }
    if (!self) {
        code.fill(u'0');
        co_return;
    }
    stepping_ = false;
    if (!confirmed || !current()) {
        code.fill(u'0');
        co_return;
    }

    PinChoiceStep step;
    step.auth = holders_.auth;
    step.ask = askPin_;
    step.title = QStringLiteral("PIN Retrait International");
    step.subtitle = QStringLiteral("Confirmez la remise de ") + amount + QStringLiteral(" à ") + f.beneficiary + u'.';
    step.owner = this;
    step.stillCurrent = current;
    stepping_ = true;
    QCoro::Task<PinChoice> choosing = choosePin(std::move(step));
    PinChoice choice = co_await std::move(choosing);
    if (!self) {
        choice.pin.fill(u'0');
        code.fill(u'0');
        co_return;
    }
    stepping_ = false;
    if (choice.way == PinChoice::Way::stop || !current()) {
        choice.pin.fill(u'0');
        code.fill(u'0');
        if (!choice.error.isEmpty())
            setError(choice.error);
        co_return;
    }
    QString pin = std::move(choice.pin);
    WalletDesk *d = desk();
    if (!d) {
        pin.fill(u'0');
        code.fill(u'0');
        finish(false, payoutImpossibleText);
        co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    // Its outcome's notices carry the payout's key, so that a refusal the
    // dialog shows is not said again above the page, and a resend after a
    // result not confirmed replaces its notice.
    const QString intent = QStringLiteral("agency-payout|") + f.transferId + u'|' + code;
    const QString operationKey = OperationFeedbackKey::forIntent(intent);
    try {
        QCoro::Task<std::optional<OrderedJson>> confirming = OperationOutcomes::withOperationFeedbackKey(
            operationKey, [&] { return d->agencyConfirmInternational(code, pin, f.transferId); });
        pin.fill(u'0');
        code.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(confirming);
        if (!self)
            co_return;
        if (answer) {
            OperationFeedbackKey::settleIntent(intent);
            // What the service says it paid, else what the look-up showed.
            QString paidAmount = RecordReaders::exactDecimalText(answer->find(u"amount")).value_or(QString());
            QString currency = payoutText(*answer, u"currency").toUpper();
            if (paidAmount.isEmpty() || currency.isEmpty()) {
                paidAmount = f.amount;
                currency = f.currency;
            }
            QString name = payoutText(*answer, u"recipient_name");
            if (name.isEmpty())
                name = f.beneficiary;
            QString country = payoutText(*answer, u"destination_country");
            if (country.isEmpty())
                country = f.destination;
            self->handOver_ = QStringLiteral("Remettez ") + financialMoneyText(paidAmount, currency)
                + QStringLiteral(" à ") + name;
            if (!country.isEmpty())
                self->handOver_ += QStringLiteral(" (") + country + u')';
            self->handOver_ += u'.';
            Q_EMIT self->paid(operationKey);
        }
        self->finish(answer.has_value(), payoutImpossibleText);
        if (!answer)
            Q_EMIT self->failed(operationKey);
    } catch (...) {
        if (self) {
            self->busy_ = false;
            self->setError(QStringLiteral("Enregistrement impossible. Réessayez."));
        }
    }
}
