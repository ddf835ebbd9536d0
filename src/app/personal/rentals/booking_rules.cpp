/*
 * Gathers the steps that rent and reservation pages take between raw service data and what a
 * person sees or agrees to. Failures travel as exception pointers: `request` gives them one shape,
 * `definitive` tells whether the matter is settled, and `failureText` picks the words. The date
 * helpers share one conversion to Kinshasa time. The review state suspends `ask` until `finish`
 * records the answer and emits `finished`, so pressing, closing, replacing and destroying a review
 * all end the wait by the same way.
 */
#include "personal/rentals/booking_rules.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/write_door.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

namespace BookingRules {

// The scale comes from the normalised text, which carries all four decimals: "12.5000" gives
// 125000 once the point is skipped. Digits gathered without that padding would mix scales.
BookingUnits units(const QString &text, bool allowZero)
{
    const QString exact = exactFinancialAmount(FinancialAmountInput(text), allowZero);
    BookingUnits value = 0;
    for (QChar c : exact) {
        if (c.isDigit())
            value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The type is tested first, so a boolean, null, array or object is refused with this message. The
// normalised text then goes through the text overload, which keeps the digit arithmetic in one
// place.
BookingUnits units(const OrderedJson &value, bool allowZero)
{
    if (!value.isString() && !value.isNumber())
        throw JsonFormatError(QStringLiteral("Montant invalide : quatre décimales maximum."));
    const QString exact = exactFinancialAmount(FinancialAmountInput(value), allowZero);
    return units(exact, allowZero);
}

// A true result lets a caller drop its prepared request, so doubtful cases must answer false: 422
// is settled, while 409, 503 and an absent status are not.
bool definitiveStatus(std::optional<int> status)
{
    if (!status || *status < 400 || *status > 499)
        return false;
    return *status != 408 && *status != 409 && *status != 425 && *status != 429;
}

// Rethrowing is the way to look inside an exception pointer. A null pointer or another exception
// type counts as unsettled.
bool definitive(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return definitiveStatus(e.statusCode());
    } catch (...) {
    }
    return false;
}

namespace {

// Adds a fixed hour, without daylight saving. The result is still marked as UTC, so only its date
// and time fields have meaning and it must not be converted again. 23:30 UTC on 31 March becomes
// 00:30 on 1 April.
QDateTime inKinshasa(const QDateTime &utc)
{
    return utc.toUTC().addSecs(3600);
}

} // namespace

// Zero padding makes these texts sort in calendar order, which the invitation form relies on when
// it compares months as strings.
QString kinshasaMonth(const QDateTime &nowUtc)
{
    const QDate day = inKinshasa(nowUtc).date();
    return QStringLiteral("%1-%2").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0'));
}

QDate kinshasaToday(const QDateTime &nowUtc)
{
    return inKinshasa(nowUtc).date();
}

QString monthLabel(const QString &text)
{
    // The month group admits only 01 to 12, which keeps the index into `names` between 0 and 11:
    // "04" gives 3, Avril.
    static const QRegularExpression month(QStringLiteral("\\A(\\d{4})-(0[1-9]|1[0-2])\\z"));
    static const QStringList names{QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"),
                                   QStringLiteral("Avril"),   QStringLiteral("Mai"),     QStringLiteral("Juin"),
                                   QStringLiteral("Juillet"), QStringLiteral("Août"),    QStringLiteral("Septembre"),
                                   QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
    const QRegularExpressionMatch m = month.match(text);
    if (!m.hasMatch())
        return text;
    return names.at(m.captured(2).toInt() - 1) + u' ' + m.captured(1);
}

QString dateLabel(const QString &text)
{
    // Only a date-time is shifted: "2026-03-05T23:30:00Z" shows as 06/03/2026. If neither format
    // parses, control falls to the leading date below.
    if (text.contains(u'T')) {
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(text, Qt::ISODate);
        if (at.isValid()) {
            const QDate day = inKinshasa(at).date();
            return day.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    // There is no end anchor, so whatever follows the day is ignored. The digits are only
    // rearranged, without any time zone shift.
    static const QRegularExpression date(QStringLiteral("\\A(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = date.match(text);
    if (m.hasMatch())
        return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1);
    return text;
}

// A missing, non-text or blank label takes the default name. Trimming serves the test only; a
// label that passes is shown with its own spacing.
QString accountLabel(const OrderedJson &account)
{
    const OrderedJson *label = account.find(u"label");
    const OrderedJson *number = account.find(u"zorvane_account_number");
    const QString name = label && label->isString() && !label->toString().trimmed().isEmpty() ? label->toString()
                                                                                            : QStringLiteral("Compte Zorvane");
    return name + QStringLiteral(" · ") + (number && number->isString() ? number->toString() : QString());
}

QString receivingAccountLabel(const QString &masked)
{
    const qsizetype mask = masked.indexOf(u'•');
    return mask < 0 ? masked : QStringLiteral("Compte Zorvane ") + masked.mid(mask);
}

// `QUuid::fromString` gives a null UUID for text it cannot parse, so a non-null result marks an
// internal id to hide.
QString shownReference(const std::optional<QString> &reference)
{
    if (!reference || reference->trimmed().isEmpty() || !QUuid::fromString(reference->trimmed()).isNull())
        return {};
    return reference->trimmed();
}

QString failureText(std::exception_ptr failure, const QString &fallback)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message();
    } catch (...) {
    }
    return fallback;
}

namespace {

// Starts from the `unconfirmed` text and replaces it only when the body has a text `error`. A code
// that is not text is kept as its JSON form, so the number 12 becomes "12".
WalletException refusalOf(const OrderedJson &body, std::optional<int> status, const ServiceTexts &texts)
{
    QString message = texts.unconfirmed;
    std::optional<QString> code;
    if (body.isObject()) {
        if (const OrderedJson *error = body.find(u"error"); error && error->isString())
            message = error->toString();
        if (const OrderedJson *errorCode = body.find(u"error_code"); errorCode && !errorCode->isNull())
            code = errorCode->isString() ? errorCode->toString() : QString::fromUtf8(errorCode->serialize());
    }
    return WalletException(message, status, code);
}

} // namespace

// Arguments other than the client are taken by value because the coroutine may outlive the
// caller's own; the client must live until the task ends. Only the GET branch sends `query`, so
// other calls need their inputs in the path or body.
QCoro::Task<OrderedJson> request(HttpClient &client, QByteArray method, QString path, OrderedJson query,
                                 std::optional<OrderedJson> body, QString actorId, ServiceTexts texts)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    const bool read = method == "GET" || OperationSpec::isReadStep(method, path, body);
    if (!read) {
        WriteRequest write;
        write.method = method;
        write.path = path;
        write.body = body;
        write.options = options;
        write.actorId = actorId;
        QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(write));
        const WriteOutcome outcome = co_await std::move(writing);
        // The unconfirmed case is handled first so that it carries the service's own wording;
        // `appliedOrThrow` then deals with the remaining results.
        if (outcome.isNotConfirmed())
            outcome.toldAs(texts.unconfirmed).throwUnlessApplied();
        OrderedJson applied = outcome.appliedOrThrow();
        co_return applied;
    }
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        // Only a `TransportFailure` is translated below; any other exception goes to the caller
        // unchanged.
        if (method == "GET")
            response = co_await client.get(path, query, options);
        else
            response = co_await WalletReader::post(client, path, body, options);
    } catch (const TransportFailure &e) {
        // A wallet error carried by the transport failure is copied out and kept as it is, with
        // its own message and status.
        if (const WalletException *own = e.walletCause()) {
            failure = std::make_exception_ptr(*own);
        } else {
            // Without a response the status stays empty, so `definitive` will treat the failure as
            // unsettled.
            OrderedJson answer;
            std::optional<int> status;
            if (const std::optional<HttpResponse> &r = e.response()) {
                answer = r->data;
                status = r->statusCode;
            }
            failure = std::make_exception_ptr(refusalOf(answer, status, texts));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    const OrderedJson &answer = response->data;
    if (!answer.isObject())
        throw WalletException(texts.incomplete);
    const OrderedJson *success = answer.find(u"success");
    // `success` must be the boolean true. A 200 answer with false is thrown with status 200, which
    // does not count as a definite refusal.
    if (!success || !success->isBool() || !success->toBool())
        throw refusalOf(answer, response->statusCode, texts);
    OrderedJson whole = answer;
    co_return whole;
}

} // namespace BookingRules

BookingReviewState::BookingReviewState(QObject *parent)
    : QObject(parent)
{
}

// Ends a pending review as not confirmed, while the members that `finish` uses still exist.
BookingReviewState::~BookingReviewState()
{
    if (open_)
        finish(false);
}

// `signal` must be written with the SIGNAL macro, as the connection is string-based. It is
// forwarded to `changed`, which makes readers run the still-current test again.
void BookingReviewState::watch(QObject *holder, const char *signal)
{
    if (holder)
        connect(holder, signal, this, SIGNAL(changed()));
}

QCoro::Task<bool> BookingReviewState::ask(QString title, QString confirmLabel, QList<Line> lines,
                                          std::function<bool()> stillCurrent)
{
    // The earlier review must end before the new wait begins, or its `finished` would end the new
    // one.
    if (open_)
        finish(false);
    title_ = title;
    confirmLabel_ = confirmLabel;
    lines_ = lines;
    stillCurrent_ = stillCurrent;
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    // The object can be destroyed during the wait, so no member may be read after it until this
    // pointer is checked.
    QPointer<BookingReviewState> self(this);
    co_await qCoro(this, &BookingReviewState::finished);
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

// An expired review gives no lines, just as its title changes, so outdated amounts are not left on
// view.
QStringList BookingReviewState::lines() const
{
    QStringList out;
    if (!isCurrent())
        return out;
    for (const Line &line : lines_)
        out << line.first + QStringLiteral(" : ") + line.second;
    return out;
}

void BookingReviewState::confirm()
{
    if (!open_)
        return;
    // The test is asked at the press itself: confirming an expired review closes it with a false
    // answer.
    finish(isCurrent());
}

void BookingReviewState::close()
{
    if (open_)
        finish(false);
}

// The answer and the closed state are stored before the signals, since listeners and `ask` read
// them. Clearing the test also releases whatever it captured. Callers check `open_` first, so a
// review finishes once.
void BookingReviewState::finish(bool confirmed)
{
    confirmed_ = confirmed;
    open_ = false;
    stillCurrent_ = {};
    Q_EMIT changed();
    Q_EMIT finished();
}
