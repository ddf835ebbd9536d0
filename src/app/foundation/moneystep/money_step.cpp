#include "foundation/moneystep/money_step.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/focus_return.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_session.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/route_page_state.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/scroll_reveal.h"

#include "client/core/identifiers.h"
#include "client/records/record_readers.h"
#include "client/wallet/write_door.h"

#include <QDebug>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <limits>

// The names.

namespace MoneyStepNames {

const QStringList &all()
{
    static const QStringList names{
        personalTransfer,  personalExchange,    savingsDeposit,   savingsWithdrawal, billPayment,
        mobileMoney,       merchantCheckout,    tontineContribution, tontinePayout,  potContribution,
        escrow,            groupPurchase,       cashDeposit,      cashWithdrawal,    agencyIntlTransfer,
        agencyPayout,      bankTicket,          payroll,          manualMobileMoney, rootDepositControl,
        rootBankDepositControl, rootDotation, rootSalary, manualBillPayment, mobileMoneyCancel, mobileMoneyReconfirm,
        billCancellation,  potRefund,
        agencyNationalTransfer,
        commerceAirtime,   commerceInstitution,
        businessBilling,   rootPartnerBankFee,
        bankDeposit,   cabinePartnerInvoice,
        potPayout,
        ticketPurchase,    drawTokens,
        cashWithdrawalTicket,
        tournamentStake,
        organizationCounterPayment, organizationWithdrawal,
        commerceRent,
        cabinePickup,
        loanRepayment, loanFunding,
        weekendPassPurchase,
        standingOrder,
        cabineDepositRequest, cabineDepositApproval,
        reservationPayment,
        commerceAirtimeCancel, commerceAirtimeReconfirm,
        tontineCancellation,
        sharedExpensePart,
        rootReversal, payrollCancel,
        ticketRefund, ticketPayout, tournamentRefund,
        votePayment,
        historyTransferCancel,
        householdPayment, goalDealerPayment,
        escrowRelease, escrowCancel, groupPurchaseCancel,
        cabineAirtimeDelivery, cabineAirtimeFailure,
        tournamentPayout,
        weekendPassRefund, weekendPassRedeem,
        cabineCashSending, cabineHandover, cabineRestitution,
        manualDecision,
        cabineAirtimeListing,
        statementPurchase,
        voucherBatchIssue,
        structureActivation,
        structureFunding,
        voucherHandover, voucherClaimClose,
        giftPurchase, giftPayment, giftReturn,
    };
    return names;
}

bool isKnown(const QString &name)
{
    return all().contains(name);
}

} // namespace MoneyStepNames

// Exact sums.

namespace {

// An exact decimal text in ten-thousandths (four decimals, at most sixteen
// integer digits: it fits 64 bits), none when it is not a decimal.
std::optional<qint64> exactUnits(const QString &text)
{
    const std::optional<QString> normal = normalizeMoneyInput(text, true);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    const qint64 units = QString(*normal).remove(u'.').toLongLong(&ok);
    return ok ? std::optional<qint64>(units) : std::nullopt;
}

QString exactText(qint64 units)
{
    const QString digits = QString::number(units).rightJustified(5, u'0');
    return digits.left(digits.size() - 4) + u'.' + digits.right(4);
}

} // namespace

std::optional<QString> addExactDecimals(const QString &a, const QString &b)
{
    const std::optional<qint64> x = exactUnits(a);
    const std::optional<qint64> y = exactUnits(b);
    if (!x || !y || *x > std::numeric_limits<qint64>::max() - *y)
        return std::nullopt;
    return exactText(*x + *y);
}

std::optional<QString> subtractExactDecimals(const QString &a, const QString &b)
{
    const std::optional<qint64> x = exactUnits(a);
    const std::optional<qint64> y = exactUnits(b);
    if (!x || !y || *y > *x)
        return std::nullopt;
    return exactText(*x - *y);
}

// The review.

MoneyStepReview::MoneyStepReview(QString title)
    : title_(std::move(title))
{
}


void MoneyStepReview::setRow(Row::Part part, QString label, QString value)
{
    // Money is written by the review itself; every other part writes an
    // account number as the banner does.
    if (part != Row::Part::Amount && part != Row::Part::Fee && part != Row::Part::Total)
        value = ZorvaneAccountNumber::formatWithin(value);
    for (Row &row : rows_) {
        if (row.part == part && part != Row::Part::Line) {
            row.label = std::move(label);
            row.value = std::move(value);
            return;
        }
    }
    rows_.append(Row{part, std::move(label), std::move(value)});
}

QString MoneyStepReview::debitedAccount() const
{
    const Row *row = find(Row::Part::Debited);
    return row ? row->value : QString();
}

const MoneyStepReview::Row *MoneyStepReview::find(Row::Part part) const
{
    for (const Row &row : rows_) {
        if (row.part == part)
            return &row;
    }
    return nullptr;
}


MoneyStepReview &MoneyStepReview::amount(QString exact, QString currency, QString label)
{
    amount_ = exact.trimmed();
    currency_ = currency.trimmed();
    setRow(Row::Part::Amount, std::move(label), amount_);
    return *this;
}

MoneyStepReview &MoneyStepReview::fee(QString exact, QString label)
{
    fee_ = exact.trimmed();
    setRow(Row::Part::Fee, std::move(label), fee_);
    return *this;
}

MoneyStepReview &MoneyStepReview::total(QString exact, QString label)
{
    total_ = exact.trimmed();
    setRow(Row::Part::Total, std::move(label), total_);
    return *this;
}

MoneyStepReview &MoneyStepReview::recipient(QString confirmedName, QString label)
{
    recipient_ = confirmedName.trimmed();
    setRow(Row::Part::Recipient, std::move(label), recipient_);
    return *this;
}

MoneyStepReview &MoneyStepReview::debited(QString account, QString label)
{
    setRow(Row::Part::Debited, std::move(label), account.trimmed());
    return *this;
}

MoneyStepReview &MoneyStepReview::payer(QString who, QString label)
{
    payer_ = ZorvaneAccountNumber::formatWithin(who.trimmed());
    setRow(Row::Part::Payer, std::move(label), payer_);
    return *this;
}

MoneyStepReview &MoneyStepReview::line(QString label, QString value)
{
    setRow(Row::Part::Line, std::move(label), std::move(value));
    return *this;
}

MoneyStepReview &MoneyStepReview::closing(QString text)
{
    closing_ = std::move(text);
    return *this;
}

MoneyStepReview &MoneyStepReview::confirmLabel(QString label)
{
    confirmLabel_ = std::move(label);
    return *this;
}

QString MoneyStepReview::totalValue() const
{
    if (!total_.isEmpty())
        return total_;
    return addExactDecimals(amount_, fee_).value_or(QString());
}

QStringList MoneyStepReview::missing(bool desk) const
{
    QStringList lacking;
    const auto decimal = [](const QString &text) { return normalizeMoneyInput(text, true).has_value(); };
    const Row *amountRow = find(Row::Part::Amount);
    if (!amountRow || !decimal(amount_) || currency_.isEmpty())
        lacking.append(amountRow ? amountRow->label : amountLabel);
    const Row *feeRow = find(Row::Part::Fee);
    if (!feeRow || !decimal(fee_))
        lacking.append(feeRow ? feeRow->label : feeLabel);
    if (totalValue().isEmpty() || !decimal(totalValue()))
        lacking.append(totalLabel);
    const Row *recipientRow = find(Row::Part::Recipient);
    if (!recipientRow || recipient_.isEmpty())
        lacking.append(recipientRow ? recipientRow->label : recipientLabel);
    const Row *debitedRow = find(Row::Part::Debited);
    if (!debitedRow || debitedRow->value.isEmpty())
        lacking.append(debitedRow ? debitedRow->label : debitedLabel);
    if (desk && payer_.isEmpty())
        lacking.append(payerLabel);
    if (title_.trimmed().isEmpty())
        lacking.append(QStringLiteral("titre"));
    return lacking;
}

QString MoneyStepReview::shown(const Row &row) const
{
    switch (row.part) {
    case Row::Part::Amount:
    case Row::Part::Fee:
    case Row::Part::Total:
        return financialMoneyText(row.value, currency_);
    default:
        return row.value;
    }
}

OperationReview MoneyStepReview::review() const
{
    OperationReview review;
    review.title = title_;
    review.closing = closing_;
    review.confirmLabel = confirmLabel_;
    bool totalShown = false;
    // Every part but the page's own lines is restated by the PIN card.
    const auto restatedLine = [&review] { review.restated.append(review.lines.size() - 1); };
    for (const Row &row : rows_) {
        review.lines.append({row.label, shown(row)});
        if (row.part != Row::Part::Line && !row.value.isEmpty())
            restatedLine();
        totalShown = totalShown || row.part == Row::Part::Total;
        // The total follows the fee when the page gave none.
        if (row.part == Row::Part::Fee && !find(Row::Part::Total) && !totalValue().isEmpty()) {
            review.lines.append({totalLabel, financialMoneyText(totalValue(), currency_)});
            restatedLine();
            totalShown = true;
        }
    }
    if (!totalShown && !totalValue().isEmpty()) {
        review.lines.append({totalLabel, financialMoneyText(totalValue(), currency_)});
        restatedLine();
    }
    review.description = summary();
    return review;
}

namespace {

// A value restated on the PIN card on one line: a party written on several
// lines (a name, its account, its phone) keeps its first two.
QString restatedOnOneLine(const QString &value)
{
    QStringList lines;
    for (const QString &line : value.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.mid(0, 2).join(QStringLiteral(" \u00B7 "));
}

} // namespace

QString MoneyStepReview::pinSubtitle() const
{
    QStringList parts;
    const Row *amountRow = find(Row::Part::Amount);
    const Row *feeRow = find(Row::Part::Fee);
    const Row *totalRow = find(Row::Part::Total);
    if (amountRow)
        parts.append(amountRow->label + u' ' + financialMoneyText(amount_, currency_));
    if (feeRow)
        parts.append(feeRow->label + u' ' + financialMoneyText(fee_, currency_));
    if (!totalValue().isEmpty())
        parts.append((totalRow ? totalRow->label : totalLabel) + u' ' + financialMoneyText(totalValue(), currency_));
    if (const Row *recipientRow = find(Row::Part::Recipient); recipientRow && !recipient_.isEmpty())
        parts.append(recipientRow->label + u' ' + restatedOnOneLine(recipientRow->value));
    if (const Row *payerRow = find(Row::Part::Payer); payerRow && !payer_.isEmpty())
        parts.append(payerRow->label + u' ' + restatedOnOneLine(payer_));
    if (const Row *debitedRow = find(Row::Part::Debited); debitedRow && !debitedRow->value.isEmpty())
        parts.append(debitedRow->label + u' ' + restatedOnOneLine(debitedRow->value));
    return parts.join(QStringLiteral(" · "));
}

QString MoneyStepReview::restatedRows() const
{
    QStringList parts;
    for (const Row &row : rows_) {
        const QString value = restatedOnOneLine(shown(row));
        if (!value.isEmpty())
            parts.append(row.label.isEmpty() ? value : row.label + u' ' + value);
    }
    if (parts.isEmpty())
        return closing_;
    return parts.join(QStringLiteral(" · "));
}

QString MoneyStep::pinSubtitle() const
{
    const QString restated = movesMoney ? review.pinSubtitle() : review.restatedRows();
    if (pinNote.isEmpty())
        return restated;
    if (restated.isEmpty())
        return pinNote;
    return pinNote + u'\n' + restated;
}

QString MoneyStepReview::summary() const
{
    QStringList parts;
    const OperationReview shownReview = [this] {
        OperationReview plain;
        for (const Row &row : rows_)
            plain.lines.append({row.label, shown(row)});
        return plain;
    }();
    for (const auto &[label, value] : shownReview.lines) {
        if (!value.isEmpty())
            parts.append(label + QStringLiteral(" : ") + value);
    }
    if (!find(Row::Part::Total) && !totalValue().isEmpty())
        parts.append(totalLabel + QStringLiteral(" : ") + financialMoneyText(totalValue(), currency_));
    if (!closing_.isEmpty())
        parts.append(closing_);
    return parts.join(QStringLiteral(". "));
}

// The checks before the PIN.

MoneyStep::MoneyStep(QString stepName)
    : name(std::move(stepName))
{
}

bool moneyStepQuoteValid(const MoneyStep &step)
{
    if (!step.quoteExpiresAt)
        return true;
    const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(*step.quoteExpiresAt);
    const QDateTime now = step.clock ? step.clock() : QDateTime::currentDateTimeUtc();
    return until && *until > now;
}

std::optional<MoneyStepRefusal> moneyStepRefusalBeforePin(const MoneyStep &step, const MoneyAccountsHolder *accounts)
{
    using Place = PageToldOutcome::Place;
    if (!step.movesMoney) {
        // Nothing is debited: what the client checks is a review that says
        // what it does and a quote still valid.
        if (step.review.title().trimmed().isEmpty() || step.name.isEmpty()) {
            qWarning() << "[MoneyStep] A write without a title or a name asks no PIN:" << step.name;
            return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
        }
        if (!moneyStepQuoteValid(step))
            return MoneyStepRefusal{Place::Action, MoneyStepOutcome::expiredText};
        return std::nullopt;
    }
    if (!MoneyStepNames::isKnown(step.name)) {
        qWarning() << "[MoneyStep] A money step without a known name asks no PIN:" << step.name;
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
    }
    if (!step.facts.unresolvedRecipient.isEmpty())
        return MoneyStepRefusal{Place::Recipient, MoneyStepOutcome::unknownRecipientText};
    const MoneyStepReview &review = step.review;
    const QStringList lacking = review.missing(review.atDesk() || step.name.startsWith(u"desk."));
    if (!lacking.isEmpty()) {
        qWarning() << "[MoneyStep]" << step.name << "review lacks" << lacking;
        // No recipient named by the service: the recipient field says so.
        if (review.recipientName().isEmpty())
            return MoneyStepRefusal{Place::Recipient, MoneyStepOutcome::unknownRecipientText};
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
    }
    if (!moneyStepQuoteValid(step))
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::expiredText};
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    const bool accountFrozen = account && account->value(QLatin1String("status")).toString() == u"frozen";
    if (step.facts.frozen || accountFrozen)
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::frozenText};
    if (step.facts.allowedMax) {
        const std::optional<int> above = RecordReaders::compareDecimalTexts(review.amountValue(), *step.facts.allowedMax);
        if (!above || *above > 0) {
            const QString text = !step.facts.allowedText.isEmpty()
                ? step.facts.allowedText
                : QStringLiteral("Ce montant dépasse ce qui peut être versé : ")
                    + financialMoneyText(*step.facts.allowedMax, review.currency()) + u'.';
            return MoneyStepRefusal{Place::Amount, text};
        }
    }
    if (step.facts.available) {
        const QString total = review.totalValue();
        if (!step.facts.availableCurrency.isEmpty() && step.facts.availableCurrency != review.currency())
            return MoneyStepRefusal{Place::Amount,
                                    QStringLiteral("Le solde lu n’est pas en ") + review.currency()
                                        + QStringLiteral(" : choisissez le compte de cette devise.")};
        const std::optional<int> covered = RecordReaders::compareDecimalTexts(*step.facts.available, total);
        if ((!covered || *covered < 0) && !step.facts.shortBalanceText.isEmpty())
            return MoneyStepRefusal{Place::Amount, step.facts.shortBalanceText};
        if (!covered || *covered < 0)
            return MoneyStepRefusal{Place::Amount,
                                    QStringLiteral("Solde insuffisant : ")
                                        + financialMoneyText(*step.facts.available, review.currency())
                                        + QStringLiteral(" disponibles pour ")
                                        + financialMoneyText(total, review.currency()) + QStringLiteral(" à débiter.")};
    }
    return std::nullopt;
}

// The receipt.

void scriptMoneyStepPin(MoneyStep &step, const MoneyStepPinScript &ask, const decltype(MoneyStep::askReview) &review)
{
    if (!ask)
        return;
    if (review)
        step.askReview = review;
    else
        step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()> current) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle), std::move(current));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

std::optional<ConfirmedReceipt> moneyStepReceipt(const OrderedJson &answer, const MoneyStepReview &review,
                                                 const QString &title, const QString &payer,
                                                 const QStringList &referenceKeys)
{
    const auto member = [&answer](std::initializer_list<QStringView> keys) {
        for (QStringView key : keys) {
            const OrderedJson *found = answer.find(key);
            if (found && !found->isNull() && !found->scalarText().isEmpty())
                return *found;
        }
        return OrderedJson();
    };
    OrderedJson amount = member({u"amount", u"amount_debited"});
    if (amount.isNull())
        amount = OrderedJson(review.amountValue());
    OrderedJson currency = member({u"currency"});
    if (currency.isNull())
        currency = OrderedJson(review.currency());
    std::optional<QDateTime> date;
    for (QStringView key : {u"confirmed_at", u"completed_at", u"created_at", u"paid_at", u"processed_at"}) {
        if (const OrderedJson *value = answer.find(key)) {
            date = ConfirmedReceipt::parseDate(*value);
            if (date)
                break;
        }
    }
    if (!date)
        date = QDateTime::currentDateTimeUtc();
    std::vector<OrderedJson> references;
    // The operation's own reference first: the one the page says and the
    // beneficiary is given.
    for (const QString &key : referenceKeys) {
        if (const OrderedJson *value = answer.find(key))
            references.push_back(*value);
    }
    for (QStringView key : {u"reference", u"receipt_reference", u"transaction_reference", u"operation_id",
                            u"transaction_id", u"id"}) {
        if (const OrderedJson *value = answer.find(key))
            references.push_back(*value);
    }
    if (const OrderedJson *receipt = answer.find(u"receipt"); receipt && receipt->isObject()) {
        if (const OrderedJson *value = receipt->find(u"reference"))
            references.push_back(*value);
    }
    ConfirmedReceiptExtras extras = ConfirmedReceipt::extrasOf(answer);
    if (extras.fee.isNull())
        extras.fee = OrderedJson(review.feeValue());
    if (extras.totalDebited.isNull())
        extras.totalDebited = OrderedJson(review.totalValue());
    if (!extras.payee && !review.recipientName().isEmpty())
        extras.payee = review.recipientName();
    if (!extras.payer && !review.payerName().isEmpty())
        extras.payer = review.payerName();
    if (!extras.payer && !payer.isEmpty())
        extras.payer = payer;
    // Else the payer is the account the review said it debits.
    if (!extras.payer && !review.debitedAccount().isEmpty())
        extras.payer = review.debitedAccount();
    return ConfirmedReceipt::create(amount, true, currency, date, references, title, extras);
}

// The road.

MoneyStepOutcome::MoneyStepOutcome(QObject *parent)
    : QObject(parent)
{
}

MoneyStepOutcome::~MoneyStepOutcome() = default;

void MoneyStepOutcome::setContext(MoneyStepContext context)
{
    context_ = std::move(context);
}

QString MoneyStepOutcome::title() const
{
    if (!shown())
        return QString();
    switch (tone_) {
    case OperationFeedbackTone::Error:
        return refusedTitle;
    case OperationFeedbackTone::Pending:
        return recordedTitle_.isEmpty() ? heldTitle : recordedTitle_;
    case OperationFeedbackTone::Warning:
        return notConfirmedTitle;
    case OperationFeedbackTone::Success:
        return appliedTitle;
    case OperationFeedbackTone::Info:
        break;
    }
    return QString();
}

QVariant MoneyStepOutcome::receipt() const
{
    return receipt_ ? receipt_->record : QVariant();
}

QString MoneyStepOutcome::reference() const
{
    if (!receipt_)
        return QString();
    const QVariant record = receipt_->record;
    return record.canConvert<ConfirmedReceipt>() ? record.value<ConfirmedReceipt>().shownReference() : receipt_->reference;
}

void MoneyStepOutcome::tell(PageToldOutcome::Place place, const QString &text, OperationFeedbackTone::Tone tone)
{
    tellAs(place, text, tone, QString());
}

void MoneyStepOutcome::tellAs(PageToldOutcome::Place place, const QString &text, OperationFeedbackTone::Tone tone,
                              const QString &recordedTitle)
{
    if (text_ == text && place_ == place && tone_ == tone && recordedTitle_ == recordedTitle)
        return;
    text_ = text;
    place_ = place;
    tone_ = tone;
    recordedTitle_ = recordedTitle;
    Q_EMIT changed();
}

void MoneyStepOutcome::refuse(const QString &name, const MoneyStepRefusal &refusal)
{
    if (busy_)
        return;
    another(name);
    tell(refusal.place, refusal.text, OperationFeedbackTone::Error);
}

void MoneyStepOutcome::another(const QString &name)
{
    if (busy_)
        return;
    stepName_ = name;
    receipt_.reset();
    text_.clear();
    place_ = PageToldOutcome::Place::Action;
    tone_ = OperationFeedbackTone::Info;
    recordedTitle_.clear();
    Q_EMIT changed();
}

void MoneyStepOutcome::dismiss()
{
    if (text_.isEmpty())
        return;
    text_.clear();
    place_ = PageToldOutcome::Place::Action;
    tone_ = OperationFeedbackTone::Info;
    // A field dismisses as the person types, before its form takes what she
    // typed: told at once, the page's bindings would read the form's old
    // value again and put it back in the field over her keys. Told once the
    // edit is taken, what she typed is what the field shows.
    if (dismissalToTell_)
        return;
    dismissalToTell_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            dismissalToTell_ = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void MoneyStepOutcome::openReceipt()
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    if (!receipt_ || !host)
        return;
    Q_EMIT host->receiptRequested(*receipt_, host->identity());
}

StepNotices::StepNotices()
{
    if (OperationFeedbackHost *host = OperationFeedbackHost::current()) {
        for (OperationFeedbackNotice *notice : host->controller()->notices())
            before_.append(notice);
    }
}

void StepNotices::toldByPage() const
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    if (!host)
        return;
    QStringList keys;
    for (OperationFeedbackNotice *notice : host->controller()->notices()) {
        const bool earlier = std::any_of(before_.begin(), before_.end(),
                                         [notice](const QPointer<QObject> &known) { return known == notice; });
        if (!earlier && notice->hasKey() && !keys.contains(notice->key()))
            keys.append(notice->key());
    }
    for (const QString &key : std::as_const(keys))
        PageToldOutcome::toldByPage(key);
}

namespace {

// The notices the shell would show of this write: the page tells it.
void withdrawShellNotices(const QString &key, const OrderedJson &answer, const StepNotices &since)
{
    PageToldOutcome::toldByPage(key);
    const QString intentKey = answer.isObject() ? answer.value(u"_client_intent_key").scalarText() : QString();
    if (!intentKey.isEmpty())
        PageToldOutcome::toldByPage(intentKey);
    since.toldByPage();
}

// The visible item of the window that shows `told` (a banner's message, a
// line under a control); the last drawn when several do.
QQuickItem *itemShowing(QQuickItem *item, const QString &told, QQuickItem *found = nullptr)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return found;
    for (const char *name : {"message", "text"}) {
        const QVariant shown = item->property(name);
        if (shown.typeId() == QMetaType::QString && shown.toString().simplified() == told) {
            found = item;
            break;
        }
    }
    for (QQuickItem *child : item->childItems())
        found = itemShowing(child, told, found);
    return found;
}

// How long the page takes to place what was told (the banner shown, its
// text wrapped, the rows under it pushed down).
constexpr int placedTime = 250;
// How recent the press that started a step is (its page may read something
// first: a quote, a status).
constexpr int pressedWithinMs = 2000;

// Gives the keys back to the control that started the step, once the
// dialogs are gone and it is enabled again; then, once the page has placed
// it, brings what the step told into view (`told`, found by its text in the
// window), with that control for a person on the keyboard. The control
// often has the keys already (the PIN card gave them back before the
// answer came), and an outcome told beside it may have pushed it, or
// itself stand, below the fold or under the shell's bar at the window's
// foot: the person would see nothing happen.
void focusBack(QPointer<QQuickItem> opener, QPointer<QQuickWindow> window = {}, const QString &told = {})
{
    const QString text = told.simplified();
    QTimer::singleShot(0, [opener, window, text] {
        if (opener && opener->window() && opener->isVisible()) {
            // A dialog opened meanwhile (a receipt, another review) keeps
            // the keys.
            bool inDialog = false;
            for (QQuickItem *up = opener->window()->activeFocusItem(); up && !inDialog; up = up->parentItem())
                inDialog = up->inherits("QQuickOverlay");
            if (!inDialog)
                FocusReturn::giveTo(opener);
        }
        if (!window)
            return;
        QTimer::singleShot(placedTime, window, [opener, window, text] {
            if (opener && FocusReturn::keysInUse() && opener->hasActiveFocus())
                ScrollReveal::revealAllAround(opener, 16);
            if (QQuickItem *shown = text.isEmpty() ? nullptr : itemShowing(window->contentItem(), text))
                ScrollReveal::revealAllAround(shown, 16);
        });
    });
}

// A read before the PIN that threw: refused at its place, in the
// service's words.
MoneyStepRefusal refusalOfFailure(const std::exception_ptr &failure)
{
    const WriteOutcome failed = WriteOutcome::ofFailure(failure);
    return MoneyStepRefusal{PageToldOutcome::placeOf(failed.errorCode()),
                            failed.text().isEmpty() ? WalletReader::unavailableText() : failed.text()};
}

} // namespace

bool MoneyStepOutcome::tellOnNextPage(const QString &text)
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    if (!host || !host->active())
        return false;
    // A key of its own: the write's key and its intent's are withdrawn.
    const QString key = PageToldOutcome::newKey(stepName_ + QStringLiteral(".told"));
    const QString action = receipt_ ? QStringLiteral("Reçu") : QString();
    OperationFeedbackNotice *notice =
        host->controller()->post(text, OperationFeedbackTone::Success, true, key, action, receipt_.has_value());
    if (!notice)
        return false;
    if (receipt_) {
        const ReceiptView receipt = *receipt_;
        const QString identity = host->identity();
        QPointer<OperationFeedbackHost> shell(host);
        connect(notice, &OperationFeedbackNotice::actionPressed, host, [shell, receipt, identity] {
            if (shell)
                Q_EMIT shell->receiptRequested(receipt, identity);
        });
    }
    host->controller()->carryToNextPage(key);
    return true;
}

void MoneyStepOutcome::keepReceipt(const MoneyStep &step, const WriteOutcome &outcome)
{
    const QString title = step.receiptTitle.isEmpty() ? step.review.title() : step.receiptTitle;
    const std::optional<ConfirmedReceipt> made =
        step.receiptOf ? step.receiptOf(outcome.answer())
                       : moneyStepReceipt(outcome.answer(), step.review, title, step.receiptPayer, step.referenceKeys);
    receipt_.reset();
    if (!made)
        return;
    ReceiptView view = receiptViewOf(*made);
    for (const auto &[label, value] : step.receiptLines) {
        if (value.isEmpty())
            continue;
        const QString row = label + QStringLiteral(" \u00B7 ") + value;
        view.detailText += u'\n' + row;
        view.shareText += u'\n' + row;
    }
    receipt_ = view;
}

namespace {

// What an outcome is told in: the service's words or the ones the page's
// `send` gave, else the page's own words for the step, else the client's
// generic ones (which the outcome carries where the service said nothing).
QString told(const WriteOutcome &outcome, const QString &pageWords, const QString &generic)
{
    const QString &text = outcome.text();
    if (!text.isEmpty() && text != generic)
        return text;
    return pageWords.isEmpty() ? generic : pageWords;
}

} // namespace

void MoneyStepOutcome::tellWrite(const QString &name, const WriteOutcome &outcome, const QString &appliedText)
{
    if (busy_)
        return;
    another(name);
    tellWriteOutcome(outcome, appliedText);
}

void MoneyStepOutcome::tellWriteOutcome(const WriteOutcome &outcome, const QString &appliedText)
{
    using Place = PageToldOutcome::Place;
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied:
        tell(Place::Action, told(outcome, appliedText, WriteOutcome::appliedText()), OperationFeedbackTone::Success);
        return;
    case WriteOutcome::Kind::Held:
        tell(Place::Action, outcome.text().isEmpty() ? WriteOutcome::heldText() : outcome.text(),
             OperationFeedbackTone::Pending);
        return;
    case WriteOutcome::Kind::Refused:
        tell(PageToldOutcome::placeOf(outcome.errorCode()), told(outcome, QString(), WriteOutcome::refusedText()),
             OperationFeedbackTone::Error);
        return;
    case WriteOutcome::Kind::NotConfirmed:
        break;
    }
    tell(Place::Action, outcome.text().isEmpty() ? WriteOutcome::processingText() : outcome.text(),
         OperationFeedbackTone::Warning);
}

MoneyStepOutcome::Result MoneyStepOutcome::conclude(const MoneyStep &step, const WriteOutcome &outcome)
{
    using Place = PageToldOutcome::Place;
    if (!step.movesMoney) {
        const QString notConfirmed = step.notConfirmedText;
        // A write held that the service said nothing of, in the page's words.
        const bool heldUnsaid = outcome.isHeld()
            && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::processingText()
                || outcome.text() == WriteOutcome::heldText());
        if (outcome.isNotConfirmed() && !notConfirmed.isEmpty())
            tell(Place::Action, notConfirmed, OperationFeedbackTone::Warning);
        else if (heldUnsaid && !step.heldText.isEmpty())
            tell(Place::Action, step.heldText, OperationFeedbackTone::Pending);
        else if (!outcome.isApplied() || !step.closesOnSuccess
                 || !tellOnNextPage(told(outcome, step.appliedText, WriteOutcome::appliedText())))
            tellWriteOutcome(outcome, step.appliedText);
        if ((outcome.isApplied() || outcome.isHeld()) && step.clear)
            step.clear();
        switch (outcome.kind()) {
        case WriteOutcome::Kind::Applied:
            return Result::Applied;
        case WriteOutcome::Kind::Held:
            return Result::Held;
        case WriteOutcome::Kind::Refused:
            return Result::Refused;
        case WriteOutcome::Kind::NotConfirmed:
            break;
        }
        return Result::NotConfirmed;
    }
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied: {
        keepReceipt(step, outcome);
        const QString text = told(outcome, step.appliedText, WriteOutcome::appliedText());
        // A record (a mandate) is no operation confirmed: told as recorded.
        if (!step.closesOnSuccess || !tellOnNextPage(text))
            tellAs(Place::Action, text,
                   step.recordedTitle.isEmpty() ? OperationFeedbackTone::Success : OperationFeedbackTone::Pending,
                   step.recordedTitle);
        if (step.clear)
            step.clear();
        if (RoutePageState *page = RoutePageState::of(this))
            page->markSpent();
        return Result::Applied;
    }
    case WriteOutcome::Kind::Held:
        if (step.receiptWhenHeld)
            keepReceipt(step, outcome);
        tell(Place::Action, outcome.text().isEmpty() ? WriteOutcome::heldText() : outcome.text(),
             OperationFeedbackTone::Pending);
        if (step.clear)
            step.clear();
        return Result::Held;
    case WriteOutcome::Kind::Refused:
        tell(PageToldOutcome::placeOf(outcome.errorCode()), told(outcome, step.refusedText, WriteOutcome::refusedText()),
             OperationFeedbackTone::Error);
        return Result::Refused;
    case WriteOutcome::Kind::NotConfirmed:
        break;
    }
    const QString text = !step.notConfirmedText.isEmpty() ? step.notConfirmedText : outcome.text();
    tell(Place::Action, text.isEmpty() ? WriteOutcome::processingText() : text, OperationFeedbackTone::Warning);
    return Result::NotConfirmed;
}

QCoro::Task<MoneyStepOutcome::Result> MoneyStepOutcome::run(QObject *where, MoneyStep step)
{
    if (busy_)
        co_return Result::Busy;
    QPointer<MoneyStepOutcome> self(this);
    QPointer<QObject> host(where);
    const MoneyStepContext context = context_ ? *context_ : MoneyStepContext::fromApp();
    const QPointer<QQuickWindow> window = dialogWindowOf(where);
    QPointer<QQuickItem> opener = window ? window->activeFocusItem() : nullptr;
    // A start control its page disabled as the step began has let the keys
    // fall to the page: they come back to the control the person pressed.
    if (window && (!opener || !opener->activeFocusOnTab())) {
        QQuickItem *pressed = FocusReturn::lastActedOn(pressedWithinMs);
        if (pressed && pressed->window() == window.data())
            opener = pressed;
    }
    const std::function<bool()> current = step.current;
    const auto holds = [self, host, current] { return self && host && (!current || current()); };

    busy_ = true;
    stepName_ = step.name;
    receipt_.reset();
    text_.clear();
    Q_EMIT changed();
    const auto finish = [self](Result result) {
        if (self) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
        return result;
    };

    std::optional<MoneyStepRefusal> refusal;
    if (step.prepare) {
        MoneyStep::Prepare prepare = step.prepare;
        QCoro::Task<std::optional<MoneyStepRefusal>> preparing = prepare(step);
        try {
            refusal = co_await std::move(preparing);
        } catch (...) {
            refusal = refusalOfFailure(std::current_exception());
        }
        if (!holds())
            co_return finish(Result::Abandoned);
    }
    if (!refusal)
        refusal = moneyStepRefusalBeforePin(step, context.accounts.data());
    if (!refusal && step.check) {
        MoneyStep::Check check = step.check;
        QCoro::Task<std::optional<MoneyStepRefusal>> checking = check();
        try {
            refusal = co_await std::move(checking);
        } catch (...) {
            refusal = refusalOfFailure(std::current_exception());
        }
        if (!holds())
            co_return finish(Result::Abandoned);
    }
    // A write that moves no money says before its review that the PIN
    // it asks is not set.
    if (!refusal && !step.movesMoney && step.asksPin && context.auth
        && context.auth->transactionPinStatus() != TransactionPinStatus::present)
        refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, MoneyStepSession::pinMissingText};
    if (refusal) {
        tell(refusal->place, refusal->text, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    OperationReview review = step.review.review();
    // No PIN follows: the review's confirmation sends.
    if (!step.asksPin && review.confirmLabel.isEmpty())
        review.confirmLabel = QStringLiteral("Confirmer");
    bool confirmed = false;
    if (step.reviewedByPage && step.asksPin) {
        // The page's own review was confirmed by a control that promised
        // the PIN: it is not shown again.
        confirmed = true;
    } else if (step.askReview) {
        QCoro::Task<bool> asking = step.askReview(where, review, review.description);
        confirmed = co_await std::move(asking);
    } else {
        QCoro::Task<bool> asking = showOperationReview(where, review);
        confirmed = co_await std::move(asking);
    }
    if (!holds() || !confirmed) {
        focusBack(opener);
        co_return finish(Result::Abandoned);
    }
    if (!moneyStepQuoteValid(step)) {
        tell(PageToldOutcome::Place::Action, expiredText, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    const QString subtitle = step.pinSubtitle();
    std::optional<QString> pin;
    if (!step.asksPin) {
        // Confirmed at the review: the service asks no PIN for it.
        pin = QString();
    } else if (step.askPin) {
        QCoro::Task<std::optional<QString>> asking = step.askPin(where, step.pinTitle, subtitle, holds);
        pin = co_await std::move(asking);
    } else {
        QCoro::Task<std::optional<QString>> asking =
            askTransactionPin(host, step.pinTitle, subtitle, holds, step.name);
        pin = co_await std::move(asking);
    }
    if (!holds() || !pin) {
        focusBack(opener);
        co_return finish(Result::Abandoned);
    }
    if (!moneyStepQuoteValid(step)) {
        pin.reset();
        tell(PageToldOutcome::Place::Action, expiredText, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    const QString key = PageToldOutcome::newKey(step.name);
    const StepNotices since;
    WriteOutcome outcome;
    if (step.send) {
        MoneyStep::Send send = step.send;
        const QString typed = *pin;
        try {
            // By reference: a coroutine lambda's captures live in its
            // closure, which must outlive the write (`send` does).
            QCoro::Task<WriteOutcome> sending = PageToldOutcome::under(key, [&send, &typed] { return send(typed); });
            outcome = co_await std::move(sending);
        } catch (...) {
            outcome = WriteOutcome::ofFailure(std::current_exception());
        }
    } else {
        outcome = WriteOutcome::refused(WriteOutcome::refusedText());
    }
    pin.reset();
    if (!holds())
        co_return finish(Result::Abandoned);
    withdrawShellNotices(key, outcome.answer(), since);
    const Result result = conclude(step, outcome);
    if (result == Result::Applied || result == Result::Held) {
        // The balances, and every page that shows money, read again.
        if (context.wallet && step.movesMoney)
            context.wallet->noteMoneyMoved();
        if (step.reload)
            step.reload();
    }
    // A success with its receipt: the page's offer of it takes the keys
    // (ReceiptOfferButton), the dialogs having given them back behind
    // them; sent back to the control that started the step as well, they
    // would jump there and back.
    if (result != Result::Applied || !hasReceipt())
        focusBack(opener, window, self ? text_ : QString());
    co_return finish(result);
}
