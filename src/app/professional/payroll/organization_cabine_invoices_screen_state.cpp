/*
 * Lists an organization's cabine invoices and lets a signed-in user issue or cancel one, each
 * write after a PIN. Refreshing, issuing and cancelling all go through run(), which admits one run
 * at a time, then runTask(), which asks for the PIN, sends the write and reads the list again. A
 * Scope of actor, role, session epoch and organization is taken at the start and compared after
 * each wait, so an answer for an earlier scope changes nothing on screen. The same comparison
 * decides whether the receipts of the last list can still be used.
 */
#include "organization_cabine_invoices_screen_state.h"

#include "payroll_rules.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/secret_text.h"
#include "client/json/ordered_json.h"
#include "client/services/cabine_partner_invoice_service.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString cabineInvoiceText(const QVariant &value)
{
    return PayrollRules::text(value);
}

// Builds the receipt of one invoice from its stored map, turned back into JSON because the receipt
// takes JSON values. Only a status of exactly "paid" counts as confirmed, and the receipt number
// is the sole reference passed on.
std::optional<ConfirmedReceipt> cabineInvoiceReceipt(const QVariantMap &invoice)
{
    const OrderedJson record = OrderedJson::fromQJson(QJsonObject::fromVariantMap(invoice));
    const OrderedJson amount = record.value(u"amount");
    const OrderedJson currency = record.value(u"currency");
    const OrderedJson paidAt = record.value(u"paid_at");
    const std::vector<OrderedJson> references{record.value(u"receipt_number")};
    return ConfirmedReceipt::create(amount, cabineInvoiceText(invoice.value(QStringLiteral("status"))) == u"paid", currency,
                                    ConfirmedReceipt::parseDate(paidAt), references,
                                    QStringLiteral("Facture réglée en cabine"));
}

} // namespace

// Without a running WalletApp both pointers are null; liveScope() then yields nothing and run()
// returns at once.
OrganizationCabineInvoicesScreenState::OrganizationCabineInvoicesScreenState(QObject *parent)
    : OrganizationCabineInvoicesScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                            WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

OrganizationCabineInvoicesScreenState::OrganizationCabineInvoicesScreenState(AuthProvider *auth, HttpClient *client,
                                                                             QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    // The dialog gets an empty still-current test; runTask() compares the scope itself once the
    // PIN comes back.
    pinAsk_ = [this](QString title, QString subtitle) {
        return askTransactionPin(QPointer<QObject>(this), title, subtitle, std::function<bool()>());
    };
    // Signing out or locking changes what liveScope() returns, so a change of the provider has to
    // make the page read receiptsUsable() again.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &OrganizationCabineInvoicesScreenState::changed);
}

OrganizationCabineInvoicesScreenState::~OrganizationCabineInvoicesScreenState() = default;

void OrganizationCabineInvoicesScreenState::setOrgId(const QString &id)
{
    if (orgId_ == id)
        return;
    // Set before anything else: from here on holds() fails for a run begun under the previous
    // organization, and its list is dropped.
    orgId_ = id;
    // Nothing of another organization stays on screen.
    invoices_.clear();
    listed_ = false;
    receiptGuard_.reset();
    error_.clear();
    // While a run is in progress, run() turns away the refresh queued below. This flag makes
    // runTask() queue another when it ends, otherwise the new organization could stay without a
    // list.
    listAgain_ = busy_;
    Q_EMIT changed();
    // The first list, once the page is shown.
    QMetaObject::invokeMethod(this, &OrganizationCabineInvoicesScreenState::refresh, Qt::QueuedConnection);
}

// Ignored during a run and for any code other than CDF or USD, so the stored currency stays one
// that amountFor() has a rule for.
void OrganizationCabineInvoicesScreenState::setCurrency(const QString &currency)
{
    if (busy_ || (currency != u"CDF" && currency != u"USD"))
        return;
    currency_ = currency;
    Q_EMIT changed();
}

// Keeps the text as typed; trimming and checks wait for issue().
void OrganizationCabineInvoicesScreenState::setForm(const QString &fileReference, const QString &label, const QString &pupil,
                                                    const QString &amount)
{
    fileReference_ = fileReference;
    label_ = label;
    pupilReference_ = pupil;
    amount_ = amount;
    Q_EMIT changed();
}

// Yields a scope only for a signed-in, unlocked user with an id. The organization id may still be
// empty here.
std::optional<OrganizationCabineInvoicesScreenState::Scope> OrganizationCabineInvoicesScreenState::liveScope() const
{
    if (!auth_ || !client_ || !auth_->isAuthenticated() || auth_->isLocked() || auth_->userIdText().isEmpty())
        return std::nullopt;
    return Scope{auth_->userIdText(), auth_->userTypeText(), client_->sessionEpoch(), orgId_};
}

// An absent live scope never equals a given one, so locking or signing out fails this test as
// surely as a change of user or organization.
bool OrganizationCabineInvoicesScreenState::holds(const Scope &scope) const
{
    return liveScope() == scope;
}

// Returns the amount as text, with a comma turned into a point, or nothing when it breaks the
// currency's rule. "12,50" gives "12.50" in USD but is refused in CDF, which takes whole numbers
// only.
std::optional<QString> OrganizationCabineInvoicesScreenState::amountFor(const QString &text, const QString &currency)
{
    const QString t = text.trimmed().replace(u',', u'.');
    static const QRegularExpression cdf(QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,13}")));
    static const QRegularExpression usd(QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,13}(?:\\.\\d{1,2})?")));
    // Requires one digit other than zero: "0.00" fits the USD pattern but is refused here.
    static const QRegularExpression someDigit(QStringLiteral("[1-9]"));
    const QRegularExpression &rule = currency == u"USD" ? usd : cdf;
    if ((currency != u"USD" && currency != u"CDF") || !rule.match(t).hasMatch() || !someDigit.match(t).hasMatch())
        return std::nullopt;
    return t;
}

QString OrganizationCabineInvoicesScreenState::statusLabel(const QString &status)
{
    if (status == u"issued")
        return QStringLiteral("À payer");
    if (status == u"claimed")
        return QStringLiteral("Prise en charge");
    if (status == u"paid")
        return QStringLiteral("Réglée");
    if (status == u"cancelled")
        return QStringLiteral("Annulée");
    // A status unknown to this code gets a label asking for a check, not one that suggests a
    // payment state.
    return QStringLiteral("À vérifier");
}

// Rebuilds the rows from the stored invoices at each read. Only an "issued" invoice can be
// cancelled, the same condition cancel() tests again.
QVariantList OrganizationCabineInvoicesScreenState::invoiceRows() const
{
    QVariantList out;
    for (const QVariantMap &invoice : invoices_) {
        const QString status = cabineInvoiceText(invoice.value(QStringLiteral("status")));
        const QString receiptNumber = cabineInvoiceText(invoice.value(QStringLiteral("receipt_number")));
        const QString external = cabineInvoiceText(invoice.value(QStringLiteral("external_reference")));
        const std::optional<ConfirmedReceipt> receipt = cabineInvoiceReceipt(invoice);
        QVariantMap row{
            {QStringLiteral("reference"), cabineInvoiceText(invoice.value(QStringLiteral("reference")))},
            {QStringLiteral("title"), cabineInvoiceText(invoice.value(QStringLiteral("description"))) + QStringLiteral(" · ")
                                          + statusLabel(status)},
            {QStringLiteral("line"), external + QStringLiteral(" · ") + cabineInvoiceText(invoice.value(QStringLiteral("amount"))) + u' '
                                         + cabineInvoiceText(invoice.value(QStringLiteral("currency")))},
            {QStringLiteral("receiptLine"), receiptNumber.isEmpty() ? QString() : QStringLiteral("Reçu ") + receiptNumber},
            {QStringLiteral("canCancel"), status == u"issued"},
            {QStringLiteral("cancelSubtitle"), QStringLiteral("Annulez la facture du dossier ") + external + u'.'},
            {QStringLiteral("hasReceipt"), receipt.has_value()}};
        // The key is absent when there is no receipt, so hasReceipt must be read first.
        if (receipt)
            row.insert(QStringLiteral("receipt"), QVariant::fromValue(*receipt));
        out.append(row);
    }
    return out;
}

// The stored list may outlive its scope, for example while the session is locked; its receipts
// count only while the scope that loaded them is the live one.
bool OrganizationCabineInvoicesScreenState::receiptsUsable() const
{
    return receiptGuard_ && holds(*receiptGuard_);
}

// Tells whether a receipt already open still belongs to an invoice of the current list.
bool OrganizationCabineInvoicesScreenState::receiptCurrent(const QString &reference) const
{
    if (!receiptsUsable())
        return false;
    return std::any_of(invoices_.cbegin(), invoices_.cend(), [&reference](const QVariantMap &i) {
        return cabineInvoiceText(i.value(QStringLiteral("reference"))) == reference;
    });
}

// Runs.

void OrganizationCabineInvoicesScreenState::refresh()
{
    // An empty Submit makes this a plain read: no PIN is needed and runTask() goes straight to the
    // list.
    run(QString(), QString(), Submit());
}

// Checks all the fields before stopping, so several errors can show at once, then submits copies
// of the values. Typing during the PIN dialog therefore changes neither the amount confirmed nor
// the one sent.
void OrganizationCabineInvoicesScreenState::issue()
{
    QVariantMap errors;
    if (fileReference_.trimmed().isEmpty())
        errors.insert(QStringLiteral("fileReference"), QStringLiteral("Référence requise."));
    if (label_.trimmed().isEmpty())
        errors.insert(QStringLiteral("label"), QStringLiteral("Libellé requis."));
    const std::optional<QString> amount = amountFor(amount_, currency_);
    if (!amount)
        errors.insert(QStringLiteral("amount"), amountText);
    // Assigned even when empty, which clears the errors of an earlier attempt.
    fieldErrors_ = errors;
    Q_EMIT changed();
    if (!errors.isEmpty())
        return;
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("external_reference"), OrderedJson(fileReference_.trimmed()));
    fields.set(QStringLiteral("description"), OrderedJson(label_.trimmed()));
    fields.set(QStringLiteral("student_identifier"), OrderedJson(pupilReference_.trimmed()));
    fields.set(QStringLiteral("amount"), OrderedJson(*amount));
    fields.set(QStringLiteral("currency"), OrderedJson(currency_));
    const QString org = orgId_;
    QPointer<HttpClient> client = client_;
    const QString subtitle = QStringLiteral("Confirmez ") + *amount + u' ' + currency_ + QStringLiteral(" pour le dossier ")
                             + fileReference_.trimmed() + u'.';
    // The client is held by a guarded pointer because it may be gone by the time the PIN is given.
    run(QStringLiteral("Émettre la facture"), subtitle, [client, fields, org](QString actor, QString pin) -> QCoro::Task<void> {
        if (!client)
            co_return;
        CabinePartnerInvoiceService service(*client);
        QCoro::Task<OrderedJson> issuing = service.issue(actor, fields, org, pin);
        co_await std::move(issuing);
    });
}

// Looks the invoice up in the stored list; an unknown reference leaves `issued` false and nothing
// is sent.
void OrganizationCabineInvoicesScreenState::cancel(const QString &reference)
{
    QString external;
    bool issued = false;
    for (const QVariantMap &i : std::as_const(invoices_))
        if (cabineInvoiceText(i.value(QStringLiteral("reference"))) == reference) {
            external = cabineInvoiceText(i.value(QStringLiteral("external_reference")));
            issued = cabineInvoiceText(i.value(QStringLiteral("status"))) == u"issued";
        }
    if (!issued)
        return;
    const QString org = orgId_;
    QPointer<HttpClient> client = client_;
    run(QStringLiteral("Annuler cette facture"), QStringLiteral("Annulez la facture du dossier ") + external + u'.',
        [client, org, reference](QString actor, QString pin) -> QCoro::Task<void> {
            if (!client)
                co_return;
            CabinePartnerInvoiceService service(*client);
            QCoro::Task<void> cancelling = service.cancel(actor, org, pin, reference);
            co_await std::move(cancelling);
        });
}

void OrganizationCabineInvoicesScreenState::copyReference(const QString &reference)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(reference);
    Q_EMIT notice(QStringLiteral("Référence copiée."));
}

void OrganizationCabineInvoicesScreenState::run(QString title, QString subtitle, Submit submit)
{
    const std::optional<Scope> scope = liveScope();
    if (busy_ || !scope)
        return;
    // Only writes need a PIN. Without one on the account, the run stops here with an error, before
    // busy_ is set.
    if (submit && (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present)) {
        error_ = noPinText;
        Q_EMIT changed();
        return;
    }
    // Set before the task starts, so a second call arriving during the PIN dialog is refused.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    runTask(*scope, std::move(title), std::move(subtitle), std::move(submit));
}

// Carries out one run. The object can be destroyed at any co_await, so `self` is tested before a
// member is touched after each wait, and always ahead of holds(), which reads members.
QCoro::Task<void> OrganizationCabineInvoicesScreenState::runTask(Scope scope, QString title, QString subtitle, Submit submit)
{
    QPointer<OrganizationCabineInvoicesScreenState> self(this);
    QPointer<HttpClient> client = client_;
    std::exception_ptr failure;
    try {
        bool go = true;
        if (submit) {
            PinAsk ask = pinAsk_;
            QCoro::Task<std::optional<QString>> asking = ask(title, subtitle);
            std::optional<QString> pin = co_await std::move(asking);
            // A cancelled dialog or a changed scope ends the run with nothing sent and no new
            // list; a PIN already typed is wiped first.
            if (!self || !holds(scope) || !pin) {
                if (pin)
                    wipeSecret(*pin);
                go = false;
            } else {
                // `submit` is a parameter kept in this coroutine's frame, so the lambda's captures
                // stay alive until the step finishes.
                QCoro::Task<void> step = submit(scope.actor, *pin);
                wipeSecret(*pin);
                co_await std::move(step);
                go = self && holds(scope);
            }
        }
        // Also reached after a successful write, so the list shows the invoice's new state.
        if (go && client) {
            CabinePartnerInvoiceService service(*client);
            QCoro::Task<std::vector<OrderedJson>> listing = service.list(scope.orgId);
            const std::vector<OrderedJson> listed = co_await std::move(listing);
            if (self && holds(scope)) {
                invoices_.clear();
                for (const OrderedJson &i : listed)
                    invoices_.append(i.toQJson().toObject().toVariantMap());
                // Stored together with the list it vouches for; receiptsUsable() compares it with
                // the live scope.
                receiptGuard_ = scope;
                listed_ = true;
            }
        }
    } catch (...) {
        // Kept so that success and failure share the ending below, which releases busy_.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failure under an earlier scope is dropped, since its message would concern another user or
    // organization.
    if (failure && holds(scope))
        error_ = CabinePartnerInvoiceService::message(failure);
    busy_ = false;
    Q_EMIT changed();
    // Runs after busy_ is released; the queued refresh then takes the new organization's scope.
    if (listAgain_) {
        listAgain_ = false;
        QMetaObject::invokeMethod(this, &OrganizationCabineInvoicesScreenState::refresh, Qt::QueuedConnection);
    }
}
