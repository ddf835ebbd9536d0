/*
 * Reads single values out of a JSON object and throws a JsonFormatError as soon as one is not
 * exactly of its kind. optionalText is the base: text adds that a value must be there, and utc
 * adds that the text must survive a parse and a rewrite through utcSeconds unchanged.
 */
#include "register_readers.h"

#include "client/core/identifiers.h"

#include <QRegularExpression>

namespace {

const QString registerInvalidText = QStringLiteral("Une information du registre est invalide.");
const QString registerMissingText = QStringLiteral("Une information du registre est manquante.");
const QString registerFlagText = QStringLiteral("Un état du registre est invalide.");
const QString registerCounterText = QStringLiteral("Un compteur du registre est invalide.");
const QString registerDateText = QStringLiteral("Une date du registre est invalide.");

} // namespace

std::optional<QString> RegisterReaders::optionalText(const OrderedJson &object, QStringView key)
{
    const OrderedJson *found = object.isObject() ? object.find(key) : nullptr;
    // A missing key is refused like a wrong kind; only a key that is present may mean "none", by
    // null or by a blank text.
    if (!found || (!found->isNull() && !found->isString()))
        throw JsonFormatError(registerInvalidText);
    const QString value = found->toString().trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString RegisterReaders::text(const OrderedJson &object, QStringView key)
{
    const std::optional<QString> value = optionalText(object, key);
    if (!value)
        throw JsonFormatError(registerMissingText);
    return *value;
}

bool RegisterReaders::flag(const OrderedJson &object, QStringView key)
{
    const OrderedJson value = object.value(key);
    if (!value.isBool())
        throw JsonFormatError(registerFlagText);
    return value.toBool();
}

qint64 RegisterReaders::integer(const OrderedJson &object, QStringView key)
{
    // At most 18 digits, so the value fits a qint64 and toLongLong cannot overflow. The number's
    // written form is matched: -5, 1.5 and 1e3 are refused.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    const OrderedJson value = object.value(key);
    if (!value.isNumber() || !digits.match(value.numberText()).hasMatch())
        throw JsonFormatError(registerCounterText);
    return value.numberText().toLongLong();
}

QDateTime RegisterReaders::utc(const OrderedJson &object, QStringView key)
{
    const QString written = text(object, key);
    const QDateTime instant = QDateTime::fromString(written, Qt::ISODateWithMs);
    // 2026-03-01T10:30:00+02:00 parses but is rewritten as 2026-03-01T08:30:00Z, so it is refused,
    // as is a text with milliseconds.
    if (!instant.isValid() || utcSeconds(instant) != written)
        throw JsonFormatError(registerDateText);
    return instant.toUTC();
}

QString RegisterReaders::utcSeconds(const QDateTime &instant)
{
    // The fraction is cut, not rounded: 08:30:00.900Z becomes 08:30:00Z.
    static const QRegularExpression fraction(QStringLiteral("\\.\\d+Z\\z"));
    QString written = instant.toUTC().toString(Qt::ISODateWithMs);
    written.replace(fraction, QStringLiteral("Z"));
    return written;
}
