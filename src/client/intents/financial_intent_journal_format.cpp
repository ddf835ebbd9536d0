// The financial-intent journal's document format: the references to its
// archived chunks, their operation filters, and the document's encoding.

#include "financial_intent_journal_internal.h"

#include "client/core/wallet_exception.h"

#include <QSet>

#include <array>

namespace JournalFormat {

// Gives malformed archive references one exception and one text. Being noreturn, it lets callers
// dereference the values they have just checked without a return of their own.
[[noreturn]] void badReference()
{
    throw JsonFormatError(QStringLiteral("Archive financière invalide."));
}

// XORs each byte in, then multiplies, with the arithmetic wrapping at 32 bits. The quint8 cast
// matters where char is signed: a byte of 0x80 or more would otherwise be sign-extended and flip
// the upper 24 bits too. Empty input returns the starting value.
quint32 fnv1a(const QByteArray &bytes, quint32 hash)
{
    for (char byte : bytes) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// Accepts 1 to 128 characters, ASCII letters, digits and . _ : @ - only, so accented letters are
// refused.
bool isActorId(QStringView text)
{
    if (text.isEmpty() || text.size() > 128)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '.' || u == '_' || u == ':' || u == '@' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Upper-case digits are refused because fingerprints are compared as text: the same value in
// another case would not match.
bool isFingerprint(QStringView text)
{
    if (text.size() != 16)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

std::optional<qint64> integerMember(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    const QString text = value->numberText();
    // Keeps integers written plainly: 5.0 and 1e2 are valid JSON numbers but give nothing here.
    for (QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-')
            return std::nullopt;
    }
    bool ok = false;
    // Fails on a misplaced minus or a value beyond 64 bits, such as 9223372036854775808.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Stored filters depend on this count. Raising it would test bits that older filters never set,
// and so miss operations they do hold.
constexpr int operationFilterHashes = 7;

// Derives the positions from two hashes of the same text, as first + i * step modulo 1024. With
// first 1000 and step 13 they are 1000, 1013, 2, 15, 28, 41 and 54.
std::array<int, operationFilterHashes> operationBits(const QString &businessIdentity)
{
    const QByteArray bytes = businessIdentity.toUtf8();
    const quint32 first = fnv1a(bytes, 0x811c9dc5u);
    // An odd step shares no factor with 1024, so the seven positions are distinct.
    const quint32 step = fnv1a(bytes, 0x9e3779b9u) | 1u;
    std::array<int, operationFilterHashes> bits{};
    for (int i = 0; i < operationFilterHashes; ++i)
        bits[i] = int((first + quint32(i) * step) % operationFilterBits);
    return bits;
}

QByteArray operationFilterOf(const std::vector<FinancialIntent> &intents)
{
    QByteArray filter(operationFilterBits / 8, '\0');
    for (const FinancialIntent &intent : intents) {
        // Bit 10 lands in byte 1 with mask 4. Records that share a position simply set it again.
        for (int bit : operationBits(intent.businessIdentity()))
            filter[bit / 8] = char(quint8(filter[bit / 8]) | quint8(1u << (bit % 8)));
    }
    return filter;
}

// One clear bit proves the operation absent; seven set bits may be a coincidence of other records.
// The filter must be 128 bytes long, which fromJson ensures by requiring 256 digits.
bool filterMayHold(const QByteArray &filter, const QString &businessIdentity)
{
    for (int bit : operationBits(businessIdentity)) {
        if (!(quint8(filter[bit / 8]) & (1u << (bit % 8))))
            return false;
    }
    return true;
}

void encodeIntents(std::vector<OrderedJson> &out, const std::vector<FinancialIntent> &intents)
{
    out.reserve(intents.size());
    for (const FinancialIntent &intent : intents)
        out.push_back(intent.toJson());
}

QString encodeDocument(const JournalDocument &doc)
{
    const bool anyFollowUp = std::any_of(doc.archives.begin(), doc.archives.end(),
                                         [](const ArchiveReference &ref) { return ref.followUp; });
    std::vector<OrderedJson> intents;
    encodeIntents(intents, doc.intents);
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("version"), OrderedJson::integer(anyFollowUp ? 3 : 2));
    json.set(QStringLiteral("intents"), OrderedJson::array(std::move(intents)));
    // Has to be the last member set: the splice below relies on the text ending with the empty
    // list and the closing brace.
    json.set(QStringLiteral("archives"), OrderedJson::array());
    // The same compact text as serializing the whole object, the references
    // put in from their kept texts: `...,"archives":[]}` opened up.
    QByteArray text = json.serialize();
    // Removes the closing bracket and brace, leaving the list open for the references.
    text.chop(2);
    for (size_t i = 0; i < doc.archives.size(); ++i) {
        if (i)
            text += ',';
        text += doc.archives[i].serialized();
    }
    text += "]}";
    return QString::fromUtf8(text);
}

QString encodeChunk(const std::vector<FinancialIntent> &intents, bool followUp)
{
    std::vector<OrderedJson> records;
    encodeIntents(records, intents);
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("version"), OrderedJson::integer(1));
    if (followUp)
        json.set(QStringLiteral("follow_up"), true);
    json.set(QStringLiteral("intents"), OrderedJson::array(std::move(records)));
    return QString::fromUtf8(json.serialize());
}

// Throws JsonFormatError (or WalletException) for anything but a document
// of version 1 to 3 with readable intents and references.
JournalDocument decodeDocument(const QString &text)
{
    QString error;
    const auto json = OrderedJson::parse(text.toUtf8(), &error);
    if (!json || !json->isObject())
        throw JsonFormatError(QStringLiteral("Journal illisible."));
    const auto version = integerMember(*json, u"version");
    const OrderedJson *intents = json->find(u"intents");
    if (!version || *version < 1 || *version > 3 || !intents || !intents->isArray())
        throw JsonFormatError(QStringLiteral("Journal illisible."));
    JournalDocument doc;
    // Two open records with the same key make the whole document unreadable, rather than one
    // silently winning.
    QSet<QString> keys;
    doc.intents.reserve(intents->elements().size());
    for (const OrderedJson &record : intents->elements()) {
        FinancialIntent intent = FinancialIntent::fromJson(record);
        if (keys.contains(intent.key()))
            throw JsonFormatError(QStringLiteral("Journal illisible."));
        keys.insert(intent.key());
        doc.intents.push_back(std::move(intent));
    }
    // A version 1 document is accepted without an archive list, and one found there is ignored.
    if (*version >= 2) {
        const OrderedJson *archives = json->find(u"archives");
        if (!archives || !archives->isArray())
            throw JsonFormatError(QStringLiteral("Journal illisible."));
        QSet<QString> ids;
        for (const OrderedJson &entry : archives->elements()) {
            ArchiveReference ref = ArchiveReference::fromJson(entry);
            if (ids.contains(ref.id))
                badReference();
            ids.insert(ref.id);
            doc.archives.push_back(std::move(ref));
        }
    }
    return doc;
}

} // namespace JournalFormat
