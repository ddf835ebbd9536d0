/*
 * Reads, checks and writes the presentation document and its schedule rules as values that are
 * copied rather than changed. Reading goes through the checks in a fixed order and throws at the
 * first failure, so a caller gets either a complete presentation or an exception. The rules are
 * read by their own class, and errors from them or from the appearance pass through unchanged.
 * Font ids are checked against the font catalogue and rule themes against the theme catalogue.
 * Writing rebuilds the fixed members from constants and derives the saved flag from the revision.
 */
#include "theme/app_presentation.h"

#include "theme/app_font_catalogue.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString invalidPresentation = QStringLiteral("Présentation invalide.");
const QString fontNotEmbedded = QStringLiteral("Police non embarquée.");
const QString invalidPalettes = QStringLiteral("Espaces de présentation invalides.");
const QString invalidRevision = QStringLiteral("Révision invalide.");
const QString invalidDate = QStringLiteral("Date invalide.");
const QString invalidSchedule = QStringLiteral("Calendrier de palettes invalide.");
const QString invalidRule = QStringLiteral("Règle de palette invalide.");
const QString invalidRuleTheme = QStringLiteral("Thème de calendrier invalide.");
const QString invalidWeekdays = QStringLiteral("Jours de répétition invalides.");
const QString invalidEventDates = QStringLiteral("Dates d’événement invalides.");

// Refused as the theme of a schedule rule, whatever the theme catalogue says of it.
const QString solarTheme = QStringLiteral("solar");
// Counted in UTF-16 units, and applied to "updated_at" but not to the next palette change.
constexpr int maxTimeTextLength = 40;

// The palette family of each audience, fixed in every document.
const QList<QPair<QString, QString>> &paletteFamilies()
{
    // Shared by reading, which demands exactly these words, and writing, which emits them.
    // Changing a word here makes documents that carry the old one unreadable.
    static const QList<QPair<QString, QString>> families = {
        {QStringLiteral("public"), QStringLiteral("violet")},
        {QStringLiteral("admin"), QStringLiteral("blue")},
        {QStringLiteral("root"), QStringLiteral("neon_green")},
    };
    return families;
}

bool isVersionOne(const QJsonValue &value)
{
    // The type is tested first, so true or "1" does not pass. Unlike the revision, a version
    // written 1.0 is accepted, because the value is compared as a double.
    return value.isDouble() && value.toDouble() == 1.0;
}

// A JSON integer: a number literal with neither fraction nor exponent.
std::optional<qint64> integerLiteral(const OrderedJson *value)
{
    if (!value || !value->isNumber())
        return std::nullopt;
    // Works on the number's text because a double no longer tells 1 from 1.0. At most 15 digits
    // are taken, so toLongLong cannot overflow. "12" gives 12 and "1e3" gives nothing; "-5" gives
    // -5, and the range is left to the caller.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,15}")));
    if (!integer.match(value->numberText()).hasMatch())
        return std::nullopt;
    return value->numberText().toLongLong();
}

std::optional<QDateTime> isoTime(const QJsonValue &value, bool limitLength)
{
    // A wrong type, an excessive length and an unreadable date all give the same empty result; the
    // caller decides whether that is an error.
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (limitLength && text.size() > maxTimeTextLength)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString isoUtc(const QDateTime &time)
{
    // Written in UTC with milliseconds: 12:00 at +01:00 comes out as "11:00:00.000Z" of that day.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

qsizetype codePointCount(const QString &text)
{
    // QString::size() counts a character outside the basic plane as two units. Here a surrogate
    // pair counts once, so a letter followed by one such character has size 3 and count 2. A lone
    // surrogate counts as one.
    qsizetype count = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate())
            ++it;
        ++count;
    }
    return count;
}

OrderedJson orderedFrom(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

} // namespace

// --- AppearanceScheduleRule ---------------------------------------------

AppearanceScheduleRule AppearanceScheduleRule::recurring(QString name, QList<int> weekdays, QString themeId,
                                                         AppAppearanceColors light, AppAppearanceColors dark)
{
    AppearanceScheduleRule rule;
    rule.name_ = std::move(name);
    // Sorted so that equality and hash do not depend on the order given: {5, 1} and {1, 5} make
    // equal rules. Range and duplicates are checked in fromJson, not here.
    std::sort(weekdays.begin(), weekdays.end());
    rule.weekdays_ = std::move(weekdays);
    rule.themeId_ = std::move(themeId);
    rule.light_ = std::move(light);
    rule.dark_ = std::move(dark);
    return rule;
}

AppearanceScheduleRule AppearanceScheduleRule::event(QString name, QDate startDate, QDate endDate, QString themeId,
                                                     AppAppearanceColors light, AppAppearanceColors dark)
{
    // The weekdays stay empty, and the start date is what marks the rule as an event. The order of
    // the two dates is not checked here.
    AppearanceScheduleRule rule;
    rule.name_ = std::move(name);
    rule.startDate_ = startDate;
    rule.endDate_ = endDate;
    rule.themeId_ = std::move(themeId);
    rule.light_ = std::move(light);
    rule.dark_ = std::move(dark);
    return rule;
}

QString AppearanceScheduleRule::dateString(const QDate &date)
{
    // Padded with zeros to a fixed width, which parseDate relies on when it compares the text: 7
    // March 2025 gives "2025-03-07".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString AppearanceScheduleRule::dateString(const QDateTime &time)
{
    // Converted to UTC before the day is taken, so 00:30 on 1 March at +01:00 gives the last day
    // of February.
    return dateString(time.toUTC().date());
}

std::optional<QDate> AppearanceScheduleRule::parseDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // The shape is checked first because the parts are then cut at fixed positions. "2025-3-7"
    // stops here.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // QDate refuses 2025-02-29 and 2025-13-01 outright; writing the day back
    // must give the same text.
    if (!date.isValid() || dateString(date) != text)
        return std::nullopt;
    return date;
}

AppearanceScheduleRule AppearanceScheduleRule::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw AppearanceFormatError(invalidRule);
    const QJsonObject object = value.toObject();
    AppearanceScheduleRule rule;

    // Absent and null both leave the name empty, and toOrderedJson leaves an empty name out again.
    // A name that is not text or is too long is reported with the theme's message.
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!name.isUndefined() && !name.isNull()) {
        if (!name.isString() || codePointCount(name.toString()) > maxNameCodePoints)
            throw AppearanceFormatError(invalidRuleTheme);
        rule.name_ = name.toString();
    }

    const QJsonValue themeId = object.value(QLatin1String("theme_id"));
    if (!themeId.isString() || !AppThemeCatalogue::isSupported(themeId.toString()) || themeId.toString() == solarTheme)
        throw AppearanceFormatError(invalidRuleTheme);
    rule.themeId_ = themeId.toString();

    const QJsonValue weekdays = object.value(QLatin1String("weekdays"));
    // An array makes the rule recurring. It must then not hold either date key, not even with a
    // null value, because contains() looks at the key alone.
    if (weekdays.isArray()) {
        const QJsonArray days = weekdays.toArray();
        if (days.isEmpty() || object.contains(QLatin1String("start_date")) || object.contains(QLatin1String("end_date")))
            throw AppearanceFormatError(invalidWeekdays);
        for (const QJsonValue &day : days) {
            // A day must be a whole number from 1 to 7, used once: [1, 5] passes, 1.5 fails the
            // floor test, and in [5, 1, 5] the last 5 is a duplicate. The range test comes before
            // the cast, so int(d) is exact.
            const double d = day.isDouble() ? day.toDouble() : 0.0;
            if (!day.isDouble() || std::floor(d) != d || d < 1 || d > 7 || rule.weekdays_.contains(int(d)))
                throw AppearanceFormatError(invalidWeekdays);
            rule.weekdays_.append(int(d));
        }
    } else {
        // The key is present but is not an array. Even null is refused, so an event must leave the
        // key out.
        if (object.contains(QLatin1String("weekdays")))
            throw AppearanceFormatError(invalidEventDates);
        // Both dates are required, and a missing one gives nothing from parseDate. Equal dates are
        // allowed and make a one-day event.
        const std::optional<QDate> start = parseDate(object.value(QLatin1String("start_date")));
        const std::optional<QDate> end = parseDate(object.value(QLatin1String("end_date")));
        if (!start || !end || *end < *start)
            throw AppearanceFormatError(invalidEventDates);
        rule.startDate_ = start;
        rule.endDate_ = end;
    }
    // Same order as in recurring(), so a rule read from a document equals one built in code. For
    // an event the list is empty.
    std::sort(rule.weekdays_.begin(), rule.weekdays_.end());

    rule.light_ = AppAppearanceColors::fromJson(object.value(QLatin1String("light")));
    rule.dark_ = AppAppearanceColors::fromJson(object.value(QLatin1String("dark")));
    return rule;
}

OrderedJson AppearanceScheduleRule::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    if (!name_.isEmpty())
        out.set(QStringLiteral("name"), OrderedJson(name_));
    // The start date alone chooses the form, as in isEvent(), so "weekdays" and the dates are
    // never written together and fromJson can tell the two kinds apart.
    if (!startDate_) {
        OrderedJson days = OrderedJson::array();
        for (int day : weekdays_)
            days.append(OrderedJson::integer(day));
        out.set(QStringLiteral("weekdays"), std::move(days));
    } else {
        out.set(QStringLiteral("start_date"), OrderedJson(dateString(*startDate_)));
        out.set(QStringLiteral("end_date"), OrderedJson(dateString(endDate_.value_or(*startDate_))));
    }
    out.set(QStringLiteral("theme_id"), OrderedJson(themeId_));
    out.set(QStringLiteral("light"), orderedFrom(light_.toJson()));
    out.set(QStringLiteral("dark"), orderedFrom(dark_.toJson()));
    return out;
}

QJsonObject AppearanceScheduleRule::toJson() const
{
    // Goes through the ordered form so that the members are decided in one place.
    return toOrderedJson().toQJson().toObject();
}

QList<AppearanceScheduleRule> AppearanceScheduleRule::parseList(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    // The limit is inclusive: 24 rules pass and 25 are refused. One bad rule makes the whole list
    // fail, since its exception is not caught here.
    if (!value.isArray() || value.toArray().size() > maxRules)
        throw AppearanceFormatError(invalidSchedule);
    QList<AppearanceScheduleRule> rules;
    for (const QJsonValue &item : value.toArray())
        rules.append(fromJson(item));
    return rules;
}

AppAppearance AppearanceScheduleRule::applyTo(const AppAppearance &appearance) const
{
    // Only these three members of the change are set.
    AppAppearance::Change change;
    change.themeId = themeId_;
    change.light = light_;
    change.dark = dark_;
    return appearance.copyWith(change);
}

size_t qHash(const AppearanceScheduleRule &rule, size_t seed)
{
    // Mixes in every member that the defaulted equality compares. A new member that takes part in
    // equality should be added here too, or rules that differ only in it will share a hash.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, rule.name());
    for (int day : rule.weekdays())
        seed = combine(seed, day);
    // A missing date counts as -1. Should a real date give the same number, the hashes merely
    // collide and equality still tells the rules apart.
    seed = combine(seed, rule.startDate() ? rule.startDate()->toJulianDay() : -1);
    seed = combine(seed, rule.endDate() ? rule.endDate()->toJulianDay() : -1);
    seed = combine(seed, rule.themeId());
    seed = combine(seed, qHash(rule.light()));
    seed = combine(seed, qHash(rule.dark()));
    return seed;
}

// --- AppPresentation ------------------------------------------------------

AppPresentation::AppPresentation()
{
    // Fills all three keys, so fontFor and toJson find a font for each audience in a default
    // presentation.
    for (const QString &key : audienceKeys())
        fonts_.insert(key, QStringLiteral("inter"));
}

const AppPresentation &AppPresentation::defaultPresentation()
{
    static const AppPresentation presentation;
    return presentation;
}

const QStringList &AppPresentation::audienceKeys()
{
    // These words must match what AppAudiences::key returns, since fontFor looks fonts up by that
    // word. Their order is the order in which toJson writes the fonts.
    static const QStringList keys = {QStringLiteral("public"), QStringLiteral("admin"), QStringLiteral("root")};
    return keys;
}

AppPresentation AppPresentation::fromJson(const QJsonValue &value)
{
    // A QJsonValue keeps no number text, so the literal checks on this path see the text made by
    // the conversion, not the sender's.
    return fromJson(OrderedJson::fromQJson(value));
}

AppPresentation AppPresentation::fromJson(const OrderedJson &document)
{
    // 1. The envelope of the document.
    if (!document.isObject())
        throw AppearanceFormatError(invalidPresentation);
    // Most members are read from this Qt view. The revision and the appearance come from the
    // ordered document, which still has the number texts.
    const QJsonObject object = document.toQJson().toObject();
    // A revision that is missing, or written 3.0, gives nothing and is refused with the envelope
    // below. The range test there also makes the later cast to int exact.
    const std::optional<qint64> revision = integerLiteral(document.find(u"revision"));
    const QJsonValue persisted = object.value(QLatin1String("persisted"));
    const QJsonValue fonts = object.value(QLatin1String("fonts"));
    if (!isVersionOne(object.value(QLatin1String("schema_version")))
        || !isVersionOne(object.value(QLatin1String("catalogue_version"))) || !revision || *revision < 0
        || *revision > std::numeric_limits<int>::max() || !persisted.isBool() || !fonts.isObject())
        throw AppearanceFormatError(invalidPresentation);

    // 2. Exactly the three audiences, each with an embedded font.
    const QJsonObject fontObject = fonts.toObject();
    // The equal count, together with the lookup of each key below, rules out extra audiences as
    // well as missing ones.
    if (fontObject.size() != audienceKeys().size())
        throw AppearanceFormatError(fontNotEmbedded);
    QMap<QString, QString> fontMap;
    for (const QString &key : audienceKeys()) {
        const QJsonValue font = fontObject.value(key);
        if (!font.isString() || !AppFontCatalogue::isSupported(font.toString()))
            throw AppearanceFormatError(fontNotEmbedded);
        fontMap.insert(key, font.toString());
    }

    // 3. The fixed palette families.
    const QJsonValue palettes = object.value(QLatin1String("palettes"));
    // Unlike the fonts, the number of members is not checked: the three known audiences must
    // match, and other keys are ignored.
    if (!palettes.isObject())
        throw AppearanceFormatError(invalidPalettes);
    for (const auto &[audience, family] : paletteFamilies()) {
        const QJsonValue word = palettes.toObject().value(audience);
        if (!word.isString() || word.toString() != family)
            throw AppearanceFormatError(invalidPalettes);
    }

    // 4. Saved exactly when the revision is above 0.
    if (persisted.toBool() != (*revision > 0))
        throw AppearanceFormatError(invalidRevision);

    // 5. A saved document has its time; a document never saved has none.
    const QJsonValue updatedValue = object.value(QLatin1String("updated_at"));
    // Empty for a bad or overlong text, which fails a saved document. With revision 3 a null time
    // is refused; with revision 0 the member must be null or absent, so even a valid time is
    // refused.
    const std::optional<QDateTime> updatedAt = isoTime(updatedValue, true);
    if (persisted.toBool() ? !updatedAt : !(updatedValue.isNull() || updatedValue.isUndefined()))
        throw AppearanceFormatError(invalidDate);

    // Starts from the default values, so a document without an "appearance" member keeps the
    // default appearance.
    AppPresentation result;
    result.revision_ = int(*revision);
    result.fonts_ = fontMap;
    result.updatedAt_ = updatedAt;
    // 6.-7. The appearance and the schedule; their errors pass through.
    // The appearance is read from the service's own text, so that a header
    // size written 128.0 or 1.28e2 is refused as it is on the direct path.
    if (const OrderedJson *appearance = document.find(u"appearance"))
        result.appearance_ = AppAppearance::fromJson(*appearance);
    // An absent schedule gives an empty list, which is why the output of toJson can be read back.
    result.schedule_ = AppearanceScheduleRule::parseList(object.value(QLatin1String("appearance_schedule")));
    // 8. An unreadable announcement is no announcement.
    result.nextPaletteChangeAt_ = isoTime(object.value(QLatin1String("next_palette_change_at")), false);
    return result;
}

// Writes the members that fromJson requires, with the versions as constants. The result reads back
// only if the values held would pass its checks, as the with… functions do not test theirs.
OrderedJson AppPresentation::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out.set(QStringLiteral("schema_version"), OrderedJson::integer(1));
    out.set(QStringLiteral("catalogue_version"), OrderedJson::integer(1));
    out.set(QStringLiteral("revision"), OrderedJson::integer(revision_));
    OrderedJson fonts = OrderedJson::object();
    for (const QString &key : audienceKeys())
        fonts.set(key, OrderedJson(fonts_.value(key)));
    out.set(QStringLiteral("fonts"), std::move(fonts));
    // Derived from the revision, so the flag and the revision cannot disagree in a written
    // document.
    out.set(QStringLiteral("persisted"), OrderedJson(persisted()));
    // Written as null when there is no time, whereas the next palette change below is left out
    // altogether.
    out.set(QStringLiteral("updated_at"), updatedAt_ ? OrderedJson(isoUtc(*updatedAt_)) : OrderedJson());
    OrderedJson palettes = OrderedJson::object();
    for (const auto &[audience, family] : paletteFamilies())
        palettes.set(audience, OrderedJson(family));
    out.set(QStringLiteral("palettes"), std::move(palettes));
    out.set(QStringLiteral("appearance"), orderedFrom(appearance_.toJson()));
    if (nextPaletteChangeAt_)
        out.set(QStringLiteral("next_palette_change_at"), OrderedJson(isoUtc(*nextPaletteChangeAt_)));
    return out;
}

QString AppPresentation::fontFor(AppAudience audience) const
{
    // The fallback matters after withFonts, which may have been given a map without this audience.
    return fonts_.value(AppAudiences::key(audience), QStringLiteral("inter"));
}

// The two values go together: a positive revision needs a time and revision 0 needs none. Revision
// 5 without a time would be written as saved with a null date, which fromJson refuses.
AppPresentation AppPresentation::withRevision(int revision, std::optional<QDateTime> updatedAt) const
{
    AppPresentation copy = *this;
    copy.revision_ = revision;
    copy.updatedAt_ = std::move(updatedAt);
    return copy;
}

// Replaces the whole map rather than merging it. Give all three audiences, each with a catalogue
// id, or the document written from the copy will not read back.
AppPresentation AppPresentation::withFonts(QMap<QString, QString> fonts) const
{
    AppPresentation copy = *this;
    copy.fonts_ = std::move(fonts);
    return copy;
}

AppPresentation AppPresentation::withAppearance(AppAppearance appearance) const
{
    AppPresentation copy = *this;
    copy.appearance_ = std::move(appearance);
    return copy;
}

// Takes the list as it is; the limit on the number of rules is applied in parseList.
AppPresentation AppPresentation::withSchedule(QList<AppearanceScheduleRule> schedule) const
{
    AppPresentation copy = *this;
    copy.schedule_ = std::move(schedule);
    return copy;
}

// Passing no time clears the announcement, and toJson then omits the member.
AppPresentation AppPresentation::withNextPaletteChangeAt(std::optional<QDateTime> time) const
{
    AppPresentation copy = *this;
    copy.nextPaletteChangeAt_ = std::move(time);
    return copy;
}
