/*
 * Decides whether a service's answer proves that an operation was carried out. outcomeMaps
 * flattens the answer into a list of pointers to its nested objects, outermost first, and the
 * receipt checks then look for proof in that list or in a single map, mostly by comparing it with
 * the request body. They share a few strict readers: outcomeText for displayable text,
 * receiptAmount for exact decimal amounts and isOperationUuid for identifiers. A check that lacks
 * a field or finds a mismatch gives false, null or nothing. The pointers refer into the caller's
 * answer, which must outlive them.
 */
#include "operation_receipts.h"

#include "client/outcomes/outcome_members.h"

#include <QStringList>

#include <cmath>

namespace {

using outcome_members::isText;
using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::whole;

// An explicit JSON null counts the same as an absent key, which the checks on optional members
// rely on.
bool isMissingOrNull(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return !value || value->isNull();
}

// Raw equality of two members as decoded; a missing member equals only a
// missing or null one.
bool sameValue(const OrderedJson &a, QStringView keyA, const OrderedJson &b, QStringView keyB)
{
    const OrderedJson *left = member(a, keyA);
    const OrderedJson *right = member(b, keyB);
    const OrderedJson null;
    return (left ? *left : null) == (right ? *right : null);
}

bool sameValue(const OrderedJson &a, const OrderedJson &b, QStringView key)
{
    return sameValue(a, key, b, key);
}

// Compares the raw string of the map with a text that was usually cleaned by outcomeText. A value
// with stray spaces in the answer therefore does not match, and an absent text matches nothing.
bool equalsText(const OrderedJson &map, QStringView key, const std::optional<QString> &text)
{
    const OrderedJson *value = member(map, key);
    return text && value && value->isString() && value->toString() == *text;
}

// Stricter than mere presence: a blank string, a number or a text that outcomeText rejects is not
// usable.
bool usable(const OrderedJson &map, QStringView key, int limit = OperationReceipts::defaultTextLimit)
{
    return OperationReceipts::outcomeText(map, key, limit).has_value();
}

bool isReceiptCurrency(const OrderedJson *value)
{
    return value && value->isString() && (value->toString() == u"USD" || value->toString() == u"CDF");
}

bool isReceiptCurrency(const OrderedJson &map, QStringView key)
{
    return isReceiptCurrency(member(map, key));
}

std::optional<ReceiptAmount> amountOf(const OrderedJson &map, QStringView key)
{
    return OperationReceipts::receiptAmount(member(map, key));
}

bool positiveAmount(const OrderedJson &map, QStringView key)
{
    const std::optional<ReceiptAmount> amount = amountOf(map, key);
    return amount && amount->isPositive();
}

// amount positive, fee a receipt amount, total debited = amount + fee.
bool amountsAddUp(const OrderedJson &map, QStringView feeKey)
{
    // The sum is compared in exact units, without rounding. Amount "10", fee "0.25" and total
    // "10.25" become 100000, 2500 and 102500, which add up; a total of "10.26" fails. A zero fee
    // is allowed, but it must be present.
    const std::optional<ReceiptAmount> amount = amountOf(map, u"amount");
    const std::optional<ReceiptAmount> fee = amountOf(map, feeKey);
    const std::optional<ReceiptAmount> total = amountOf(map, u"total_debited");
    return amount && fee && total && amount->isPositive() && *total == *amount + *fee;
}

bool uuidMember(const OrderedJson &map, QStringView key)
{
    return OperationReceipts::isOperationUuid(member(map, key));
}

// The body's identifier is an operation UUID and the answer repeats it.
bool sameUuid(const OrderedJson &body, const OrderedJson &answer, QStringView key)
{
    // Testing the form on the body's side is enough, because equality carries it over to the
    // answer.
    return uuidMember(body, key) && sameValue(body, answer, key);
}

bool nonEmptyTextEqual(const OrderedJson &body, const OrderedJson &answer, QStringView key)
{
    // The check for an empty string is needed because two empty or two missing members would
    // otherwise count as equal.
    const OrderedJson *value = member(body, key);
    return value && value->isString() && !value->toString().isEmpty() && sameValue(body, answer, key);
}

// Marks of server internals, such as a database error, an HTML page or a file path, that must not
// reach the user. Matching ignores case, and one mark anywhere rejects the whole text.
const QRegularExpression &leakPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(SQLSTATE|Stack trace|PDOException|<html|/var/www|[A-Z]:\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isControl(char32_t c)
{
    return c <= 0x1F || c == 0x7F;
}

} // namespace

QString ReceiptAmount::toString() const
{
    // One unit is a ten-thousandth. 12500 units split into 1 and 2500 and give "1.2500"; 50 units
    // give "0.0050", where the padding to four digits keeps the value right.
    unsigned __int128 whole = units_ / 10000;
    const unsigned fraction = static_cast<unsigned>(units_ % 10000);
    QString digits;
    // The digits are built by hand because the whole part is a 128-bit number. The loop body runs
    // at least once, so zero still yields "0".
    do {
        digits.prepend(QChar(u'0' + static_cast<char16_t>(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    return digits + QStringLiteral(".%1").arg(fraction, 4, 10, QChar(u'0'));
}

// Cleans a text in a fixed order: collapse the white space, reject what is empty or leaks
// internals, then shorten to the limit. A value that is not a string gives nothing and is not
// converted.
std::optional<QString> OperationReceipts::outcomeText(const OrderedJson *value, int limit)
{
    if (!value || !value->isString())
        return std::nullopt;
    const QString raw = value->toString();
    QString cleaned;
    cleaned.reserve(raw.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A run of spaces and control characters is only remembered here and written as one space
        // before the next kept character. Leading and trailing runs thus vanish: " a\n\t b "
        // becomes "a b".
        if (isControl(c.unicode()) || c.isSpace()) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !cleaned.isEmpty())
            cleaned.append(u' ');
        pendingSpace = false;
        cleaned.append(c);
    }
    if (cleaned.isEmpty())
        return std::nullopt;
    // Done after collapsing, so "Stack\ntrace" is found too, and before shortening, so a mark
    // beyond the limit still rejects the text.
    if (leakPattern().match(cleaned).hasMatch())
        return std::nullopt;
    if (limit < 1)
        return std::nullopt;
    // Count and cut on code points, so a surrogate pair is never split.
    qsizetype codePoints = 0;
    // The cut is noted after limit - 1 code points, which leaves room for the ellipsis. With limit
    // 5, "abcdefg" is cut at index 4 and gives "abcd…", while "abcde" has exactly five code points
    // and is returned whole.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < cleaned.size(); ++i) {
        if (codePoints == limit - 1 && cut < 0)
            cut = i;
        if (cleaned.at(i).isHighSurrogate() && i + 1 < cleaned.size() && cleaned.at(i + 1).isLowSurrogate())
            ++i;
        ++codePoints;
    }
    if (codePoints > limit)
        return cleaned.left(cut) + QStringLiteral("…");
    return cleaned;
}

std::optional<QString> OperationReceipts::outcomeText(const OrderedJson &value, int limit)
{
    return outcomeText(&value, limit);
}

std::optional<QString> OperationReceipts::outcomeText(const OrderedJson &map, QStringView key, int limit)
{
    return outcomeText(member(map, key), limit);
}

// Walks the answer level by level, so an outer map comes before the maps nested in it, and
// siblings follow the order of nestedKeys. Callers rely on the first entry being the answer
// itself. An answer that is not an object gives an empty list.
OperationReceipts::Maps OperationReceipts::outcomeMaps(const OrderedJson &answer)
{
    static const QStringView nestedKeys[] = {
        u"data", u"result", u"operation", u"transaction", u"ticket", u"payment", u"request", u"receipt",
        u"contribution", u"order", u"transfer", u"withdrawal", u"payout", u"purchase", u"execution",
        u"bill_payment",
    };
    Maps result;
    if (!answer.isObject())
        return result;
    Maps level{&answer};
    // Four levels are collected: the answer and three levels below it. Objects nested deeper are
    // ignored, which bounds the work on a deep answer.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        Maps next;
        for (const OrderedJson *map : level) {
            result.push_back(map);
            for (QStringView key : nestedKeys) {
                const OrderedJson *child = map->find(key);
                if (child && child->isObject())
                    next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return result;
}

bool OperationReceipts::isOperationUuid(const OrderedJson *value)
{
    static const QRegularExpression pattern = whole(
        QStringLiteral("[a-f0-9]{8}-[a-f0-9]{4}-4[a-f0-9]{3}-[89ab][a-f0-9]{3}-[a-f0-9]{12}"),
        QRegularExpression::CaseInsensitiveOption);
    if (!value || !value->isString())
        return false;
    const QString text = value->toString();
    // Accepts version 4 UUIDs in either letter case. The length test pins the text to exactly 36
    // characters, so no trailing character can slip through with the pattern.
    return text.size() == 36 && pattern.match(text).hasMatch();
}

// Reads an amount from a string only; a JSON number is refused. Padding the decimals to four
// places gives whole units: "12.5" becomes the digits "12" and "5000", hence 125000 units. Signs,
// exponents and a fifth decimal are refused.
std::optional<ReceiptAmount> OperationReceipts::receiptAmount(const OrderedJson *value)
{
    static const QRegularExpression pattern = whole(QStringLiteral("[0-9]+(?:\\.[0-9]{1,4})?"));
    if (!value || !value->isString())
        return std::nullopt;
    const QString text = value->toString();
    // The length limit keeps the arithmetic below from overflowing. At most 32 digits plus four
    // padded decimals make 36 digits, while an unsigned 128-bit number holds values up to about
    // 3.4e38, so the sum of two amounts fits as well.
    if (text.size() > 32 || !pattern.match(text).hasMatch())
        return std::nullopt;
    const qsizetype dot = text.indexOf(u'.');
    QString digits = dot < 0 ? text : text.left(dot);
    QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    decimals = decimals.leftJustified(4, u'0');
    digits += decimals;
    unsigned __int128 units = 0;
    for (const QChar c : std::as_const(digits))
        units = units * 10 + static_cast<unsigned>(c.unicode() - u'0');
    return ReceiptAmount::fromUnits(units);
}

const QRegularExpression &OperationReceipts::rentPaymentConfirm()
{
    static const QRegularExpression pattern = whole(QStringLiteral("/v1/rentals/[^/]+/installments/[^/]+/payment/confirm"));
    return pattern;
}

const QRegularExpression &OperationReceipts::reservationPaymentConfirm()
{
    static const QRegularExpression pattern =
        whole(QStringLiteral("/v1/reservations/[^/]+/payments/(?:deposit|balance)/confirm"));
    return pattern;
}

bool OperationReceipts::matchesWhole(const QRegularExpression &pattern, QStringView text)
{
    return pattern.match(text).hasMatch();
}

// Finds the map that proves a money operation for this path, or null. The wallet and direct
// transfer paths are judged on the answer's top map and its receipt; the confirm paths search all
// the maps. The result points into the answer, so it must not be kept longer than the answer.
const OrderedJson *OperationReceipts::committedMoneyReceipt(const QString &path, const OrderedJson *body,
                                                            const Maps &maps)
{
    if (maps.empty() || !body || !body->isObject())
        return nullptr;
    const OrderedJson &top = *maps.front();
    const OrderedJson &b = *body;

    if (isTrue(top, u"success") && usable(top, u"operation_id") && usable(top, u"reference")) {
        if (path == u"/wallet/transfer" || path == u"/v1/transfer" || path == u"/v1/wallet/transfer") {
            // A transfer needs a nested receipt that is completed and repeats both identifiers of
            // the top map. As these were found usable above, equality also proves that the receipt
            // has them.
            const OrderedJson *receipt = member(top, u"receipt");
            if (receipt && receipt->isObject() && isText(*receipt, u"status", u"completed")
                && sameValue(*receipt, top, u"operation_id") && sameValue(*receipt, top, u"reference"))
                return receipt;
        } else if (path == u"/wallet/debit") {
            if (usable(top, u"merchant_id") && isReceiptCurrency(top, u"currency") && positiveAmount(top, u"amount"))
                return &top;
        } else if (path == u"/wallet/exchange") {
            // The answer must repeat the quote that was sent, and the two currencies must differ.
            // The fee and the total are checked against the amount, while the converted sum only
            // has to be positive.
            const OrderedJson *from = member(top, u"from_currency");
            const OrderedJson *to = member(top, u"to_currency");
            if (usable(b, u"quote_id") && sameValue(top, b, u"quote_id") && isReceiptCurrency(from)
                && isReceiptCurrency(to) && *from != *to && amountsAddUp(top, u"fee")
                && positiveAmount(top, u"converted"))
                return &top;
        }
    }

    static const QRegularExpression moneyConfirm = whole(QStringLiteral("/v1/money/(transfer|exchange)/confirm"));
    static const QRegularExpression salary = whole(QStringLiteral("/v1/root/personnel/[0-9]+/payroll/([^/]+)/confirm"));
    static const QRegularExpression debt = whole(QStringLiteral("/v1/debts/[^/]+/(fund|repay)/confirm"));
    const QRegularExpressionMatch money = moneyConfirm.match(path);
    const QRegularExpressionMatch salaryMatch = salary.match(path);
    const bool isMoney = money.hasMatch();
    const bool isSalary = salaryMatch.hasMatch();
    const bool isDebt = debt.match(path).hasMatch();
    // A wallet or direct transfer path whose proof failed above also ends here, since it matches
    // none of the confirm patterns.
    if (!isMoney && !isSalary && !isDebt)
        return nullptr;
    const bool isExchange = isMoney && money.captured(1) == u"exchange";
    const std::optional<QString> quote = outcomeText(b, u"quote_id", referenceTextLimit);
    const std::optional<QString> source = outcomeText(b, u"source_account_id", referenceTextLimit);
    // Without the quote in the request, a receipt cannot be tied to it, so no map is even
    // examined. Money transfers and exchanges must name their source account too; for payroll and
    // debts it is optional.
    if (!quote || (isMoney && !source))
        return nullptr;
    // The payroll entry comes from the path, not the body, and the receipt has to repeat it.
    const QString payrollEntry = isSalary ? salaryMatch.captured(1) : QString();

    for (const OrderedJson *candidate : maps) {
        const OrderedJson &m = *candidate;
        // A map that lacks one of these is skipped, not taken as a refusal, because the receipt
        // may be nested deeper in the list.
        if (!usable(m, u"operation_id", referenceTextLimit) || !usable(m, u"reference", referenceTextLimit)
            || !usable(m, u"source_account_id", referenceTextLimit)
            || !usable(m, u"recipient_account_id", referenceTextLimit))
            continue;
        // When the request named a source account, a receipt for another account proves nothing
        // about this request.
        if (source && !equalsText(m, u"source_account_id", source))
            continue;
        if (isSalary && (!equalsText(m, u"payroll_entry_id", payrollEntry) || !equalsText(m, u"quote_id", quote)))
            continue;
        if (isDebt && !equalsText(m, u"quote_id", quote))
            continue;
        if (!isReceiptCurrency(m, u"currency") || !amountsAddUp(m, u"fee"))
            continue;
        if (isExchange) {
            // An exchange stays within one holder's accounts.
            if (!positiveAmount(m, u"converted") || !isReceiptCurrency(m, u"to_currency")
                || sameValue(m, u"to_currency", m, u"currency")
                || !sameValue(m, u"source_account_id", m, u"recipient_account_id"))
                continue;
        } else {
            // A transfer moves money between two different accounts in one currency. Since
            // currency was already checked, the comparison also demands that to_currency is
            // present, and a converted amount would mark the map as an exchange.
            if (sameValue(m, u"source_account_id", m, u"recipient_account_id")
                || !sameValue(m, u"to_currency", m, u"currency") || !isMissingOrNull(m, u"converted"))
                continue;
        }
        return candidate;
    }
    return nullptr;
}

// The weaker proof for actions without a full money receipt. The path chooses which member must
// accompany the operation_id, and one map holding both is enough. An unlisted path has no proof
// here and gives false.
bool OperationReceipts::committedActionReceipt(const QString &pathAsSent, const Maps &maps)
{
    static const QRegularExpression goals = whole(QStringLiteral("/v1/savings/goals/[^/]+/(?:contribute|withdraw|unlock|cancel)"));
    static const QRegularExpression potPayout = whole(QStringLiteral("/v1/cagnottes/[^/]+/payout/confirm"));
    static const QRegularExpression eventPayout = whole(QStringLiteral("/v1/ticket-events/[^/]+/payout/confirm"));
    static const QRegularExpression cashDesk = whole(QStringLiteral("/v1/(?:cabine|agency)/cash-(?:deposit|withdrawal)"));

    // A partner's invoice collected at a cash point: the invoice answered
    // paid, with its receipt number.
    static const QRegularExpression invoiceCollection = whole(QStringLiteral("/v1/cabine/partner-invoices/[^/]+/collect"));
    if (invoiceCollection.match(pathAsSent).hasMatch()) {
        // Handled apart because the proof sits in an invoice object, a key that outcomeMaps does
        // not descend into, so it has to be looked up in each map.
        for (const OrderedJson *map : maps) {
            const OrderedJson *invoice = member(*map, u"invoice");
            if (invoice && invoice->isObject() && isText(*invoice, u"status", u"paid") && usable(*invoice, u"receipt_number"))
                return true;
        }
        return false;
    }

    QStringView idKey;
    bool cash = false;
    if (goals.match(pathAsSent).hasMatch())
        idKey = u"goal_id";
    else if (pathAsSent == u"/v1/gift-cards/purchase/confirm")
        idKey = u"gift_id";
    else if (potPayout.match(pathAsSent).hasMatch())
        idKey = u"campaign_id";
    else if (eventPayout.match(pathAsSent).hasMatch())
        idKey = u"event_id";
    else if (cashDesk.match(pathAsSent).hasMatch())
        cash = true;
    else
        return false;

    // Both members must stand in the same map. An operation_id in the top map and a goal_id in its
    // nested data do not combine into a proof.
    for (const OrderedJson *map : maps) {
        if (!usable(*map, u"operation_id"))
            continue;
        if (cash) {
            const OrderedJson *currency = member(*map, u"currency");
            // A cash operation has no object identifier to check, so its amount and currency take
            // that place. The amount may be of any JSON type except null.
            if (!isMissingOrNull(*map, u"amount") && currency && currency->isString())
                return true;
        } else if (!isMissingOrNull(*map, idKey)) {
            return true;
        }
    }
    return false;
}

// The answer must name the tier that was requested. The source account is compared only if the
// request holds a usable one.
bool OperationReceipts::accountMigrationReceiptMatches(const OrderedJson &body, const OrderedJson &map)
{
    std::optional<QString> target;
    // The first key that is present decides, even when its text turns out unusable. If
    // to_tier_code is blank, a valid to_tier is not consulted, target stays empty and the receipt
    // does not match.
    for (QStringView key : {u"to_tier_code", u"to_tier", u"target_tier_code", u"target_tier"}) {
        if (!isMissingOrNull(body, key)) {
            target = outcomeText(body, key);
            break;
        }
    }
    const std::optional<QString> source = outcomeText(body, u"source_account_id");
    if (!isTrue(map, u"success") || !usable(map, u"operation_id") || !usable(map, u"reference")
        || !usable(map, u"from_tier_code"))
        return false;
    if (!target || !equalsText(map, u"to_tier_code", target))
        return false;
    return !source || equalsText(map, u"source_account_id", source);
}

// Gives the ballot identifier only when the answer concerns the vote in the request. The vote_id
// must be usable in the body before it is compared, as two missing identifiers would otherwise be
// equal.
std::optional<QString> OperationReceipts::voteBallotReceipt(const OrderedJson &body, const OrderedJson &top)
{
    if (!isTrue(top, u"success"))
        return std::nullopt;
    const OrderedJson *vote = member(top, u"vote");
    if (!vote || !vote->isObject())
        return std::nullopt;
    if (!usable(body, u"vote_id") || !sameValue(body, u"vote_id", *vote, u"vote_id"))
        return std::nullopt;
    if (!usable(body, u"candidate_id"))
        return std::nullopt;
    const OrderedJson *points = member(top, u"points");
    if (!points || !points->isNumber())
        return std::nullopt;
    // The points are judged from the number's text. Zero, negative and non-finite values prove no
    // vote, so 0.5 passes and 0 does not.
    const double value = points->numberText().toDouble();
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    const OrderedJson *ballot = member(top, u"ballot_id");
    if (!isOperationUuid(ballot))
        return std::nullopt;
    return ballot->toString();
}

bool OperationReceipts::isVoteBallotReceipt(const OrderedJson &body, const OrderedJson &top)
{
    return voteBallotReceipt(body, top).has_value();
}

// Requires a funded transfer with a UUID, then ties it to the account the money came from. How
// strictly that is done depends on whether the request named a source account.
bool OperationReceipts::isNationalTransferReceipt(const OrderedJson &body, const OrderedJson &top,
                                                  bool allowLegacyWithoutSource)
{
    if (!isTrue(top, u"success") || !isText(top, u"status", u"funded") || !uuidMember(top, u"agency_transfer_id"))
        return false;
    const OrderedJson *source = member(body, u"source_account_id");
    // Once the request names an account, the answer must repeat it exactly, and
    // allowLegacyWithoutSource no longer matters.
    if (source && source->isString() && !source->toString().trimmed().isEmpty())
        return sameValue(body, top, u"source_account_id");
    // Without a named account, the caller must allow it and both sides must be silent about the
    // source. A blank string in the body is neither a name nor missing, so it fails here.
    return allowLegacyWithoutSource && isMissingOrNull(body, u"source_account_id")
        && isMissingOrNull(body, u"source_identifier") && isMissingOrNull(top, u"source_account_id");
}

// Every identifier sent has to come back unchanged, together with a paid status and amounts that
// add up. This looks at the top map alone; a receipt nested in it is not searched for.
bool OperationReceipts::isRentPaymentReceipt(const OrderedJson &body, const OrderedJson &top)
{
    static const QRegularExpression period = whole(QStringLiteral("[0-9]{4}-(?:0[1-9]|1[0-2])"));
    if (!isTrue(top, u"success") || !isText(top, u"status", u"paid"))
        return false;
    if (!sameUuid(body, top, u"rental_id") || !sameUuid(body, top, u"installment_id"))
        return false;
    if (!nonEmptyTextEqual(body, top, u"source_account_id"))
        return false;
    const OrderedJson *bodyPeriod = member(body, u"period");
    // The body's period is tested for its form first, with months 01 to 12: "2025-09" passes,
    // "2025-13" and "2025-9" do not. The answer then has to repeat it.
    if (!bodyPeriod || !bodyPeriod->isString() || !period.match(bodyPeriod->toString()).hasMatch()
        || !sameValue(body, top, u"period"))
        return false;
    if (!uuidMember(top, u"operation_id") || !uuidMember(top, u"reference"))
        return false;
    return isReceiptCurrency(top, u"currency") && amountsAddUp(top, u"fee_amount");
}

// Beyond the identifiers, the answer must repeat the stage, the currency and all three amounts
// that the user accepted, and its booking status must fit what remains to be paid.
bool OperationReceipts::isReservationPaymentReceipt(const OrderedJson &body, const OrderedJson &top)
{
    if (!isTrue(top, u"success") || !isText(top, u"status", u"paid") || !isTrue(body, u"terms_accepted"))
        return false;
    if (!sameUuid(body, top, u"reservation_id") || !sameUuid(body, top, u"payment_id"))
        return false;
    if (!nonEmptyTextEqual(body, top, u"source_account_id"))
        return false;
    const bool deposit = isText(body, u"payment_stage", u"deposit");
    // The stage must be one of the two known ones before it is compared, so that two missing
    // stages do not pass as equal.
    if ((!deposit && !isText(body, u"payment_stage", u"balance")) || !sameValue(body, top, u"payment_stage"))
        return false;
    if (!uuidMember(top, u"operation_id") || !uuidMember(top, u"reference"))
        return false;
    if (!isReceiptCurrency(body, u"currency") || !sameValue(body, top, u"currency"))
        return false;
    if (!amountsAddUp(top, u"fee_amount"))
        return false;
    // Compares values, not spelling: "10" sent and "10.0000" answered are both 100000 units. A
    // missing or malformed amount on either side counts as different.
    const auto sameAmount = [&](QStringView key) {
        const std::optional<ReceiptAmount> sent = amountOf(body, key);
        const std::optional<ReceiptAmount> answered = amountOf(top, key);
        return sent && answered && *sent == *answered;
    };
    if (!sameAmount(u"amount") || !sameAmount(u"fee_amount") || !sameAmount(u"total_debited"))
        return false;
    const std::optional<ReceiptAmount> remaining = amountOf(top, u"remaining_amount");
    if (!remaining)
        return false;
    // Amounts cannot be negative, so not positive means zero: the booking must then be fully paid,
    // at either stage.
    if (!remaining->isPositive())
        return isText(top, u"booking_status", u"paid");
    // With money still owed, only a deposit can be valid, and it leaves the booking reserved. A
    // balance payment that leaves a remainder is not accepted as proof.
    return deposit && isText(top, u"booking_status", u"reserved");
}

// Applies to requests carrying a provider quote in text form; others give false at once. It proves
// the reservation of a bill payment, whereas settlement is tested by the two provider bill checks
// below.
bool OperationReceipts::isConnectedBillReservation(const OrderedJson &body, const OrderedJson &top)
{
    const OrderedJson *quote = member(body, u"provider_quote");
    if (!quote || !quote->isString())
        return false;
    if (!isTrue(top, u"success") || !isTrue(top, u"provider_connected"))
        return false;
    for (QStringView key : {u"biller", u"customer_reference", u"currency", u"provider_invoice_id"}) {
        // Each member must be usable in the request first, because sameValue would accept a pair
        // of missing ones.
        if (!usable(body, key) || !sameValue(body, top, key))
            return false;
    }
    // The amounts are compared as exact units, so "25.5" and "25.50" agree although their texts
    // differ.
    const std::optional<ReceiptAmount> sent = amountOf(body, u"amount");
    const std::optional<ReceiptAmount> answered = amountOf(top, u"amount");
    if (!sent || !answered || !(*sent == *answered))
        return false;
    return uuidMember(top, u"bill_payment_id") && uuidMember(top, u"operation_id")
        && uuidMember(top, u"transaction_id");
}

namespace {

// A reference has 1 to 160 characters and starts with a letter or digit. Spaces are not in the
// permitted set, so free text does not count as a reference.
bool providerReference(const OrderedJson &map)
{
    static const QRegularExpression pattern = whole(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._:@/-]{0,159}"));
    const OrderedJson *value = member(map, u"provider_reference");
    return value && value->isString() && pattern.match(value->toString()).hasMatch();
}

} // namespace

// All the signs must agree within this one map: a settled status alone is not enough without the
// provider's own confirmation through its interface and a well-formed reference.
bool OperationReceipts::isConfirmedProviderBill(const OrderedJson &map)
{
    return isTrue(map, u"provider_connected") && isText(map, u"settlement_status", u"settled")
        && isTrue(map, u"provider_verified") && isText(map, u"provider_confirmation", u"confirmed")
        && isText(map, u"confirmation_method", u"provider_api") && providerReference(map);
}

// The other route to a settled bill, by reconciliation instead of direct confirmation. It demands
// a settlement transaction UUID in place of the provider_verified and provider_confirmation
// members. As confirmation_method must differ between the two checks, one map cannot satisfy both.
bool OperationReceipts::isReconciledProviderBill(const OrderedJson &map)
{
    return isTrue(map, u"provider_connected") && isTrue(map, u"provider_reconciliation")
        && isText(map, u"settlement_status", u"settled")
        && isText(map, u"confirmation_method", u"provider_reconciliation")
        && uuidMember(map, u"settlement_transaction_id") && providerReference(map);
}
