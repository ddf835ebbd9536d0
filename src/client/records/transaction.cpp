/*
 * Reads one history entry from the service's JSON, writes it back and hashes it. fromJson fills a
 * Fields value with the shared readers and moves it into the Transaction, and toJson writes keys
 * that fromJson accepts. The amount travels twice: as a double that may be rounded, and as an
 * exact text that exists only when the service's own notation was exact. Identifiers and operation
 * fields accept numbers as well as texts, while the entry type, description, reference, currency
 * and date throw JsonFormatError when they are not texts.
 */
#include "transaction.h"

#include "client/core/identifiers.h"
#include "record_readers.h"

#include <QHashFunctions>

using namespace RecordReaders;

namespace {

// An exact amount is kept only when the service wrote it exactly: a text
// as sent, an integer literal as its digits. A real number has no exact
// reading (12.0 and 0.1 may already be rounded by the service).
std::optional<QString> exactAmountOf(const OrderedJson &json)
{
    // amount_exact has priority because toJson stores the exact text there, next to an amount that
    // went through a double. Once it is present, amount is no longer consulted, even when
    // amount_exact has no exact reading.
    const OrderedJson *value = present(json, u"amount_exact");
    if (!value)
        value = present(json, u"amount");
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->toString();
    // 1500 gives "1500", while 1500.0 and 1.5e3 give nothing.
    if (value->isNumber() && isIntegerLiteral(value->numberText()))
        return value->numberText();
    return std::nullopt;
}

std::optional<QDateTime> parseIso(const QString &text)
{
    // A text without offset or "Z" is taken as local time and stays so, because only explicit
    // offsets are converted below. For example, 12:00 at +02:00 is held as 10:00 UTC.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // A time with an explicit offset is an instant: hold it in UTC, so that
    // it is written back with "Z".
    if (parsed.timeSpec() == Qt::OffsetFromUTC)
        parsed = parsed.toUTC();
    return parsed;
}

QDateTime createdAtOf(const OrderedJson &json)
{
    const std::optional<QString> text = strictText(json, u"created_at");
    // Only a missing or null date falls back to the present moment, so reading the same JSON twice
    // can then give two different times. A text that cannot be read throws instead.
    if (!text)
        return QDateTime::currentDateTime();
    if (std::optional<QDateTime> parsed = parseIso(*text))
        return *parsed;
    QString spaced = *text;
    // Second attempt for a date and time separated by a space. Only the first space is replaced,
    // and the error message below quotes the text as it was sent.
    const qsizetype space = spaced.indexOf(u' ');
    if (space >= 0) {
        spaced[space] = u'T';
        if (std::optional<QDateTime> parsed = parseIso(spaced))
            return *parsed;
    }
    throw JsonFormatError(QStringLiteral("created_at n’est pas une date et heure ISO 8601 : %1").arg(*text));
}

// The words most entries repeat share one text instead of each holding a
// copy: a long history keeps thousands of entries in memory.
QString sharedWord(QString word)
{
    // QString shares its data between copies, so returning a listed word adds a reference and lets
    // the parsed copy go.
    static const QString words[] = {
        QStringLiteral("credit"),     QStringLiteral("debit"),    QStringLiteral("USD"),
        QStringLiteral("CDF"),        QStringLiteral("transfer"), QStringLiteral("payment"),
        QStringLiteral("withdrawal"), QStringLiteral("deposit"),  QStringLiteral("exchange"),
        QStringLiteral("completed"),  QStringLiteral("pending"),  QStringLiteral("failed"),
        QStringLiteral("cancelled"),
    };
    for (const QString &known : words) {
        // The comparison is case-sensitive, so "usd" is returned as it came and is not turned into
        // "USD".
        if (known == word)
            return known;
    }
    return word;
}

std::optional<QString> sharedWord(std::optional<QString> word)
{
    // The moved QString selects the overload above. An absent word passes through unchanged.
    if (word)
        return sharedWord(std::move(*word));
    return word;
}

// Lets toJson write the key even when there is no value.
OrderedJson optionalText(const std::optional<QString> &value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

} // namespace

Transaction::Transaction(Fields fields)
    : f_(std::move(fields))
{
}

Transaction Transaction::fromJson(const OrderedJson &json)
{
    Fields f;
    const std::optional<QString> entryId = textOf(json, u"entry_id");
    const std::optional<QString> transactionId = textOf(json, u"transaction_id");
    // An entry's own id goes before that of its transaction. With entry_id 7 and transaction_id 3,
    // the id is "7" and the ledger id falls back to "3".
    f.id = entryId ? *entryId : transactionId.value_or(QString());
    f.ledgerTransactionId = textOf(json, u"ledger_transaction_id");
    if (!f.ledgerTransactionId)
        f.ledgerTransactionId = transactionId;
    f.entryType = sharedWord(strictTextOr(json, u"entry_type", QStringLiteral("credit")));
    // The double is the lenient reading meant for display; exactAmount below comes from the same
    // JSON and may be absent.
    f.amount = money(json, u"amount");
    f.exactAmount = exactAmountOf(json);
    f.description = strictTextOr(json, u"description", QString());
    f.reference = strictText(json, u"reference");
    f.currency = sharedWord(strictTextOr(json, u"currency", QStringLiteral("USD")));
    f.createdAt = createdAtOf(json);
    f.operationId = textOf(json, u"operation_id");
    // These words are shared like the entry type, but read with textOf, so an operation type sent
    // as a number becomes text and does not throw.
    f.operationType = sharedWord(textOf(json, u"operation_type"));
    f.operationStatus = sharedWord(textOf(json, u"operation_status"));
    f.counterpartyUserId = textOf(json, u"counterparty_user_id");
    return Transaction(std::move(f));
}

OrderedJson Transaction::toJson() const
{
    OrderedJson json = OrderedJson::object();
    // The id goes out as transaction_id whichever key it came from. In the example of fromJson
    // this writes "7", with "3" as ledger_transaction_id, and reading that back gives the same two
    // ids.
    json.set(QStringLiteral("transaction_id"), OrderedJson(f_.id));
    if (f_.ledgerTransactionId)
        json.set(QStringLiteral("ledger_transaction_id"), OrderedJson(*f_.ledgerTransactionId));
    json.set(QStringLiteral("entry_type"), OrderedJson(f_.entryType));
    json.set(QStringLiteral("amount"), jsonNumber(f_.amount));
    // Left out entirely when there is no exact text, so that the JSON does not present a rounded
    // amount as exact.
    if (f_.exactAmount)
        json.set(QStringLiteral("amount_exact"), OrderedJson(*f_.exactAmount));
    json.set(QStringLiteral("description"), OrderedJson(f_.description));
    json.set(QStringLiteral("reference"), optionalText(f_.reference));
    json.set(QStringLiteral("currency"), OrderedJson(f_.currency));
    // Written with milliseconds, in the same format that parseIso reads. Times held in UTC end in
    // "Z".
    json.set(QStringLiteral("created_at"), OrderedJson(f_.createdAt.toString(Qt::ISODateWithMs)));
    json.set(QStringLiteral("operation_id"), optionalText(f_.operationId));
    json.set(QStringLiteral("operation_type"), optionalText(f_.operationType));
    json.set(QStringLiteral("operation_status"), optionalText(f_.operationStatus));
    json.set(QStringLiteral("counterparty_user_id"), optionalText(f_.counterpartyUserId));
    return json;
}

// Equal transactions must give equal hashes, so a field that equality ignores must not be added
// here.
size_t qHash(const Transaction &t, size_t seed)
{
    // The date enters as milliseconds since the epoch, so one instant hashes alike whether it is
    // held in UTC or in local time.
    return qHashMulti(seed, t.id(), t.ledgerTransactionIdText(), t.entryType(), t.amount(), t.exactAmountText(),
                      t.description(), t.referenceText(), t.currency(), t.createdAt().toMSecsSinceEpoch(),
                      t.operationIdText(), t.operationTypeText(), t.operationStatusText(),
                      t.counterpartyUserIdText());
}
