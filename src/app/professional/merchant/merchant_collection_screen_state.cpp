/*
 * Runs a merchant's collection page: it reads the payment list with its totals, creates a payment
 * request behind a PIN step, and turns rows into receipt text, QR text and links. load() stamps
 * the rows with a generation number and the session that asked for them; receiptCurrent() later
 * compares both to tell whether an open receipt still belongs to the latest list. create() needs a
 * finished load, validates the amount, asks for the PIN, sends the request, then calls load()
 * again. Both coroutines recheck the object and their stamps after waiting, because a reload, a
 * session change or destruction can happen meanwhile.
 */
#include "professional/merchant/merchant_collection_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "widgets/page_told_outcome.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "personal/payments/pin_choice.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/receipts/receipt_platform.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include <QDir>
#include <QPointer>

using MerchantTexts::textOf;

namespace {

// Indexed by historyFilter_, so the order must match the numbers given to setHistoryFilter(). The
// empty word at index 0 makes load() send no filter at all.
const QStringList filterWords = {QString(), QStringLiteral("pending"), QStringLiteral("completed")};

// Lets later value() lookups on the stats run on an object even when the service sent null, an
// array or nothing.
OrderedJson objectOrEmpty(const OrderedJson &value)
{
    return value.isObject() ? value : OrderedJson::object();
}

// Reads a count that may arrive as a number or as text. A number is tried as an integer first,
// which keeps large values exact, then as a double cut toward zero: 12 gives 12 and 12.9 gives 12.
// Text must be a whole integer once trimmed, so "12" gives 12 but "12.0" gives 0, as do absent or
// other values.
qint64 wholeCount(const OrderedJson &value)
{
    if (value.isNumber()) {
        bool ok = false;
        const qint64 whole = value.numberText().toLongLong(&ok);
        if (ok)
            return whole;
        const double real = value.numberText().toDouble(&ok);
        return ok ? qint64(real) : 0;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        return ok ? whole : 0;
    }
    return 0;
}

// "1234.5000" → "1234.5", "5000.0000" → "5000": the shortest writing of
// the exact amount, sent as it stands.
QString shortestExact(QString exact)
{
    // Without this test the zeros of a whole amount would be cut too, turning "100" into "1". With
    // a point present the loop stops at the point at the latest, so "0.00" becomes "0." and then
    // "0".
    if (exact.contains(u'.')) {
        while (exact.endsWith(u'0'))
            exact.chop(1);
        if (exact.endsWith(u'.'))
            exact.chop(1);
    }
    return exact;
}

// True for http and https bases that name a host. The default base is a local file URL, which
// fails here, so links stay as bare paths until setBaseUri() gives a web address.
bool httpBase(const QUrl &base)
{
    return base.scheme().startsWith(u"http") && !base.authority().isEmpty();
}

} // namespace

MerchantCollectionScreenState::MerchantCollectionScreenState(QObject *parent)
    : MerchantCollectionScreenState(MerchantContext::fromApp(nullptr), parent)
{
    // The PIN dialog opens over the window this state's page is shown in.
    context_.askPin = pinDialogAsk(this);
}

// baseUri_ starts as the current directory; the trailing slash makes it a directory URL. Both
// signals are forwarded to changed because receiptCurrent() reads the session live and has no
// other trigger when it alone changes.
MerchantCollectionScreenState::MerchantCollectionScreenState(MerchantContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , baseUri_(QUrl::fromLocalFile(QDir::currentPath() + u'/'))
{
    // A change of session is seen by the receipt's actions at once.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &MerchantCollectionScreenState::changed);
    if (context_.client)
        connect(context_.client, &HttpClient::sessionEpochChanged, this, &MerchantCollectionScreenState::changed);
}

MerchantCollectionScreenState::~MerchantCollectionScreenState() = default;

// Built on first use and kept for the life of this object. A context without a client falls back
// to the shared HttpClient.
WalletService &MerchantCollectionScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<WalletService>(context_.client ? *context_.client : HttpClient::instance(), false);
    return *service_;
}

QString MerchantCollectionScreenState::normalizedPaymentUrl(const OrderedJson &request, const QUrl &base)
{
    const QString url = textOf(request, u"payment_url").trimmed();
    if (url.isEmpty())
        return fallbackPaymentUrl(textOf(request, u"payment_code").trimmed(), base);
    if (url.startsWith(u'/') && httpBase(base))
        return base.scheme() + QStringLiteral("://") + base.authority() + url;
    return url;
}

QString MerchantCollectionScreenState::fallbackPaymentUrl(const QString &code, const QUrl &base)
{
    if (code.isEmpty())
        return QString();
    // The code is percent-encoded so that it stays a single path segment: "A/B" becomes "A%2FB".
    const QString path = checkoutPath + QString::fromUtf8(QUrl::toPercentEncoding(code));
    if (httpBase(base))
        return base.scheme() + QStringLiteral("://") + base.authority() + path;
    return path;
}

// The service's own qr_data wins; the prefix and code are only used when it is empty.
QString MerchantCollectionScreenState::qrTextOf(const OrderedJson &request)
{
    const QString data = textOf(request, u"qr_data");
    if (!data.isEmpty())
        return data;
    return qrPrefix + textOf(request, u"payment_code");
}

QList<QPair<QString, QString>> MerchantCollectionScreenState::receiptLinesOf(const OrderedJson &row)
{
    // Blank values become "-", so the receipt has the same seven lines whatever the row lacks.
    const auto line = [](const QString &label, const QString &value) {
        const QString trimmed = value.trimmed();
        return qMakePair(label, trimmed.isEmpty() ? QStringLiteral("-") : trimmed);
    };
    const QString currency = MerchantTexts::currencyOf(row);
    // A row with neither paid_at nor created_at passes an empty value and so gets the dash,
    // without dateOf() being asked about a date that is not there.
    const bool dated = !textOf(row, u"paid_at").trimmed().isEmpty() || !textOf(row, u"created_at").trimmed().isEmpty();
    return {
        line(QStringLiteral("Code"), textOf(row, u"payment_code")),
        line(QStringLiteral("Reference"), textOf(row, u"reference")),
        line(QStringLiteral("Montant"), MerchantTexts::money(row.value(u"amount"), currency)),
        line(QStringLiteral("Frais"), MerchantTexts::money(row.value(u"fee_amount"), currency)),
        line(QStringLiteral("Net recu"), MerchantTexts::money(row.value(u"net_settlement"), currency)),
        line(QStringLiteral("Date"), dated ? MerchantTexts::dateOf(row) : QString()),
        line(QStringLiteral("Statut"), MerchantTexts::statusLabel(row)),
    };
}

QString MerchantCollectionScreenState::settlementTextOf(const OrderedJson &row)
{
    // A payment received: what the customer paid, the fee kept from it and
    // what reached the merchant's account, as the service counted them.
    if (!MerchantTexts::isPaid(row))
        return QString();
    const QString currency = MerchantTexts::currencyOf(row);
    QStringList parts;
    const std::pair<QStringView, QString> amounts[] = {
        {u"amount", QStringLiteral("Payé par le client : ")},
        {u"fee_amount", QStringLiteral("Frais retenus : ")},
        {u"net_settlement", QStringLiteral("Net crédité : ")},
    };
    for (const auto &[key, label] : amounts) {
        // The raw field is tested before formatting, so an absent amount leaves its part out
        // instead of showing a formatted nothing. A row with only amount and fee_amount gives two
        // parts, enough to be shown.
        if (!textOf(row, key).trimmed().isEmpty())
            parts.append(label + MerchantTexts::money(row.value(key), currency));
    }
    // The amount alone says nothing the tile does not already say.
    if (parts.size() < 2)
        return QString();
    return parts.join(QStringLiteral(" · "));
}

QString MerchantCollectionScreenState::receiptTextOf(const OrderedJson &row)
{
    QStringList lines;
    for (const auto &[label, value] : receiptLinesOf(row))
        lines.append(label + QStringLiteral(": ") + value);
    return lines.join(u'\n');
}

// Editing drops the earlier refusal, which was about the old text; validateAmount() sets a new one
// when the amount is next checked.
void MerchantCollectionScreenState::setAmount(const QString &amount)
{
    if (amount_ == amount)
        return;
    amount_ = amount;
    amountError_.clear();
    Q_EMIT changed();
}

void MerchantCollectionScreenState::setLabel(const QString &label)
{
    if (label_ == label)
        return;
    label_ = label;
    Q_EMIT changed();
}

void MerchantCollectionScreenState::setReference(const QString &reference)
{
    if (reference_ == reference)
        return;
    reference_ = reference;
    Q_EMIT changed();
}

void MerchantCollectionScreenState::setCurrency(const QString &currency)
{
    // Any other code is ignored and the current currency stays.
    if (currency != u"USD" && currency != u"CDF")
        return;
    if (currency_ == currency)
        return;
    currency_ = currency;
    // The refusal may come from currencyStepRefusal(), which depends on the currency, so it no
    // longer holds after a switch.
    amountError_.clear();
    Q_EMIT changed();
}

// An index outside filterWords is treated as 0, the unfiltered list. Choosing the current filter
// again does not reload; a real change starts a load that supersedes one still running.
void MerchantCollectionScreenState::setHistoryFilter(int filter)
{
    if (filter < 0 || filter >= filterWords.size())
        filter = 0;
    if (historyFilter_ == filter)
        return;
    historyFilter_ = filter;
    Q_EMIT changed();
    reload();
}

QString MerchantCollectionScreenState::filterWord() const
{
    return filterWords.value(historyFilter_);
}

QString MerchantCollectionScreenState::countText() const
{
    return QString::number(wholeCount(stats_.value(u"total_transactions")));
}

QString MerchantCollectionScreenState::grossText() const
{
    return MerchantTexts::money(stats_.value(u"total_amount"), QStringLiteral("USD"));
}

QString MerchantCollectionScreenState::netText() const
{
    return MerchantTexts::money(stats_.value(u"total_settlement"), QStringLiteral("USD"));
}

// Gives one map per entry of payments_ in the same order, so a row's position in the result is the
// index that showReceipt() and showRequestFromPayment() expect. Skipping a row here would make
// them open the wrong payment.
QVariantList MerchantCollectionScreenState::payments() const
{
    QVariantList rows;
    for (const OrderedJson &row : payments_) {
        QStringList names;
        for (QStringView key : {u"customer_first_name", u"customer_last_name"}) {
            const QString part = textOf(row, key).trimmed();
            if (!part.isEmpty())
                names.append(part);
        }
        const QString code = textOf(row, u"payment_code").trimmed();
        rows.append(QVariantMap{
            {QStringLiteral("amountText"), MerchantTexts::money(row.value(u"amount"), MerchantTexts::currencyOf(row))},
            {QStringLiteral("settlement"), settlementTextOf(row)},
            {QStringLiteral("code"), code.isEmpty() ? QStringLiteral("-") : code},
            {QStringLiteral("customer"), names.join(u' ')},
            {QStringLiteral("date"), MerchantTexts::dateOf(row)},
            {QStringLiteral("status"), MerchantTexts::statusLabel(row)},
            {QStringLiteral("paid"), MerchantTexts::isPaid(row)},
        });
    }
    return rows;
}

QString MerchantCollectionScreenState::requestAmountText() const
{
    if (!request_)
        return QString();
    return MerchantTexts::money(request_->value(u"amount"), MerchantTexts::currencyOf(*request_));
}

QString MerchantCollectionScreenState::requestCode() const
{
    return request_ ? textOf(*request_, u"payment_code") : QString();
}

QString MerchantCollectionScreenState::qrText() const
{
    return request_ ? qrTextOf(*request_) : QString();
}

QString MerchantCollectionScreenState::paymentLink() const
{
    return request_ ? normalizedPaymentUrl(*request_, baseUri_) : QString();
}

QVariantList MerchantCollectionScreenState::receiptLines() const
{
    QVariantList lines;
    if (!receiptRow_)
        return lines;
    for (const auto &[label, value] : receiptLinesOf(*receiptRow_))
        lines.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return lines;
}

// Returns an invalid QVariant both when no receipt is open and when ConfirmedReceipt::create()
// declines the row, so callers must test it before use.
QVariant MerchantCollectionScreenState::confirmedReceipt() const
{
    if (!receiptRow_)
        return QVariant();
    const OrderedJson &row = *receiptRow_;
    ConfirmedReceiptExtras extras;
    extras.fee = row.value(u"fee_amount");
    const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
        row.value(u"amount"), MerchantTexts::isPaid(row), row.value(u"currency"),
        ConfirmedReceipt::parseDate(row.value(u"paid_at")), {row.value(u"transaction_id")},
        QStringLiteral("Encaissement marchand"), extras);
    return receipt ? QVariant::fromValue(*receipt) : QVariant();
}

// A receipt opened from load 3 stops being current as soon as load 4 starts, because generation_
// is raised before the request is sent. It stays so if load 4 fails, since paymentsGeneration_
// only moves on success. The session must also be usable and equal to the one the rows were read
// under.
bool MerchantCollectionScreenState::receiptCurrent() const
{
    if (!receiptRow_ || receiptGeneration_ != generation_ || paymentsGeneration_ != generation_)
        return false;
    const MerchantSession now = context_.session();
    return paymentsSession_.usable() && now == paymentsSession_;
}

void MerchantCollectionScreenState::setBaseUri(const QUrl &base)
{
    baseUri_ = base;
    Q_EMIT changed();
}

void MerchantCollectionScreenState::reload()
{
    // Dropping the task does not cancel it: a QCoro coroutine runs on by itself. That is why
    // load() guards itself with a QPointer.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

// Only the latest call may write its result. An older one finds generation_ moved on and leaves
// without touching loading_, which by then belongs to the newer call. The old rows stay in
// payments_ during the wait and after a failure, with loaded_ false to mark them.
QCoro::Task<void> MerchantCollectionScreenState::load()
{
    QPointer<MerchantCollectionScreenState> self(this);
    const qint64 generation = ++generation_;
    // Taken before the request, so the rows are tied to the session that asked for them and not to
    // one that began during the wait.
    const MerchantSession seen = context_.session();
    loading_ = true;
    errorText_.clear();
    loaded_ = false;
    profileMissing_ = false;
    Q_EMIT changed();
    const QString word = filterWord();
    const std::optional<QString> filter = word.isEmpty() ? std::nullopt : std::optional<QString>(word);
    try {
        QCoro::Task<OrderedJson> reading = service().merchantPayments(filter);
        const OrderedJson answer = co_await std::move(reading);
        if (!self || generation != generation_)
            co_return;
        QList<OrderedJson> rows;
        const OrderedJson list = answer.value(u"payments");
        if (list.isArray()) {
            for (const OrderedJson &element : list.elements()) {
                // Elements that are not objects are dropped, so later code can look up fields in a
                // row without checking its type.
                if (element.isObject())
                    rows.append(element);
            }
        }
        payments_ = rows;
        stats_ = objectOrEmpty(answer.value(u"stats"));
        paymentsGeneration_ = generation;
        paymentsSession_ = seen;
        loaded_ = true;
    } catch (...) {
        if (!self || generation != generation_)
            co_return;
        const MerchantLoadFailure failure = merchantLoadFailure(std::current_exception(), QStringLiteral("Chargement impossible: "));
        // The failure carries this flag only when it has something to say about the profile;
        // otherwise the false set at the start stands.
        if (failure.profileMissing)
            profileMissing_ = *failure.profileMissing;
        errorText_ = failure.errorText;
    }
    loading_ = false;
    Q_EMIT changed();
}

// Text that does not parse as money gets the required-amount message; only parsable text is
// checked against the currency's step. The changed signal goes out on success too, which removes
// an earlier error from the page.
bool MerchantCollectionScreenState::validateAmount()
{
    amountError_.clear();
    if (!normalizeMoneyInput(amount_))
        amountError_ = amountRequiredText;
    else if (const std::optional<QString> refusal = currencyStepRefusal(amount_, currency_))
        amountError_ = *refusal;
    Q_EMIT changed();
    return amountError_.isEmpty();
}

void MerchantCollectionScreenState::createRequest()
{
    QCoro::Task<void> running = create();
    Q_UNUSED(running);
}

// Works on copies of the amount, currency, label and reference taken before the PIN step, so edits
// made while the dialog is open do not alter what is sent. The amount shown for confirmation and
// the amount sent are the same exact string.
QCoro::Task<void> MerchantCollectionScreenState::create()
{
    if (!loaded_ || loading_ || creating_)
        co_return;
    if (!validateAmount())
        co_return;
    QPointer<MerchantCollectionScreenState> self(this);
    const std::optional<QString> normalized = normalizeMoneyInput(amount_);
    if (!normalized)
        co_return;
    const std::optional<QString> exact = shortestExact(*normalized);
    const QString currency = currency_;
    const QString label = label_;
    const QString reference = reference_;
    const MerchantSession seen = context_.session();

    PinChoiceStep step;
    step.auth = context_.auth;
    step.ask = context_.askPin;
    step.title = QStringLiteral("Confirmer l encaissement");
    step.subtitle = financialMoneyText(*exact, MerchantTexts::currencySign(currency));
    step.owner = this;
    // Lets the PIN step ask whether this object and the starting session still hold; self is
    // tested first because the page may be gone by then.
    step.stillCurrent = [self, seen] { return self && self->context_.session() == seen; };
    PinChoice choice;
    try {
        QCoro::Task<PinChoice> choosing = choosePin(std::move(step));
        choice = co_await std::move(choosing);
    } catch (...) {
        choice = PinChoice();
    }
    if (!self)
        co_return;
    // A stop with an error shows it; a stop without one ends quietly, leaving the form and any
    // earlier message as they were.
    if (choice.way == PinChoice::Way::stop) {
        if (!choice.error.isEmpty()) {
            errorText_ = choice.error;
            Q_EMIT changed();
        }
        co_return;
    }
    // The opening checks are repeated because the wait for the PIN lets other calls in: a reload
    // may have started, a second create() may have passed its checks, or the session may have
    // changed.
    if (!loaded_ || loading_ || creating_ || context_.session() != seen) {
        choice.pin.fill(u'0');
        co_return;
    }
    creating_ = true;
    errorText_.clear();
    Q_EMIT changed();
    std::optional<QString> pin;
    // The PIN must be taken before choice.pin is overwritten. QString copies on write, so filling
    // choice.pin leaves pin's digits intact. Without a PIN the optional stays empty.
    if (choice.way == PinChoice::Way::withPin)
        pin = choice.pin;
    choice.pin.fill(u'0');
    bool reloadAfter = false;
    // The page shows the request it made (its QR and its code) or its
    // refusal: the shell's notice of the write ("en attente" for a request
    // that waits for its payer) would say it a second time.
    const QString told = PageToldOutcome::newKey(u"merchant.payment_request");
    try {
        WalletService &wallet = service();
        QCoro::Task<OrderedJson> sending = PageToldOutcome::under(told, [&wallet, &exact, &currency, &label, &reference, &pin] {
            return wallet.createMerchantPaymentRequest(*exact, currency, label, reference, pin);
        });
        if (pin)
            pin->fill(u'0');
        const OrderedJson answer = co_await std::move(sending);
        PageToldOutcome::toldByPage(told);
        if (!self)
            co_return;
        // An answer arriving under another session is dropped: no request is shown, the inputs
        // stay and no reload follows.
        if (context_.session() == seen) {
            request_ = answer.isObject() ? answer : OrderedJson::object();
            // The label is kept for the next request, while the amount and reference belong to
            // this one only.
            amount_.clear();
            reference_.clear();
            reloadAfter = true;
        }
    } catch (const WalletException &error) {
        PageToldOutcome::toldByPage(told);
        if (!self)
            co_return;
        // A missing merchant profile is a state of the page rather than an error line: the shown
        // request is removed, and with loaded_ false create() refuses to run until a load
        // succeeds.
        if (isMerchantProfileRequired(error)) {
            loaded_ = false;
            profileMissing_ = true;
            request_.reset();
            errorText_.clear();
        } else {
            errorText_ = error.message();
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        errorText_ = QStringLiteral("Creation impossible: ") + QString::fromUtf8(error.what());
    } catch (...) {
        if (!self)
            co_return;
        errorText_ = QStringLiteral("Creation impossible: erreur inconnue");
    }
    // Sent before the reload so that the new QR or the error appears without waiting for the list.
    Q_EMIT changed();
    if (reloadAfter) {
        QCoro::Task<void> reloading = load();
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    // Cleared only after the reload, so a second request cannot start while the list is still
    // being refreshed. Every path that set creating_ and still has a live object arrives here.
    creating_ = false;
    Q_EMIT changed();
}

// Rebuilds a request from a list row so that its QR and link can be shown again. The code is the
// one required field; other fields are copied only if the row has them. The QR text and link are
// derived from the code, not read from the row. The result is a separate object, so a later reload
// of the list does not change it.
void MerchantCollectionScreenState::showRequestFromPayment(int index)
{
    if (index < 0 || index >= payments_.size())
        return;
    const OrderedJson &row = payments_.at(index);
    const QString code = textOf(row, u"payment_code").trimmed();
    if (code.isEmpty())
        return;
    OrderedJson shown = OrderedJson::object();
    for (QStringView key : {u"request_id", u"amount", u"currency", u"fee_amount", u"net_settlement"}) {
        if (const OrderedJson *value = row.find(key))
            shown.set(key.toString(), *value);
    }
    shown.set(QStringLiteral("payment_code"), code);
    shown.set(QStringLiteral("qr_data"), qrPrefix + code);
    shown.set(QStringLiteral("payment_url"), fallbackPaymentUrl(code, baseUri_));
    request_ = shown;
    Q_EMIT changed();
}

void MerchantCollectionScreenState::showReceipt(int index)
{
    if (index < 0 || index >= payments_.size() || !MerchantTexts::isPaid(payments_.at(index)))
        return;
    receiptRow_ = payments_.at(index);
    // Takes the generation of the rows, not generation_: while a reload runs the latter is already
    // ahead, and a receipt opened from the old rows must not count as current.
    receiptGeneration_ = paymentsGeneration_;
    Q_EMIT changed();
}

void MerchantCollectionScreenState::closeReceipt()
{
    if (!receiptRow_)
        return;
    receiptRow_.reset();
    Q_EMIT changed();
}

void MerchantCollectionScreenState::copyText(const QString &text, const QString &notice)
{
    if (text.isEmpty())
        return;
    // The notice is sent only when the clipboard reports success, so the user is not told of a
    // copy that did not happen.
    if (ReceiptPlatform::clipboard().setText(text))
        Q_EMIT noticeRequested(notice);
}

void MerchantCollectionScreenState::copyReceipt()
{
    if (receiptRow_)
        copyText(receiptTextOf(*receiptRow_), QStringLiteral("Recu copie"));
}
