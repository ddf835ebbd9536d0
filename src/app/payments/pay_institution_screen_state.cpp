/*
 * Carries one payment to an institution from the choice of a definition or a free amount, through
 * the balance check and the PIN, to a receipt or an error. Loading and paying are coroutines that
 * can outlive the page or the session they began in. Each takes a copy of generation_ before
 * waiting and compares it afterwards, so a late answer is not applied to a newer state. A payment
 * whose outcome is unknown sets uncertain_, which blocks further edits and submissions.
 */
#include "pay_institution_screen_state.h"

#include "client/wallet/financial_intent_operations.h"
#include "public_institution_service.h"
#include "shell/exact_money.h"
#include "shell/money_input.h"
#include "wallet/wallet_provider.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// An absent field, a null, a boolean or an object all give an empty text, so callers test for
// emptiness alone. Numbers are taken as text, without a conversion to double here.
QString textOf(const OrderedJson *value)
{
    if (!value)
        return {};
    if (value->isString())
        return value->toString();
    if (value->isNumber())
        return value->numberText();
    return {};
}

// "12.5000" as integer ten-thousandths, compared without floating point.
std::optional<qint64> tenThousandths(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Fourteen whole digits at most keep the result below 10^18, which fits in a qint64. More than
    // four decimals are refused rather than rounded.
    if (fraction.size() > 4 || whole.size() > 14)
        return std::nullopt;
    // Padding on the right gives the decimals their weight: "12.5" becomes 12 and "5000", so
    // 125000, while "12.05" gives 120500.
    fraction = fraction.leftJustified(4, u'0');
    bool okWhole = false;
    bool okFraction = false;
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&okWhole);
    const qint64 f = fraction.toLongLong(&okFraction);
    if ((!whole.isEmpty() && !okWhole) || !okFraction)
        return std::nullopt;
    return w * 10000 + f;
}

} // namespace

PayInstitutionScreenState::PayInstitutionScreenState(QObject *parent)
    : PayInstitutionScreenState(PaymentHolders::fromApp(), PinAsk(), parent)
{
    // The dialog needs this object, so it is set once the delegated constructor has finished.
    askPin_ = pinDialogAsk(this);
}

PayInstitutionScreenState::PayInstitutionScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
{
    // Without a client there is no service; load and doSubmit both test for that before using it.
    if (holders_.client)
        service_ = std::make_unique<PublicInstitutionService>(*holders_.client);
    holders_.listen(this, [this] { dependenciesChanged(); });
    // Called once by hand to record the starting session, against which later notifications are
    // compared.
    dependenciesChanged();
}

PayInstitutionScreenState::~PayInstitutionScreenState()
{
    // Makes the generation held by any suspended load or payment stale. Once the object is gone,
    // those coroutines stop on their QPointer before reading a member.
    ++generation_;
}

std::optional<QString> PayInstitutionScreenState::exactAmount(const QString &text)
{
    // The pattern must cover the whole text, so signs, exponents and letters are refused: "-5",
    // "1e3" and "12 USD" all give no amount. Ordinary, no-break and narrow no-break spaces are
    // accepted as digit grouping and removed below.
    static const QRegularExpression typed(QRegularExpression::anchoredPattern(QStringLiteral("[0-9 .,\\x{00A0}\\x{202F}]+")));
    if (!typed.match(text.trimmed()).hasMatch())
        return std::nullopt;
    QString compact = text.trimmed();
    compact.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
    return financialAmountInput(compact, 4);
}

// An amount equal to the balance is allowed. If either side cannot be read, the answer is true, so
// the payment is refused rather than let through.
bool PayInstitutionScreenState::exceeds(const QString &amount, double balance)
{
    const std::optional<qint64> asked = tenThousandths(amount);
    // Writing the balance with four decimals removes binary noise: 0.1 + 0.2 becomes "0.3000", and
    // a payment of 0.3 passes.
    const std::optional<qint64> held = tenThousandths(QString::number(balance, 'f', 4));
    return !asked || !held || *asked > *held;
}

void PayInstitutionScreenState::dependenciesChanged()
{
    const PaymentSession now = holders_.session();
    // With the session unchanged, only the bindings are refreshed; a payment in progress and its
    // messages are kept.
    if (sessionSeen_ && now == session_) {
        Q_EMIT changed();
        return;
    }
    const bool first = !sessionSeen_;
    sessionSeen_ = true;
    session_ = now;
    ++generation_;
    // Cleared here because a payment begun under the former session now has an old generation and
    // will not clear the flag itself after a refused PIN or an ordinary answer.
    submitting_ = false;
    error_.clear();
    success_.clear();
    // An open payment stays marked for this page: the service may have
    // carried it out, and nothing here can tell.
    Q_EMIT changed();
    // The first call comes from the constructor, before an organization is set; setOrgId starts
    // that first load.
    if (!first && !orgId_.isEmpty()) {
        QCoro::Task<> loading = load();
        Q_UNUSED(loading);
    }
}

void PayInstitutionScreenState::setOrgId(const QString &id)
{
    if (id == orgId_)
        return;
    orgId_ = id;
    Q_EMIT orgIdChanged();
    // A QCoro task starts at once and keeps running when its Task object is dropped, so leaving
    // here does not cancel the read.
    QCoro::Task<> loading = load();
    Q_UNUSED(loading);
}

QCoro::Task<> PayInstitutionScreenState::load()
{
    if (!service_ || orgId_.isEmpty())
        co_return;
    QPointer<PayInstitutionScreenState> self(this);
    // If loads 5 and 6 overlap, the answer to 5 finds generation_ at 6 and is dropped, even when
    // it arrives last. It leaves loading_ alone, since load 6 still needs it.
    const qint64 generation = ++generation_;
    loading_ = true;
    Q_EMIT changed();
    QList<OrderedJson> list;
    bool ok = true;
    try {
        QCoro::Task<QList<OrderedJson>> reading = service_->paymentDefinitions(orgId_);
        list = co_await std::move(reading);
    } catch (...) {
        ok = false;
    }
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    if (ok) {
        definitions_ = list;
        // The old index refers to the replaced list, so the selection returns to the free amount.
        selected_ = 0;
    }
    Q_EMIT changed();
}

QStringList PayInstitutionScreenState::definitionTitles() const
{
    // The free amount takes entry 0 and shifts the definitions by one. An untitled definition
    // still gets an entry, which keeps the positions aligned with selectedDefinition.
    QStringList titles{QStringLiteral("Montant libre")};
    for (const OrderedJson &definition : definitions_) {
        const QString title = textOf(definition.find(u"title"));
        titles << (title.isEmpty() ? QStringLiteral("Sans titre") : title);
    }
    return titles;
}

const OrderedJson *PayInstitutionScreenState::selectedDefinition() const
{
    if (selected_ <= 0 || selected_ > definitions_.size())
        return nullptr;
    // Entry 2 is definitions_[1]. The pointer goes into the list and must not be kept across a
    // wait, because load can replace the list meanwhile.
    return &definitions_[selected_ - 1];
}

void PayInstitutionScreenState::select(int index)
{
    if (index == selected_ || index < 0 || index > definitions_.size() || submitting_ || uncertain_)
        return;
    selected_ = index;
    // A definition brings its own amount and currency, with USD when it names none. Returning to
    // the free amount empties the text but keeps the currency.
    if (const OrderedJson *definition = selectedDefinition()) {
        amountText_ = textOf(definition->find(u"fixed_amount"));
        const QString currency = textOf(definition->find(u"currency"));
        currency_ = currency.isEmpty() ? QStringLiteral("USD") : currency;
    } else {
        amountText_.clear();
    }
    amountTouched_ = false;
    Q_EMIT changed();
}

bool PayInstitutionScreenState::amountEditable() const
{
    const OrderedJson *definition = selectedDefinition();
    if (!definition)
        return true;
    static const QStringList education = {
        QStringLiteral("school_fees"), QStringLiteral("academic_fees"), QStringLiteral("tuition"),
        QStringLiteral("registration"), QStringLiteral("exam_fees"), QStringLiteral("library_fees"),
        QStringLiteral("uniform"), QStringLiteral("transport"), QStringLiteral("canteen"),
        QStringLiteral("boarding"), QStringLiteral("activity_fee")};
    // A fixed amount locks the field except for the listed categories: "uniform" at 50 starts with
    // 50 and can be changed, while an unlisted category at 50 cannot. Without a fixed amount the
    // field is open.
    return education.contains(textOf(definition->find(u"payment_category")))
        || textOf(definition->find(u"fixed_amount")).isEmpty();
}

void PayInstitutionScreenState::setAmountText(const QString &text)
{
    // The lock is enforced here too, so a page that forgets to disable its field cannot change a
    // fixed amount or one already being paid.
    if (text == amountText_ || !amountEditable() || submitting_ || uncertain_)
        return;
    amountText_ = text;
    amountTouched_ = true;
    error_.clear();
    Q_EMIT changed();
}

void PayInstitutionScreenState::setCurrency(const QString &currency)
{
    if (currency == currency_ || (currency != u"USD" && currency != u"CDF") || submitting_ || uncertain_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QString PayInstitutionScreenState::amountError() const
{
    // Stays silent until the user types or submits, so a freshly opened form shows no error.
    if (!amountTouched_)
        return {};
    if (amountText_.trimmed().isEmpty())
        return QStringLiteral("Le montant est requis");
    if (!exactAmount(amountText_))
        return QStringLiteral("Montant invalide");
    return {};
}

void PayInstitutionScreenState::submit()
{
    QCoro::Task<> running = doSubmit();
    Q_UNUSED(running);
}

QCoro::Task<> PayInstitutionScreenState::doSubmit()
{
    if (submitting_ || uncertain_)
        co_return;
    amountTouched_ = true;
    const std::optional<QString> amount = exactAmount(amountText_);
    if (!amount) {
        error_ = QStringLiteral("Saisissez un montant valide.");
        Q_EMIT changed();
        co_return;
    }
    // Refuses before the PIN is asked. Without a wallet holder the check is skipped and the
    // payment goes on.
    if (holders_.wallet && exceeds(*amount, holders_.wallet->balanceFor(currency_))) {
        error_ = QStringLiteral("Solde insuffisant");
        Q_EMIT changed();
        co_return;
    }
    QPointer<PayInstitutionScreenState> self(this);
    // Everything to be sent is copied before the first wait, so the organization, amount and
    // currency sent are those in force when the PIN was asked.
    const PaymentSession seen = session_;
    const qint64 generation = generation_;
    const QString org = orgId_;
    const QString currency = currency_;
    const OrderedJson *definition = selectedDefinition();
    const QString definitionId = definition ? textOf(definition->find(u"definition_id")) : QString();
    submitting_ = true;
    error_.clear();
    Q_EMIT changed();
    const auto stillCurrent = [&]() { return self && generation == generation_ && holders_.session() == seen; };

    std::optional<QString> pin;
    try {
        if (askPin_) {
            QCoro::Task<std::optional<QString>> asking = askPin_(
                QStringLiteral("Confirmer le paiement"),
                QStringLiteral("Montant : ") + financialMoneyText(*amount, currency));
            pin = co_await std::move(asking);
        }
    } catch (...) {
        // A failing dialog counts as no PIN, as does a cancelled one: nothing has been sent yet,
        // so stopping here leaves no doubt about the payment.
        pin.reset();
    }
    if (!self)
        co_return;
    if (!stillCurrent() || !pin || !service_) {
        pin.reset();
        // The flag is released only if it still belongs to this attempt. The call below then picks
        // up a session change that has not been notified yet.
        if (generation == generation_)
            submitting_ = false;
        dependenciesChanged();
        Q_EMIT changed();
        co_return;
    }

    std::optional<OrderedJson> reply;
    bool interrupted = false;
    QString failure;
    try {
        QCoro::Task<OrderedJson> paying = service_->pay(org, definitionId, *amount, currency, OrderedJson::object(), *pin);
        pin.reset();
        reply = co_await std::move(paying);
    } catch (const FinancialIntentUncertainException &) {
        interrupted = true;
    } catch (const WalletException &error) {
        // A server error answers nothing about the payment: it may have
        // been carried out before the failure.
        const std::optional<int> status = error.statusCode();
        // A 422 is a refusal: its message is shown and the user may try again. A 503 leaves the
        // outcome open. An error with no status is treated as a refusal.
        if (status && *status >= 500)
            interrupted = true;
        else
            failure = error.message();
    } catch (...) {
        interrupted = true;
    }
    // Covers the case where the call threw before the reset inside the try block.
    pin.reset();
    if (!self)
        co_return;
    // Once sent, an open outcome is kept whatever happened to the session:
    // paying again from here could pay twice.
    if (interrupted) {
        uncertain_ = true;
        submitting_ = false;
        error_ = interruptedText;
        Q_EMIT changed();
        co_return;
    }
    // A definite answer that belongs to a former session or generation is dropped: no message and
    // no paid signal.
    if (!stillCurrent())
        co_return;
    submitting_ = false;
    if (reply) {
        const OrderedJson *receipt = reply->find(u"receipt");
        if (receipt && receipt->isObject()) {
            const QString due = textOf(receipt->find(u"balance_due"));
            const QString receiptCurrency = textOf(receipt->find(u"currency"));
            // With a balance_due of 20 and no currency in the receipt, a USD payment shows "Solde:
            // 20 USD".
            success_ = QStringLiteral("Paiement effectue. Solde: ") + due + u' '
                + (receiptCurrency.isEmpty() ? currency : receiptCurrency);
        } else {
            success_ = QStringLiteral("Paiement effectué. Réf: ") + textOf(reply->find(u"reference"));
        }
        if (holders_.wallet) {
            // The wallet reloads in the background; paid is emitted without waiting for the new
            // balance.
            QCoro::Task<void> reloading = holders_.wallet->loadDashboard(true);
            Q_UNUSED(reloading);
        }
        Q_EMIT changed();
        Q_EMIT paid(success_);
        co_return;
    }
    // Only a refusal reaches this point, so the form stays open to another attempt.
    error_ = failure.isEmpty() ? QStringLiteral("Erreur lors du paiement") : failure;
    Q_EMIT changed();
}
