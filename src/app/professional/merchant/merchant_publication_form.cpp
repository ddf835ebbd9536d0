/*
 * Holds the state of one dialogue that serves two kinds of publication and turns it into a JSON
 * body. `start` resets it, the setters edit it, `submit` checks and locks it, and `finish` closes
 * it or unlocks it with its content intact. The dates carry a UTC tag while their fields read as
 * Kinshasa time, so they compare directly with each other and with `kinshasaNow`; `apiDate` takes
 * the hour off when they are sent.
 */
#include "professional/merchant/merchant_publication_form.h"

#include "client/services/financial_funding_service.h"
#include "foundation/shell/money_input.h"

#include <QTimeZone>

namespace {

const QString requiredText = QStringLiteral("Champ requis");

// At most `longest` characters, cut between code points.
QString cut(const QString &text, int longest)
{
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is counted at its high half, and the limit is tested where a code point
        // begins, so a pair is not split. With a limit of 2, "a", an emoji, then "b" stops at
        // index 3 and keeps the letter and the whole emoji.
        if (text.at(i).isLowSurrogate())
            continue;
        if (points == longest)
            return text.left(i);
        ++points;
    }
    return text;
}

// The whole trimmed text must be an integer in range: for 1 to 1000, " 12 " gives 12, while "",
// "12.5", "1001" and a number too big for int give nothing.
std::optional<int> wholeNumber(const QString &text, int smallest, int largest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < smallest || value > largest)
        return std::nullopt;
    return value;
}

QString numberError(int smallest, int largest)
{
    return QStringLiteral("Indiquez un nombre de %1 à %2").arg(smallest).arg(largest);
}

} // namespace

MerchantPublicationForm::MerchantPublicationForm(QObject *parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
}

// The result is a wall clock, not a true instant: 23:30 UTC on 31 January reads 00:30 on 1
// February, so `firstDay` changes at Kinshasa midnight.
QDateTime MerchantPublicationForm::kinshasaNow() const
{
    // Kinshasa is UTC+1 all year: its wall clock is UTC's fields moved an hour.
    return clock_().toUTC().addSecs(3600);
}

QString MerchantPublicationForm::apiDate(const QDateTime &wallClock)
{
    // Rebuilt from the date, hour and minute, which drops the seconds and ignores the zone tag of
    // the input. The subtraction can cross a day: 01/02/2026 00:30 goes out as
    // "2026-01-31T23:30:00Z".
    const QDateTime asUtc(wallClock.date(), QTime(wallClock.time().hour(), wallClock.time().minute()), QTimeZone::utc());
    return asUtc.addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString MerchantPublicationForm::dialogTitle() const
{
    return challenge_ ? QStringLiteral("Créer un défi de quartier") : QStringLiteral("Publier un bon plan");
}

QString MerchantPublicationForm::intro() const
{
    return challenge_ ? QStringLiteral("Prévoyez une récompense par participant inscrit.")
                      : QStringLiteral("Préparez le stock annoncé. Les commandes payées doivent être remises au créneau "
                                       "indiqué.");
}

void MerchantPublicationForm::setCurrency(const QString &currency)
{
    // An unknown code is ignored and the former currency stays; setting the same one again sends
    // no signal.
    if (busy_ || currency_ == currency || (currency != u"CDF" && currency != u"USD"))
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QString MerchantPublicationForm::startText() const
{
    return start_.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString MerchantPublicationForm::endText() const
{
    return end_.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QDate MerchantPublicationForm::firstDay() const
{
    return kinshasaNow().date();
}

QDate MerchantPublicationForm::lastDay() const
{
    return kinshasaNow().date().addDays(challenge_ ? 365 : 7);
}

void MerchantPublicationForm::start(bool challenge)
{
    challenge_ = challenge;
    open_ = true;
    busy_ = false;
    texts_.clear();
    errors_.clear();
    if (challenge)
        texts_.insert(QStringLiteral("days"), QStringLiteral("3"));
    currency_ = QStringLiteral("CDF");
    const QDateTime now = kinshasaNow();
    // The lead keeps the default start later than now, as `submit` requires of a deal. Opened at
    // 10:00, a deal runs from 10:30 to 13:00; if it is still open at 10:30, a new start must be
    // chosen.
    start_ = now.addSecs(30 * 60);
    end_ = challenge ? now.addDays(30) : now.addSecs(3 * 3600);
    dateError_.clear();
    Q_EMIT changed();
}

void MerchantPublicationForm::close()
{
    if (!open_)
        return;
    // The texts live only while the form is open.
    open_ = false;
    busy_ = false;
    texts_.clear();
    errors_.clear();
    Q_EMIT changed();
}

void MerchantPublicationForm::setText(const QString &field, const QString &text)
{
    if (busy_ || !open_)
        return;
    // This limit holds for the names not listed below, which include the amount, count and days.
    int longest = 64;
    if (field == u"title")
        longest = titleLength;
    else if (field == u"details")
        longest = detailsLength;
    else if (field == u"reward")
        longest = rewardLength;
    else if (field == u"location")
        longest = locationLength;
    // Compared after the cut, so text added past the limit counts as no change and leaves the
    // field's error in place.
    const QString kept = cut(text, longest);
    if (texts_.value(field).toString() == kept)
        return;
    texts_.insert(field, kept);
    errors_.remove(field);
    Q_EMIT changed();
}

QDateTime MerchantPublicationForm::firstDayValue() const
{
    return QDateTime(firstDay(), QTime(12, 0), Qt::LocalTime);
}

QDateTime MerchantPublicationForm::lastDayValue() const
{
    return QDateTime(lastDay(), QTime(12, 0), Qt::LocalTime);
}

QDateTime MerchantPublicationForm::initialDayValue(bool start) const
{
    return QDateTime(initialDay(start), QTime(12, 0), Qt::LocalTime);
}

void MerchantPublicationForm::chooseDay(bool start, const QDateTime &day, int hour, int minute)
{
    // The day is read in the device's zone, matching the local-noon values given to the picker,
    // and its date is then taken as a Kinshasa day. Read in UTC, a local midnight east of
    // Greenwich would fall on the day before.
    choose(start, day.toLocalTime().date(), hour, minute);
}

QDate MerchantPublicationForm::initialDay(bool start) const
{
    const QDate edited = (start ? start_ : end_).date();
    const QDate today = firstDay();
    return edited < today ? today : edited;
}

int MerchantPublicationForm::hourOf(bool start) const
{
    return (start ? start_ : end_).time().hour();
}

int MerchantPublicationForm::minuteOf(bool start) const
{
    return (start ? start_ : end_).time().minute();
}

// Invalid parts leave the old value untouched. The seconds become zero, so choosing 10:15 when it
// is 10:15:20 gives a time already past for `submit`.
void MerchantPublicationForm::choose(bool start, const QDate &day, int hour, int minute)
{
    if (!open_ || busy_ || !day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    (start ? start_ : end_) = QDateTime(day, QTime(hour, minute), QTimeZone::utc());
    dateError_.clear();
    Q_EMIT changed();
}

// Rebuilds the field errors from nothing without signalling; `submit` does that. The dates are
// checked there too, against the clock.
bool MerchantPublicationForm::validate()
{
    errors_.clear();
    const auto needText = [this](const QString &field) {
        if (texts_.value(field).toString().trimmed().isEmpty())
            errors_.insert(field, requiredText);
    };
    needText(QStringLiteral("title"));
    needText(challenge_ ? QStringLiteral("reward") : QStringLiteral("details"));
    if (!challenge_)
        needText(QStringLiteral("location"));
    if (!financialAmountInput(texts_.value(QStringLiteral("amount")).toString()))
        errors_.insert(QStringLiteral("amount"), QStringLiteral("Indiquez un montant positif valide"));
    if (!wholeNumber(texts_.value(QStringLiteral("count")).toString(), 1, 1000))
        errors_.insert(QStringLiteral("count"), numberError(1, 1000));
    if (challenge_ && !wholeNumber(texts_.value(QStringLiteral("days")).toString(), 2, 30))
        errors_.insert(QStringLiteral("days"), numberError(2, 30));
    return errors_.isEmpty();
}

std::optional<OrderedJson> MerchantPublicationForm::submit()
{
    if (!open_ || busy_)
        return std::nullopt;
    const bool valid = validate();
    if (!valid) {
        Q_EMIT changed();
        return std::nullopt;
    }
    const QDateTime now = kinshasaNow();
    // One reading of the clock serves each comparison. A challenge sends no start, so its end
    // alone is tested. For a deal at 10:00 starting at 10:30, an end of 10:30 is refused and 10:31
    // passes.
    if (end_ <= now || (!challenge_ && (end_ <= start_ || start_ <= now))) {
        dateError_ = QStringLiteral("Vérifiez les dates et heures choisies.");
        Q_EMIT changed();
        return std::nullopt;
    }
    const auto text = [this](const char *field) { return texts_.value(QLatin1String(field)).toString().trimmed(); };
    // `validate` has just accepted the same texts through the same calls, so the fallback values
    // here and below are not expected to be used.
    const QString amount = financialAmountInput(text("amount")).value_or(QString());
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("title"), OrderedJson(text("title")));
    body.set(QStringLiteral("currency"), OrderedJson(currency_));
    if (challenge_) {
        body.set(QStringLiteral("reward"), OrderedJson(text("reward")));
        body.set(QStringLiteral("minimum_amount"), OrderedJson(amount));
        body.set(QStringLiteral("required_visits"), OrderedJson::integer(wholeNumber(text("days"), 2, 30).value_or(0)));
        body.set(QStringLiteral("capacity"), OrderedJson::integer(wholeNumber(text("count"), 1, 1000).value_or(0)));
        body.set(QStringLiteral("ends_at"), OrderedJson(apiDate(end_)));
    } else {
        body.set(QStringLiteral("details"), OrderedJson(text("details")));
        body.set(QStringLiteral("pickup_location"), OrderedJson(text("location")));
        body.set(QStringLiteral("amount"), OrderedJson(amount));
        body.set(QStringLiteral("stock"), OrderedJson::integer(wholeNumber(text("count"), 1, 1000).value_or(0)));
        body.set(QStringLiteral("pickup_starts_at"), OrderedJson(apiDate(start_)));
        body.set(QStringLiteral("pickup_ends_at"), OrderedJson(apiDate(end_)));
    }
    // The route reads its key in the body: the client puts there the one
    // it keeps for this content (the same content sent again goes under
    // it; anything changed is another publication).
    body.set(QStringLiteral("idempotency_key"), OrderedJson());
    // Set after the last refusal, so a rejected form stays editable. From here the setters and a
    // second `submit` do nothing until `finish`, `close` or `start` clears it.
    busy_ = true;
    dateError_.clear();
    Q_EMIT changed();
    return body;
}

void MerchantPublicationForm::finish(bool done)
{
    // A form closed while its send was running has nothing left to update.
    if (!open_)
        return;
    if (done) {
        close();
        return;
    }
    busy_ = false;
    Q_EMIT changed();
}
