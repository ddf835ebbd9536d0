/*
 * Turns loosely typed JSON values from bank answers into display texts, exact amounts and status
 * words. An amount takes one path: a tolerant or a strict reader picks its text, unitsOf turns
 * that into a 128-bit count of 10^-8 units, and decimalText rounds the count to the decimals asked
 * for, so sums and rounding work on integers. The readers differ only in how they prepare the
 * text. The rest maps status words to labels and palette roles, serves choice lists and words a
 * caught failure; only CurrencySums keeps state between calls.
 */
#include "professional/bankpartners/bank_rules.h"

#include "client/json/json_objects.h"
#include "foundation/shell/exact_money.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace BankRules {

namespace {

// Decimals held by every amount: 1 is kept as 100000000 and 0.01 as 1000000. decimalText may be
// asked for 0 to 8 decimals and no more, as it divides by power10(scale - decimals).
constexpr int scale = 8;

// Exact up to n = 38, the largest power of ten a signed 128-bit integer holds; zero or a negative
// n gives 1.
__int128 power10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// A plain decimal literal ("-12", "3.50", ".5", "7.") in 10^-8 units;
// none when the text is anything else.
std::optional<__int128> plainUnits(const QString &text)
{
    // The pattern must match the whole text. Without the Unicode option \d takes ASCII digits
    // only, which the subtraction of '0' below relies on.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?(\d+(\.\d*)?|\.\d+))")));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    const bool negative = text.startsWith(u'-');
    QString digits = text;
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Digits past the eighth are cut, not rounded; shorter fractions are padded, so ".5" becomes
    // "50000000" and "7." becomes eight zeros.
    fraction = fraction.left(scale).leftJustified(scale, u'0');
    __int128 units = 0;
    for (QChar c : whole) {
        units = units * 10 + (c.unicode() - u'0');
        // Tested after each digit so that the product cannot overflow first. The limit also leaves
        // room for the fraction: 10^30 times 10^8 is 10^38, still below the type's maximum of
        // about 1.7 x 10^38.
        if (units > power10(30))
            return std::nullopt; // beyond any amount
    }
    for (QChar c : fraction)
        units = units * 10 + (c.unicode() - u'0');
    return negative ? -units : units;
}

// A literal with an exponent ("1e3"): read as a real number.
std::optional<__int128> exponentUnits(const QString &text)
{
    // The exponent is optional here, so a plain literal that plainUnits found too long also
    // matches; the 1e20 bound below then turns it away.
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)")));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > 1e20)
        return std::nullopt;
    // Fixed notation has no exponent, so plainUnits can read it: "1e3" becomes "1000.00000000".
    // Only the precision of a double survives this path.
    return plainUnits(QString::number(v, 'f', scale));
}

// The plain reading comes first, so that ordinary amounts never pass through a double and stay
// exact.
std::optional<__int128> unitsOf(const QString &text)
{
    if (std::optional<__int128> plain = plainUnits(text))
        return plain;
    return exponentUnits(text);
}

// What the tolerant reader makes of a value, in 10^-8 units.
__int128 tolerantUnits(const OrderedJson &value)
{
    QString text;
    if (value.isNumber()) {
        text = value.numberText();
    } else if (value.isString()) {
        text = value.toString().trimmed();
        // Without the Unicode option \s covers ASCII blanks only, hence the separate removal of
        // the no-break space (00A0) and the narrow one (202F), both common as thousands separators
        // in French.
        text.remove(QRegularExpression(QStringLiteral(R"(\s)")));
        text.remove(QChar(0x00A0));
        text.remove(QChar(0x202F));
        // Every comma becomes a point, so a text with two separators, such as "1.250,50", turns
        // into "1.250.50", matches neither pattern and counts as 0.
        text.replace(u',', u'.');
    } else {
        return 0;
    }
    return unitsOf(text).value_or(0);
}

__int128 strictUnits(const OrderedJson &value)
{
    // Only the ends are trimmed: "1 250" keeps its inner blank and counts as 0 here, while
    // tolerantUnits reads 1250.
    const QString text = value.isNumber() ? value.numberText() : value.scalarText().trimmed();
    return unitsOf(text).value_or(0);
}

QString decimalText(__int128 units, int decimals)
{
    const __int128 step = power10(scale - decimals);
    const bool negative = units < 0;
    __int128 magnitude = negative ? -units : units;
    // Rounding works on the magnitude, so both signs behave alike. 12.505 with two decimals:
    // (1250500000 + 500000) / 1000000 = 1251, written "12.51"; -12.505 gives "-12.51".
    magnitude = (magnitude + step / 2) / step; // half away from zero
    const __int128 unit = power10(decimals);
    __int128 whole = magnitude / unit;
    __int128 fraction = magnitude % unit;
    QString wholeText;
    // Runs at least once, so that an amount below one still gets its "0" before the point.
    do {
        wholeText.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    // The sign is dropped when the rounded magnitude is zero: -0.004 is written "0.00", not
    // "-0.00".
    QString out = (negative && magnitude != 0 ? QStringLiteral("-") : QString()) + wholeText;
    if (decimals > 0) {
        QString fractionText;
        // Exactly `decimals` digits are written, which keeps leading zeros: a magnitude of 1205
        // gives whole 12 and fraction 5, written "12.05".
        for (int i = 0; i < decimals; ++i) {
            fractionText.prepend(QChar(u'0' + int(fraction % 10)));
            fraction /= 10;
        }
        out += u'.' + fractionText;
    }
    return out;
}

} // namespace

QString text(const OrderedJson &value, const QString &fallback)
{
    const QString t = value.scalarText().trimmed();
    return t.isEmpty() ? fallback : t;
}

QList<OrderedJson> objects(const OrderedJson &list)
{
    return objectsOfList(list);
}

QString money(const OrderedJson &value)
{
    return decimalText(tolerantUnits(value), 2);
}

QString wholeNumber(const OrderedJson &value)
{
    const __int128 units = tolerantUnits(value);
    // The cut comes before decimalText, which would otherwise round: "12,9" gives "12" and "-12,9"
    // gives "-12".
    const __int128 whole = units / power10(scale); // toward zero, like an integer cut
    return decimalText(whole * power10(scale), 0);
}

QString strictMoney(const OrderedJson &value)
{
    return decimalText(strictUnits(value), 2);
}

QString moneyIn(const OrderedJson &value, const QString &currency)
{
    return financialMoneyText(money(value), currency);
}

QString strictMoneyIn(const OrderedJson &value, const QString &currency)
{
    return financialMoneyText(strictMoney(value), currency);
}

QString perCurrency(const OrderedJson &summary, QStringView key, bool tolerant)
{
    // Serves the rows and the summary alike, since both carry `currency` and the amount under the
    // same key.
    const auto shown = [&](const OrderedJson &row) {
        const QString currency = text(row.value(u"currency"), QStringLiteral("USD"));
        return tolerant ? moneyIn(row.value(key), currency) : strictMoneyIn(row.value(key), currency);
    };
    QStringList lines;
    for (const OrderedJson &row : objects(summary.value(u"by_currency")))
        lines.append(shown(row));
    // Entries that are not objects were skipped, so a list without a single object also falls back
    // to the summary's own total.
    if (!lines.isEmpty())
        return lines.join(u'\n');
    return shown(summary);
}

void CurrencySums::add(const QString &currency, const OrderedJson &amount)
{
    // currencies_ and sums_ run in parallel, one index per currency, and must grow together. The
    // comparison is exact: "usd" and "USD" get separate lines. An amount that does not read adds 0
    // but still opens its currency's line.
    qsizetype at = currencies_.indexOf(currency);
    if (at < 0) {
        currencies_.append(currency);
        sums_.append(0);
        at = currencies_.size() - 1;
    }
    sums_[at] += tolerantUnits(amount);
}

QString CurrencySums::lines() const
{
    if (currencies_.isEmpty())
        return QStringLiteral("0");
    QStringList out;
    // Rounding happens here, once per sum: three amounts of 0.004 give 0.012 and show as 0.01,
    // where rounding each one first would show 0.00.
    for (qsizetype i = 0; i < currencies_.size(); ++i)
        out.append(financialMoneyText(decimalText(sums_.at(i), 2), currencies_.at(i)));
    return out.join(u'\n');
}

// Compares exact lower-case words; the caller's text is not folded, and a word outside these
// groups gets "primary".
QString statusRole(const QString &status)
{
    if (status == u"completed" || status == u"paid")
        return QStringLiteral("success");
    if (status == u"expired" || status == u"cancelled" || status == u"rejected")
        return QStringLiteral("danger");
    static const QStringList waiting{QStringLiteral("initiated"), QStringLiteral("issued"), QStringLiteral("approved"),
                                     QStringLiteral("printed"), QStringLiteral("presented"), QStringLiteral("validated")};
    if (waiting.contains(status))
        return QStringLiteral("warning");
    return QStringLiteral("primary");
}

QString historyStatusLabel(const QString &status)
{
    if (status == u"initiated")
        return QStringLiteral("INITIE");
    if (status == u"printed")
        return QStringLiteral("IMPRIME");
    if (status == u"presented")
        return QStringLiteral("PRESENTE");
    if (status == u"validated")
        return QStringLiteral("VALIDE");
    if (status == u"completed" || status == u"paid")
        return QStringLiteral("TERMINE");
    if (status == u"expired")
        return QStringLiteral("EXPIRE");
    if (status == u"cancelled" || status == u"rejected")
        return QStringLiteral("ANNULE");
    return status.toUpper();
}

QString accountStatus(const OrderedJson &account)
{
    const OrderedJson status = account.value(u"status");
    if (status.isNull())
        return QStringLiteral("pending");
    // Lower-cased because accountStatusLabel and accountStatusRole compare lower-case words. Only
    // a null status becomes "pending"; an empty text stays empty.
    return status.scalarText().toLower();
}

QString accountStatusLabel(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Actif");
    if (status == u"frozen")
        return QStringLiteral("Gele");
    if (status == u"pending")
        return QStringLiteral("En attente");
    if (status == u"closed")
        return QStringLiteral("Ferme");
    if (status == u"failed")
        return QStringLiteral("Echoue");
    return status.toUpper();
}

QString accountStatusRole(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("success");
    if (status == u"frozen" || status == u"pending")
        return QStringLiteral("warning");
    if (status == u"closed" || status == u"failed")
        return QStringLiteral("danger");
    return QStringLiteral("info");
}

bool holdsAccountAt(const QList<OrderedJson> &accounts, const QString &bankId)
{
    if (bankId.isEmpty())
        return false;
    for (const OrderedJson &account : accounts) {
        // Every status but "closed" counts as held, so a pending, frozen or failed account, or one
        // without a status, also blocks a second opening at that bank.
        if (account.value(u"bank_id").scalarText() == bankId
            && account.value(u"status").scalarText().toLower() != u"closed")
            return true;
    }
    return false;
}

bool isActiveFlag(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    if (!value.isNumber())
        return false;
    // Compared as an amount, so 1, 1.0 and 1e0 all count as one. The text "1" was already turned
    // away above, unlike in isLooseTrue.
    const std::optional<__int128> units = unitsOf(value.numberText());
    return units && *units == power10(scale);
}

bool isLooseTrue(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    const QString t = value.scalarText().toLower();
    return t == u"1" || t == u"true" || t == u"yes" || t == u"on";
}

} // namespace BankRules

#include "client/core/wallet_exception.h"

#include <QVariantMap>

namespace BankRules {

QVariantList choices(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QVariantList out;
    for (const auto &[value, label] : pairs)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                               {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

bool offers(const QVariantList &list, const QString &value)
{
    for (const QVariant &entry : list) {
        if (entry.toMap().value(QStringLiteral("value")).toString() == value)
            return true;
    }
    return false;
}

QString failureMessage(const std::exception_ptr &failure)
{
    // The pointer must hold an exception, as rethrowing a null one is undefined. Handlers are
    // tried in order, so the service refusal stays first and its message goes out without the
    // connection prefix.
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erreur de connexion: ");
    }
}

} // namespace BankRules
