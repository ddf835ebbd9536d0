/*
 * Turns the JSON of paid statements into checked records and writes it back. The field readers in
 * StatementValues take a possibly null value and return it in its accepted form or throw
 * JsonFormatError, so a parse() that builds a record yields a complete one or throws; instant()
 * returns none instead and leaves the refusal to its caller. Amounts and rates are tested by
 * pattern and kept as text, without passing through a floating number. The writers use the member
 * names the parsers look up, so terms written by toJson() can be read back by
 * StatementTerms::parse().
 */
#include "personal/statements/statement_records.h"

#include "client/core/identifiers.h"
#include "client/records/dashboard_snapshot.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace {

const QString incompleteAnswerText = QStringLiteral("Réponse de relevé incomplète.");
const QString incompleteQuoteText = QStringLiteral("Le devis du relevé est incomplet.");
const QString incompleteStatementText = QStringLiteral("Les informations du relevé sont incomplètes.");

// Relies on the caller passing an anchored pattern; with an unanchored one, a match anywhere
// inside the text would be enough.
bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// The text of a string, or the exact literal of a number; none otherwise.
std::optional<QString> scalarText(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->toString();
    // The literal is taken as written because a double would turn 12.50 into 12.5 and could round
    // long decimals.
    if (value->isNumber())
        return value->numberText();
    return std::nullopt;
}

// Optional members may be left out or sent as null; both count as not given, while a value of the
// wrong type is still an error for the caller.
bool absentOrNull(const OrderedJson *value)
{
    return !value || value->isNull();
}

// A JSON whole number written without fraction or exponent, in [low, high].
std::optional<qint64> wholeNumber(const OrderedJson *value, qint64 low, qint64 high, bool textAllowed)
{
    if (!value || !(value->isNumber() || (textAllowed && value->isString())))
        return std::nullopt;
    // Twelve digits at most keep toLongLong() below from overflowing, whatever the upper bound
    // passed in. A sign, a fraction or an exponent fails here, so 5.0 and 1e3 are refused.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}")));
    const QString text = value->isNumber() ? value->numberText() : value->toString();
    if (!matches(digits, text))
        return std::nullopt;
    const qint64 number = text.toLongLong();
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

// Accepts 1 to 120 months, as a JSON number only: a quoted "12" gives none. The range also makes
// the cast to int lossless.
std::optional<int> monthLimit(const OrderedJson *value)
{
    const std::optional<qint64> months = wholeNumber(value, 1, 120, false);
    return months ? std::optional<int>(int(*months)) : std::nullopt;
}

bool isLowercaseUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    return matches(uuid, text);
}

} // namespace

namespace StatementValues {

QString currency(const OrderedJson *value)
{
    if (!value || !value->isString() || (value->toString() != u"USD" && value->toString() != u"CDF"))
        throw JsonFormatError(QStringLiteral("Devise du relevé invalide."));
    return value->toString();
}

// Checks the form and not the calendar, and keeps the text as it came.
QString day(const OrderedJson *value)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (!value || !value->isString() || !matches(form, value->toString()))
        throw JsonFormatError(QStringLiteral("Date du relevé invalide."));
    return value->toString();
}

// Takes a string or a number with at most four decimals: "0", "12.5" and 12.5000 pass, while "-1",
// ".5" and "1.23456" throw. Zero is a valid amount, unlike a zero exchange rate.
QString amount(const OrderedJson *value)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]{1,4})?")));
    const std::optional<QString> text = scalarText(value);
    if (!text || !matches(form, *text))
        throw JsonFormatError(QStringLiteral("Montant du relevé invalide."));
    return *text;
}

QString exchangeRate(const OrderedJson *value)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]{1,8})?")));
    const std::optional<QString> text = scalarText(value);
    // The pattern alone would let "0.00" through, so nonZero() refuses a rate without any digit
    // from 1 to 9.
    if (!text || !matches(form, *text) || !nonZero(*text))
        throw JsonFormatError(QStringLiteral("Taux Zorvane invalide."));
    return *text;
}

const OrderedJson &map(const OrderedJson &value)
{
    if (!value.isObject())
        throw JsonFormatError(incompleteAnswerText);
    return value;
}

std::optional<QDateTime> instant(const OrderedJson *value)
{
    const std::optional<QString> text = scalarText(value);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const QString trimmed = text->trimmed();
    QDateTime at = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    // A text without offset is parsed as local time. Setting the zone keeps the clock reading and
    // changes only its meaning: 10:00 stays 10:00 UTC. Calling toUTC() alone would shift it by the
    // machine's own offset.
    if (at.timeSpec() == Qt::LocalTime)
        at.setTimeZone(QTimeZone::utc());
    // A text with an offset is converted here: 10:00+02:00 becomes 08:00 UTC.
    return at.toUTC();
}

// Scans the characters instead of converting, so even "0.00000001" counts as non-zero without
// rounding. It does not check the form; the caller has to do that first.
bool nonZero(const QString &decimal)
{
    for (const QChar c : decimal) {
        if (c >= u'1' && c <= u'9')
            return true;
    }
    return false;
}

} // namespace StatementValues

StatementPeriod StatementPeriod::parse(const OrderedJson &object)
{
    StatementPeriod period;
    period.currency = StatementValues::currency(object.find(u"currency"));
    period.from = StatementValues::day(object.find(u"period_from"));
    period.to = StatementValues::day(object.find(u"period_to"));
    return period;
}

void StatementPeriod::writeTo(OrderedJson &object) const
{
    object.set(QStringLiteral("currency"), currency);
    object.set(QStringLiteral("period_from"), from);
    object.set(QStringLiteral("period_to"), to);
}

std::optional<StatementPricing> StatementPricing::parse(const OrderedJson &object)
{
    const OrderedJson *pricingLimit = object.find(u"pricing_month_limit");
    // The pricing month limit decides whether there is a price rule at all. Without it the other
    // pricing members are not looked at, so a malformed one causes no error.
    if (absentOrNull(pricingLimit))
        return std::nullopt;
    StatementPricing pricing;
    const std::optional<int> months = monthLimit(pricingLimit);
    const OrderedJson *accountLimit = object.find(u"account_month_limit");
    std::optional<int> accountMonths;
    if (!absentOrNull(accountLimit))
        accountMonths = monthLimit(accountLimit);
    // A missing account limit is allowed, but one that is present and out of form is refused, so
    // it cannot pass for an absent one.
    if (!months || (!absentOrNull(accountLimit) && !accountMonths))
        throw JsonFormatError(QStringLiteral("La durée couverte par le tarif est invalide."));
    const OrderedJson *accountTier = object.find(u"account_tier_code");
    const OrderedJson *pricingTier = object.find(u"pricing_tier_code");
    if (!accountTier || !accountTier->isString() || !pricingTier || !pricingTier->isString())
        throw JsonFormatError(QStringLiteral("Le niveau du tarif du relevé est incomplet."));
    pricing.accountTierCode = accountTier->toString();
    pricing.pricingTierCode = pricingTier->toString();
    pricing.pricingMonthLimit = *months;
    pricing.accountMonthLimit = accountMonths;
    // When the account's own tier sets the price, both limits are the same: with "silver" for both
    // and a pricing limit of 12, the account limit becomes 12. With different tiers it stays
    // unknown.
    if (!pricing.accountMonthLimit && pricing.accountTierCode == pricing.pricingTierCode)
        pricing.accountMonthLimit = pricing.pricingMonthLimit;
    pricing.feeUsd = StatementValues::amount(object.find(u"fee_usd"));
    const OrderedJson *rate = object.find(u"exchange_rate");
    if (!absentOrNull(rate))
        pricing.exchangeRate = StatementValues::exchangeRate(rate);
    return pricing;
}

void StatementPricing::writeTo(OrderedJson &object) const
{
    object.set(QStringLiteral("account_tier_code"), accountTierCode);
    object.set(QStringLiteral("pricing_tier_code"), pricingTierCode);
    object.set(QStringLiteral("pricing_month_limit"), OrderedJson::integer(pricingMonthLimit));
    // An unknown limit or rate is written as null, which parse() reads as not given.
    object.set(QStringLiteral("account_month_limit"),
               accountMonthLimit ? OrderedJson::integer(*accountMonthLimit) : OrderedJson());
    object.set(QStringLiteral("fee_usd"), feeUsd);
    object.set(QStringLiteral("exchange_rate"), exchangeRate ? OrderedJson(*exchangeRate) : OrderedJson());
}

std::optional<QString> StatementPricing::publicTierName(const QString &code)
{
    // The five tiers whose names statements show, named as everywhere else.
    static const QStringList named = {QStringLiteral("basic"), QStringLiteral("silver"), QStringLiteral("gold"),
                                      QStringLiteral("platinum"), QStringLiteral("diamond")};
    // An unlisted code gives none, so the caller can tell that there is no name to show.
    if (!named.contains(code))
        return std::nullopt;
    return DashboardProfile::tierLabel(code);
}

StatementTerms StatementTerms::parse(const OrderedJson &value)
{
    const OrderedJson &object = StatementValues::map(value);
    static const QRegularExpression quoteForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    const OrderedJson *quoteId = object.find(u"quote_id");
    // Only the form of the expiry is checked, not whether it has passed, so terms whose quote has
    // expired can still be read.
    const std::optional<QDateTime> expiry = StatementValues::instant(object.find(u"expires_at"));
    if (!quoteId || !quoteId->isString() || !matches(quoteForm, quoteId->toString()) || !expiry)
        throw JsonFormatError(incompleteQuoteText);
    StatementTerms terms;
    terms.quoteId = quoteId->toString();
    terms.expiresAt = *expiry;
    terms.period = StatementPeriod::parse(object);
    terms.feeCurrency = StatementValues::currency(object.find(u"fee_currency"));
    terms.totalDebited = StatementValues::amount(object.find(u"total_debited"));
    terms.pricing = StatementPricing::parse(object);
    return terms;
}

OrderedJson StatementTerms::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("quote_id"), quoteId);
    period.writeTo(object);
    object.set(QStringLiteral("fee_currency"), feeCurrency);
    object.set(QStringLiteral("total_debited"), totalDebited);
    // Written in UTC with milliseconds, the form instant() tries first, so the expiry survives
    // being written and read again.
    object.set(QStringLiteral("expires_at"), expiresAt.toUTC().toString(Qt::ISODateWithMs));
    // Without a price rule no pricing member is written, and parse() then finds no month limit and
    // gives none again.
    if (pricing)
        pricing->writeTo(object);
    return object;
}

bool PendingStatement::isKey(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("statement-[0-9a-f]{32}")));
    return matches(form, text);
}

AccountStatement AccountStatement::parse(const OrderedJson &value, const QString &accountId, const QString &currency)
{
    const OrderedJson &object = StatementValues::map(value);
    AccountStatement statement;
    // Read first because the check below compares its currency with the one asked. An invalid
    // currency or day therefore fails with its own text.
    statement.period = StatementPeriod::parse(object);
    const OrderedJson *id = object.find(u"statement_id");
    const OrderedJson *account = object.find(u"account_id");
    const std::optional<QDateTime> issued = StatementValues::instant(object.find(u"issued_at"));
    // The count may also come as a quoted number. The upper bound leaves the limit to
    // wholeNumber(), which stops at twelve digits.
    const std::optional<qint64> entries = wholeNumber(object.find(u"entry_count"), 0, std::numeric_limits<qint64>::max(), true);
    if (!id || !id->isString() || !isLowercaseUuid(id->toString()) || !account || !account->isString()
        || account->toString() != accountId || statement.period.currency != currency || !issued || !entries)
        throw JsonFormatError(incompleteStatementText);
    statement.statementId = id->toString();
    statement.accountId = account->toString();
    statement.issuedAt = *issued;
    statement.entryCount = *entries;
    // Read on its own and not compared with the period's currency: the fee may be charged in the
    // other one.
    statement.feeCurrency = StatementValues::currency(object.find(u"fee_currency"));
    statement.feeAmount = StatementValues::amount(object.find(u"fee_amount"));
    return statement;
}

// Both days belong to the period, so one starting 2024-01-15 ends 2034-01-14. An invalid first day
// gives an invalid date.
QDate accountStatementLastDay(const QDate &first)
{
    if (!first.isValid())
        return {};
    // Counted from the first of the month, so addMonths() has no day to shorten and the next line
    // alone handles month lengths.
    const QDate anchorMonth = QDate(first.year(), first.month(), 1).addMonths(120);
    // A day the target month lacks is reduced before one is taken off: 2024-02-29 gives min(29,
    // 28) - 1 = 27, so 2034-02-27.
    const int day = std::min(first.day(), anchorMonth.daysInMonth()) - 1;
    // A period starting on the 1st ends on the last day of the month before: 2024-03-01 gives
    // 2034-02-28.
    if (day == 0)
        return anchorMonth.addDays(-1);
    return QDate(anchorMonth.year(), anchorMonth.month(), day);
}
