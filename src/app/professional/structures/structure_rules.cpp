/*
 * Holds the shared decisions and texts for structure records: labels, dashboard rows, whether a
 * structure can operate, and exact money arithmetic. Amounts enter through exactOf or amountOf as
 * integers counting millionths, are compared or divided as such, and become text again in
 * exactText or roundedText. Record rules look a field up by pointer, treat an absent one as a case
 * of its own, and build on each other: needsFinalization asks missingOf and canOperate, which both
 * work on the requirements map. The functions keep no state between calls apart from compiled
 * patterns.
 */
#include "structure_rules.h"

#include "client/core/identifiers.h"
#include "client/records/structure_dashboard.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <QRegularExpression>

#include <cmath>

namespace StructureRules {

// The match is exact and case-sensitive, and an unknown word comes back as it is. statusLabel
// falls through to this table, so a label changed here changes there too.
QString deskStatusTitle(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Active");
    if (status == u"pending_approval")
        return QStringLiteral("En validation");
    if (status == u"pending_deposit")
        return QStringLiteral("Dépôt attendu");
    if (status == u"suspended")
        return QStringLiteral("Suspendue");
    if (status == u"closed")
        return QStringLiteral("Fermée");
    return status;
}

// Made to stand inside a sentence, in lower case. Unlike deskStatusTitle it does not pass unknown
// words on: an empty status or "closed" reads "non activé".
QString deskStatusWord(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("actif");
    if (status == u"pending_approval")
        return QStringLiteral("en attente de validation");
    if (status == u"pending_deposit")
        return QStringLiteral("en attente de dépôt");
    if (status == u"rejected")
        return QStringLiteral("rejeté");
    if (status == u"suspended")
        return QStringLiteral("suspendu");
    return QStringLiteral("non activé");
}

// For example, 10.126 becomes 1012.6, rounds to 1013 and is shown as 10.13. This works on doubles;
// sums that are compared or paid go through Exact.
QString deskCompactDollars(double value)
{
    // A sum of real numbers, shown to the cent.
    return Formatter::formatCurrencyAmount(u"USD", std::round(value * 100) / 100);
}

QString operationCount(qint64 count)
{
    return QString::number(count) + (count == 1 || count == -1 ? QStringLiteral(" opération") : QStringLiteral(" opérations"));
}

// The kind decides first and the status is read only for a kind not listed here. A "cash_deposit"
// with status "paid" therefore still counts as money that left.
bool transferCameIn(const QString &operationKind, const QString &status)
{
    if (operationKind == u"cash_withdrawal" || operationKind == u"international_payout")
        return true;
    if (operationKind == u"cash_deposit" || operationKind == u"international_transfer")
        return false;
    return status == u"paid";
}

bool transferPassesThrough(const QString &operationKind)
{
    return operationKind == u"international_transfer";
}

// The pass-through test has to come first, since transferCameIn answers false for an international
// transfer and would give it a "-". fabs() drops the sign the amount arrived with, so -25 on a
// cash withdrawal is shown as +25,00.
QString signedTransferAmount(const QString &operationKind, const QString &status, double amount)
{
    // The French number without its currency, shown beside it.
    const QString sign = transferPassesThrough(operationKind) ? QString()
        : transferCameIn(operationKind, status)               ? QStringLiteral("+")
                                                              : QStringLiteral("-");
    return sign + Formatter::formatCurrencyAmount(QString(), std::fabs(amount)).trimmed();
}

QString transferTypeLabel(const QString &operationKind)
{
    return operationKind.trimmed().isEmpty() ? QString() : DisplayLabels::operationKind(operationKind.trimmed());
}

QString transferStatusLabel(const QString &status)
{
    if (status.trimmed().toLower() == u"funded")
        return QStringLiteral("En attente de retrait");
    return DisplayLabels::status(status);
}

QVariantList transferDetailRows(const StructureTransfer &transfer)
{
    QVariantList rows;
    // Blank lines are dropped here, so callers may join parts freely: two empty sender names make
    // a single space, which trims to nothing and adds no row.
    const auto add = [&rows](const QString &label, const QString &value) {
        if (!value.trimmed().isEmpty())
            rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value.trimmed()}});
    };
    const QString status = transfer.status();
    const QString currency = transfer.currency().isEmpty() ? QStringLiteral("USD") : transfer.currency();
    // "Bruxelles (BE)", or the one the service named.
    QString destination = transfer.destinationCityText();
    const QString country = transfer.destinationCountryText();
    // With only a country the country stands alone, with only a city the city does, and the
    // brackets appear when both are known.
    if (!country.isEmpty())
        destination = destination.isEmpty() ? country : destination + QStringLiteral(" (") + country + u')';
    add(QStringLiteral("Type"), transferTypeLabel(transfer.operationKind()));
    add(QStringLiteral("Référence"), transfer.referenceText());
    add(QStringLiteral("Bénéficiaire"), transfer.recipientName());
    add(QStringLiteral("Destination"), destination);
    add(QStringLiteral("Expéditeur"), transfer.senderFirstNameText() + u' ' + transfer.senderLastNameText());
    add(QStringLiteral("Montant"),
        signedTransferAmount(transfer.operationKind(), status, transfer.amount()) + u' ' + currency);
    // Tested before formatting, so a transfer without a fee does not depend on what the formatter
    // makes of an empty text.
    if (!transfer.feeText().isEmpty())
        add(QStringLiteral("Frais"), financialMoneyText(transfer.feeText(), currency));
    add(QStringLiteral("Statut"), status.isEmpty() ? QString() : transferStatusLabel(status));
    if (!transfer.createdAtText().trimmed().isEmpty())
        add(QStringLiteral("Date"), Formatter::formatServiceTime(transfer.createdAtText()));
    return rows;
}

namespace {

// Millionths in one unit: 12.5 is held as 12500000. The six-digit padding in exactOf and
// exactText, the {1,6} of the pattern and the loop in roundedText rest on the same six decimals
// and have to change with it.
constexpr __int128 scale = 1000000;

QString lowerTrimmed(const OrderedJson *value)
{
    return value ? value->scalarText().trimmed().toLower() : QString();
}

// Whether a value reads as yes (true, 1, "1") or no (false, 0, "0").
std::optional<bool> explicitFlag(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    if (value->isBool())
        return value->toBool();
    if (value->isNumber() || value->isString()) {
        const QString text = value->isNumber() ? value->numberText() : value->toString();
        // Numbers are compared by value, so 1 and 1.0 both read as yes. Texts have to be exactly
        // "1" or "0", without trimming. Anything else gives none, which lets canOperate move on to
        // its next source.
        if (value->isNumber()) {
            const auto exact = exactOf(text);
            if (exact && exact->micros == scale)
                return true;
            if (exact && exact->micros == 0)
                return false;
            return std::nullopt;
        }
        if (text == u"1")
            return true;
        if (text == u"0")
            return false;
    }
    return std::nullopt;
}

// Writes an __int128, which QString::number does not take. The value must not be negative: the
// loop would not run and the text would be empty, so callers pass magnitudes. Zero needs its own
// case for the same reason.
QString digitsOf(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString out;
    while (value > 0) {
        out.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return out;
}

} // namespace

// One sign is enough. A date counts as soon as it is present and not null, and its content is not
// parsed; `root_approved` must be a boolean true.
bool dossierApproved(const OrderedJson &record)
{
    const OrderedJson *completed = record.find(u"activation_completed_at");
    if ((completed && !completed->isNull()) || record.value(u"status").scalarText() == u"active")
        return true;
    const OrderedJson *at = record.find(u"approved_at");
    if (at && !at->isNull())
        return true;
    const OrderedJson *requirements = record.find(u"requirements");
    const OrderedJson *root = requirements && requirements->isObject() ? requirements->find(u"root_approved") : nullptr;
    return root && root->isBool() && root->toBool();
}

QString statusLabel(const QString &status)
{
    if (status.isEmpty())
        return QStringLiteral("Statut inconnu");
    // Has to stand before the fall-through, which would give the desk's shorter "En validation".
    if (status == u"pending_approval")
        return QStringLiteral("En validation Root");
    return deskStatusTitle(status);
}

// Wider than explicitFlag: it takes any non-zero number and several words, and has no "unknown"
// result, so an unreadable value is simply false.
bool truthy(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    if (value->isNumber()) {
        const auto exact = exactOf(value->numberText());
        // An exponent form such as 1e-9 does not match the exact pattern, so it is judged through
        // its double and counts as true.
        return exact ? exact->micros != 0 : std::fabs(value->numberText().toDouble()) > 0;
    }
    const QString text = lowerTrimmed(value);
    return text == u"1" || text == u"true" || text == u"yes" || text == u"oui";
}

// `structure_type` is read only when the record has no `agency_type` member at all. The
// international flag outweighs the type: "cabine" with `is_international_enabled` set to 1 gives
// "agency".
QString normalizedVisibleType(const OrderedJson &record)
{
    const OrderedJson *type = record.find(u"agency_type");
    if (!type)
        type = record.find(u"structure_type");
    const QString text = lowerTrimmed(type);
    if (text == u"agency" || text == u"agence" || text == u"international" || truthy(record.find(u"is_international_enabled")))
        return QStringLiteral("agency");
    return QStringLiteral("other");
}

bool isVisibleAgency(const OrderedJson &record)
{
    return normalizedVisibleType(record) == u"agency";
}

// Returns a copy, so the result stays valid after the record is gone, unlike the pointer from
// find().
std::optional<OrderedJson> requirementsOf(const OrderedJson &record)
{
    const OrderedJson *requirements = record.find(u"requirements");
    if (requirements && requirements->isObject())
        return *requirements;
    return std::nullopt;
}

// An absent list and an empty one give the same empty result. An entry that is not a text is kept
// in its JSON form and not skipped, because needsFinalization counts the mere presence of an entry
// as a step left to do.
QStringList missingOf(const std::optional<OrderedJson> &requirements)
{
    QStringList out;
    if (!requirements)
        return out;
    const OrderedJson *missing = requirements->find(u"missing");
    if (!missing || !missing->isArray())
        return out;
    for (const OrderedJson &entry : missing->elements())
        out.append(entry.isString() ? entry.toString() : QString::fromUtf8(entry.serialize()));
    return out;
}

// A null `balance_currency` is passed over like an absent one, and `capital_currency` is tried
// next.
std::optional<QString> currencyOf(const OrderedJson &map)
{
    for (QStringView key : {u"balance_currency", u"capital_currency"}) {
        const OrderedJson *value = map.find(key);
        if (value && !value->isNull())
            return value->scalarText().toUpper();
    }
    return std::nullopt;
}

// A clear yes or no in the requirements ends the search, so a no there holds even for status
// "active". The record's own flag can only grant: without a yes, the status decides.
bool canOperate(const OrderedJson &record)
{
    if (const auto requirements = requirementsOf(record)) {
        if (const auto flag = explicitFlag(requirements->find(u"can_operate_clients")))
            return *flag;
    }
    if (explicitFlag(record.find(u"can_operate_clients")).value_or(false))
        return true;
    return record.value(u"status").scalarText() == u"active";
}

// Missing entries are checked first, so an active structure with one entry left still needs
// finalization. With none left, an active one depends on canOperate, and any other status needs
// it.
bool needsFinalization(const OrderedJson &record)
{
    if (!missingOf(requirementsOf(record)).isEmpty())
        return true;
    if (record.value(u"status").scalarText() == u"active")
        return !canOperate(record);
    return true;
}

// " be " gives "BE", while a full name such as "Belgique" or an empty field gives "CD", so the
// result is never empty.
QString countryCodeValue(const QString &typed)
{
    const QString code = typed.trimmed().toUpper();
    return code.size() == 2 ? code : QStringLiteral("CD");
}

// "-3.5" gives whole 3 and fraction "5", padded to "500000", so -3500000. The 30-digit limit keeps
// the result below 10^36, well inside an __int128, so the loop cannot overflow. A text with seven
// decimals is refused, not rounded; "+5", ".5" and "5." are refused too.
std::optional<Exact> exactOf(QStringView text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("(-?)(\\d{1,30})(?:\\.(\\d{1,6}))?")));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    __int128 whole = 0;
    for (const QChar c : match.capturedView(2))
        whole = whole * 10 + (c.unicode() - u'0');
    QString fraction = match.captured(3);
    fraction = fraction.leftJustified(6, u'0');
    __int128 micros = whole * scale + fraction.toLongLong();
    // The sign is applied to the finished sum, since in "-0.5" the whole part is 0 and could not
    // carry it.
    if (!match.capturedView(1).isEmpty())
        micros = -micros;
    return Exact{micros};
}

std::optional<Exact> exactOf(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    if (value->isNumber()) {
        if (auto exact = exactOf(value->numberText()))
            return exact;
        // An exponent form: through its real value, to six decimals.
        const double real = value->numberText().toDouble();
        // 1.5e3 becomes "1500.000000" and reads as 1500. A number with more than six decimals also
        // arrives here and is rounded: 0.1234567 gives 0.123457. One as large as 1e40 has too many
        // digits for the pattern and gives none.
        return exactOf(QString::number(real, 'f', 6));
    }
    if (value->isString())
        return exactOf(value->toString());
    return std::nullopt;
}

// Makes an unreadable amount look like a real 0; where the difference matters, exactOf is the one
// to ask.
Exact amountOf(const OrderedJson *value)
{
    return exactOf(value).value_or(Exact{});
}

QString exactText(Exact value)
{
    const bool negative = value.micros < 0;
    const __int128 magnitude = negative ? -value.micros : value.micros;
    QString out = digitsOf(magnitude / scale);
    // The padding restores leading zeros: 0.05 leaves 50000, which becomes "050000" and then "05"
    // once the end zeros are cut. A whole amount loses all six digits and gets no point.
    QString fraction = digitsOf(magnitude % scale).rightJustified(6, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return negative ? u'-' + out : out;
}

// For 12.345678 at two decimals the step is 10000: 12345678 plus 5000, divided by the step, is
// 1235, written "12.35". `decimals` outside 0 to 6 is brought into that range.
QString roundedText(Exact value, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    __int128 step = 1;
    for (int i = decimals; i < 6; ++i)
        step *= 10;
    const bool negative = value.micros < 0;
    // Rounding works on the magnitude, so both signs round the same way. The minus is put back
    // only if something is left: -0.004 at two decimals is "0.00", not "-0.00".
    __int128 magnitude = negative ? -value.micros : value.micros;
    magnitude = (magnitude + step / 2) / step; // half away from zero
    __int128 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString out = digitsOf(magnitude / unit);
    if (decimals > 0)
        out += u'.' + digitsOf(magnitude % unit).rightJustified(decimals, u'0');
    return negative && magnitude != 0 ? u'-' + out : out;
}

// The code is put in capitals before the comparison, so "cdf" also loses its decimals: 1500.5 is
// rounded to 1501.
QString formatMoney(const QString &currency, Exact amount)
{
    const QString code = currency.toUpper();
    return financialMoneyText(roundedText(amount, code == u"CDF" ? 0 : 2), code);
}

// Takes only a JSON text, unsigned and without blanks, and returns it unchanged, so "1500.0000"
// keeps its zeros. A JSON number gives the dash.
QString activationAmount(const OrderedJson *value)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d+(?:\\.\\d{1,4})?")));
    if (value && value->isString() && pattern.match(value->toString()).hasMatch())
        return value->toString();
    return QStringLiteral("—");
}

QString activationMoney(const OrderedJson *value, const QString &currency)
{
    const QString amount = activationAmount(value);
    // The dash is joined to the currency by hand so that financialMoneyText receives only real
    // amounts.
    return amount == u"—" ? amount + u' ' + currency : financialMoneyText(amount, currency);
}

bool isZeroAmountText(const QString &text)
{
    static const QRegularExpression zero(QRegularExpression::anchoredPattern(QStringLiteral("0(?:\\.0+)?")));
    return zero.match(text).hasMatch();
}

// 2.5 is 2500000 millionths; divided by 100 that is 25000, written "0.025000". The smallest typed
// step, 0.0001, is 100 millionths and still leaves 1. An unreadable text gives the zero fraction,
// not an error.
QString percentFraction(const QString &normalizedPercent)
{
    const auto exact = exactOf(normalizedPercent);
    if (!exact)
        return QStringLiteral("0.000000");
    // Two places to the left: the micros of the percent are the fraction's
    // hundred-millionths, so divide by 100 exactly (six decimals are enough
    // for the four typed decimals).
    return roundedText(Exact{exact->micros / 100}, 6);
}

// 0.025 is taken as a fraction and gives 2.5, while 2.5 is kept. Exactly 1 is still a fraction and
// gives 100. An absent or unreadable value gives 0.
double asPercent(const OrderedJson *value)
{
    double p = 0;
    if (value && value->isNumber())
        p = value->numberText().toDouble();
    else if (value && value->isString()) {
        bool ok = false;
        p = value->toString().trimmed().toDouble(&ok);
        if (!ok)
            p = 0;
    }
    return p > 1 ? p : p * 100;
}

QString staffName(const OrderedJson &row)
{
    // Trimming the joined text lets one name stand alone when the other is empty, and makes two
    // empty names fall through to the email, then the user id.
    const QString joined = (row.value(u"first_name").scalarText() + u' ' + row.value(u"last_name").scalarText()).trimmed();
    if (!joined.isEmpty())
        return joined;
    const OrderedJson *email = row.find(u"email");
    if (email && !email->isNull() && !email->scalarText().isEmpty())
        return email->scalarText();
    if (const OrderedJson *user = row.find(u"user_id"))
        return user->scalarText();
    return QStringLiteral("Agent");
}

QString textOf(const OrderedJson *value)
{
    return value ? value->scalarText() : QString();
}

// Sets all six members even when a field was left blank: that member goes out as an empty text,
// except the country, which becomes "CD".
void setLocationMembers(OrderedJson &body, const QString &country, const QString &city, const QString &province,
                        const QString &commune, const QString &avenue, const QString &address)
{
    body.set(QStringLiteral("country_code"), countryCodeValue(country));
    body.set(QStringLiteral("city"), city.trimmed());
    body.set(QStringLiteral("province"), province.trimmed());
    body.set(QStringLiteral("commune"), commune.trimmed());
    body.set(QStringLiteral("avenue"), avenue.trimmed());
    body.set(QStringLiteral("address_line"), address.trimmed());
}

QVariantMap bankInstructionsOf(const OrderedJson &record)
{
    const QString number = record.value(u"zorvane_account_number").scalarText();
    QString reference;
    // The order is the preference, and each candidate is trimmed before the test, so a payload of
    // blanks gives way to the registration number. If all three are blank the reference stays
    // empty.
    for (QStringView key : {QStringView(u"qr_code_payload"), QStringView(u"registration_number"), QStringView(u"agency_id")}) {
        reference = record.value(key).scalarText().trimmed();
        if (!reference.isEmpty())
            break;
    }
    return {{QStringLiteral("visible"), true},
            {QStringLiteral("account"), number.isEmpty() ? QStringLiteral("Compte en cours de creation")
                                                         : ZorvaneAccountNumber::format(number)},
            {QStringLiteral("reference"), reference}};
}

} // namespace StructureRules
