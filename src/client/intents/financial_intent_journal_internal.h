#pragma once

// The financial-intent journal's document as the secure store holds it: the
// open records, the references to the archived chunks, and their encoding.
// Private to the client library.

#include "client/intents/financial_intent.h"
#include "client/intents/secure_financial_intent_storage.h"
#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace JournalFormat {

constexpr qsizetype mainListLimit = 1000;
constexpr qsizetype chunkLimit = 100;
constexpr qsizetype pageLimit = 100;
constexpr int retentionDays = 90;

[[noreturn]] void badReference();
// FNV-1a of `bytes`, started from `hash`.
quint32 fnv1a(const QByteArray &bytes, quint32 hash);
bool isActorId(QStringView text);
bool isFingerprint(QStringView text);
std::optional<qint64> integerMember(const OrderedJson &json, QStringView key);

// A follow-up chunk's reference keeps a small filter of the operations
// (business identities) its records stand for, so that `begin` reads only
// the chunks that may hold the same operation: 1024 bits, seven bits set per
// operation (fewer than one chunk in a hundred read for nothing), stored as
// 256 hexadecimal digits.
constexpr int operationFilterBits = 1024;
QByteArray operationFilterOf(const std::vector<FinancialIntent> &intents);
bool filterMayHold(const QByteArray &filter, const QString &businessIdentity);

// One chunk as the document names it.
struct ArchiveReference {
    QString id;
    QString actorId;
    qint64 count = 0;
    QDateTime latestUpdate;
    QDateTime newestCreatedAt;
    QStringList fingerprints;
    bool followUp = false;
    // A follow-up chunk's operation filter. Absent in references written
    // before it was kept (or whenever it fails its checks): the chunk itself
    // is read then.
    std::optional<QByteArray> operationFilter;
    // The reference as the document stores it, once serialized: a reference
    // stays as it is while the journal works (its thousand key fingerprints
    // are most of a large document), so the next writes reuse that text.
    // Cleared by whatever changes a member.
    mutable QByteArray encoded;

    void setOperationFilter(QByteArray filter)
    {
        operationFilter = std::move(filter);
        encoded.clear();
    }

    const QByteArray &serialized() const
    {
        if (encoded.isEmpty())
            encoded = toJson().serialize();
        return encoded;
    }

    OrderedJson toJson() const
    {
        OrderedJson json = OrderedJson::object();
        json.set(QStringLiteral("key"), id);
        json.set(QStringLiteral("actor_id"), actorId);
        json.set(QStringLiteral("count"), OrderedJson::integer(count));
        json.set(QStringLiteral("latest_update"), financialTimeText(latestUpdate));
        json.set(QStringLiteral("newest_created_at"), financialTimeText(newestCreatedAt));
        std::vector<OrderedJson> prints;
        prints.reserve(fingerprints.size());
        for (const QString &print : fingerprints)
            prints.emplace_back(print);
        json.set(QStringLiteral("key_fingerprints"), OrderedJson::array(std::move(prints)));
        if (followUp)
            json.set(QStringLiteral("follow_up"), true);
        if (followUp && operationFilter)
            json.set(QStringLiteral("operation_filter"), QString::fromLatin1(operationFilter->toHex()));
        return json;
    }

    static ArchiveReference fromJson(const OrderedJson &json)
    {
        if (!json.isObject())
            badReference();
        ArchiveReference ref;
        const OrderedJson *id = json.find(u"key");
        const OrderedJson *actor = json.find(u"actor_id");
        const OrderedJson *latest = json.find(u"latest_update");
        const OrderedJson *newest = json.find(u"newest_created_at");
        const OrderedJson *prints = json.find(u"key_fingerprints");
        const OrderedJson *followUp = json.find(u"follow_up");
        const auto count = integerMember(json, u"count");
        if (!id || !id->isString() || !SecureFinancialIntentStorage::isArchiveId(id->toString()) || !actor
            || !actor->isString() || !isActorId(actor->toString()) || !count || *count < 1 || *count > chunkLimit
            || !latest || !latest->isString() || !newest || !newest->isString() || !prints || !prints->isArray())
            badReference();
        ref.id = id->toString();
        ref.actorId = actor->toString();
        ref.count = *count;
        const auto latestTime = parseFinancialTime(latest->toString());
        const auto newestTime = parseFinancialTime(newest->toString());
        if (!latestTime || !newestTime)
            badReference();
        ref.latestUpdate = *latestTime;
        ref.newestCreatedAt = *newestTime;
        for (const OrderedJson &print : prints->elements()) {
            if (!print.isString() || !isFingerprint(print.toString()))
                badReference();
            ref.fingerprints.append(print.toString());
        }
        if (ref.fingerprints.size() != ref.count)
            badReference();
        if (followUp && !followUp->isNull()) {
            if (!followUp->isBool())
                badReference();
            ref.followUp = followUp->toBool();
        }
        // Only a hint: a filter that fails its checks is ignored (the chunk
        // is read), never a reason to refuse the document.
        const OrderedJson *filter = json.find(u"operation_filter");
        if (ref.followUp && filter && filter->isString()) {
            const QString text = filter->toString();
            const bool hex = text.size() == operationFilterBits / 4
                && std::all_of(text.begin(), text.end(), [](QChar c) {
                       return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                   });
            if (hex)
                ref.setOperationFilter(QByteArray::fromHex(text.toLatin1()));
        }
        return ref;
    }

    // Whether the chunk may hold a record of the operation (or of the key).
    bool mayHold(const QString &businessIdentity, const std::optional<QString> &keyPrint) const
    {
        if (!operationFilter)
            return true;
        return filterMayHold(*operationFilter, businessIdentity) || (keyPrint && fingerprints.contains(*keyPrint));
    }
};

struct JournalDocument {
    std::vector<FinancialIntent> intents;
    std::vector<ArchiveReference> archives;
    // The store answered that it holds no document.
    bool readAsMissing = false;
};

// Where an open record lives.
struct IntentLocation {
    qsizetype index = 0;
    std::optional<ArchiveReference> chunk; // absent: the main list
    std::vector<FinancialIntent> chunkIntents;

    const FinancialIntent &record(const JournalDocument &doc) const
    {
        return chunk ? chunkIntents[index] : doc.intents[index];
    }
};

QString encodeDocument(const JournalDocument &doc);
QString encodeChunk(const std::vector<FinancialIntent> &intents, bool followUp);
// Throws JsonFormatError (or WalletException) for anything but a document
// of version 1 to 3 with readable intents and references.
JournalDocument decodeDocument(const QString &text);

} // namespace JournalFormat
