/*
 * Turns a completed financial intent or a history entry into a receipt value, and writes that
 * receipt as share or dialog text. forIntent and forTransaction each decide whether the operation
 * is confirmed, gather candidate references, amounts, dates and parties from several places, and
 * hand them to create, which has the last word. create needs confirmation and one valid reference;
 * an amount, fee, date or name that fails its check is left out without costing the receipt. The
 * parsing helpers keep no state beyond compiled patterns, so each call depends on its arguments
 * alone.
 */
#include "confirmed_receipt.h"

#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_receipts.h"
#include "client/records/transaction.h"
#include "client/wallet/financial_intent_operations.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <QRegularExpression>

namespace {

// A party as one line: an identity told on several lines (a name, its
// account, its phone) keeps its parts apart; the white space of each part
// is folded.
QString oneLine(const QString &party)
{
    QStringList parts;
    // Splitting drops empty lines, but a line of blanks survives it and is dropped after folding.
    // "A  B\r\n  \n C" becomes "A B · C". Folding that result again changes nothing, so callers
    // may pass a name that is already folded.
    for (const QString &part : party.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString folded = part.simplified();
        if (!folded.isEmpty())
            parts << folded;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// A party written on its receipt line, an account number in it written as
// the banner writes it.
QString partyLine(const QString &party)
{
    return ZorvaneAccountNumber::formatWithin(oneLine(party));
}

} // namespace

namespace {

// The anchors \A and \z hold the pattern to the whole text; $ would also accept a trailing line
// break. The digit limits refuse signs, commas and exponents: "1250.5" passes, while "-3", ".5"
// and "1e3" do not.
const QRegularExpression &exactDecimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A\\d{1,16}(?:\\.\\d{1,4})?\\z"));
    return pattern;
}

// Each prefix fixes the length of what follows, so "ORG-1A2B3C4D" (eight hex digits) matches and
// "ORG-1A2B" does not. Case is ignored in matching, but the reference keeps the case it came in.
const QRegularExpression &referencePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:BIL-[A-F0-9]{16}|(?:DEP|WDR)-[A-F0-9]{24}|RC-[A-F0-9]{32}|UNI-\\d{8}-[A-F0-9]{6}"
                       "|(?:ORG|ACAD|ORGDEP|ORGWDR)-[A-F0-9]{8,10})\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Checks the shape only: month 13 passes here and is refused later, when parseDate has Qt read the
// text. Fraction and zone are both optional.
const QRegularExpression &datePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(?:\\.\\d{1,6})?(?:Z|[+-]\\d\\d:\\d\\d)?\\z"));
    return pattern;
}

// The text form of a JSON value: a text as it is, a number as its literal,
// a boolean as its word; null gives the empty text.
QString textForm(const OrderedJson &value)
{
    return value.scalarText();
}

// Gives an amount only for the exact codes USD and CDF, so "usd" yields nothing. A null value has
// an empty text form, which the decimal check refuses; that is how an absent fee stays absent.
std::optional<QString> moneyText(const OrderedJson &value, const OrderedJson &currency)
{
    const QString code = currency.isString() ? currency.toString() : QString();
    if (code != QLatin1String("USD") && code != QLatin1String("CDF"))
        return std::nullopt;
    const QString text = textForm(value);
    if (!ConfirmedReceipt::isExactDecimal(text))
        return std::nullopt;
    return financialMoneyText(text, code);
}

// The result points into the given map, so it must not outlive it. A value of another kind counts
// as missing.
const OrderedJson *mapOrNull(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isObject() ? value : nullptr;
}

// The first present (non-null) value of `key` among `maps`.
OrderedJson firstPresent(std::initializer_list<const OrderedJson *> maps, QStringView key)
{
    // Only null and missing keys are passed over. An empty text or a zero counts as present and
    // ends the search, so the order of the maps sets which one wins.
    for (const OrderedJson *map : maps) {
        const OrderedJson *value = map->find(key);
        if (value && !value->isNull())
            return *value;
    }
    return OrderedJson();
}

// The name of a party map ({"name": …}) or a party named by a text.
std::optional<QString> partyName(const OrderedJson &party)
{
    if (party.isObject())
        return OperationReceipts::outcomeText(party, u"name", 120);
    return OperationReceipts::outcomeText(party, 120);
}

bool isUuid(const OrderedJson &map, QStringView key)
{
    return OperationReceipts::isOperationUuid(map.find(key));
}

} // namespace

bool ConfirmedReceipt::isExactDecimal(const QString &text)
{
    return exactDecimalPattern().match(text).hasMatch();
}

// Only operation UUIDs are shortened: one that begins with "3f2a9c1e" is shown as "3F2A9C1E".
// shareText compares this result with the full reference to decide whether to add the whole id.
QString ConfirmedReceipt::readableReference(const QString &reference)
{
    if (!OperationReceipts::isOperationUuid(OrderedJson(reference)))
        return reference;
    return reference.left(8).toUpper();
}

// A JSON number is refused even if its digits would fit, since a reference must be a text.
bool ConfirmedReceipt::isValidReference(const OrderedJson &value)
{
    if (!value.isString())
        return false;
    return OperationReceipts::isOperationUuid(value) || referencePattern().match(value.toString()).hasMatch();
}

// A name made up of blanks or line breaks folds to nothing and is reported as no payer, so no
// empty line is shown for it.
std::optional<QString> ConfirmedReceipt::payerOf(const OrderedJson &answer)
{
    const std::optional<QString> name = OperationReceipts::outcomeText(answer, u"payer_display_name", 120);
    return name && !oneLine(*name).isEmpty() ? std::optional<QString>(oneLine(*name)) : std::nullopt;
}

std::optional<QString> ConfirmedReceipt::payeeOf(const OrderedJson &answer)
{
    const std::optional<QString> name = OperationReceipts::outcomeText(answer, u"payee_display_name", 120);
    return name && !oneLine(*name).isEmpty() ? std::optional<QString>(oneLine(*name)) : std::nullopt;
}

ConfirmedReceiptExtras ConfirmedReceipt::extrasOf(const OrderedJson &answer)
{
    ConfirmedReceiptExtras extras;
    // "fee_amount" wins over "fee", which is read only when the first is null. The values stay raw
    // JSON here; create checks them against the currency. The direction is left unset.
    extras.fee = answer.value(u"fee_amount");
    if (extras.fee.isNull())
        extras.fee = answer.value(u"fee");
    extras.totalDebited = answer.value(u"total_debited");
    extras.payer = payerOf(answer);
    extras.payee = payeeOf(answer);
    return extras;
}

QStringList ConfirmedReceipt::partyLines(const std::optional<QString> &payer, const std::optional<QString> &payee)
{
    QStringList lines;
    if (payer)
        lines << QStringLiteral("Payé par : ") + partyLine(*payer);
    if (payee)
        lines << QStringLiteral("Bénéficiaire : ") + partyLine(*payee);
    return lines;
}

std::optional<ConfirmedReceipt> ConfirmedReceipt::create(const OrderedJson &amount, bool confirmed,
                                                         const OrderedJson &currency,
                                                         const std::optional<QDateTime> &date,
                                                         const std::vector<OrderedJson> &references,
                                                         const QString &title)
{
    // Empty extras hold null amounts and no names, so the receipt carries no fee, total, direction
    // or party.
    return create(amount, confirmed, currency, date, references, title, ConfirmedReceiptExtras());
}

std::optional<ConfirmedReceipt> ConfirmedReceipt::create(const OrderedJson &amount, bool confirmed,
                                                         const OrderedJson &currency,
                                                         const std::optional<QDateTime> &date,
                                                         const std::vector<OrderedJson> &references,
                                                         const QString &title, const ConfirmedReceiptExtras &extras)
{
    if (!confirmed)
        return std::nullopt;
    // The first valid candidate wins, so callers list references in order of preference. The
    // pointer refers into the caller's vector, and the text is taken from it before this method
    // returns.
    const OrderedJson *reference = nullptr;
    for (const OrderedJson &candidate : references) {
        if (isValidReference(candidate)) {
            reference = &candidate;
            break;
        }
    }
    if (!reference)
        return std::nullopt;
    ConfirmedReceipt receipt;
    receipt.reference_ = reference->toString();
    receipt.title_ = title;
    // One currency serves the three amounts. With an unsupported code they all stay empty, yet the
    // receipt is still made, because only confirmation and a reference are required.
    receipt.amount_ = moneyText(amount, currency);
    receipt.fee_ = moneyText(extras.fee, currency);
    receipt.totalDebited_ = moneyText(extras.totalDebited, currency);
    if (date && date->isValid())
        receipt.date_ = date->toUTC();
    receipt.direction_ = extras.direction;
    // Folds the names again because extras may come from a caller that did not use payerOf or
    // payeeOf. An absent name becomes an empty text and then absent again.
    const auto name = [](const std::optional<QString> &value) -> std::optional<QString> {
        const QString trimmed = oneLine(value.value_or(QString()));
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    receipt.payer_ = name(extras.payer);
    receipt.payee_ = name(extras.payee);
    return receipt;
}

std::optional<ConfirmedReceipt> ConfirmedReceipt::forIntent(const FinancialIntent &intent, const QString &title)
{
    return forIntent(intent, title, std::nullopt);
}

std::optional<ConfirmedReceipt> ConfirmedReceipt::forIntent(const FinancialIntent &intent, const QString &title,
                                                            std::optional<OperationOutcomeStatus> status)
{
    // An intent that is not completed, or whose stored answer is missing or not a JSON object,
    // gives no receipt whatever status the caller passes.
    if (intent.state() != FinancialIntentState::completed || !intent.response() || !intent.response()->isObject())
        return std::nullopt;
    const OrderedJson &response = *intent.response();
    // A status the caller gives is taken as it is; the answer is read for one only when none is
    // given. If that reading gives nothing, status stays empty and only the held case below can
    // still lead to a receipt.
    if (!status) {
        try {
            const auto reading = FinancialIntentOperations::describeFinancialIntentOutcome(intent, response, 200);
            if (reading)
                status = reading->status;
        } catch (...) {
            // A failure of the description counts as no status.
        }
    }
    // Answers may wrap their fields in "data" or give them at the top level. "success" is read
    // from the outer answer, the other fields from the payload.
    const OrderedJson *data = mapOrNull(response, u"data");
    const OrderedJson &payload = data ? *data : response;

    // Two kinds of intent get a receipt while their status is "held", provided success is true and
    // the operation id is a UUID. A contribution also needs its contribution id. A ticket purchase
    // needs its order id and must not have been presented with a tournament team or a transport
    // mode.
    bool held = false;
    const OrderedJson *success = response.find(u"success");
    if (success && success->isBool() && success->toBool() && payload.value(u"status").toString() == QLatin1String("held")
        && payload.value(u"status").isString() && isUuid(payload, u"operation_id")) {
        if (intent.kind() == FinancialIntentKind::cagnotteContribute) {
            held = isUuid(payload, u"contribution_id");
        } else if (intent.kind() == FinancialIntentKind::ticketPurchase) {
            const OrderedJson &presentation = intent.presentation();
            held = !presentation.contains(u"tournament_team_id") && !presentation.contains(u"transport_mode")
                && isUuid(payload, u"order_id");
        }
    }
    // An empty status compares unequal to Confirmed, so an unknown outcome ends here unless it is
    // held.
    if (status != OperationOutcomeStatus::Confirmed && !held)
        return std::nullopt;

    // These two kinds offer an id of their own. It stands after the stated references but before
    // the operation ids, so a vote with a valid ballot id and no reference shows the ballot id.
    OrderedJson extra;
    if (intent.kind() == FinancialIntentKind::votePayment)
        extra = payload.value(u"ballot_id");
    else if (intent.kind() == FinancialIntentKind::airtimeListingPay)
        extra = payload.value(u"invoice_id");

    // Where there is no nested map, the name refers to the payload itself. Lookups then need no
    // null check and at worst read the same field twice.
    const OrderedJson *receiptMap = mapOrNull(payload, u"receipt");
    const OrderedJson &receipt = receiptMap ? *receiptMap : payload;
    const OrderedJson *payoutMap = mapOrNull(payload, u"payout");
    const OrderedJson &payout = payoutMap ? *payoutMap : payload;

    // The order is the preference: stated references first, then the extra id, operation ids and
    // transaction ids. create skips nulls and malformed entries, so gaps in the list do no harm.
    const std::vector<OrderedJson> references = {
        payload.value(u"reference"),      receipt.value(u"reference"),      extra,
        payload.value(u"operation_id"),   receipt.value(u"operation_id"),   payout.value(u"operation_id"),
        payload.value(u"transaction_id"), receipt.value(u"transaction_id"),
    };
    const OrderedJson amount = firstPresent({&payload, &receipt, &payout}, u"amount");
    const OrderedJson currency = firstPresent({&payload, &receipt, &payout}, u"currency");
    // A malformed time counts like a missing one, so the next source is tried. Completion and
    // payment times come before the creation time, which may be earlier than the moment the money
    // moved.
    std::optional<QDateTime> date = parseDate(payload.value(u"completed_at"));
    if (!date)
        date = parseDate(receipt.value(u"paid_at"));
    if (!date)
        date = parseDate(payout.value(u"paid_at"));
    // The fee and the total the answer states, so that the receipt shows
    // every amount that left the account.
    ConfirmedReceiptExtras extras;
    extras.fee = firstPresent({&payload, &receipt}, u"fee_amount");
    if (extras.fee.isNull())
        extras.fee = firstPresent({&payload, &receipt}, u"fee");
    extras.totalDebited = firstPresent({&payload, &receipt}, u"total_debited");
    if (extras.totalDebited.isNull())
        extras.totalDebited = firstPresent({&payload, &receipt}, u"total_amount");
    if (!date)
        date = parseDate(firstPresent({&payload, &receipt}, u"created_at"));
    // An answer that states no time was received when the intent was
    // completed: that is the operation's time.
    if (!date && intent.updatedAt().isValid())
        date = intent.updatedAt().toUTC();
    // The sender and recipient fields come first. The loop further down fills only a party that is
    // still unknown, so it never replaces a name found here.
    extras.payer = partyName(firstPresent({&payload, &receipt}, u"sender"));
    extras.payee = partyName(firstPresent({&payload, &receipt}, u"recipient"));
    if (!extras.payee)
        extras.payee = OperationReceipts::outcomeText(firstPresent({&payload, &receipt}, u"recipient_name"), 120);
    // The answers of the pots, tickets, gift cards and households name them
    // as the payer and the payee (a payout's own record holds them).
    for (const OrderedJson *map : {&payload, &receipt, &payout}) {
        if (!extras.payer)
            extras.payer = payerOf(*map);
        if (!extras.payee)
            extras.payee = payeeOf(*map);
    }
    // Confirmation was settled above, hence the fixed true; create can still refuse when no
    // candidate reference is valid.
    return create(amount, true, currency, date, references, title, extras);
}

std::optional<ConfirmedReceipt> ConfirmedReceipt::forTransaction(const Transaction &entry, const QString &title,
                                                                 const OrderedJson &receiptMap)
{
    // Without a receipt map the lookups run on a null value, and the entry's own fields take over.
    const bool hasMap = receiptMap.isObject();
    const OrderedJson none;
    const OrderedJson &map = hasMap ? receiptMap : none;
    const auto text = [](const std::optional<QString> &value) {
        return value ? OrderedJson(*value) : OrderedJson();
    };
    const OrderedJson ledgerId = text(entry.ledgerTransactionId());

    // The map's status wins over the entry's. When neither has one, a ledger id that is a UUID
    // stands as proof that the operation was booked.
    OrderedJson statusValue;
    if (hasMap && map.contains(u"status") && !map.value(u"status").isNull())
        statusValue = map.value(u"status");
    else if (entry.operationStatus())
        statusValue = OrderedJson(*entry.operationStatus());
    bool confirmed = false;
    if (statusValue.isNull()) {
        confirmed = OperationReceipts::isOperationUuid(ledgerId);
    } else {
        static const QStringList settled = {QStringLiteral("completed"), QStringLiteral("success"),
                                            QStringLiteral("paid"), QStringLiteral("settled"),
                                            QStringLiteral("refunded")};
        // Blanks and case are ignored, so " Completed " counts as settled. Any word outside the
        // list, such as "pending", gives no receipt.
        confirmed = settled.contains(textForm(statusValue).trimmed().toLower());
    }

    const std::vector<OrderedJson> references = {
        map.value(u"reference"), text(entry.reference()), map.value(u"operation_id"), text(entry.operationId()),
        ledgerId,
    };
    // The amount is tried from the map, then from the entry's exact text, then from its
    // floating-point number. The last is written without an exponent in the shortest form that
    // reads back the same: 12.5 gives "12.5" and 1500.0 gives "1500", both of which pass the
    // decimal check.
    OrderedJson amount = map.value(u"amount");
    if (amount.isNull()) {
        if (entry.exactAmount())
            amount = OrderedJson(*entry.exactAmount());
        else
            amount = OrderedJson(QString::number(entry.amount(), 'f', QLocale::FloatingPointShortest));
    }
    OrderedJson currency = map.value(u"currency");
    if (currency.isNull())
        currency = OrderedJson(entry.currency());
    ConfirmedReceiptExtras extras;
    extras.fee = map.value(u"fee");
    if (extras.fee.isNull())
        extras.fee = map.value(u"fee_amount");
    extras.totalDebited = map.value(u"total_amount");
    // Any other entry type leaves the direction empty, and detailText then has no movement line.
    if (entry.entryType() == QLatin1String("credit"))
        extras.direction = QStringLiteral("Crédit");
    else if (entry.entryType() == QLatin1String("debit"))
        extras.direction = QStringLiteral("Débit");
    if (hasMap) {
        extras.payer = partyName(map.value(u"sender"));
        extras.payee = partyName(map.value(u"recipient"));
    }
    // An invalid creation time is passed as no date.
    const std::optional<QDateTime> created =
        entry.createdAt().isValid() ? std::optional<QDateTime>(entry.createdAt()) : std::nullopt;
    return create(amount, confirmed, currency, created, references, title, extras);
}

std::optional<QDateTime> ConfirmedReceipt::parseDate(const OrderedJson &value)
{
    // A numeric time, such as a count of seconds, is refused rather than interpreted.
    if (!value.isString())
        return std::nullopt;
    return parseDate(value.toString());
}

std::optional<QDateTime> ConfirmedReceipt::parseDate(const QString &input)
{
    QString text = input;
    // Only the first space is replaced, so a second one, as before a zone, makes the pattern
    // refuse the text.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0)
        text[space] = QLatin1Char('T');
    if (!datePattern().match(text).hasMatch())
        return std::nullopt;
    // A numeric zone takes six characters, so its sign stands sixth from the end.
    // "2024-05-01T10:00:00+02:00" has 25 characters and its sign at index 19. The shortest
    // accepted text has 19 characters, so the index is at least 13 and cannot hit a hyphen of the
    // date.
    const bool zoned = text.endsWith(QLatin1Char('Z'))
        || (text.size() > 6 && (text[text.size() - 6] == QLatin1Char('+') || text[text.size() - 6] == QLatin1Char('-')));
    // Qt reads a text without a zone as local time; the added Z makes it UTC on any machine.
    if (!zoned)
        text += QLatin1Char('Z');
    // This step refuses impossible values such as month 13. The example with +02:00 comes out as
    // 08:00 UTC.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

namespace {
const QString receiptDot = QStringLiteral(" \u00B7 ");
} // namespace

QStringList ConfirmedReceipt::headLines() const
{
    // Title and reference are always written, and the reference in its readable form.
    QStringList lines{QStringLiteral("Reçu Zorvane") + receiptDot + title_,
                      QStringLiteral("Référence Zorvane") + receiptDot + shownReference()};
    if (amount_)
        lines << QStringLiteral("Montant") + receiptDot + *amount_;
    return lines;
}

// Leaves out the fee, the total and the names of the parties, so these do not travel with a shared
// receipt.
QString ConfirmedReceipt::shareText() const
{
    const QString &dot = receiptDot;
    QStringList lines = headLines();
    if (date_)
        lines << QStringLiteral("Date UTC") + dot + date_->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A shortened operation id cannot be traced back to the whole one, so the full id gets its own
    // line. A reference such as "BIL-…" is shown whole and adds none.
    if (shownReference() != reference_)
        lines << QStringLiteral("Identifiant de l’opération") + dot + reference_;
    return lines.join(QLatin1Char('\n'));
}


QString ConfirmedReceipt::detailText() const
{
    const QString &dot = receiptDot;
    QStringList lines = headLines();
    if (fee_)
        lines << QStringLiteral("Frais") + dot + *fee_;
    if (totalDebited_)
        lines << QStringLiteral("Total débité") + dot + *totalDebited_;
    if (direction_)
        lines << QStringLiteral("Mouvement") + dot + *direction_;
    // Account numbers are formatted only when written out; the stored name keeps its folded form,
    // which is what equality compares.
    if (payer_)
        lines << QStringLiteral("Payé par") + dot + partyLine(*payer_);
    if (payee_)
        lines << QStringLiteral("Bénéficiaire") + dot + partyLine(*payee_);
    if (date_)
        lines << QStringLiteral("Date") + dot + Formatter::formatKinshasaDateTime(*date_);
    return lines.join(QLatin1Char('\n'));
}
