/*
 * Keeps financial intents in one stored document, with records that no longer fit moved to archive
 * chunks which the document refers to. Each operation takes a turn in a queue, reads the document,
 * works on its own copy and writes that back if a record changed, so operations of one journal do
 * not interleave. Receipt chunks hold records that are final and acknowledged, follow-up chunks
 * those that still need attention. A chunk is written before the document that names it and
 * deleted after the document that drops it, so an interruption leaves at most an unused entry
 * behind.
 */
#include "financial_intent_journal.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_journal_internal.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "client/intents/secure_financial_intent_storage.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>
#include <coroutine>

using namespace JournalFormat;

namespace {

const QString unavailableCode = QStringLiteral("financial_journal_unavailable");

WalletException unreadable()
{
    return WalletException(QStringLiteral("Le journal chiffré ne peut pas être lu. Aucun paiement ne sera envoyé."),
                           std::nullopt, unavailableCode);
}

WalletException unsaved()
{
    return WalletException(QStringLiteral("L’intention ne peut pas être sauvegardée dans le stockage chiffré. "
                                          "Aucun nouvel envoi ne sera effectué."),
                           std::nullopt, unavailableCode);
}

WalletException unarchived()
{
    return WalletException(QStringLiteral("Les reçus ne peuvent pas être archivés dans le stockage chiffré. "
                                          "Aucun nouvel envoi ne sera effectué."),
                           std::nullopt, unavailableCode);
}

WalletException receiptsUnreadable()
{
    return WalletException(QStringLiteral("Les reçus chiffrés ne peuvent pas être lus. "
                                          "Ils restent conservés sur cet appareil."),
                           std::nullopt, unavailableCode);
}

WalletException journalFull()
{
    return WalletException(QStringLiteral("Le journal financier doit être examiné avant de poursuivre."),
                           std::nullopt, QStringLiteral("financial_journal_full"));
}

WalletException intentConflict()
{
    return WalletException(QStringLiteral("L’intention enregistrée a changé. Aucun envoi ne sera effectué."),
                           std::nullopt, QStringLiteral("financial_intent_conflict"));
}

WalletException intentFinal()
{
    return WalletException(QStringLiteral("Le résultat financier final ne peut pas être rouvert."), std::nullopt,
                           QStringLiteral("financial_intent_final"));
}

WalletException intentChanged()
{
    return WalletException(
        QStringLiteral("Le suivi a été actualisé pendant cette vérification. Rechargez son résultat."), std::nullopt,
        QStringLiteral("financial_intent_changed"));
}

FinancialIntentPendingException alreadyRecorded()
{
    return FinancialIntentPendingException(
        QStringLiteral("Cette opération est déjà enregistrée. Consultez Reprise des paiements."));
}

FinancialIntentPendingException keyAlreadyUsed()
{
    return FinancialIntentPendingException(
        QStringLiteral("Cette référence a déjà un résultat enregistré. Consultez son suivi."));
}

FinancialIntentPendingException uncertainNotFailed()
{
    return FinancialIntentPendingException(QStringLiteral("Un envoi incertain ne peut pas être transformé en échec local."));
}

FinancialIntentPendingException notAcknowledgeable()
{
    return FinancialIntentPendingException(QStringLiteral("Une opération incertaine ne peut pas être classée ou effacée."));
}

// Holds the turn of one operation; running out of scope, however the
// operation ends, lets the next one run (from the event loop, so results
// reach their callers in call order).
struct Turn {
    // Set once, by TurnRelease, and never taken back; an operation that starts waiting after that
    // goes on without suspending.
    bool done = false;
    // One handle is enough: enqueue gives each turn as `previous` to a single later operation.
    std::coroutine_handle<> waiter;
};

struct TurnAwaiter {
    std::shared_ptr<Turn> previous;
    std::coroutine_handle<> handle;

    // The first operation of a journal has no previous turn and runs at once.
    bool await_ready() const noexcept { return !previous || previous->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept
    {
        handle = h;
        previous->waiter = h;
    }
    void await_resume() const noexcept {}
    // If a waiting coroutine is destroyed, its handle is taken out of the previous turn, which
    // would otherwise resume a frame that no longer exists. After a normal resumption the handle
    // is already gone and the comparison finds nothing.
    ~TurnAwaiter()
    {
        if (previous && handle && previous->waiter == handle)
            previous->waiter = {};
    }
};

class TurnRelease
{
public:
    TurnRelease(QObject *context, std::shared_ptr<Turn> mine)
        : context_(context)
        , mine_(std::move(mine))
    {
    }
    // A copy would release the same turn a second time, so copying is ruled out.
    TurnRelease(const TurnRelease &) = delete;
    TurnRelease &operator=(const TurnRelease &) = delete;
    ~TurnRelease()
    {
        // Set before the waiter is looked at, so that with no one waiting yet the next operation
        // still finds the turn finished.
        mine_->done = true;
        if (!mine_->waiter || !context_)
            return;
        // Emptied before the resumption is queued, so that the turn holds no handle to a coroutine
        // that is already on its way.
        const std::coroutine_handle<> next = std::exchange(mine_->waiter, {});
        QMetaObject::invokeMethod(
            context_, [next] { next.resume(); }, Qt::QueuedConnection);
    }

private:
    // Becomes null when the context object is destroyed; then nothing is queued on it.
    QPointer<QObject> context_;
    std::shared_ptr<Turn> mine_;
};

// One operation's place in the journal's line: its awaiter waits for the
// operations before it; running out of scope, it lets the next one run.
class OperationTurn
{
public:
    // The pair comes from enqueue: first the turn to wait for, null for the first operation, then
    // the turn this operation must release.
    OperationTurn(QObject *context, std::pair<std::shared_ptr<Turn>, std::shared_ptr<Turn>> turns)
        : release_(context, turns.second)
        , awaiter_{turns.first, {}}
    {
    }

    // What the operation awaits.
    TurnAwaiter &awaiter() { return awaiter_; }

private:
    // Declared first, so that the awaiter goes before the turn is released.
    TurnRelease release_;
    TurnAwaiter awaiter_;
};

// Set once by initShared and not deleted in this file, so the pointer that shared() returns stays
// valid.
FinancialIntentJournal *sharedJournal = nullptr;

bool containsKey(const std::vector<FinancialIntent> &intents, const QString &key)
{
    return std::any_of(intents.begin(), intents.end(), [&key](const FinancialIntent &i) { return i.key() == key; });
}

} // namespace

// ---------------------------------------------------------------------------

struct FinancialIntentJournal::Private {
    SecureFinancialIntentStorage storage;
    Clock clock;
    // Receiver of the queued resumptions: a waiting operation goes on in this object's thread,
    // from its event loop.
    QObject context;
    // The turn of the operation that joined the queue last; null until the first one.
    std::shared_ptr<Turn> tail;
    // A document has been read or written by this journal: the store
    // answering "no entry" afterwards is a fault, never an empty journal.
    bool documentSeen = false;
    // The last document this journal decoded or wrote, with its exact text:
    // the store is still read at every operation, and a text that differs by
    // one byte (another process, an older version) is decoded afresh, but
    // the journal's own last write is not parsed again. What a document
    // holds comes back from its text unchanged (records are kept in their
    // canonical form), so the copy and a decoded one are the same.
    std::optional<std::pair<QString, JournalDocument>> lastDocument;

    Private(SecureStore *store, Clock c, SecureStore *archives)
        : storage(store, archives)
        , clock(std::move(c))
    {
    }

    // The result is in UTC whatever the clock gives; an empty clock means the system time.
    QDateTime now() const { return (clock ? clock() : QDateTime::currentDateTimeUtc()).toUTC(); }

    // Adds a turn at the end of the queue. The first call returns {null, A}, the second {A, B},
    // the third {B, C}. Operations call it before their first suspension, so the order of the
    // calls is the order of the queue.
    std::pair<std::shared_ptr<Turn>, std::shared_ptr<Turn>> enqueue()
    {
        auto mine = std::make_shared<Turn>();
        auto previous = std::exchange(tail, mine);
        return {previous, mine};
    }

    // Returns a copy of the document that the caller may change freely; nothing counts until
    // write() has stored it. A missing entry gives an empty document marked readAsMissing, but
    // only while this journal has not seen one. A failed read and a text that cannot be decoded
    // both throw, so neither is ever taken for an empty journal.
    QCoro::Task<JournalDocument> read()
    {
        const SecureStoreResult stored = co_await storage.read();
        if (stored.missing()) {
            if (documentSeen) {
                qDebug() << "[FinancialIntentJournal] the journal entry vanished from the secure store";
                throw unreadable();
            }
            JournalDocument empty;
            empty.readAsMissing = true;
            co_return empty;
        }
        if (!stored.ok()) {
            qDebug() << "[FinancialIntentJournal] secure store read failed:" << stored.error;
            throw unreadable();
        }
        // The whole text is compared, so a change made elsewhere leads to a fresh decode.
        if (lastDocument && lastDocument->first == stored.value) {
            documentSeen = true;
            // A local: GCC 12 moves from a member named in co_return.
            JournalDocument copy = lastDocument->second;
            co_return copy;
        }
        try {
            JournalDocument doc = decodeDocument(stored.value);
            documentSeen = true;
            lastDocument.emplace(stored.value, doc);
            co_return doc;
        } catch (const JsonFormatError &error) {
            qDebug() << "[FinancialIntentJournal] unreadable journal:" << error.message();
        } catch (const std::exception &) {
            qDebug() << "[FinancialIntentJournal] unreadable journal";
        }
        // Reached after either catch block, so each kind of decoding failure gives callers the
        // same exception.
        throw unreadable();
    }

    // Returns only when the store has given back exactly the text that was written. On a throw,
    // documentSeen and lastDocument keep their values, and the next operation starts again from
    // what the store then holds.
    QCoro::Task<void> write(JournalDocument &doc)
    {
        const QString text = encodeDocument(doc);
        if (doc.readAsMissing) {
            // The first document of this store: make sure that the store's
            // "no entry" was true before anything is put in its place.
            const SecureStoreResult again = co_await storage.read();
            if (again.ok()) {
                qDebug() << "[FinancialIntentJournal] a journal appeared where none was read";
                throw unreadable();
            }
            if (!again.missing())
                throw unsaved();
        }
        const SecureStoreResult written = co_await storage.write(text);
        if (!written.ok()) {
            qDebug() << "[FinancialIntentJournal] journal write failed:" << written.error;
            throw unsaved();
        }
        // A write reported as successful is not enough: the entry must read back identical before
        // callers may rely on the record.
        const SecureStoreResult readBack = co_await storage.read();
        if (!readBack.ok() || readBack.value != text) {
            qDebug() << "[FinancialIntentJournal] journal write not confirmed by its read-back";
            throw unsaved();
        }
        // Must come before the copy into lastDocument. A cached copy still marked as missing would
        // make the next write() look for an absent entry, find this one and throw.
        doc.readAsMissing = false;
        documentSeen = true;
        lastDocument.emplace(text, doc);
    }

    // Stores one chunk and returns the reference to put in the document. The list must not be
    // empty, must belong to one actor and must have the newest createdAt first, because actor and
    // newestCreatedAt are taken from its front. The entry is named by its content, so storing the
    // same records again finds the existing entry and writes nothing.
    QCoro::Task<ArchiveReference> writeChunk(std::vector<FinancialIntent> intents, bool followUp)
    {
        const QString text = encodeChunk(intents, followUp);
        const QString id = archiveId(text);
        const SecureStoreResult existing = co_await storage.readArchive(id);
        // Another text under the same id would be lost by a write, so the operation stops instead.
        if (existing.ok() && existing.value != text) {
            qDebug() << "[FinancialIntentJournal] archive entry holds other content";
            throw unarchived();
        }
        if (existing.missing()) {
            const SecureStoreResult written = co_await storage.writeArchive(id, text);
            // Starts as the result of the write, so that the one test below covers both a failed
            // write and a failed or differing read-back.
            SecureStoreResult readBack = written;
            if (written.ok())
                readBack = co_await storage.readArchive(id);
            if (!readBack.ok() || readBack.value != text) {
                qDebug() << "[FinancialIntentJournal] archive write failed or not confirmed";
                throw unarchived();
            }
        } else if (!existing.ok()) {
            qDebug() << "[FinancialIntentJournal] archive read failed:" << existing.error;
            throw unarchived();
        }
        ArchiveReference ref;
        ref.id = id;
        ref.actorId = intents.front().scope().actorId();
        ref.count = qint64(intents.size());
        ref.latestUpdate = intents.front().updatedAt();
        for (const FinancialIntent &intent : intents) {
            ref.latestUpdate = std::max(ref.latestUpdate, intent.updatedAt());
            // One fingerprint per record, in the order of the records; readChunk compares them by
            // position.
            ref.fingerprints.append(keyFingerprint(intent.key()));
        }
        ref.newestCreatedAt = intents.front().createdAt();
        ref.followUp = followUp;
        // Receipt chunks get no filter, because candidatesFor passes over them without asking it.
        if (followUp)
            ref.setOperationFilter(operationFilterOf(intents));
        co_return ref;
    }

    // Reads a chunk and holds it against its reference: version, kind, count and the id computed
    // from the text, then for each record the actor, the need for attention, a key not yet met and
    // the fingerprint at its position. One mismatch refuses the whole chunk, so callers never work
    // with part of it.
    QCoro::Task<std::vector<FinancialIntent>> readChunk(ArchiveReference ref)
    {
        const SecureStoreResult stored = co_await storage.readArchive(ref.id);
        if (!stored.ok()) {
            qDebug() << "[FinancialIntentJournal] archive entry missing or unreadable";
            throw receiptsUnreadable();
        }
        try {
            const auto json = OrderedJson::parse(stored.value.toUtf8());
            if (!json || !json->isObject() || integerMember(*json, u"version") != 1)
                throw JsonFormatError(QString());
            const OrderedJson *followUp = json->find(u"follow_up");
            const bool isFollowUp = followUp && followUp->isBool() && followUp->toBool();
            const OrderedJson *records = json->find(u"intents");
            if (isFollowUp != ref.followUp || !records || !records->isArray()
                || qint64(records->elements().size()) != ref.count || archiveId(stored.value) != ref.id)
                throw JsonFormatError(QString());
            std::vector<FinancialIntent> intents;
            QSet<QString> keys;
            qsizetype position = 0;
            for (const OrderedJson &record : records->elements()) {
                FinancialIntent intent = FinancialIntent::fromJson(record);
                if (intent.scope().actorId() != ref.actorId || intent.needsAttention() != ref.followUp
                    || keys.contains(intent.key()) || keyFingerprint(intent.key()) != ref.fingerprints[position])
                    throw JsonFormatError(QString());
                keys.insert(intent.key());
                intents.push_back(std::move(intent));
                ++position;
            }
            co_return intents;
        } catch (const std::exception &) {
            qDebug() << "[FinancialIntentJournal] archive chunk fails its checks";
        }
        throw receiptsUnreadable();
    }

    // Called only after the document that no longer names these entries has been written. A failed
    // delete is therefore logged and not thrown: the entry takes up space, but nothing refers to
    // it.
    QCoro::Task<void> deleteChunks(std::vector<QString> ids)
    {
        for (const QString &id : ids) {
            const SecureStoreResult removed = co_await storage.deleteArchive(id);
            if (!removed.ok())
                qDebug() << "[FinancialIntentJournal] archive entry left behind after a failed delete";
        }
    }

    // Moves records out of the main list of `doc` into chunks of at most chunkLimit records, each
    // of a single actor. Only the chunks are stored here; the caller must still write the
    // document.
    QCoro::Task<void> moveToChunks(JournalDocument &doc, std::vector<FinancialIntent> moving, bool followUp)
    {
        // Groups the actors and puts the newest records first, as writeChunk needs. The key
        // decides between equal times, so the same records always give the same text and the same
        // archive id.
        std::sort(moving.begin(), moving.end(), [](const FinancialIntent &a, const FinancialIntent &b) {
            if (a.scope().actorId() != b.scope().actorId())
                return a.scope().actorId() < b.scope().actorId();
            if (a.createdAt() != b.createdAt())
                return a.createdAt() > b.createdAt();
            return a.key() < b.key();
        });
        QSet<QString> moved;
        std::vector<FinancialIntent> run;
        // Runs one step past the end to flush the last run. With records A, A, B and room in a
        // chunk, i = 2 flushes the two of A because the actor changes, and i = 3 flushes B.
        for (qsizetype i = 0; i <= qsizetype(moving.size()); ++i) {
            const bool flush = !run.empty()
                && (i == qsizetype(moving.size()) || qsizetype(run.size()) == chunkLimit
                    || moving[i].scope().actorId() != run.front().scope().actorId());
            if (flush) {
                ArchiveReference ref = co_await writeChunk(run, followUp);
                // Equal content gives an equal id, so the document may already refer to this
                // chunk; a second reference would count its records twice.
                const bool known = std::any_of(doc.archives.begin(), doc.archives.end(),
                                               [&ref](const ArchiveReference &r) { return r.id == ref.id; });
                if (!known)
                    doc.archives.push_back(std::move(ref));
                for (const FinancialIntent &intent : run)
                    moved.insert(intent.key());
                run.clear();
            }
            if (i < qsizetype(moving.size()))
                run.push_back(moving[i]);
        }
        // Done only when every chunk is stored: if writeChunk throws, the main list still holds
        // all its records.
        std::erase_if(doc.intents, [&moved](const FinancialIntent &i) { return moved.contains(i.key()); });
    }

    // Makes room in two steps once the main list reaches its limit. Settled records go to receipt
    // chunks first; only if the rest still reaches the limit does all of it go to follow-up
    // chunks. By then every remaining record needs attention, which is what readChunk demands of a
    // follow-up chunk.
    QCoro::Task<void> compact(JournalDocument &doc)
    {
        if (qsizetype(doc.intents.size()) < mainListLimit)
            co_return;
        std::vector<FinancialIntent> settled;
        for (const FinancialIntent &intent : doc.intents) {
            if (!intent.needsAttention())
                settled.push_back(intent);
        }
        if (!settled.empty())
            co_await moveToChunks(doc, std::move(settled), false);
        // The list is passed by value, which matters because moveToChunks removes records from
        // doc.intents.
        if (qsizetype(doc.intents.size()) >= mainListLimit)
            co_await moveToChunks(doc, doc.intents, true);
    }

    // Finds a record that can still be changed, in the main list or in a follow-up chunk of the
    // actor. The main list is searched by key alone, so callers must compare the scope themselves.
    // A record in a receipt chunk is not found.
    QCoro::Task<std::optional<IntentLocation>> findActive(const JournalDocument &doc, FinancialIntentScope scope,
                                                          QString key)
    {
        for (qsizetype i = 0; i < qsizetype(doc.intents.size()); ++i) {
            if (doc.intents[i].key() == key)
                co_return IntentLocation{i, std::nullopt, {}};
        }
        const QString print = keyFingerprint(key);
        for (const ArchiveReference &ref : doc.archives) {
            if (!ref.followUp || ref.actorId != scope.actorId() || !ref.fingerprints.contains(print))
                continue;
            std::vector<FinancialIntent> intents = co_await readChunk(ref);
            for (qsizetype i = 0; i < qsizetype(intents.size()); ++i) {
                // The fingerprint only selects the chunks worth reading; different keys may share
                // one, so the full key decides.
                if (intents[i].key() == key)
                    co_return IntentLocation{i, ref, std::move(intents)};
            }
        }
        co_return std::nullopt;
    }

    // Replaces the record at `location` and writes the document. A chunk is named by its content,
    // so a changed record means a new entry: the new chunk is stored, then the document that names
    // it, and only then is the old entry deleted. At each moment the stored document refers to
    // entries that exist.
    QCoro::Task<void> saveRecord(JournalDocument &doc, IntentLocation location, FinancialIntent next)
    {
        if (!location.chunk) {
            doc.intents[location.index] = std::move(next);
            co_await write(doc);
            co_return;
        }
        std::vector<FinancialIntent> &chunk = location.chunkIntents;
        if (next.needsAttention()) {
            chunk[location.index] = std::move(next);
        } else {
            // A settled record may not stay in a follow-up chunk, whose records must all need
            // attention. It goes back to the main list, from where compact may move it on to a
            // receipt chunk.
            chunk.erase(chunk.begin() + location.index);
            doc.intents.push_back(std::move(next));
            co_await compact(doc);
        }
        const QString oldId = location.chunk->id;
        std::erase_if(doc.archives, [&oldId](const ArchiveReference &r) { return r.id == oldId; });
        QString newId;
        // When the last record has left the chunk, no new entry is made and the old reference
        // simply goes.
        if (!chunk.empty()) {
            ArchiveReference ref = co_await writeChunk(chunk, true);
            newId = ref.id;
            const bool known = std::any_of(doc.archives.begin(), doc.archives.end(),
                                           [&ref](const ArchiveReference &r) { return r.id == ref.id; });
            if (!known)
                doc.archives.push_back(std::move(ref));
        }
        co_await write(doc);
        // Equal ids mean that the content did not change: the entry is still in use and must not
        // be deleted.
        if (newId != oldId) {
            std::vector<QString> stale(1, oldId);
            co_await deleteChunks(std::move(stale));
        }
    }

    // The actor's open records that may stand for the operation: those of
    // the main list, then those of the follow-up chunks whose filter allows a
    // match (every chunk without a filter is read, and its reference gains
    // one, stored with the document's next write).
    QCoro::Task<std::vector<FinancialIntent>> candidatesFor(JournalDocument &doc, FinancialIntentScope scope,
                                                            QString identity, std::optional<QString> initialKey)
    {
        // Taken out once for the comparisons below; the account and role of the scope play no part
        // in this selection, and matchesOperation judges the account later.
        const QString actorId = scope.actorId();
        const std::optional<QString> keyPrint
            = initialKey ? std::optional<QString>(keyFingerprint(*initialKey)) : std::nullopt;
        std::vector<FinancialIntent> candidates;
        QSet<QString> keys;
        for (const FinancialIntent &intent : doc.intents) {
            if (intent.scope().actorId() == actorId && !keys.contains(intent.key())) {
                keys.insert(intent.key());
                candidates.push_back(intent);
            }
        }
        // The reference is not const because a filter computed below has to stay in the caller's
        // document.
        for (ArchiveReference &ref : doc.archives) {
            if (!ref.followUp || ref.actorId != actorId || !ref.mayHold(identity, keyPrint))
                continue;
            std::vector<FinancialIntent> intents = co_await readChunk(ref);
            if (!ref.operationFilter)
                ref.setOperationFilter(operationFilterOf(intents));
            for (FinancialIntent &intent : intents) {
                // The main list was taken first, so its copy of a record wins over one in a chunk.
                if (!keys.contains(intent.key())) {
                    keys.insert(intent.key());
                    candidates.push_back(std::move(intent));
                }
            }
        }
        co_return candidates;
    }

    // Unlike candidatesFor it has no filter to go by and reads every follow-up chunk of the actor.
    // One unreadable chunk makes the whole call fail, so a list that lacks open operations is not
    // passed off as complete.
    QCoro::Task<std::vector<FinancialIntent>> activeFor(const JournalDocument &doc, QString actorId)
    {
        std::vector<FinancialIntent> active;
        QSet<QString> keys;
        for (const FinancialIntent &intent : doc.intents) {
            if (intent.scope().actorId() == actorId && !keys.contains(intent.key())) {
                keys.insert(intent.key());
                active.push_back(intent);
            }
        }
        for (const ArchiveReference &ref : doc.archives) {
            if (!ref.followUp || ref.actorId != actorId)
                continue;
            std::vector<FinancialIntent> intents = co_await readChunk(ref);
            for (FinancialIntent &intent : intents) {
                if (!keys.contains(intent.key())) {
                    keys.insert(intent.key());
                    active.push_back(std::move(intent));
                }
            }
        }
        co_return active;
    }
};

// ---------------------------------------------------------------------------

FinancialIntentJournal::FinancialIntentJournal(SecureStore *store, Clock clock, SecureStore *archives)
    : d_(std::make_shared<Private>(store, std::move(clock), archives))
{
}

// Gives up only the journal's own reference: a running operation holds another one, so storage and
// queue live on until it ends.
FinancialIntentJournal::~FinancialIntentJournal() = default;

// The first call decides; the stores given to a later call are ignored.
void FinancialIntentJournal::initShared(SecureStore *store, SecureStore *archives)
{
    if (!sharedJournal)
        sharedJournal = new FinancialIntentJournal(store, {}, archives);
}

// Null until initShared has been called.
FinancialIntentJournal *FinancialIntentJournal::shared()
{
    return sharedJournal;
}

// Two FNV-1a hashes of the UTF-8 bytes with different starting values, each written as eight hex
// digits with leading zeros, then "-" and the number of bytes. A text of 1200 bytes gives 16 hex
// digits and "-1200". Stored entries are found under these ids, so a change here would make
// existing chunks fail their check.
QString FinancialIntentJournal::archiveId(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return QStringLiteral("%1%2-%3")
        .arg(fnv1a(bytes, 0x811c9dc5u), 8, 16, QLatin1Char('0'))
        .arg(fnv1a(bytes, 0x9e3779b9u), 8, 16, QLatin1Char('0'))
        .arg(bytes.size());
}

// The 16 hex digits of the id without "-" and length. An equal fingerprint is a hint, not a proof,
// so callers compare the full key afterwards.
QString FinancialIntentJournal::keyFingerprint(const QString &key)
{
    return archiveId(key).left(16);
}

// Records a new operation, or returns the open record that already stands for it. The intent is
// returned only after write() has confirmed it, so the caller then holds a durable record.
QCoro::Task<FinancialIntent> FinancialIntentJournal::begin(FinancialIntentScope scope, FinancialIntentKind kind,
                                                           OrderedJson body, std::optional<QString> initialKey,
                                                           OrderedJson presentation)
{
    // Keeps the state alive if the journal is destroyed while the operation waits. Declared before
    // the turn, so that the turn is released while the context object still exists.
    const std::shared_ptr<Private> d = d_;
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    OperationTurn turn(&d->context, d->enqueue());
    co_await turn.awaiter();

    JournalDocument doc = co_await d->read();
    const QString identity = financialBusinessIdentity(kind, body);

    std::vector<FinancialIntent> matching;
    const std::vector<FinancialIntent> candidates = co_await d->candidatesFor(doc, scope, identity, initialKey);
    for (const FinancialIntent &intent : candidates) {
        if (intent.matchesOperation(scope, identity, initialKey))
            matching.push_back(intent);
    }
    // A repeated request gets its record back unchanged, with nothing written, only if there is
    // exactly one match, with the same actor, role, account and identity, and not final. A match
    // by key with another body, a final record under the same key or two matches are refused
    // below.
    if (matching.size() == 1 && matching.front().scope().matches(scope)
        && matching.front().businessIdentity() == identity && !matching.front().isFinal())
        co_return matching.front();
    if (!matching.empty())
        throw alreadyRecorded();

    const QDateTime now = d->now();
    const QDateTime cutoff = now.addDays(-retentionDays);
    // A record goes only when it is final, acknowledged and older than the retention period; an
    // open one stays, however old it is.
    std::erase_if(doc.intents, [&cutoff](const FinancialIntent &i) {
        return i.isFinal() && i.acknowledged() && i.updatedAt() < cutoff;
    });
    std::vector<QString> purged;
    // A receipt chunk goes as a whole, judged by its latest update: one record within the period
    // keeps all the others. The ids are only collected here, because the entries must stay until
    // the document without them is stored.
    std::erase_if(doc.archives, [&cutoff, &purged](const ArchiveReference &ref) {
        if (ref.followUp || !(ref.latestUpdate < cutoff))
            return false;
        purged.push_back(ref.id);
        return true;
    });

    // A key given by the caller must be new in the whole journal. The candidates above covered one
    // actor and no receipt chunks; this check covers all actors and all chunks.
    if (initialKey) {
        if (containsKey(doc.intents, *initialKey))
            throw keyAlreadyUsed();
        const QString print = keyFingerprint(*initialKey);
        const std::vector<ArchiveReference> archives = doc.archives;
        for (const ArchiveReference &ref : archives) {
            if (!ref.fingerprints.contains(print))
                continue;
            const std::vector<FinancialIntent> intents = co_await d->readChunk(ref);
            if (containsKey(intents, *initialKey))
                throw keyAlreadyUsed();
        }
    }

    // Comes before the new record is added, so that a full main list makes room for it.
    co_await d->compact(doc);
    if (qsizetype(doc.intents.size()) >= mainListLimit)
        throw journalFull();

    // Both times are the same moment; the details keep their defaults: prepared, no attempts,
    // revision 0.
    FinancialIntent intent(scope, kind, initialKey ? *initialKey : newIdempotencyKey(), body, presentation, now, now);
    doc.intents.push_back(intent);
    co_await d->write(doc);
    // Only now does the stored document no longer name the purged chunks.
    co_await d->deleteChunks(std::move(purged));
    co_return intent;
}

// Saves a changed copy of a stored record. The caller starts from a record it received earlier,
// and the revision shows whether another change was saved in between. The checks go from identity
// through finality and revision to uncertainty, and the first that fails throws before anything is
// written.
QCoro::Task<FinancialIntent> FinancialIntentJournal::update(FinancialIntent next, bool authoritative)
{
    const std::shared_ptr<Private> d = d_;
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    OperationTurn turn(&d->context, d->enqueue());
    co_await turn.awaiter();

    JournalDocument doc = co_await d->read();
    const FinancialIntentScope nextScope = next.scope();
    const QString nextKey = next.key();
    const auto location = co_await d->findActive(doc, nextScope, nextKey);
    if (!location)
        throw intentConflict();
    const FinancialIntent stored = location->record(doc);
    // Scope, kind, body and presentation are fixed for the life of a record. The canonical texts
    // are compared, so member order makes no difference.
    if (!stored.scope().matches(next.scope()) || stored.kind() != next.kind()
        || canonicalFinancialBody(stored.body()) != canonicalFinancialBody(next.body())
        || canonicalFinancialBody(stored.presentation()) != canonicalFinancialBody(next.presentation()))
        throw intentConflict();
    // A final record may still be saved with the same state, for example to add its
    // acknowledgement.
    if (stored.isFinal() && next.state() != stored.state())
        throw intentFinal();
    // A completed or cancelled result counts even if it comes from an outdated copy. With revision
    // 5 stored, a copy of revision 4 that is still prepared is refused, while a completed one is
    // saved as revision 6.
    const bool strong = authoritative || next.state() == FinancialIntentState::completed
        || next.state() == FinancialIntentState::cancelled;
    if (next.revision() != stored.revision() && !strong)
        throw intentChanged();
    // An attempt count that goes back would hide a submission. And once a submission was
    // ambiguous, only an authoritative caller may turn the open record into rejected, because the
    // money may have moved.
    if ((!strong && next.attempts() < stored.attempts())
        || (!authoritative && stored.wasAmbiguous() && next.state() == FinancialIntentState::rejected
            && !stored.isFinal()))
        throw uncertainNotFailed();

    // Merges both records so that nothing already known is lost: the flags can only become true,
    // attempts take the higher count, and the revision follows the stored one, not the caller's.
    // With 3 attempts stored and 2 in an accepted copy, 3 are kept.
    FinancialIntentChange change;
    change.revision = stored.revision() + 1;
    change.attempts = std::max(stored.attempts(), next.attempts());
    change.wasAmbiguous = stored.wasAmbiguous() || next.wasAmbiguous();
    change.acknowledged = stored.acknowledged() || next.acknowledged();
    // Given although they do not differ from `next`, because changed() clears both when they are
    // not given.
    change.errorCode = next.errorCode();
    change.message = next.message();
    FinancialIntent saved = next.changed(next.updatedAt(), change);
    co_await d->saveRecord(doc, *location, saved);
    co_return saved;
}

// Marks a final record as seen. Repeating the call does no harm: a record already acknowledged, in
// the active part or in a receipt chunk, ends it without a write. An open, unknown or foreign
// record is refused.
QCoro::Task<void> FinancialIntentJournal::acknowledge(FinancialIntentScope scope, QString key)
{
    const std::shared_ptr<Private> d = d_;
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    OperationTurn turn(&d->context, d->enqueue());
    co_await turn.awaiter();

    JournalDocument doc = co_await d->read();
    const auto location = co_await d->findActive(doc, scope, key);
    if (!location) {
        const QString print = keyFingerprint(key);
        const std::vector<ArchiveReference> archives = doc.archives;
        for (const ArchiveReference &ref : archives) {
            if (ref.followUp || ref.actorId != scope.actorId() || !ref.fingerprints.contains(print))
                continue;
            const std::vector<FinancialIntent> intents = co_await d->readChunk(ref);
            for (const FinancialIntent &intent : intents) {
                // Receipt chunks hold only acknowledged records, so finding the record here means
                // there is nothing left to do.
                if (intent.key() == key && intent.scope().matches(scope))
                    co_return;
            }
        }
        throw notAcknowledgeable();
    }
    const FinancialIntent &record = location->record(doc);
    if (!record.scope().matches(scope) || !record.isFinal())
        throw notAcknowledgeable();
    if (record.acknowledged())
        co_return;
    FinancialIntentChange change;
    change.acknowledged = true;
    change.revision = record.revision() + 1;
    FinancialIntent seen = record.changed(d->now(), change);
    co_await d->saveRecord(doc, *location, std::move(seen));
}

QCoro::Task<std::vector<FinancialIntent>> FinancialIntentJournal::activeForActor(QString actorId)
{
    const std::shared_ptr<Private> d = d_;
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    OperationTurn turn(&d->context, d->enqueue());
    co_await turn.awaiter();

    const JournalDocument doc = co_await d->read();
    // Main list first, then the follow-up chunks in document order; the result is not sorted by
    // time.
    std::vector<FinancialIntent> active = co_await d->activeFor(doc, actorId);
    co_return active;
}

// Returns one page of an actor's receipts, newest chunks first. Without kinds and scope, offsets
// are positions in the chunks and whole chunks can be skipped unread. With either of them, offsets
// count the matching records. An offset therefore only fits further calls with the same filters.
QCoro::Task<FinancialIntentHistoryPage> FinancialIntentJournal::archivedForActor(
    QString actorId, std::optional<std::vector<FinancialIntentKind>> kinds, qint64 offset,
    std::optional<FinancialIntentScope> scope)
{
    // Checked before a turn is taken, so a wrong offset neither waits for other operations nor
    // touches the store.
    if (offset < 0)
        throw FinancialIntentArgumentError(QStringLiteral("Page de reçus invalide."));
    const std::shared_ptr<Private> d = d_;
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    OperationTurn turn(&d->context, d->enqueue());
    co_await turn.awaiter();

    const JournalDocument doc = co_await d->read();
    std::vector<ArchiveReference> refs;
    for (const ArchiveReference &ref : doc.archives) {
        if (!ref.followUp && ref.actorId == actorId)
            refs.push_back(ref);
    }
    // Sorts the chunks, not the single records; within a chunk they are already newest first.
    // Chunks with equal times keep their document order, so pages do not shift between calls.
    std::stable_sort(refs.begin(), refs.end(), [](const ArchiveReference &a, const ArchiveReference &b) {
        return a.newestCreatedAt > b.newestCreatedAt;
    });
    // A record that is also in the main list is left out of the receipts.
    QSet<QString> open;
    for (const FinancialIntent &intent : doc.intents)
        open.insert(intent.key());

    FinancialIntentHistoryPage page;
    QSet<QString> seen;
    if (!kinds && !scope) {
        for (const ArchiveReference &ref : refs)
            page.total += ref.count;
        qint64 position = 0;
        for (const ArchiveReference &ref : refs) {
            if (qsizetype(page.intents.size()) >= pageLimit)
                break;
            // With chunks of 4, 4 and 2 records and offset 5, the first chunk ends at 4 and is
            // skipped unread; the second starts at position 4 and gives its records from index 1
            // on.
            if (position + ref.count <= offset) {
                position += ref.count;
                continue;
            }
            const std::vector<FinancialIntent> intents = co_await d->readChunk(ref);
            for (qsizetype i = 0; i < qsizetype(intents.size()); ++i) {
                const qint64 at = position + i;
                if (at < offset)
                    continue;
                if (qsizetype(page.intents.size()) >= pageLimit)
                    break;
                const FinancialIntent &intent = intents[i];
                // A record left out here still takes up its position, so the total and the offsets
                // keep agreeing with the counts in the references.
                if (!open.contains(intent.key()) && !seen.contains(intent.key())) {
                    seen.insert(intent.key());
                    page.intents.push_back(intent);
                }
                // Follows the last position looked at, not the number of records on the page. Of
                // 10 records, position 6 sets the next offset to 7, and position 9 clears it.
                if (at + 1 < page.total)
                    page.nextOffset = at + 1;
                else
                    page.nextOffset.reset();
            }
            position += ref.count;
        }
        co_return page;
    }

    // The references say nothing about kind or account, so every receipt chunk of the actor has to
    // be read, even for the first page.
    qint64 counted = 0;
    for (const ArchiveReference &ref : refs) {
        const std::vector<FinancialIntent> intents = co_await d->readChunk(ref);
        for (const FinancialIntent &intent : intents) {
            // A list of kinds that is given but empty matches nothing; only an absent one means
            // all kinds.
            if (kinds && std::find(kinds->begin(), kinds->end(), intent.kind()) == kinds->end())
                continue;
            if (scope && !intent.scope().matches(*scope))
                continue;
            if (open.contains(intent.key()) || seen.contains(intent.key()))
                continue;
            seen.insert(intent.key());
            if (counted >= offset && qsizetype(page.intents.size()) < pageLimit)
                page.intents.push_back(intent);
            // Goes on counting when the page is full, because the total needs every match.
            ++counted;
        }
    }
    page.total = counted;
    // With offset 20, 10 records on the page and a total of 45, the next page starts at 30. An
    // offset past the end gives an empty page without a next one.
    const qint64 after = offset + qint64(page.intents.size());
    if (after < page.total)
        page.nextOffset = after;
    co_return page;
}
