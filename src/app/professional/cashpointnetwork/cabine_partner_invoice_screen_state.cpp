#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_types.h"
#include "client/outcomes/outcome_members.h"
#include "client/services/cabine_partner_invoice_service.h"
#include "client/wallet/financial_intent_operations.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <exception>

namespace {

using outcome_members::matches;
using outcome_members::textOf;
using outcome_members::whole;
using InvoiceAction = CabinePartnerInvoiceService::Action;

const QString partnerInvoiceReferenceText =
    QStringLiteral("Sélectionnez la cabine et saisissez la référence FAC de la facture.");
const QString partnerInvoicePinText = QStringLiteral("Configurez votre PIN transactionnel pour traiter la facture.");
const QString partnerInvoiceSaveFailedText =
    QStringLiteral("L’enregistrement du reçu a échoué. Le paiement reste consultable par sa référence.");

// A text of the service on one line of the receipt file: line breaks and
// every other control character become spaces.
QString partnerInvoiceLine(QString text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\x{0000}-\\x{001f}\\x{007f}-\\x{009f}\\x{2028}\\x{2029}]"));
    return text.replace(breaks, QStringLiteral(" "));
}

// Whether a failed action may have been carried out by the service: the
// client read its outcome as not confirmed.
bool partnerInvoiceOutcomeOpen(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WriteNotConfirmedException &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

CabinePartnerInvoiceScreenState::CabinePartnerInvoiceScreenState(QObject *parent)
    : CabinePartnerInvoiceScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          nullptr, parent)
{
}

CabinePartnerInvoiceScreenState::CabinePartnerInvoiceScreenState(PaymentHolders holders, PinAsk askPin,
                                                                 QPointer<FileSelector> files, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), files_(std::move(files))
{
    // The shown invoice follows the session, the cash point and the wallet
    // generation: a change hides it at once.
    holders_.listen(this, [this] { Q_EMIT changed(); });
}

CabinePartnerInvoiceScreenState::~CabinePartnerInvoiceScreenState()
{
    reference_.clear();
}

CabinePartnerInvoiceService &CabinePartnerInvoiceScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<CabinePartnerInvoiceService>(*holders_.client);
    return *service_;
}

bool CabinePartnerInvoiceScreenState::isInvoiceReference(const QString &text)
{
    static const QRegularExpression pattern = whole(QStringLiteral("FAC-[0-9A-F]{32}"));
    return matches(pattern, text);
}

std::optional<CabinePartnerInvoiceScreenState::Context> CabinePartnerInvoiceScreenState::currentContext() const
{
    if (!holders_.auth || !holders_.wallet || !holders_.client)
        return std::nullopt;
    const QString actor = holders_.auth->userIdText();
    if (actor.isEmpty() || !holders_.auth->isAuthenticated() || holders_.auth->isLocked())
        return std::nullopt;
    return Context{holders_.wallet->desk()->selectedCabineIdText(), actor, holders_.wallet->generation()};
}

bool CabinePartnerInvoiceScreenState::holds(const Context &context) const
{
    const std::optional<Context> now = currentContext();
    return now && *now == context;
}

std::optional<OrderedJson> CabinePartnerInvoiceScreenState::shownInvoice() const
{
    if (!invoice_ || !invoiceContext_ || invoiceContext_->cabineId.isEmpty() || !holds(*invoiceContext_))
        return std::nullopt;
    return invoice_;
}

void CabinePartnerInvoiceScreenState::setReference(const QString &text)
{
    if (reference_ == text)
        return;
    reference_ = text;
    // What is shown belongs to the reference that was looked up.
    invoice_.reset();
    invoiceContext_.reset();
    Q_EMIT changed();
}

void CabinePartnerInvoiceScreenState::setError(const QString &text)
{
    error_ = text;
    Q_EMIT changed();
}

CabinePartnerInvoiceScreenState::View CabinePartnerInvoiceScreenState::view() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice)
        return View::None;
    const QString status = invoice->value(u"status").toString();
    if (status == u"issued")
        return View::Issued;
    if (status == u"claimed")
        return textOf(*invoice, u"claim_id").isEmpty() ? View::ClaimedElsewhere : View::Claimed;
    if (status == u"paid")
        return View::Paid;
    if (status == u"cancelled")
        return View::Cancelled;
    return View::Other;
}

QString CabinePartnerInvoiceScreenState::organizationName() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? textOf(*invoice, u"organization_name") : QString();
}

QString CabinePartnerInvoiceScreenState::description() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? textOf(*invoice, u"description") : QString();
}

QString CabinePartnerInvoiceScreenState::fileLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? QStringLiteral("Dossier ") + textOf(*invoice, u"external_reference") : QString();
}

QString CabinePartnerInvoiceScreenState::studentLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    const QString student = invoice ? textOf(*invoice, u"student_identifier") : QString();
    return student.isEmpty() ? QString() : QStringLiteral("Élève ") + student;
}

QString CabinePartnerInvoiceScreenState::amountLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? financialMoneyText(textOf(*invoice, u"amount"), textOf(*invoice, u"currency")) : QString();
}

QString CabinePartnerInvoiceScreenState::receiptLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice || view() != View::Paid)
        return QString();
    const OrderedJson *number = invoice->find(u"receipt_number");
    return number && number->isString() ? QStringLiteral("Reçu ") + number->toString() : QString();
}

std::optional<ConfirmedReceipt> CabinePartnerInvoiceScreenState::receiptOf() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice || view() != View::Paid)
        return std::nullopt;
    const std::vector<OrderedJson> references{invoice->value(u"receipt_number")};
    return ConfirmedReceipt::create(invoice->value(u"amount"), true, invoice->value(u"currency"),
                                    ConfirmedReceipt::parseDate(invoice->value(u"paid_at")), references,
                                    QStringLiteral("Encaissement en cabine"));
}

std::optional<QByteArray> CabinePartnerInvoiceScreenState::receiptText(const OrderedJson &invoice)
{
    static const QRegularExpression receiptPattern = whole(QStringLiteral("RC-[A-F0-9]{32}"));
    const OrderedJson *number = invoice.find(u"receipt_number");
    if (!number || !number->isString() || !matches(receiptPattern, number->toString()))
        return std::nullopt;
    const auto field = [&invoice](QStringView key) { return partnerInvoiceLine(textOf(invoice, key)); };
    const QStringList lines{
        QStringLiteral("ZORVANE · Reçu d’encaissement en cabine"),
        QStringLiteral("Reçu ") + number->toString(),
        QStringLiteral("Établissement ") + field(u"organization_name"),
        QStringLiteral("Facture ") + field(u"reference"),
        QStringLiteral("Dossier ") + field(u"external_reference"),
        field(u"description"),
        QStringLiteral("Montant encaissé ") + field(u"amount") + u' ' + field(u"currency"),
        QStringLiteral("Date du paiement (UTC) ") + field(u"paid_at"),
        QStringLiteral("Paiement confirmé par Zorvane"),
    };
    return lines.join(u'\n').toUtf8();
}

// ---- look-up

void CabinePartnerInvoiceScreenState::lookup()
{
    QCoro::Task<void> running = lookupTask();
    Q_UNUSED(running);
}

QCoro::Task<std::optional<OrderedJson>> CabinePartnerInvoiceScreenState::read(Context context, QString reference)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    QCoro::Task<OrderedJson> asking = service().lookup(context.cabineId, reference);
    OrderedJson answer = co_await std::move(asking);
    if (!self || !self->holds(context))
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<void> CabinePartnerInvoiceScreenState::lookupTask()
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const std::optional<Context> context = currentContext();
    const QString reference = reference_.trimmed().toUpper();
    if (busy_ || !context)
        co_return;
    if (context->cabineId.isEmpty() || !isInvoiceReference(reference)) {
        setError(partnerInvoiceReferenceText);
        co_return;
    }
    busy_ = true;
    error_.clear();
    invoice_.reset();
    invoiceContext_.reset();
    Q_EMIT changed();
    try {
        QCoro::Task<std::optional<OrderedJson>> reading = read(*context, reference);
        std::optional<OrderedJson> found = co_await std::move(reading);
        if (self && found) {
            self->invoice_ = std::move(found);
            self->invoiceContext_ = context;
        }
    } catch (...) {
        if (self && self->holds(*context))
            self->error_ = CabinePartnerInvoiceService::message(std::current_exception());
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

// ---- actions

void CabinePartnerInvoiceScreenState::claim()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Claim));
    Q_UNUSED(running);
}

void CabinePartnerInvoiceScreenState::collect()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Collect));
    Q_UNUSED(running);
}

void CabinePartnerInvoiceScreenState::release()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Release));
    Q_UNUSED(running);
}

QCoro::Task<void> CabinePartnerInvoiceScreenState::actTask(int actionValue)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const InvoiceAction action = InvoiceAction(actionValue);
    const std::optional<Context> context = currentContext();
    if (busy_ || !invoice_ || !invoiceContext_ || !context || context->cabineId.isEmpty() || *invoiceContext_ != *context)
        co_return;
    if (holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        setError(partnerInvoicePinText);
        co_return;
    }
    const OrderedJson invoice = *invoice_;
    QString title;
    QString subtitle;
    switch (action) {
    case InvoiceAction::Claim:
        title = QStringLiteral("Prendre la facture en charge");
        subtitle = QStringLiteral("Attendez la prise en charge avant de recevoir les espèces.");
        break;
    case InvoiceAction::Collect:
        title = QStringLiteral("Confirmer les espèces reçues");
        subtitle = QStringLiteral("Vous confirmez avoir reçu et compté ")
            + financialMoneyText(textOf(invoice, u"amount"), textOf(invoice, u"currency")) + u'.';
        break;
    case InvoiceAction::Release:
        title = QStringLiteral("Libérer la facture");
        subtitle = QStringLiteral("Vous confirmez que la cabine ne conserve aucune espèce pour cette facture.");
        break;
    }
    busy_ = true;
    error_.clear();
    Q_EMIT changed();

    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking = askPin_(title, subtitle);
        pin = co_await std::move(asking);
    } catch (...) {
        pin.reset();
    }
    if (!self)
        co_return;
    if (!pin || !holds(*context)) {
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }

    const OrderedJson *claimValue = invoice.find(u"claim_id");
    const std::optional<QString> claimId =
        claimValue && claimValue->isString() ? std::optional<QString>(claimValue->toString()) : std::nullopt;
    const QString reference = textOf(invoice, u"reference");
    bool reload = false;
    try {
        QCoro::Task<OrderedJson> acting =
            service().atCabine(action, context->actorId, context->cabineId, claimId, *pin, reference);
        pin->fill(u'0');
        pin.reset();
        OrderedJson answer = co_await std::move(acting);
        if (self && self->holds(*context)) {
            self->invoice_ = std::move(answer);
            self->invoiceContext_ = context;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && self->holds(*context)) {
            const bool open = partnerInvoiceOutcomeOpen(failure);
            // Told as the service read it: no answer, an answer that could
            // not be read, or one without a word of its own (a 5xx).
            self->error_ = CabinePartnerInvoiceService::message(failure);
            // After a collection or a release that failed, and after any
            // action whose outcome is open, the invoice is read again before
            // the teller goes on.
            if (open || action != InvoiceAction::Claim) {
                self->invoice_.reset();
                self->invoiceContext_.reset();
            }
            reload = open;
        }
    }
    if (reload && self) {
        Q_EMIT self->changed();
        try {
            QCoro::Task<std::optional<OrderedJson>> reading = self->read(*context, reference);
            std::optional<OrderedJson> found = co_await std::move(reading);
            if (self && found) {
                self->invoice_ = std::move(found);
                self->invoiceContext_ = context;
            }
        } catch (...) {
            // The teller looks the reference up again; the interrupted text stays.
        }
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

// ---- receipt file

void CabinePartnerInvoiceScreenState::saveReceipt()
{
    QCoro::Task<void> running = saveReceiptTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabinePartnerInvoiceScreenState::saveReceiptTask()
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice)
        co_return;
    const std::optional<QByteArray> text = receiptText(*invoice);
    if (!text)
        co_return;
    try {
        // The application's file picker as it is now, unless one was given.
        QPointer<FileSelector> files = files_;
        if (!files && WalletApp::current())
            files = WalletApp::current()->fileSelector();
        if (!files)
            throw std::runtime_error("no file selector");
        FileSelectorRequest asked;
        asked.title = QStringLiteral("Enregistrer le reçu");
        asked.nameFilters = QStringList{QStringLiteral("Texte (*.txt)")};
        asked.suggestedName = invoice->value(u"receipt_number").toString() + QStringLiteral(".txt");
        QCoro::Task<QString> choosing = files->saveFile(asked);
        const QString path = co_await std::move(choosing);
        if (!self || path.isEmpty())
            co_return;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size() || !file.commit())
            throw std::runtime_error("receipt not written");
        Q_EMIT self->notice(QStringLiteral("Reçu enregistré."));
    } catch (...) {
        if (self)
            self->setError(partnerInvoiceSaveFailedText);
    }
}
