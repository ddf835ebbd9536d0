/*
 * Checks, normalises and writes the text forms the wallet client exchanges or displays: account
 * numbers, versioned references, PINs, money amounts and URL path segments. Account number checks
 * first strip white space and hyphens, then apply the private form tests, so grouped and bare
 * spellings are treated alike. The references build on those checks both for reading and for
 * writing. Bad input mostly comes back as false, an empty optional or 0; a wrong JSON type and an
 * unusable path identifier throw instead.
 */
#include "identifiers.h"

#include "wallet_exception.h"

#include <QUrl>

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cmath>
#include <QRegularExpression>

JsonFormatError::JsonFormatError(QString message)
    : message_(std::move(message))
    , what_(message_.toUtf8())
{
}

namespace {

// True for an empty text too, so callers test the length first. Just the ASCII digits count, where
// QChar::isDigit would also take digits of other scripts.
bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool allZero(QStringView text)
{
    for (QChar c : text) {
        if (c != u'0')
            return false;
    }
    return true;
}

// Expects normalised text. 243700000000001 passes: 15 digits, a prefix of 243 and a rest that is
// not all zeros. A 15-digit number starting with 100 and a non-zero rest passes here as well as in
// legacyAlias, so isCurrent and isLegacyAlias can both be true for one text.
bool currentForm(QStringView n)
{
    return n.size() == 15 && allDigits(n) && n.left(3) != u"000" && !allZero(n.mid(3));
}

bool previousAlias(QStringView n)
{
    return n.size() == 18 && allDigits(n) && n.startsWith(u"100") && !allZero(n.mid(3));
}

bool legacyAlias(QStringView n)
{
    return n.size() == 15 && allDigits(n) && n.startsWith(u"100") && !allZero(n.mid(3));
}

// Groups: 1 kind, 2 version, 3 identifier, 4 account number, 5 optional epoch of one to nine
// digits without a leading zero. recipientNumber reads them by index, so a new group in the middle
// shifts the later ones.
const QRegularExpression &referencePattern()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(
            "ZORVANE:(ACCOUNT|USER|TRANSFER):V(2|3):([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}):"
            "([0-9]{15})(?::([1-9][0-9]{0,8}))?")),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Anchored at the start only and open to any version number: a V9 reference still counts as
// versioned although recipientNumber finds no number in it.
const QRegularExpression &versionedPattern()
{
    static const QRegularExpression re(QStringLiteral("\\AZORVANE:(ACCOUNT|USER|TRANSFER):V[0-9]+:"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<QString> buildReference(QStringView kind, QStringView id, QStringView accountNumber, qint64 epoch)
{
    const QString trimmedId = id.trimmed().toString();
    // The colon separates the fields, so one inside the identifier would add a field to the
    // reference.
    if (trimmedId.isEmpty() || trimmedId.contains(u':') || !ZorvaneAccountNumber::isCurrent(accountNumber) || epoch < 1)
        return std::nullopt;
    // Epochs 1 and 2 give V2 without a suffix. From 3 on the version is V3 and the epoch is
    // appended, so epoch 5 ends in ":5". recipientNumber checks the same pairing.
    const bool v3 = epoch >= 3;
    QString out = QStringLiteral("ZORVANE:") + kind.toString() + (v3 ? QStringLiteral(":V3:") : QStringLiteral(":V2:"))
        + trimmedId + u':' + ZorvaneAccountNumber::normalize(accountNumber);
    if (v3)
        out += u':' + QString::number(epoch);
    return out;
}

} // namespace

namespace ZorvaneAccountNumber {

QString formatErrorText()
{
    return QStringLiteral("zorvane_account_number must be a JSON string.");
}

QString unreadableAnswerText()
{
    return QStringLiteral("Réponse illisible du service : un numéro de compte n’a pas le format attendu. Réessayez plus tard.");
}

QString normalize(QStringView text)
{
    // Character by character rather than with a regular expression: a
    // pasted text may hold an unpaired surrogate, on which no pattern
    // matches, and its spaces would stay. The white space is Unicode's
    // (U+180E included, as it long was).
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace() && c != u'-' && c != u'\u180E')
            out.append(c);
    }
    return out;
}

bool isCurrent(QStringView text)
{
    return currentForm(normalize(text));
}

bool isLegacyAlias(QStringView text)
{
    const QString n = normalize(text);
    return previousAlias(n) || legacyAlias(n);
}

bool isRecognized(QStringView text)
{
    const QString n = normalize(text);
    return currentForm(n) || previousAlias(n) || legacyAlias(n);
}

QString format(QStringView text)
{
    const QString n = normalize(text);
    if (currentForm(n))
        return n.left(3) + u' ' + n.mid(3);
    if (previousAlias(n)) {
        QStringList groups;
        for (qsizetype i = 0; i < n.size(); i += 3)
            groups.append(n.mid(i, 3));
        return groups.join(u' ');
    }
    return text.trimmed().toString();
}

QString formatWithin(const QString &text)
{
    // The lookarounds refuse a run of any other length: in 16 digits no 15 of them match, because
    // a digit would touch one end.
    static const QRegularExpression bare(QStringLiteral("(?<!\\d)\\d{15}(?:\\d{3})?(?!\\d)"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = bare.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the untouched text between the previous match and this one. The tail is added
        // after the loop, so a text without a match comes back unchanged.
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const QString number = match.captured();
        out += isRecognized(number) ? format(number) : number;
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

std::optional<QString> fromJson(const OrderedJson &value)
{
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw JsonFormatError(formatErrorText());
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (isRecognized(text))
        return normalize(text);
    // Unknown text is kept rather than refused, with its hyphens and inner spaces.
    return text.trimmed();
}

std::optional<QString> fromJson(const QJsonValue &value)
{
    if (value.isUndefined())
        return std::nullopt;
    return fromJson(OrderedJson::fromQJson(value));
}

void requireJsonStrings(const OrderedJson &value)
{
    if (value.isArray()) {
        for (const OrderedJson &element : value.elements())
            requireJsonStrings(element);
    } else if (value.isObject()) {
        for (const auto &[key, member] : value.members()) {
            // The member is tested before the walk goes into it, so an object or array under this
            // key throws instead of being searched.
            if (key == jsonKey && !member.isNull() && !member.isString())
                throw JsonFormatError(formatErrorText());
            requireJsonStrings(member);
        }
    }
}

void requireJsonStrings(const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            requireJsonStrings(element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == jsonKey && !it.value().isNull() && !it.value().isString())
                throw JsonFormatError(formatErrorText());
            requireJsonStrings(it.value());
        }
    }
}

} // namespace ZorvaneAccountNumber

namespace ZorvanePublicReference {

bool isVersioned(QStringView text)
{
    return versionedPattern().match(text.trimmed()).hasMatch();
}

std::optional<QString> recipientNumber(QStringView text)
{
    const QRegularExpressionMatch m = referencePattern().match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool hasEpoch = m.hasCaptured(5);
    // V3 must carry an epoch and V2 must not: a V2 reference ending in ":4" and a V3 one without
    // an epoch are both refused.
    if ((m.captured(2) == u"3") != hasEpoch)
        return std::nullopt;
    const QString number = m.captured(4);
    if (!ZorvaneAccountNumber::isCurrent(number))
        return std::nullopt;
    return number;
}

bool isCurrentRecipient(QStringView text)
{
    return recipientNumber(text).has_value();
}

std::optional<QString> account(QStringView accountId, QStringView accountNumber, qint64 epoch)
{
    return buildReference(u"ACCOUNT", accountId, accountNumber, epoch);
}

std::optional<QString> user(QStringView userId, QStringView accountNumber, qint64 referenceEpoch)
{
    return buildReference(u"USER", userId, accountNumber, referenceEpoch);
}

} // namespace ZorvanePublicReference

bool isValidTransactionPin(QStringView pin)
{
    return pin.size() == 4 && allDigits(pin);
}

QString newIdempotencyKey()
{
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

// A display amount is always a finite number: "inf", "NaN" and numbers
// beyond the double range read as 0, like any other unreadable amount.
static double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

double moneyToDouble(const OrderedJson &value)
{
    // No success flag is read here: an overflowing number such as 1e400 reads as infinity, which
    // finiteOrZero turns into 0.
    if (value.isNumber())
        return finiteOrZero(value.numberText().toDouble());
    if (value.isString()) {
        QString text = value.toString().trimmed();
        // With Unicode properties the class also matches no-break spaces between thousands. "1
        // 234,50" becomes "1234,50", then "1234.50", and reads as 1234.5; "1.234,50" ends up with
        // two points and gives 0.
        static const QRegularExpression spaces(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
        text.remove(spaces);
        text.replace(u',', u'.');
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        return ok ? finiteOrZero(parsed) : 0.0;
    }
    return 0.0;
}

double moneyToDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return finiteOrZero(value.toDouble());
    return moneyToDouble(OrderedJson::fromQJson(value));
}

QString encodedPathSegment(QStringView id, const QByteArray &unescaped)
{
    // all_of is true for an empty range, so this one test also refuses the empty identifier. Dots
    // have to be refused because percent-encoding leaves them as they are.
    const bool onlyDots = std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c == u'.'; });
    if (onlyDots)
        throw WalletException(QStringLiteral("Identifiant invalide."), 400, QStringLiteral("invalid_identifier"));
    return QString::fromLatin1(QUrl::toPercentEncoding(id.toString(), unescaped));
}

QString uriComponentSegment(QStringView id)
{
    return encodedPathSegment(id, "!'()*");
}
