/*
 * Turns the loosely typed JSON fields of conversations and messages into the texts and dates the
 * chat shows. Fields are read through textOf, so a number and its decimal text display and compare
 * alike. The time functions judge "today" against an instant passed by the caller, which lets a
 * whole list be built from one clock reading. Nothing here keeps state, and a missing or
 * unreadable value ends in a fallback instead of an error.
 */
#include "chat_rules.h"

#include "foundation/shell/formatter.h"

#include <QDateTime>
#include <QLocale>

namespace ChatRules {

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers go through an integer so that ids keep all their digits: 1234567 gives
        // "1234567", where the general form below would give "1.23457e+06".
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, undefined, arrays and objects end here. A caller that must tell "absent" from "empty"
    // has to test the QJsonValue itself first.
    return QString();
}

QString displayName(const QJsonObject &object)
{
    const QJsonValue name = object.value(QStringLiteral("display_name"));
    if (!name.isUndefined() && !name.isNull() && !textOf(name).trimmed().isEmpty())
        return textOf(name);
    for (const QString &key : {QStringLiteral("email"), QStringLiteral("phone")}) {
        const QJsonValue value = object.value(key);
        if (!value.isUndefined() && !value.isNull())
            return textOf(value);
    }
    return QStringLiteral("Zorvane");
}

QString initialOf(const QJsonObject &object)
{
    const QString name = displayName(object);
    return name.isEmpty() ? QStringLiteral("Z") : name.left(1).toUpper();
}

QString formatTime(const QJsonValue &value, const QDateTime &nowUtc)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return QString();
    // Business time, as everywhere else; a time written without zone is
    // already Kinshasa time.
    const QDateTime moment = Formatter::readServiceTime(text, Formatter::ZonelessTime::kinshasa);
    if (!moment.isValid())
        return text;
    const QDate day = Formatter::toKinshasaTime(moment).date();
    // Both days are taken in Kinshasa time, one hour ahead of UTC: at 23:30 UTC on 5 May, today is
    // already 6 May.
    const QDate today = Formatter::toKinshasaTime(nowUtc).date();
    if (day == today)
        return Formatter::formatKinshasa(moment, QStringLiteral("HH:mm"));
    return Formatter::formatKinshasa(moment, day.year() == today.year() ? QStringLiteral("dd/MM HH:mm")
                                                                        : QStringLiteral("dd/MM/yyyy HH:mm"));
}

QDate kinshasaDay(const QJsonValue &value)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return {};
    const QDateTime moment = Formatter::readServiceTime(text, Formatter::ZonelessTime::kinshasa);
    return moment.isValid() ? Formatter::toKinshasaTime(moment).date() : QDate();
}

QString dayLabel(const QDate &day, const QDateTime &nowUtc)
{
    const QDate today = Formatter::toKinshasaTime(nowUtc).date();
    if (day == today)
        return QStringLiteral("Aujourd’hui");
    if (day == today.addDays(-1))
        return QStringLiteral("Hier");
    // The locale is fixed, so the label stays French whatever the device language.
    return QLocale(QLocale::French, QLocale::France).toString(day, QStringLiteral("dddd d MMMM yyyy"));
}

bool sameConversation(const QJsonObject &a, const std::optional<QJsonObject> &b)
{
    if (!b)
        return false;
    const QString first = textOf(a.value(QStringLiteral("conversation_id")));
    const QString second = textOf(b->value(QStringLiteral("conversation_id")));
    // Ids decide only when both sides have one. An object built from a contact alone has no
    // conversation id yet, so the contact is compared instead.
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return textOf(a.value(QStringLiteral("contact_user_id"))) == textOf(b->value(QStringLiteral("contact_user_id")));
}

} // namespace ChatRules
