/*
 * Turns members of a JSON object into texts, integers, amounts and booleans. Lookups by key go
 * through present, which folds a missing member and JSON null into one null pointer, so the
 * readers built on it have a single absent case to handle. Where exact digits matter, numbers are
 * worked on as text: exponents are expanded by moving the point, and decimals are compared digit
 * by digit without a double in between. The lenient readers end in zero, false or an absent value,
 * while strictText throws. The functions share no state and can be called in any order.
 */
#include "record_readers.h"

#include "client/core/identifiers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace RecordReaders {

namespace {

// Each phrase carries its article because strictText places it straight after "pas" in its French
// error message.
QString kindName(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::Null: return QStringLiteral("une valeur nulle");
    case OrderedJson::Type::Bool: return QStringLiteral("un booléen");
    case OrderedJson::Type::Number: return QStringLiteral("un nombre");
    case OrderedJson::Type::String: return QStringLiteral("un texte");
    case OrderedJson::Type::Array: return QStringLiteral("une liste");
    case OrderedJson::Type::Object: return QStringLiteral("un objet");
    }
    return QString();
}

// Converting a double outside the range of qint64 is undefined behaviour in C++, so NaN and both
// limits are handled before the cast.
qint64 clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The constant is 2^63, the first value too large for qint64. The largest qint64, 2^63 - 1,
    // has no double of its own, so the test has to be >= against 2^63.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

// A text read as an integer the way the service's own tools write one:
// optional sign, decimal digits, surrounding white space allowed.
std::optional<qint64> parseIntegerText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A sign counts only in first place and with something after it: "+5" passes, "-" and "1-2" do
    // not.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (i == 0 && (c == u'+' || c == u'-') && trimmed.size() > 1)
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    // With sign and digits already checked, a failure here means the number does not fit in
    // qint64. The result is then absent, not clamped.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

const OrderedJson *present(const OrderedJson &object, QStringView key)
{
    // A list, text or number has no members, so callers may pass any value without checking its
    // type first.
    if (!object.isObject())
        return nullptr;
    const OrderedJson *value = object.find(key);
    if (!value || value->isNull())
        return nullptr;
    return value;
}

bool isIntegerLiteral(QStringView literal)
{
    if (literal.isEmpty())
        return false;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        // A lone "-" does not take this branch and fails the digit test below. "+" is refused too,
        // since JSON numbers cannot start with it.
        if (i == 0 && c == u'-' && literal.size() > 1)
            continue;
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString plainDecimalText(QStringView literal)
{
    // Without an exponent nothing is normalised, so "1.50" keeps its last zero.
    const qsizetype e = literal.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0)
        return literal.toString();
    QStringView mantissa = literal.first(e);
    bool expOk = false;
    const qint64 exponent = literal.sliced(e + 1).toLongLong(&expOk);
    // Absurd exponents are not amounts; keep the literal rather than build
    // a text of millions of zeros.
    if (!expOk || exponent > 4096 || exponent < -4096)
        return literal.toString();
    QString sign;
    if (mantissa.startsWith(u'-')) {
        sign = QStringLiteral("-");
        mantissa = mantissa.sliced(1);
    }
    // The digits are joined without the point, and point is where it belongs after the shift. For
    // "12.5e-4" the digits are "125" and point is 2 - 4 = -2.
    const qsizetype dot = mantissa.indexOf(u'.');
    QString digits = dot < 0 ? mantissa.toString() : mantissa.first(dot).toString().append(mantissa.sliced(dot + 1));
    qint64 point = (dot < 0 ? mantissa.size() : dot) + exponent;
    // The value is below one: zeros go in front until one digit stands before the point. With
    // point -2, three zeros give "000125", split after the first digit into "0" and "00125", so
    // "0.00125".
    if (point <= 0) {
        digits.prepend(QString(-point + 1, u'0'));
        point = 1;
    } else if (point > digits.size()) {
        // The point lies beyond the last digit, so zeros fill the gap: "2.5e3" has digits "25" and
        // point 4, which gives "2500".
        digits.append(QString(point - digits.size(), u'0'));
    }
    QString whole = digits.first(point);
    QString fraction = digits.sliced(point);
    // The last digit stays even when it is a zero, so the text never starts with the point.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return sign + whole + (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
}

std::optional<QString> textOf(const OrderedJson *value)
{
    // Callers may pass a pointer that did not come from present, so JSON null is tested here
    // again.
    if (!value || value->isNull())
        return std::nullopt;
    switch (value->type()) {
    case OrderedJson::Type::String: return value->toString();
    case OrderedJson::Type::Number: return plainDecimalText(value->numberText());
    case OrderedJson::Type::Bool: return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString::fromUtf8(value->serialize());
    }
}

std::optional<QString> textOf(const OrderedJson &object, QStringView key)
{
    return textOf(present(object, key));
}

QString textOr(const OrderedJson &object, QStringView key, const QString &fallback)
{
    return textOf(object, key).value_or(fallback);
}

std::optional<QString> firstTextOf(const OrderedJson &object, std::initializer_list<QStringView> keys)
{
    for (QStringView key : keys) {
        // Only missing and null members are passed over. An empty text counts as present and ends
        // the search.
        if (const OrderedJson *value = present(object, key))
            return textOf(value);
    }
    return std::nullopt;
}

std::optional<QString> strictText(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        throw JsonFormatError(QStringLiteral("%1 doit être un texte, pas %2.").arg(key.toString(), kindName(*value)));
    return value->toString();
}

QString strictTextOr(const OrderedJson &object, QStringView key, const QString &fallback)
{
    return strictText(object, key).value_or(fallback);
}

namespace {

// A plain decimal text taken apart: its sign, its integer digits without
// leading zeros and its fraction digits without trailing zeros.
struct DecimalParts {
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

std::optional<DecimalParts> decimalParts(QStringView text)
{
    // The parts are views into the caller's text, not copies, so that text must outlive them.
    DecimalParts parts;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        parts.negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // The comma is the decimal mark only when there is no point: "1,5" is one and a half, while
    // "1,234.5" fails because the comma stays in the integer digits.
    qsizetype point = text.indexOf(u'.');
    if (point < 0)
        point = text.indexOf(u',');
    QStringView whole = point < 0 ? text : text.first(point);
    QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    const auto digitsOnly = [](QStringView digits) {
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // ".5" is accepted, but "5.", a lone sign and an empty text are not.
    if ((whole.isEmpty() && fraction.isEmpty()) || (point >= 0 && fraction.isEmpty()) || !digitsOnly(whole)
        || !digitsOnly(fraction))
        return std::nullopt;
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    parts.whole = whole;
    parts.fraction = fraction;
    // Zero loses its sign, otherwise compareDecimalTexts would place "-0" below "0".
    if (whole.isEmpty() && fraction.isEmpty())
        parts.negative = false;
    return parts;
}

// The order of two non-negative values by their digits.
int compareMagnitudes(const DecimalParts &a, const DecimalParts &b)
{
    // With leading zeros stripped, more integer digits means a larger value, and texts of equal
    // length sort like numbers.
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int whole = a.whole.compare(b.whole); whole != 0)
        return whole < 0 ? -1 : 1;
    // Fractions compare from the left: "25" is below "3" because 2 is below 3. When one is the
    // start of the other, the longer is larger, as its last digit is not zero.
    const qsizetype common = std::min(a.fraction.size(), b.fraction.size());
    if (const int head = a.fraction.first(common).compare(b.fraction.first(common)); head != 0)
        return head < 0 ? -1 : 1;
    return a.fraction.size() == b.fraction.size() ? 0 : (a.fraction.size() < b.fraction.size() ? -1 : 1);
}

} // namespace

std::optional<QString> exactDecimalText(const OrderedJson *value)
{
    if (!value || !(value->isNumber() || value->isString()))
        return std::nullopt;
    QString text = value->isNumber() ? plainDecimalText(value->numberText()) : value->toString().trimmed();
    // The parts serve only as a check. The text returned keeps its own leading and trailing zeros,
    // with a comma turned into a point.
    if (!decimalParts(text))
        return std::nullopt;
    text.replace(u',', u'.');
    return text;
}

std::optional<int> compareDecimalTexts(QStringView a, QStringView b)
{
    const std::optional<DecimalParts> left = decimalParts(a);
    const std::optional<DecimalParts> right = decimalParts(b);
    if (!left || !right)
        return std::nullopt;
    if (left->negative != right->negative)
        return left->negative ? -1 : 1;
    const int magnitude = compareMagnitudes(*left, *right);
    // Among negatives the larger magnitude is the lower value: -3 against -2 has magnitude order
    // 1, so the result is -1.
    return left->negative ? -magnitude : magnitude;
}

double money(const OrderedJson *value)
{
    return value ? moneyToDouble(*value) : 0.0;
}

double money(const OrderedJson &object, QStringView key)
{
    return money(present(object, key));
}

double summaryAmount(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = present(object, key);
    if (!value)
        return 0.0;
    if (value->isNumber())
        return value->numberText().toDouble();
    bool ok = false;
    const double parsed = textOf(value).value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

qint64 toInt(const OrderedJson *value)
{
    if (!value)
        return 0;
    if (value->isNumber()) {
        const QString literal = value->numberText();
        // Integers are read from their digits, since a double is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        if (isIntegerLiteral(literal)) {
            bool ok = false;
            const qint64 exact = literal.toLongLong(&ok);
            if (ok)
                return exact;
        }
        // Fractions, exponents and integers too long for qint64 come here. "2.9" gives 2, and a
        // literal of 20 nines gives the largest qint64.
        return clampToInt(literal.toDouble());
    }
    if (value->isString())
        return parseIntegerText(value->toString()).value_or(0);
    return 0;
}

bool toBool(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    if (value->isNumber())
        return value->numberText().toDouble() != 0.0;
    if (value->isString()) {
        const QString text = value->toString();
        // The text is not trimmed, so " 1" is false.
        return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::optional<qint64> reportedCount(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    std::optional<qint64> count;
    // Unlike toInt, this never rounds or clamps: 3.0, 3e2 and an integer beyond qint64 leave the
    // count absent.
    if (value->isNumber() && isIntegerLiteral(value->numberText())) {
        bool ok = false;
        const qint64 exact = value->numberText().toLongLong(&ok);
        if (ok)
            count = exact;
    } else if (value->isString()) {
        count = parseIntegerText(value->toString());
    }
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

bool isTrue(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = present(object, key);
    // No conversion as in toBool: the number 1 and the text "true" are not true here.
    return value && value->isBool() && value->toBool();
}

const OrderedJson *objectMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = present(object, key);
    return value && value->isObject() ? value : nullptr;
}

OrderedJson jsonNumber(double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        value = 0.0;
    // Format 'f' avoids an exponent, so a later isIntegerLiteral test still recognises a large
    // whole amount.
    return OrderedJson::number(QString::number(value, 'f', QLocale::FloatingPointShortest))
        .value_or(OrderedJson::integer(0));
}

} // namespace RecordReaders
