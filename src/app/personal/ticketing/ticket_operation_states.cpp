/*
 * Backs four ticketing dialogs by turning JSON records into display texts and the buyer's choices
 * into a quote body. The purchase choice is a coroutine that waits until submit or cancel stores a
 * result and emits finished; the other dialogs work from a record handed to them. Texts are
 * computed from the stored JSON when read, so changes of state are announced through changed to
 * make QML read them again. Codes and the purchase confirmation recheck the session at that
 * moment. The boarding dialog also calls the service, using a run number to recognise late answers
 * and a timer to remove an expired code.
 */
#include "personal/ticketing/ticket_operation_states.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"

#include <QCoroSignal>

#include <algorithm>
#include <limits>

namespace {

// A missing key and a JSON null both come back as empty text, so callers cannot tell them apart.
// Where presence itself matters, the code below uses find instead.
QString fieldText(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// A field holding an empty string counts as absent, which keeps bare labels and blank lines out of
// the dialogs.
bool hasField(const OrderedJson &record, QStringView key)
{
    return !fieldText(record, key).isEmpty();
}

// An integer read from a number or a text; 0 when it does not read.
int countField(const OrderedJson &record, QStringView key)
{
    bool ok = false;
    const int value = fieldText(record, key).toInt(&ok);
    return ok ? value : 0;
}

// Strict on type: only a JSON boolean true counts. A text "true" or a number 1 gives false.
bool flagSet(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

// None stands for a missing key as well as an unreadable date. Callers read that differently:
// usable() refuses the title without both dates, while ended() takes a ticket without an end as
// not ended.
std::optional<QDateTime> dateField(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value ? ConfirmedReceipt::parseDate(*value) : std::nullopt;
}

} // namespace

// The purchase choice.

TicketPurchaseState::TicketPurchaseState(QObject *parent)
    : MoneyDialogState(parent)
{
}

// One state serves one question at a time through shared fields. The caller is suspended until
// close() emits finished, and gets none when the question was cancelled or replaced by a newer
// one.
QCoro::Task<std::optional<OrderedJson>> TicketPurchaseState::ask(Request request)
{
    // A question still waiting is ended as cancelled before its request and result are
    // overwritten; otherwise its caller would stay suspended and later receive the answer to
    // another question.
    if (open_)
        close(std::nullopt);
    // Must come before the indexes are set, because available() reads the event out of request_.
    request_ = std::move(request);
    result_.reset();
    categoryIndex_ = available().isEmpty() ? -1 : 0;
    quantity_ = 1;
    accountIndex_ = request_.accounts.isEmpty() ? -1 : 0;
    for (int i = 0; i < request_.accounts.size(); ++i) {
        // The page's own account replaces the default of the first one. If it is not among the
        // accounts offered, the first stays chosen.
        if (fieldText(request_.accounts.at(i), u"account_id") == request_.sourceAccountId)
            accountIndex_ = i;
    }
    accepted_ = false;
    refusal_.clear();
    if (request_.kept) {
        const QList<OrderedJson> categories = available();
        // The kept category is found again by its id, since its position shifts when another
        // category sells out. If it has sold out itself, the first available category stays
        // chosen.
        for (int i = 0; i < categories.size(); ++i)
            if (fieldText(categories.at(i), u"category_id") == fieldText(*request_.kept, u"category_id"))
                categoryIndex_ = i;
        for (int i = 0; i < request_.accounts.size(); ++i)
            if (fieldText(request_.accounts.at(i), u"account_id") == fieldText(*request_.kept, u"source_account_id"))
                accountIndex_ = i;
        // Comes after the category search because limit() depends on categoryIndex_. A kept
        // quantity of 4 with 2 places left becomes 2, and an unreadable one reads as 0 and becomes
        // 1. With no places limit() is 0; the inner max lifts the upper bound to 1, as std::clamp
        // requires bounds in order.
        quantity_ = std::clamp(fieldText(*request_.kept, u"quantity").toInt(), 1, std::max(limit(), 1));
        accepted_ = true;
        refusal_ = request_.refusal;
    }
    open_ = true;
    Q_EMIT changed();
    // The dialog may be destroyed while the coroutine is suspended. This guard lives in the
    // coroutine's own frame, so it can be tested after resuming, before a member is read.
    QPointer<TicketPurchaseState> self(this);
    co_await qCoro(this, &TicketPurchaseState::finished);
    if (!self)
        co_return std::nullopt;
    std::optional<OrderedJson> result = result_;
    co_return result;
}

// Looks at the session alone, not at whether the dialog is open; canConfirm() adds that condition.
bool TicketPurchaseState::sessionCurrent() const
{
    return request_.session.heldBy(auth_);
}

bool TicketPurchaseState::subscription() const
{
    return fieldText(request_.event, u"transport_mode") == u"subscription";
}

QString TicketPurchaseState::title() const
{
    if (!sessionCurrent())
        return MoneyReviewState::sessionChangedTitle;
    if (subscription())
        return QStringLiteral("Choisir mon abonnement");
    // The mere presence of transport_mode marks a transport title, whatever its value; an event
    // without the key sells plain tickets.
    return request_.event.find(u"transport_mode") ? QStringLiteral("Choisir mon titre") : QStringLiteral("Choisir mes billets");
}

QString TicketPurchaseState::eventTitle() const
{
    return fieldText(request_.event, u"title");
}

// categoryIndex_ is a position in this filtered list, not in the event's own array. With remaining
// counts of 0, 5 and 3, index 0 means the second category of the event. A missing or unreadable
// count reads as 0 and leaves the category out.
QList<OrderedJson> TicketPurchaseState::available() const
{
    QList<OrderedJson> list;
    const OrderedJson *categories = request_.event.find(u"categories");
    if (!categories || !categories->isArray())
        return list;
    for (const OrderedJson &category : categories->elements()) {
        if (category.isObject() && countField(category, u"remaining") > 0)
            list.append(category);
    }
    return list;
}

QStringList TicketPurchaseState::categoryChoices() const
{
    QStringList list;
    const QString currency = fieldText(request_.event, u"currency");
    for (const OrderedJson &category : available())
        list.append(fieldText(category, u"name") + QStringLiteral(" · ") + financialMoneyText(fieldText(category, u"price"), currency));
    return list;
}

// Choosing another category withdraws the acceptance of the terms and the earlier refusal, as both
// belonged to the previous choice. Setting the same index again returns early and keeps them.
void TicketPurchaseState::setCategoryIndex(int index)
{
    if (index == categoryIndex_ || index < 0 || index >= available().size())
        return;
    categoryIndex_ = index;
    accepted_ = false;
    refusal_.clear();
    // Read after the index has changed, so it is the new category's limit. A quantity of 6 drops
    // to 3 when 3 places are left, and does not rise again on switching back.
    const int most = limit();
    if (most > 0 && quantity_ > most)
        quantity_ = most;
    Q_EMIT changed();
}

int TicketPurchaseState::limit() const
{
    const QList<OrderedJson> list = available();
    if (categoryIndex_ < 0 || categoryIndex_ >= list.size())
        return 0;
    // With 25 places left the limit is 10, with 7 it is 7, and for a subscription it is 1 in both
    // cases.
    return std::clamp(countField(list.at(categoryIndex_), u"remaining"), 0, subscription() ? 1 : 10);
}

QStringList TicketPurchaseState::quantityChoices() const
{
    QStringList list;
    for (int i = 1; i <= limit(); ++i)
        list.append(QString::number(i));
    return list;
}

// A quantity outside 1 to limit() is ignored, not brought into range, so the current value and the
// acceptance stay as they were.
void TicketPurchaseState::setQuantity(int quantity)
{
    if (quantity == quantity_ || quantity < 1 || quantity > limit())
        return;
    quantity_ = quantity;
    accepted_ = false;
    refusal_.clear();
    Q_EMIT changed();
}

QStringList TicketPurchaseState::accountChoices() const
{
    QStringList list;
    for (const OrderedJson &account : request_.accounts)
        list.append(fieldText(account, u"label") + QStringLiteral(" · ") + fieldText(account, u"zorvane_account_number"));
    return list;
}

void TicketPurchaseState::setAccountIndex(int index)
{
    if (index == accountIndex_ || index < 0 || index >= request_.accounts.size())
        return;
    accountIndex_ = index;
    accepted_ = false;
    refusal_.clear();
    Q_EMIT changed();
}

QString TicketPurchaseState::termsText() const
{
    return TicketingTexts::terms(request_.event);
}

void TicketPurchaseState::setAccepted(bool accepted)
{
    if (accepted == accepted_)
        return;
    accepted_ = accepted;
    Q_EMIT changed();
}

void TicketPurchaseState::submit()
{
    // canConfirm() says nothing about the account, hence the second test. Its demand for a limit
    // of at least 1 also proves that categoryIndex_ lies inside available(), which makes the at()
    // call below valid.
    if (!canConfirm() || accountIndex_ < 0)
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("category_id"), fieldText(available().at(categoryIndex_), u"category_id"));
    body.set(QStringLiteral("quantity"), OrderedJson::integer(subscription() ? 1 : std::min(quantity_, limit())));
    body.set(QStringLiteral("source_account_id"), fieldText(request_.accounts.at(accountIndex_), u"account_id"));
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    // Copied from the event as a JSON value, not as text, so the version sent back keeps its type
    // and is that of the event whose terms were displayed.
    body.set(QStringLiteral("terms_version"), request_.event.value(u"terms_version"));
    close(std::move(body));
}

void TicketPurchaseState::cancel()
{
    if (open_)
        close(std::nullopt);
}

// The single way out of a question, for submitting, cancelling and replacing alike. The result is
// stored before finished is emitted because ask() reads it on resuming. Nothing follows that
// signal here, since the resumed caller may act on this dialog.
void TicketPurchaseState::close(std::optional<OrderedJson> result)
{
    open_ = false;
    result_ = std::move(result);
    Q_EMIT changed();
    Q_EMIT finished();
}

// The result.

TicketReceiptState::TicketReceiptState(QObject *parent)
    : MoneyResultState(parent)
{
}

OrderedJson TicketReceiptState::record() const
{
    for (QStringView key : {QStringView(u"payout"), QStringView(u"order")}) {
        // A payout or order that is present but null, or not an object, is passed over and the
        // next candidate is tried.
        const OrderedJson *inner = request_.result.find(key);
        if (inner && inner->isObject())
            return *inner;
    }
    return request_.result;
}

std::optional<QString> TicketReceiptState::party(const OrderedJson &record, bool payer) const
{
    // The record's own (a payout's), else the answer's; a payout names its
    // beneficiary.
    std::optional<QString> name = payer ? ConfirmedReceipt::payerOf(record) : ConfirmedReceipt::payeeOf(record);
    // The record is asked first because the outer answer may name other parties than the payout or
    // order inside it.
    if (!name)
        name = payer ? ConfirmedReceipt::payerOf(request_.result) : ConfirmedReceipt::payeeOf(request_.result);
    if (!name && !payer && hasField(record, u"beneficiary_display_name"))
        name = fieldText(record, u"beneficiary_display_name");
    return name;
}

QStringList TicketReceiptState::lines() const
{
    // Once the session no longer matches, this one text replaces the amounts, names and
    // references.
    if (!current())
        return {keptText};
    const OrderedJson r = record();
    const QString currency = fieldText(r, u"currency");
    QStringList lines;
    if (hasField(r, u"amount"))
        lines.append(financialMoneyText(fieldText(r, u"amount"), currency));
    if (hasField(r, u"quantity"))
        lines.append(fieldText(r, u"quantity") + QStringLiteral(" billet(s)"));
    lines.append(ConfirmedReceipt::partyLines(party(r, true), party(r, false)));
    lines.append(QStringLiteral("Frais Zorvane : 0"));
    if (hasField(r, u"destination_account_number"))
        lines.append(QStringLiteral("Compte : ") + fieldText(r, u"destination_account_number"));
    if (hasField(r, u"remaining_reserved_amount")) {
        const QString left = fieldText(r, u"remaining_reserved_amount");
        lines.append(QStringLiteral("Réserve après ce versement : ") + financialMoneyText(left, currency));
        if (financialAmountInput(left))
            lines.append(partialText);
    }
    // The answer's own operation id takes precedence over the one inside the record. When the
    // record is the answer itself, both lookups give the same text.
    QString reference = fieldText(request_.result, u"operation_id");
    if (reference.isEmpty())
        reference = fieldText(r, u"operation_id");
    if (!reference.isEmpty())
        lines.append(QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(reference));
    std::optional<QDateTime> at = ConfirmedReceipt::parseDate(r.value(u"paid_at"));
    if (!at)
        at = ConfirmedReceipt::parseDate(request_.result.value(u"paid_at"));
    if (at)
        lines.append(QStringLiteral("Date : ") + Formatter::formatKinshasaDateTime(*at));
    if (r.find(u"status"))
        lines.append(QStringLiteral("État : ") + TicketingTexts::status(r.value(u"status")));
    return lines;
}

QVariant TicketReceiptState::receipt() const
{
    if (!open_ || !current())
        return QVariant();
    const OrderedJson r = record();
    // The payment date comes first, then the check-in date. With neither, none is passed on, and
    // create() decides whether a receipt can still be made.
    std::optional<QDateTime> at = dateField(r, u"paid_at");
    if (!at)
        at = dateField(r, u"checked_in_at");
    const std::vector<OrderedJson> references{request_.result.value(u"operation_id"), r.value(u"operation_id")};
    ConfirmedReceiptExtras extras = ConfirmedReceipt::extrasOf(r);
    extras.payer = party(r, true);
    extras.payee = party(r, false);
    // Success is read from the outer answer while amount and currency come from the inner record.
    // When create() returns none, the invalid QVariant reaches QML as undefined.
    const std::optional<ConfirmedReceipt> made = ConfirmedReceipt::create(
        r.value(u"amount"), flagSet(request_.result, u"success"), r.value(u"currency"), at, references, request_.title,
        extras);
    return made ? QVariant::fromValue(*made) : QVariant();
}

// The private ticket.

TicketPrivateState::TicketPrivateState(QObject *parent)
    : MoneyDialogState(parent)
{
}

void TicketPrivateState::show(MoneyDialogSession session, OrderedJson ticket)
{
    session_ = std::move(session);
    ticket_ = std::move(ticket);
    open_ = true;
    Q_EMIT changed();
}

bool TicketPrivateState::current() const
{
    return open_ && session_.heldBy(auth_);
}

QString TicketPrivateState::title() const
{
    return current() ? QStringLiteral("Mon billet") : MoneyReviewState::sessionChangedTitle;
}

// The end itself is excluded: a ticket ending at 20:00:00 has ended at exactly 20:00:00. The clock
// can be replaced through setClock; without one, the current UTC time is used.
bool TicketPrivateState::ended() const
{
    const std::optional<QDateTime> ends = dateField(ticket_, u"ends_at");
    return ends && *ends <= (clock_ ? clock_() : QDateTime::currentDateTimeUtc());
}

// A ready payload is preferred. Otherwise the text is built from the ticket token, provided the
// token has a valid form; with neither, the result is empty.
QString TicketPrivateState::qrText() const
{
    const QString payload = fieldText(ticket_, u"qr_payload");
    if (!payload.isEmpty())
        return payload;
    const QString token = fieldText(ticket_, u"ticket_token");
    return TicketingLinks::validToken(token) ? TicketingLinks::ticketQr(token).value_or(QString()) : QString();
}

QString TicketPrivateState::shownQr() const
{
    if (!current() || ended())
        return QString();
    const QString status = fieldText(ticket_, u"status");
    // An allow-list: a status not named here, including a missing one, shows no code.
    if (status != u"valid" && status != u"active" && status != u"issued")
        return QString();
    const QString text = qrText();
    // The text must read back as a ticket link, so a payload that came ready-made in the record is
    // checked too, not just a text built from the token.
    return TicketingLinks::ticketToken(text) ? text : QString();
}

QStringList TicketPrivateState::lines() const
{
    if (!current())
        return {QStringLiteral("Rouvrez vos billets depuis votre session.")};
    QString title = fieldText(ticket_, u"event_title");
    if (title.isEmpty())
        title = fieldText(ticket_, u"title");
    QStringList lines{title, fieldText(ticket_, u"category_name")};
    if (hasField(ticket_, u"venue"))
        lines.append(fieldText(ticket_, u"venue"));
    if (ticket_.find(u"starts_at"))
        lines.append(QStringLiteral("Début : ") + ticketDate(ticket_.value(u"starts_at")) + QStringLiteral(" (Kinshasa)"));
    // A ticket past its end that still says valid is told as finished. Other statuses, such as a
    // used ticket's, keep their own wording after the end.
    lines.append(ended() && fieldText(ticket_, u"status") == u"valid" ? QStringLiteral("Contrôle terminé")
                                                                   : TicketingTexts::status(ticket_.value(u"status")));
    return lines;
}

QString TicketPrivateState::ticketLine() const
{
    // The ticket as a person reads it (the QR carries the whole id).
    return current() ? QStringLiteral("Billet : ") + ConfirmedReceipt::readableReference(fieldText(ticket_, u"ticket_id"))
                     : QString();
}

QString TicketPrivateState::orderRoute() const
{
    // The event opened at its orders, where the refunds are.
    return QStringLiteral("/ticket-events/") + fieldText(ticket_, u"event_id") + QStringLiteral("?section=orders");
}

// Empties the ticket as well, so its private code does not stay in memory behind a closed dialog.
// A second call does nothing and emits nothing.
void TicketPrivateState::close()
{
    if (!open_)
        return;
    open_ = false;
    ticket_ = OrderedJson::object();
    Q_EMIT changed();
}

// The boarding code.

TicketBoardingState::TicketBoardingState(QObject *parent)
    : MoneyDialogState(parent)
{
    expiryTimer_.setSingleShot(true);
    connect(&expiryTimer_, &QTimer::timeout, this, [this] {
        if (!open_)
            return;
        // A timer may fire a little early: the code goes only once expired.
        if (qrExpiresAt_ && *qrExpiresAt_ > now()) {
            // The clock is read again here and may just have passed the expiry, which would give
            // zero or less; the floor of 1 ms keeps the interval positive.
            expiryTimer_.start(int(std::max<qint64>(now().msecsTo(*qrExpiresAt_), 1)));
            return;
        }
        clearCode();
        Q_EMIT changed();
    });
}

// May be called while a code request is still under way. The new run number makes that answer
// stale, and generating_ is reset so the new title can ask for its code at once. The service is
// kept as a plain pointer and is not owned.
void TicketBoardingState::show(const TicketingService *service, MoneyDialogSession session, OrderedJson event,
                               OrderedJson ticket)
{
    ++run_;
    service_ = service;
    session_ = std::move(session);
    event_ = std::move(event);
    ticket_ = std::move(ticket);
    clearCode();
    failure_.reset();
    generating_ = false;
    open_ = true;
    Q_EMIT changed();
}

bool TicketBoardingState::current() const
{
    return open_ && session_.heldBy(auth_);
}

QString TicketBoardingState::title() const
{
    return current() ? QStringLiteral("QR d’embarquement") : MoneyReviewState::sessionChangedTitle;
}

QString TicketBoardingState::eventTitle() const
{
    return current() ? fieldText(event_, u"title") : QString();
}

QString TicketBoardingState::periodLine() const
{
    if (!current())
        return QString();
    return QStringLiteral("Valable du ") + ticketDate(event_.value(u"starts_at")) + QStringLiteral(" au ")
        + ticketDate(event_.value(u"ends_at")) + QStringLiteral(" (Kinshasa)");
}

bool TicketBoardingState::usable() const
{
    const std::optional<QDateTime> starts = dateField(event_, u"starts_at");
    const std::optional<QDateTime> ends = dateField(event_, u"ends_at");
    // Read once so that both bounds are compared with the same instant. For a title running from
    // 08:00 to 10:00, 08:00 is usable and 10:00 no longer is.
    const QDateTime at = now();
    return fieldText(ticket_, u"status") == u"valid" && starts && ends && at >= *starts && at < *ends;
}

QString TicketBoardingState::note() const
{
    if (!current())
        return QStringLiteral("Rouvrez vos titres depuis votre session.");
    if (usable())
        return QStringLiteral("Affichez ce code au moment de l’embarquement. Il expire après 90 secondes et ne sert qu’une fois.");
    return fieldText(ticket_, u"status") == u"used" ? QStringLiteral("Ce titre a déjà été utilisé.")
                                                 : QStringLiteral("Le QR est disponible pendant la période de validité du titre.");
}

QString TicketBoardingState::shownQr() const
{
    // The expiry is compared at each read, so an expired code is withheld even if the timer has
    // not fired yet.
    if (!current() || !usable() || !qrExpiresAt_ || *qrExpiresAt_ <= now())
        return QString();
    return qrText_.value_or(QString());
}

QString TicketBoardingState::expiryLine() const
{
    if (shownQr().isEmpty())
        return QString();
    // A code being shown implies that qrExpiresAt_ holds a value, so the test above protects this
    // dereference. The date is written back as UTC text because ticketDate takes a JSON value.
    return QStringLiteral("Expire à ") + ticketDate(OrderedJson(qrExpiresAt_->toUTC().toString(Qt::ISODateWithMs)))
        + QStringLiteral(" (Kinshasa)");
}

QString TicketBoardingState::actionText() const
{
    // Tests the same session and validity conditions as generate(), so no action is offered where
    // it would do nothing.
    if (!current() || !usable())
        return QString();
    return shownQr().isEmpty() ? QStringLiteral("Afficher le QR") : QStringLiteral("Afficher un nouveau QR");
}

// Stops the timer together with the code, so a timeout set for an old code cannot act on a newer
// one. Emits nothing: callers emit changed once their other fields are set.
void TicketBoardingState::clearCode()
{
    expiryTimer_.stop();
    qrText_.reset();
    qrExpiresAt_.reset();
}

void TicketBoardingState::generate()
{
    // generating_ allows one request at a time for an opening; a second press while waiting is
    // ignored.
    if (generating_ || !current() || !usable() || !service_)
        return;
    // The previous code goes before the request starts, so a failed request leaves no code on
    // display.
    clearCode();
    failure_.reset();
    generating_ = true;
    Q_EMIT changed();
    // The returned task is not awaited: QCoro tasks start at once and continue on their own. The
    // run number and ids are passed by value because show() may replace the members during the
    // wait.
    doGenerate(run_, fieldText(event_, u"event_id"), fieldText(ticket_, u"ticket_id"));
}

QCoro::Task<> TicketBoardingState::doGenerate(qint64 run, QString eventId, QString ticketId)
{
    QPointer<TicketBoardingState> self(this);
    try {
        QCoro::Task<OrderedJson> asking = service_->boardingCode(session_.actorId, eventId, ticketId);
        const OrderedJson answer = co_await std::move(asking);
        // Three cases end here. If the dialog is destroyed, no member may be touched, hence self
        // is tested first. If the run differs, show() or close() has already reset generating_,
        // which may now belong to a newer request, so it is left alone. If only the session was
        // lost, the waiting state is ended without keeping the code.
        if (!self || run != run_ || !current()) {
            if (self && run == run_) {
                generating_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        const QString payload = fieldText(answer, u"qr_payload");
        const std::optional<QDateTime> expires = dateField(answer, u"expires_at");
        // The answer must repeat the ids asked for, carry a readable boarding token and expire in
        // the future. Otherwise the exception is caught just below and becomes the failure text.
        if (fieldText(answer, u"event_id") != eventId || fieldText(answer, u"ticket_id") != ticketId
            || !TicketingLinks::boardingToken(payload) || !expires || *expires <= now())
            throw WalletException(invalidCodeText);
        qrText_ = payload;
        qrExpiresAt_ = *expires;
        // Timer intervals are int, so the wait is capped before the cast. An expiry 90 seconds
        // away gives 90000 ms, far below the cap.
        const qint64 wait = std::min<qint64>(now().msecsTo(*expires), std::numeric_limits<int>::max() / 2);
        expiryTimer_.start(int(std::max<qint64>(wait, 1)));
    } catch (...) {
        // Errors are caught here because nobody awaits this task to receive them. The text is kept
        // only for the opening that asked, so a late failure does not appear on another title.
        if (self && run == run_ && current())
            failure_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    // Reached after success and failure alike, so the button is not left waiting. The run is
    // tested again to avoid ending a newer request's waiting state.
    if (self && run == run_) {
        generating_ = false;
        Q_EMIT changed();
    }
}

void TicketBoardingState::close()
{
    if (!open_)
        return;
    // Closing does not cancel a request under way; the new run number makes its answer ignored
    // when it arrives.
    ++run_;
    open_ = false;
    clearCode();
    failure_.reset();
    generating_ = false;
    Q_EMIT changed();
}
