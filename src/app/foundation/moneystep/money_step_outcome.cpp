/*
 * Builds the receipt of a finished money step and holds what its page tells of it: a text, its
 * place and tone, a title and the receipt. conclude takes the step and the outcome of its write,
 * keeps a receipt where one is due, then tells the result on the page or on the next one. The told
 * state changes through tellAs, another and dismiss, which emit changed for whoever shows it.
 * refuse, another and tellWrite do nothing while busy_ is set, so a running step keeps its own
 * state.
 */
#include "foundation/moneystep/money_step.h"

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/route_page_state.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"

#include <algorithm>

// The receipt.

std::optional<ConfirmedReceipt> moneyStepReceipt(const OrderedJson &answer, const MoneyStepReview &review,
                                                 const QString &title, const QString &payer,
                                                 const QStringList &referenceKeys)
{
    // The first key holding a non-empty scalar wins. A null or empty value falls through to the
    // next key, and a null result sends the caller to the review's own figure.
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
    // The first key whose value parses gives the date: an unreadable confirmed_at beside a good
    // created_at gives created_at. When none parses, the current UTC time is used.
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
    // A key that referenceKeys also names is pushed a second time here, behind its first place, so
    // the page's order still leads.
    for (QStringView key : {u"reference", u"receipt_reference", u"transaction_reference", u"operation_id",
                            u"transaction_id", u"id"}) {
        if (const OrderedJson *value = answer.find(key))
            references.push_back(*value);
    }
    if (const OrderedJson *receipt = answer.find(u"receipt"); receipt && receipt->isObject()) {
        if (const OrderedJson *value = receipt->find(u"reference"))
            references.push_back(*value);
    }
    // What the answer says wins, and the review only fills the gaps. The payer falls back in turn
    // to the review's payer, the payer passed in and the debited account, so the order of these
    // tests is the order of preference.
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

// The outcome told.

MoneyStepOutcome::MoneyStepOutcome(QObject *parent)
    : QObject(parent)
{
}

MoneyStepOutcome::~MoneyStepOutcome() = default;

void MoneyStepOutcome::setContext(MoneyStepContext context)
{
    context_ = std::move(context);
}

// A recorded step is told in the Pending tone, and its own title then replaces the held one. Info
// is the tone of the cleared state and has no title.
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
    // When the record holds a ConfirmedReceipt, the reference is the one that receipt shows; for
    // another kind of record it is the one the view carries.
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
    // Telling the same thing twice emits nothing. The receipt is not part of the comparison, so it
    // has to be in place before the telling that announces it.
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
    // Clears the last step's text and receipt first, so a refusal does not stand beside an older
    // receipt. Listeners get changed twice, once for the clearing and once for the refusal.
    another(name);
    tell(refusal.place, refusal.text, OperationFeedbackTone::Error);
}

void MoneyStepOutcome::another(const QString &name)
{
    if (busy_)
        return;
    // The name is kept for tellOnNextPage, which builds the key of its notice from it.
    stepName_ = name;
    receipt_.reset();
    text_.clear();
    place_ = PageToldOutcome::Place::Action;
    tone_ = OperationFeedbackTone::Info;
    recordedTitle_.clear();
    Q_EMIT changed();
}

// Clears the text at once but leaves receipt_ alone, so openReceipt still works after a dismissal.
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
    // Several dismissals before the event loop runs again share one signal, because the flag stays
    // set until the queued call clears it. With this object as its context, the call is dropped if
    // the object is destroyed first.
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

// Has to be built before the write starts: it remembers the notices already up, and toldByPage
// takes the others as the step's own.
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
        // The known notices are guarded pointers: one deleted since then reads as null, so a new
        // notice at the same address is not mistaken for it.
        const bool earlier = std::any_of(before_.begin(), before_.end(),
                                         [notice](const QPointer<QObject> &known) { return known == notice; });
        if (!earlier && notice->hasKey() && !keys.contains(notice->key()))
            keys.append(notice->key());
    }
    // The keys are gathered first so that the walk over the controller's notices has ended before
    // toldByPage runs, whatever that does to them.
    for (const QString &key : std::as_const(keys))
        PageToldOutcome::toldByPage(key);
}

// Posts the success as a notice carried to the next page, with a button when a receipt is kept.
// False means that no notice was posted, and conclude then tells the success on the page itself.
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
        // Copied into the handler, since the button may be pressed after this object and its
        // receipt_ are gone. The identity is the one at posting time, not the one at the press.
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
    // A step with its own receiptOf builds the receipt alone: the title, payer and reference keys
    // worked out here serve only moneyStepReceipt.
    const std::optional<ConfirmedReceipt> made =
        step.receiptOf ? step.receiptOf(outcome.answer())
                       : moneyStepReceipt(outcome.answer(), step.review, title, step.receiptPayer, step.referenceKeys);
    // Dropped before the check, so an answer that yields no receipt leaves none, not the one of an
    // earlier step.
    receipt_.reset();
    if (!made)
        return;
    ReceiptView view = receiptViewOf(*made);
    for (const auto &[label, value] : step.receiptLines) {
        if (value.isEmpty())
            continue;
        // A label "Guichet" with the value "12" adds the row "Guichet · 12" to both the detail
        // text and the shared text.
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
    // The generic text counts as silence. With page words "Payé", an outcome that is empty or
    // carries the generic text is told as "Payé", while any other text is told as it came.
    const QString &text = outcome.text();
    if (!text.isEmpty() && text != generic)
        return text;
    return pageWords.isEmpty() ? generic : pageWords;
}

} // namespace

// For a write told without a MoneyStep: it clears the last state and tells the outcome, but keeps
// no receipt and clears no form.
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
        // The error code chooses where a refusal is told, while the other outcomes are told at the
        // action.
        tell(PageToldOutcome::placeOf(outcome.errorCode()), told(outcome, QString(), WriteOutcome::refusedText()),
             OperationFeedbackTone::Error);
        return;
    case WriteOutcome::Kind::NotConfirmed:
        break;
    }
    tell(Place::Action, outcome.text().isEmpty() ? WriteOutcome::processingText() : outcome.text(),
         OperationFeedbackTone::Warning);
}

// Turns the outcome of a write into what is told, kept and cleared, and returns the matching
// result. step.clear is called on Applied and Held only, so a refused or unconfirmed write does
// not make the page drop its entries.
MoneyStepOutcome::Result MoneyStepOutcome::conclude(const MoneyStep &step, const WriteOutcome &outcome)
{
    using Place = PageToldOutcome::Place;
    // A step that moves no money keeps no receipt and does not mark its page as spent.
    if (!step.movesMoney) {
        const QString notConfirmed = step.notConfirmedText;
        // A write held that the service said nothing of, in the page's words.
        const bool heldUnsaid = outcome.isHeld()
            && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::processingText()
                || outcome.text() == WriteOutcome::heldText());
        // The order matters: the page's own words for an unconfirmed or unexplained held write
        // come first. tellOnNextPage is reached only by an applied step that closes its page, and
        // when it returns false tellWriteOutcome tells the success here.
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
        // Kept before the telling, because tellOnNextPage reads receipt_ to offer its button, and
        // listeners to changed should find the receipt already there.
        keepReceipt(step, outcome);
        const QString text = told(outcome, step.appliedText, WriteOutcome::appliedText());
        // A record (a mandate) is no operation confirmed: told as recorded.
        if (!step.closesOnSuccess || !tellOnNextPage(text))
            tellAs(Place::Action, text,
                   step.recordedTitle.isEmpty() ? OperationFeedbackTone::Success : OperationFeedbackTone::Pending,
                   step.recordedTitle);
        if (step.clear)
            step.clear();
        // Marked on Applied only: a held step clears its form but leaves the page unspent. The
        // page state can be absent, hence the test.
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
    // The page's words come before the service's here, the reverse of the order in told.
    const QString text = !step.notConfirmedText.isEmpty() ? step.notConfirmedText : outcome.text();
    tell(Place::Action, text.isEmpty() ? WriteOutcome::processingText() : text, OperationFeedbackTone::Warning);
    return Result::NotConfirmed;
}
