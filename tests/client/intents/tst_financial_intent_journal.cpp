// The journal of financial intents against the in-memory store, an
// asynchronous store, and once against the real Secret Service.

#include "journal_fixtures.h"

#include "client/intents/financial_intent_pending_exception.h"
#include "platform/keychain_secure_store.h"
#include "platform/linux/sealed_file_store.h"
#include "platform/memory_secure_store.h"
#include "support/faulty_secure_store.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Runs FinancialIntentJournal through its coroutine calls and checks both the answers and the raw
// text left in the store. A test builds its own store, seeds the document or lets begin write it,
// drives begin, update, acknowledge and the two listings with runSync, and reads refusals through
// refusalOf. The journal keeps one document under documentKey; once its main list holds 1000
// intents, the next begin moves records into chunk entries that the document lists under
// "archives". Settled, acknowledged records go to plain chunks and are paged by archivedForActor,
// while open ones go to follow-up chunks and stay visible to begin, update and activeForActor.
const QString documentKey = QStringLiteral("zorvane_financial_intents_v1");
// A chunk's entry name is this prefix plus the "key" member of its reference in the document,
// which is the archiveId of the chunk's own text.
const QString chunkPrefix = QStringLiteral("zorvane_financial_receipts_v1_");

// Hands back the value and drops the status of the read. A test that must tell a missing entry
// from a stored one asks read() itself, as keychainLifecycle does with missing() and ok().
QString readEntry(SecureStore &store, const QString &key)
{
    return runSync(store.read(key)).value;
}

QStringList chunkKeys(const MemorySecureStore &store)
{
    QStringList keys;
    // Begin and end come from two separate calls, so this loop relies on entries() giving the same
    // container both times and not a fresh copy.
    for (auto it = store.entries().cbegin(); it != store.entries().cend(); ++it) {
        if (it.key().startsWith(chunkPrefix))
            keys.append(it.key());
    }
    keys.sort();
    return keys;
}

// The result is a parsed copy. A test that edits it must serialise it and write it back before a
// journal can see the change.
OrderedJson documentOf(SecureStore &store)
{
    return parseJson(readEntry(store, documentKey));
}

// Builds a changed copy and stores nothing; the change takes effect when the copy goes through
// update. Calling this on an older record is how the tests make a stale change.
FinancialIntent withState(const FinancialIntent &intent, FinancialIntentState state, qint64 attempts,
                          bool ambiguous = false)
{
    FinancialIntentChange change;
    change.state = state;
    change.attempts = attempts;
    // Left unset unless asked for, so the usual change says nothing about ambiguity instead of
    // claiming there was none.
    if (ambiguous)
        change.wasAmbiguous = true;
    // The new time is one second after the record's own last change, whatever the test clock says.
    return intent.changed(intent.updatedAt().addSecs(1), change);
}

// Completes and acknowledges `intent` through the journal.
FinancialIntent settle(FinancialIntentJournal &journal, const FinancialIntent &intent)
{
    // Each step starts from the record the step before returned, because update raises the
    // revision and refuses a weak change made from an older copy. From a new intent the revisions
    // run 0, 1, 2, and the acknowledgement makes it 3.
    const FinancialIntent sent = runSync(journal.update(withState(intent, FinancialIntentState::submitting, 1)));
    const FinancialIntent done = runSync(journal.update(withState(sent, FinancialIntentState::completed, 1)));
    // The returned record is the one from before this call, so it is neither marked acknowledged
    // nor at the stored revision. Callers use it for its key and state.
    runSync(journal.acknowledge(done.scope(), done.key()));
    return done;
}

// An archive reference as a version before the operation filters wrote it.
void dropOperationFilter(OrderedJson &ref)
{
    // Erasing from the member list keeps the order of the others, so the reference differs from a
    // full one by this member alone. A reference without the member stays as it is.
    std::erase_if(ref.members(), [](const auto &member) { return member.first == u"operation_filter"; });
}

// 1000 open intents of user-1, moved into ten follow-up chunks by a begin
// of user-9; returns them.
std::vector<FinancialIntent> openIntentsInFollowUpChunks(MemorySecureStore &store, const TestClock &clock)
{
    // Writing the thousand records as one document spares a thousand begin calls. They are
    // submitting and not acknowledged, so compaction must treat them as open.
    std::vector<FinancialIntent> intents;
    for (int i = 0; i < 1000; ++i)
        intents.push_back(makeIntent(testScope(), i, clock.now().addDays(-1), FinancialIntentState::submitting, false));
    runSync(store.write(documentKey, documentText(intents)));
    FinancialIntentJournal journal(&store, clock.clock());
    // This begin finds 1000 intents in the main list and moves them out in ten chunks of 100, then
    // records its own. The new intent belongs to user-9, so the lists of user-1 still hold exactly
    // the thousand. The journal ends with this function, and the tests start with one that has not
    // seen the document.
    runSync(journal.begin(testScope(QStringLiteral("user-9")), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
    return intents;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills a table, and the slot of the same name then runs once per row. The class has no members,
// so no journal, store or clock passes from one test to the next. A failed QVERIFY or QCOMPARE
// returns from the function it stands in, so the lines after it do not run.
class TestFinancialIntentJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Test mode makes QStandardPaths answer with separate test
    // folders, so nothing that asks it for a path lands in the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void emptyStoreAndFirstIntent()
    {
        MemorySecureStore store;
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        QVERIFY(runSync(journal.activeForActor(QStringLiteral("user-1"))).empty());
        // With no journal at all the history is an empty page, not a refusal: total 0 and no next
        // offset.
        const FinancialIntentHistoryPage page = runSync(journal.archivedForActor(QStringLiteral("user-1")));
        QVERIFY(page.intents.empty());
        QCOMPARE(page.total, qint64(0));
        QVERIFY(!page.nextOffset);
        QVERIFY(store.entries().isEmpty()); // reading never writes

        const FinancialIntent intent = runSync(journal.begin(testScope(), FinancialIntentKind::transfer,
                                                             transferBody(QStringLiteral("5.0000"))));
        // A new intent starts at the lowest step: prepared, nothing sent yet, revision 0. Later
        // tests count revisions from this 0.
        QCOMPARE(intent.state(), FinancialIntentState::prepared);
        QCOMPARE(intent.attempts(), qint64(0));
        QCOMPARE(intent.revision(), qint64(0));
        QCOMPARE(intent.createdAt(), clock.now());
        QCOMPARE(intent.key().size(), 48);
        QCOMPARE(store.entries().size(), 1);
        // Comparing the whole text fixes the order of the members and the lack of spaces, not just
        // the values. Version 2 is written as long as no follow-up chunk exists.
        const QString stored = readEntry(store, documentKey);
        QCOMPARE(stored, QStringLiteral("{\"version\":2,\"intents\":[") + QString::fromUtf8(intent.toJson().serialize())
                     + QStringLiteral("],\"archives\":[]}"));
        // No credential can be journalled.
        OrderedJson withPin = transferBody(QStringLiteral("6.0000"));
        // The amount 6.0000 differs from the 5.0000 already recorded, so begin cannot answer with
        // the existing intent and must look at the new body.
        withPin.set(QStringLiteral("transaction_pin"), QStringLiteral("1234"));
        // The refusal counts if it is a JsonFormatError with exactly this message. With another
        // message the flag stays false, and another type of exception leaves the try block.
        bool refused = false;
        try {
            runSync(journal.begin(testScope(), FinancialIntentKind::transfer, withPin));
        } catch (const JsonFormatError &error) {
            refused = error.message() == QStringLiteral("Une intention ne doit contenir aucun identifiant secret.");
        }
        QVERIFY(refused);
        // The refused call must leave the entry as it was, byte for byte, with no half-made record
        // added.
        QCOMPARE(readEntry(store, documentKey), stored);
        // The PIN as a text of its own: a key's hexadecimal digits or a time
        // may hold "1234" on any run.
        QVERIFY(!stored.contains(QRegularExpression(QStringLiteral("(?<![0-9A-Fa-f])1234(?![0-9A-Fa-f])"))));
    }

    // Reading accepts version 1 as it stands, and the next write turns the document into version
    // 2.
    void versionOneDocumentIsUpgraded()
    {
        MemorySecureStore store;
        TestClock clock;
        const FinancialIntent old = makeIntent(testScope(), 1, clock.now().addDays(-1), FinancialIntentState::prepared, false);
        runSync(store.write(documentKey, documentText({old}, 1)));
        FinancialIntentJournal journal(&store, clock.clock());
        // The old record is listed before anything has been written in the new layout.
        QCOMPARE(runSync(journal.activeForActor(QStringLiteral("user-1"))).size(), size_t(1));
        // The new intent is an exchange, so it cannot be taken for the old record and is added
        // beside it: two intents after the write.
        runSync(journal.begin(testScope(), FinancialIntentKind::exchange, transferBody(QStringLiteral("1.0000"))));
        const OrderedJson doc = documentOf(store);
        QCOMPARE(doc.value(u"version").numberText(), QStringLiteral("2"));
        QCOMPARE(doc.value(u"intents").elements().size(), size_t(2));
        // The written document has an archives list even though nothing was moved out, because
        // version 2 without that member is refused as unreadable.
        QVERIFY(doc.value(u"archives").isArray());
        QVERIFY(doc.value(u"archives").elements().empty());
    }

    // Each row breaks one rule of the layout, so a row that is accepted points straight at the
    // check that let it through.
    void unreadableDocumentsStayUntouched_data()
    {
        QTest::addColumn<QString>("document");
        const FinancialIntent a = makeIntent(testScope(), 1, QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC),
                                             FinancialIntentState::completed, true);
        const QString record = QString::fromUtf8(a.toJson().serialize());
        // A reference that holds but for its placeholders: %1 takes the count and %2 the list of
        // fingerprints, so a row can make both agree and still break a limit.
        const QString ref = QStringLiteral(R"({"key":"0123456789abcdef-10","actor_id":"user-1","count":%1,"latest_update":"2026-11-01T00:00:00.000Z","newest_created_at":"2026-11-01T00:00:00.000Z","key_fingerprints":[%2]})");
        // Makes 101 fingerprints to go with the count of 101. With the two in agreement, the row
        // is refused for its size, one above the 100 records a chunk may hold, and not for a
        // mismatch.
        QStringList prints;
        for (int i = 0; i < 101; ++i)
            prints.append(QStringLiteral("\"0123456789abcdef\""));
        QTest::newRow("version 4") << QStringLiteral("{\"version\":4,\"intents\":[],\"archives\":[]}");
        QTest::newRow("version as text") << QStringLiteral("{\"version\":\"2\",\"intents\":[],\"archives\":[]}");
        QTest::newRow("intents not a list") << QStringLiteral("{\"version\":2,\"intents\":{},\"archives\":[]}");
        QTest::newRow("version 2 without archives") << QStringLiteral("{\"version\":2,\"intents\":[]}");
        // Each record is well formed by itself; the fault is that two of them share a key, which
        // must name one intent.
        QTest::newRow("two intents, one key") << documentText({a, a});
        QTest::newRow("reference of count 0") << documentText({}, 2, {ref.arg(0).arg(QString())});
        QTest::newRow("reference of count 101") << documentText({}, 2, {ref.arg(101).arg(prints.join(u','))});
        // The key becomes part of an entry name, so an id that does not have the usual form is
        // refused before it is used to look anything up. Count and fingerprints are one each,
        // which leaves the id as the sole fault.
        QTest::newRow("reference with bad id") << documentText({}, 2, {QString(ref).replace(QStringLiteral("0123456789abcdef-10"), QStringLiteral("../x")).arg(1).arg(prints.first())});
        // replace() leaves the text alone when it finds no match, so this row and the next rely on
        // makeIntent writing "payment" and "attempts":1 in exactly that spelling.
        QTest::newRow("record of unknown kind") << QStringLiteral("{\"version\":2,\"intents\":[") + QString(record).replace(QStringLiteral("\"payment\""), QStringLiteral("\"paiement\"")) + QStringLiteral("],\"archives\":[]}");
        // 1.0 equals 1 as a number, but numbers keep their spelling in this JSON and a count must
        // be written as a whole number.
        QTest::newRow("record with inexact attempts") << QStringLiteral("{\"version\":2,\"intents\":[") + QString(record).replace(QStringLiteral("\"attempts\":1"), QStringLiteral("\"attempts\":1.0")) + QStringLiteral("],\"archives\":[]}");
        // Loses its last three characters, as a write that was cut short would.
        QTest::newRow("truncated text") << documentText({a}).chopped(3);
        QTest::newRow("not JSON") << QStringLiteral("\u0000garbage");
        // The entry exists but holds no text. It must be refused as well, not taken for a store
        // that has no journal yet.
        QTest::newRow("empty text") << QString();
    }
    // Whatever is wrong with the document, reading and writing calls alike refuse with the same
    // code and message, and the entry stays for a later attempt to read it.
    void unreadableDocumentsStayUntouched()
    {
        QFETCH(QString, document);
        MemorySecureStore store;
        runSync(store.write(documentKey, document));
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const QString unreadable = QStringLiteral("Le journal chiffré ne peut pas être lu. Aucun paiement ne sera envoyé.");
        const FinancialIntent someIntent = makeIntent(testScope(), 1, clock.now(), FinancialIntentState::submitting, false);
        // One journal runs the five calls in turn. A refusal must therefore not leave it believing
        // that the document is empty, or a later call in the list would go through.
        const std::vector<std::function<void()>> operations = {
            [&] { runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("1")))); },
            [&] { runSync(journal.update(someIntent, true)); },
            [&] { runSync(journal.acknowledge(testScope(), someIntent.key())); },
            [&] { runSync(journal.activeForActor(QStringLiteral("user-1"))); },
            [&] { runSync(journal.archivedForActor(QStringLiteral("user-1"))); },
        };
        for (const auto &operation : operations) {
            const Refusal refusal = refusalOf(operation);
            QVERIFY(refusal.thrown);
            QCOMPARE(refusal.code, QStringLiteral("financial_journal_unavailable"));
            QCOMPARE(refusal.message, unreadable);
        }
        // Still one entry: the journal neither removed the document nor put a second one beside
        // it.
        QCOMPARE(store.entries().size(), 1);
        QCOMPARE(readEntry(store, documentKey), document);
    }

    // A store that cannot answer is refused, never read as a journal without intents. Otherwise a
    // user could be shown no pending payment, and begin could start a new document over the real
    // one.
    void unavailableStoreIsNeverEmpty()
    {
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        // The fault sits on call 0, the journal's first call on this store, so the first listing
        // meets it at once.
        store.injectAt(0, FaultySecureStore::Fault::Stop);
        FinancialIntentJournal journal(&store);
        const Refusal refusal = refusalOf([&] { runSync(journal.activeForActor(QStringLiteral("user-1"))); });
        QCOMPARE(refusal.code, QStringLiteral("financial_journal_unavailable"));
        const Refusal begin = refusalOf([&] {
            runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        });
        QCOMPARE(begin.code, QStringLiteral("financial_journal_unavailable"));
        // `inner` is the storage behind the faulty wrapper, so its emptiness shows that the
        // refused begin wrote nothing.
        QVERIFY(inner.entries().isEmpty());
    }

    // An answer of "no entry" is not believed at once. A journal that has already seen a document
    // refuses, and one that has not asks again before it writes a first document.
    void vanishedDocumentIsNotReplaced()
    {
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent first = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        // Read straight from the inner store. Going through the wrapper would use up a call and
        // shift the count on which the next fault is placed.
        const QString before = inner.entries().value(documentKey);
        // The store's next answer claims there is no journal.
        store.injectAt(store.callCount(), FaultySecureStore::Fault::Drop);
        const Refusal refusal = refusalOf([&] {
            runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("2"))));
        });
        QCOMPARE(refusal.code, QStringLiteral("financial_journal_unavailable"));
        QCOMPARE(inner.entries().value(documentKey), before);

        // A fresh journal whose first read is lost checks again before writing.
        FaultySecureStore later(&inner);
        later.injectAt(0, FaultySecureStore::Fault::Drop);
        FinancialIntentJournal restarted(&later, clock.clock());
        // The first read claims that there is nothing, the check before writing finds the
        // document, and the two answers disagree. The call is refused instead of replacing the
        // entry.
        const Refusal again = refusalOf([&] {
            runSync(restarted.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("3"))));
        });
        QCOMPARE(again.code, QStringLiteral("financial_journal_unavailable"));
        QCOMPARE(inner.entries().value(documentKey), before);
        // The refusal is for that one call. Later reads get true answers, and the same journal
        // lists the first intent again.
        QCOMPARE(runSync(restarted.activeForActor(QStringLiteral("user-1"))).front().key(), first.key());
    }

    // Follows one transfer through begin calls that resume it, refuse it or record a new one,
    // according to scope, state and key.
    void repeatedOperation()
    {
        MemorySecureStore store;
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent first = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        // Time moves so that a newly made record would carry another creation time and fail the
        // equality check below.
        clock.advanceSeconds(30);
        // The same transfer with a new quote and note is the same operation.
        OrderedJson again = transferBody(QStringLiteral("5.0000"));
        again.set(QStringLiteral("quote_id"), QStringLiteral("q-2"));
        again.set(QStringLiteral("note"), QStringLiteral("encore"));
        const FinancialIntent second = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, again));
        QCOMPARE(second.key(), first.key());
        // The whole record is equal, not just its key: the new quote and note are not merged into
        // the stored intent.
        QVERIFY(second == first);
        QCOMPARE(documentOf(store).value(u"intents").elements().size(), size_t(1));

        // Same actor, account and body under another role. The intent cannot be resumed from a
        // different scope, yet a second one could pay twice, so the call is refused as pending and
        // points the user to the recorded operation.
        const Refusal otherRole = refusalOf([&] {
            runSync(journal.begin(testScope(QStringLiteral("user-1"), QStringLiteral("merchant")),
                                  FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        });
        QVERIFY(otherRole.pending);
        QCOMPARE(otherRole.code, QStringLiteral("financial_intent_pending"));
        QCOMPARE(otherRole.message, QStringLiteral("Cette opération est déjà enregistrée. Consultez Reprise des paiements."));

        // While it is uncertain it is resumed, never recorded again.
        const FinancialIntent sent = runSync(journal.update(withState(first, FinancialIntentState::submitting, 1)));
        const FinancialIntent unsure = runSync(journal.update(withState(sent, FinancialIntentState::uncertain, 1, true)));
        // begin gives back the record in its uncertain state, so the caller must read the state of
        // what it gets and not assume a prepared intent.
        const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        QCOMPARE(resumed.key(), first.key());
        QCOMPARE(resumed.state(), FinancialIntentState::uncertain);

        // Another account of the same actor is another operation.
        const FinancialIntent elsewhere = runSync(journal.begin(testScope(QStringLiteral("user-1"), QStringLiteral("individual"), QStringLiteral("acc-2")),
                                                                FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        QVERIFY(elsewhere.key() != first.key());

        // Settled and acknowledged, the same transfer may be made again.
        const FinancialIntent done = runSync(journal.update(withState(unsure, FinancialIntentState::completed, 1), true));
        runSync(journal.acknowledge(testScope(), done.key()));
        // After the acknowledgement the stored record no longer answers for this body, so begin
        // makes a fresh key.
        const FinancialIntent next = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        QVERIFY(next.key() != first.key());

        // A known key is never recorded a second time.
        const Refusal reused = refusalOf([&] {
            // The actor, the kind and the body all differ from the recorded transfer, so the key
            // alone causes the refusal. The record is settled and acknowledged by now and its key
            // still counts.
            runSync(journal.begin(testScope(QStringLiteral("user-2")), FinancialIntentKind::payment, transferBody(QStringLiteral("1")), first.key()));
        });
        QVERIFY(reused.pending);
        QCOMPARE(reused.message, QStringLiteral("Cette référence a déjà un résultat enregistré. Consultez son suivi."));
        const Refusal sameActor = refusalOf([&] {
            // Owning the record makes no difference: the same actor cannot use the key for another
            // operation either.
            runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("1")), first.key()));
        });
        QVERIFY(sameActor.pending);
        // A key given by the caller that is not yet known is used as it stands.
        const FinancialIntent withKey = runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("2")), QStringLiteral("caller-key-001")));
        QCOMPARE(withKey.key(), QStringLiteral("caller-key-001"));
    }

    // Walks two intents through allowed and refused changes. The checks build on each other, so
    // the order of the steps matters: the revision and attempts reached by one step are what the
    // next is measured against.
    void updateRules()
    {
        MemorySecureStore store;
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent prepared = runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("3"))));

        FinancialIntentChange sending;
        sending.state = FinancialIntentState::submitting;
        sending.attempts = 1;
        sending.lastSubmittedAt = clock.now();
        sending.message = QStringLiteral("Envoi en cours");
        // The first update takes the stored revision from 0 to 1 and keeps the message given with
        // the change.
        const FinancialIntent sent = runSync(journal.update(prepared.changed(clock.now(), sending)));
        QCOMPARE(sent.revision(), qint64(1));
        QCOMPARE(sent.message(), std::optional<QString>(QStringLiteral("Envoi en cours")));

        // A stale copy is refused unless the change is strong.
        const Refusal stale = refusalOf([&] { runSync(journal.update(withState(prepared, FinancialIntentState::submitting, 2))); });
        QCOMPARE(stale.code, QStringLiteral("financial_intent_changed"));
        QCOMPARE(stale.message, QStringLiteral("Le suivi a été actualisé pendant cette vérification. Rechargez son résultat."));
        // Not pending: the caller is told to reload the record, which is a different case from an
        // operation that may already have been sent.
        QVERIFY(!stale.pending);

        // Attempts never go down.
        const Refusal fewer = refusalOf([&] { runSync(journal.update(withState(sent, FinancialIntentState::submitting, 0))); });
        QVERIFY(fewer.pending);
        QCOMPARE(fewer.message, QStringLiteral("Un envoi incertain ne peut pas être transformé en échec local."));

        const FinancialIntent unsure = runSync(journal.update(withState(sent, FinancialIntentState::uncertain, 1, true)));
        QVERIFY(unsure.wasAmbiguous());
        // An ambiguous sending is never failed on the client's own word.
        const Refusal localFailure = refusalOf([&] { runSync(journal.update(withState(unsure, FinancialIntentState::rejected, 1))); });
        QVERIFY(localFailure.pending);
        QCOMPARE(localFailure.message, QStringLiteral("Un envoi incertain ne peut pas être transformé en échec local."));
        // Back to submitting keeps the ambiguity for good.
        FinancialIntentChange retry;
        retry.state = FinancialIntentState::submitting;
        retry.wasAmbiguous = false;
        const FinancialIntent resent = runSync(journal.update(unsure.changed(clock.now(), retry)));
        QVERIFY(resent.wasAmbiguous());
        // The service's own answer settles it.
        const FinancialIntent rejected = runSync(journal.update(withState(resent, FinancialIntentState::rejected, 1), true));
        QCOMPARE(rejected.state(), FinancialIntentState::rejected);

        // Final stays final; the same final state may be stored again.
        const Refusal reopen = refusalOf([&] { runSync(journal.update(withState(rejected, FinancialIntentState::uncertain, 1), true)); });
        QCOMPARE(reopen.code, QStringLiteral("financial_intent_final"));
        QCOMPARE(reopen.message, QStringLiteral("Le résultat financier final ne peut pas être rouvert."));
        // Storing the same final state again needs no strong change, and it still raises the
        // revision by one.
        const FinancialIntent again = runSync(journal.update(withState(rejected, FinancialIntentState::rejected, 1)));
        QCOMPARE(again.revision(), rejected.revision() + 1);

        // A completion from a stale copy is a strong change.
        const FinancialIntent other = runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("4"))));
        const FinancialIntent otherSent = runSync(journal.update(withState(other, FinancialIntentState::submitting, 1)));
        runSync(journal.update(withState(otherSent, FinancialIntentState::submitting, 2)));
        // `other` is still the copy from begin, at revision 0 with 0 attempts, while the store has
        // reached revision 2 and 2 attempts. The completion is accepted without the second
        // argument; the result is revision 3, and the attempts stay at the stored 2 instead of
        // dropping to 0.
        const FinancialIntent completed = runSync(journal.update(withState(other, FinancialIntentState::completed, 0)));
        QCOMPARE(completed.revision(), qint64(3));
        QCOMPARE(completed.attempts(), qint64(2));
        const FinancialIntent completedAgain = runSync(journal.update(withState(completed, FinancialIntentState::completed, 2)));
        QCOMPARE(completedAgain.state(), FinancialIntentState::completed);
        // The rule of final states holds for completed as it does for rejected, here with a
        // current copy and an unchanged count.
        const Refusal toUncertain = refusalOf([&] { runSync(journal.update(withState(completedAgain, FinancialIntentState::uncertain, 2))); });
        QCOMPARE(toUncertain.code, QStringLiteral("financial_intent_final"));

        // A record that is gone or differs is a conflict.
        const FinancialIntent stranger(testScope(), FinancialIntentKind::payment, QStringLiteral("unknown-key-1"),
                                       transferBody(QStringLiteral("4")), OrderedJson::object(), clock.now(), clock.now());
        const Refusal missing = refusalOf([&] { runSync(journal.update(stranger, true)); });
        QCOMPARE(missing.code, QStringLiteral("financial_intent_conflict"));
        QCOMPARE(missing.message, QStringLiteral("L’intention enregistrée a changé. Aucun envoi ne sera effectué."));
        // Same key and scope, but an amount of 40 where 4 was recorded. The body of an intent is
        // fixed once recorded, so an update cannot alter what is being paid.
        const FinancialIntent changedBody(testScope(), FinancialIntentKind::payment, other.key(),
                                          transferBody(QStringLiteral("40")), OrderedJson::object(), clock.now(), clock.now());
        QCOMPARE(refusalOf([&] { runSync(journal.update(changedBody, true)); }).code, QStringLiteral("financial_intent_conflict"));
        // Same key and body under another role: the scope belongs to the identity of the record
        // too.
        const FinancialIntent otherScope(testScope(QStringLiteral("user-1"), QStringLiteral("agency")), FinancialIntentKind::payment, other.key(),
                                         transferBody(QStringLiteral("4")), OrderedJson::object(), clock.now(), clock.now());
        QCOMPARE(refusalOf([&] { runSync(journal.update(otherScope, true)); }).code, QStringLiteral("financial_intent_conflict"));
    }

    // Acknowledging is allowed for a final record of the same scope. It marks the record as seen,
    // and repeating it changes nothing.
    void acknowledgement()
    {
        MemorySecureStore store;
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent intent = runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("3"))));
        const QString notClassable = QStringLiteral("Une opération incertaine ne peut pas être classée ou effacée.");
        // Goes straight from prepared to uncertain; the journal accepts this without a submitting
        // step between.
        const FinancialIntent unsure = runSync(journal.update(withState(intent, FinancialIntentState::uncertain, 1, true)));
        Refusal refusal = refusalOf([&] { runSync(journal.acknowledge(testScope(), intent.key())); });
        QVERIFY(refusal.pending);
        QCOMPARE(refusal.message, notClassable);
        // An unknown key gets the same message as an uncertain one, so the call never reports
        // success for a record it did not find.
        QCOMPARE(refusalOf([&] { runSync(journal.acknowledge(testScope(), QStringLiteral("missing-key"))); }).message, notClassable);

        FinancialIntentChange done;
        done.state = FinancialIntentState::completed;
        // The message is set here so that the check below can show the acknowledgement removing
        // it.
        done.message = QStringLiteral("Paiement confirmé");
        const FinancialIntent completed = runSync(journal.update(unsure.changed(clock.now(), done), true));
        // The record is completed by now, so the role, which is not the one it was recorded under,
        // is the reason for this refusal.
        QCOMPARE(refusalOf([&] { runSync(journal.acknowledge(testScope(QStringLiteral("user-1"), QStringLiteral("agency")), intent.key())); }).message,
                 notClassable);
        // Moves the clock away from the time of the last change, so that updatedAt can show that
        // the acknowledgement is stamped with the journal's clock.
        clock.advanceSeconds(5);
        runSync(journal.acknowledge(testScope(), intent.key()));
        const FinancialIntent seen = runSync(journal.activeForActor(QStringLiteral("user-1"))).front();
        QVERIFY(seen.acknowledged());
        QCOMPARE(seen.revision(), completed.revision() + 1);
        QCOMPARE(seen.updatedAt(), clock.now());
        QVERIFY(!seen.message());
        const QString before = readEntry(store, documentKey);
        // A second acknowledgement succeeds and leaves the text identical: no new revision, no new
        // time.
        runSync(journal.acknowledge(testScope(), intent.key()));
        QCOMPARE(readEntry(store, documentKey), before);
    }

    // Compaction with enough settled records, then reading, paging and damaging the chunks it
    // makes.
    void compactionIntoPlainChunksAndHistory()
    {
        MemorySecureStore store;
        TestClock clock;
        const QDateTime base = clock.now().addDays(-10);
        std::vector<FinancialIntent> intents;
        // 230 settled and 770 open make the 1000 that trigger a compaction at the next begin.
        for (int i = 0; i < 230; ++i)
            intents.push_back(makeIntent(testScope(), i, base, FinancialIntentState::completed, true));
        for (int i = 0; i < 770; ++i)
            intents.push_back(makeIntent(testScope(QStringLiteral("user-2")), i, base, FinancialIntentState::prepared, false));
        runSync(store.write(documentKey, documentText(intents)));

        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent fresh = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("9"))));
        const OrderedJson doc = documentOf(store);
        QCOMPARE(doc.value(u"version").numberText(), QStringLiteral("2"));
        // The 230 settled records go into chunks of 100, 100 and 30. The 770 open ones stay, and
        // with the new intent the main list has 771. The version stays 2, as no follow-up chunk
        // was needed.
        QCOMPARE(doc.value(u"intents").elements().size(), size_t(771));
        QCOMPARE(doc.value(u"archives").elements().size(), size_t(3));
        QCOMPARE(chunkKeys(store).size(), 3);
        // References keep their key order; chunk entries are addressed by content.
        const OrderedJson firstRef = doc.value(u"archives").elements().front();
        QStringList names;
        for (const auto &member : firstRef.members())
            names.append(member.first);
        // A plain reference has no operation_filter: its records are settled, so begin has no
        // operation to resume among them.
        QCOMPARE(names, QStringList({"key", "actor_id", "count", "latest_update", "newest_created_at", "key_fingerprints"}));
        const QString chunkText = readEntry(store, chunkPrefix + firstRef.value(u"key").toString());
        // The id is computed from the chunk's text, so the journal can tell from the reference
        // whether an entry still holds what was written.
        QCOMPARE(FinancialIntentJournal::archiveId(chunkText), firstRef.value(u"key").toString());
        QVERIFY(chunkText.startsWith(QStringLiteral("{\"version\":1,\"intents\":[")));

        FinancialIntentHistoryPage page = runSync(journal.archivedForActor(QStringLiteral("user-1")));
        // A page holds 100 intents and the total counts all matches, so the next offset is 100.
        // From offset 200 the remaining 30 fill the last page, and there is no next one.
        QCOMPARE(page.intents.size(), size_t(100));
        QCOMPARE(page.total, qint64(230));
        QCOMPARE(page.nextOffset, std::optional<qint64>(100));
        // Newest first.
        QCOMPARE(page.intents.front().key(), makeIntent(testScope(), 229, base, FinancialIntentState::completed, true).key());
        page = runSync(journal.archivedForActor(QStringLiteral("user-1"), std::nullopt, 200));
        QCOMPARE(page.intents.size(), size_t(30));
        QVERIFY(!page.nextOffset);
        // An offset equal to the total is valid and gives an empty page, which spares a caller a
        // special case at the end of the list.
        page = runSync(journal.archivedForActor(QStringLiteral("user-1"), std::nullopt, 230));
        QVERIFY(page.intents.empty());
        QVERIFY(!page.nextOffset);
        // Kinds and scope narrow the matches before paging. All 230 match here, so offset 150
        // leaves 80 on the page.
        page = runSync(journal.archivedForActor(QStringLiteral("user-1"), std::vector<FinancialIntentKind>{FinancialIntentKind::payment}, 150, testScope()));
        QCOMPARE(page.intents.size(), size_t(80));
        QCOMPARE(page.total, qint64(230));
        QVERIFY(!page.nextOffset);
        // The one transfer of this actor is still open in the main list, so the history counts
        // none.
        page = runSync(journal.archivedForActor(QStringLiteral("user-1"), std::vector<FinancialIntentKind>{FinancialIntentKind::transfer}));
        QCOMPARE(page.total, qint64(0));
        QVERIFY(runSync(journal.archivedForActor(QStringLiteral("user-2"))).intents.empty());
        // A negative offset is a mistake of the caller and comes as an argument error of its own
        // type, not as a journal that cannot be read.
        bool refused = false;
        try {
            runSync(journal.archivedForActor(QStringLiteral("user-1"), std::nullopt, -1));
        } catch (const FinancialIntentArgumentError &error) {
            refused = error.message() == QStringLiteral("Page de reçus invalide.");
        }
        QVERIFY(refused);

        // An archived key is still known, and its acknowledgement is accepted.
        const QString archivedKey = makeIntent(testScope(), 3, base, FinancialIntentState::completed, true).key();
        runSync(journal.acknowledge(testScope(), archivedKey));
        const Refusal reused = refusalOf([&] {
            // The record has left the document's main list, yet its key is still refused for a new
            // intent, even for another actor.
            runSync(journal.begin(testScope(QStringLiteral("user-3")), FinancialIntentKind::payment, transferBody(QStringLiteral("1")), archivedKey));
        });
        QCOMPARE(reused.message, QStringLiteral("Cette référence a déjà un résultat enregistré. Consultez son suivi."));
        QCOMPARE(runSync(journal.activeForActor(QStringLiteral("user-1"))).front().key(), fresh.key());

        // One altered byte makes a chunk unreadable; it stays as it was.
        const QString chunkKey = chunkPrefix + firstRef.value(u"key").toString();
        QString altered = chunkText;
        // Turns a CDF into XDF. The text keeps its length and is still well-formed JSON, so
        // parsing alone would not notice; its id no longer matches the one in the reference.
        altered[altered.indexOf(QStringLiteral("CDF"))] = u'X';
        runSync(store.write(chunkKey, altered));
        // The whole listing is refused instead of leaving out the damaged chunk, which would hide
        // receipts without a word. The message says that they are still kept on the device.
        const Refusal damaged = refusalOf([&] { runSync(journal.archivedForActor(QStringLiteral("user-1"))); });
        QCOMPARE(damaged.code, QStringLiteral("financial_journal_unavailable"));
        QCOMPARE(damaged.message, QStringLiteral("Les reçus chiffrés ne peuvent pas être lus. Ils restent conservés sur cet appareil."));
        QCOMPARE(readEntry(store, chunkKey), altered);
    }

    // The columns give the seeded records, then what one begin leaves: intents in the main list,
    // chunks and document version.
    void compactionThresholds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("mainAfter");
        QTest::addColumn<int>("chunks");
        QTest::addColumn<int>("version");
        // The limit is tested before the new intent is added: 999 found means no compaction, and
        // the list may then stand at 1000.
        QTest::newRow("999 open: no compaction") << 999 << false << 1000 << 0 << 2;
        // With nothing settled to move, the open records go instead, 100 to a chunk, and the
        // document becomes version 3 to show that it has follow-up chunks.
        QTest::newRow("1000 open: ten follow-up chunks") << 1000 << false << 1 << 10 << 3;
        // Same number of chunks as the row above, but they are plain, so the version stays 2.
        QTest::newRow("1000 settled: ten plain chunks") << 1000 << true << 1 << 10 << 2;
    }
    void compactionThresholds()
    {
        QFETCH(int, count);
        QFETCH(bool, settled);
        QFETCH(int, mainAfter);
        QFETCH(int, chunks);
        QFETCH(int, version);
        MemorySecureStore store;
        TestClock clock;
        std::vector<FinancialIntent> intents;
        for (int i = 0; i < count; ++i)
            intents.push_back(makeIntent(testScope(), i, clock.now().addDays(-1),
                                         settled ? FinancialIntentState::completed : FinancialIntentState::prepared, settled));
        runSync(store.write(documentKey, documentText(intents)));
        FinancialIntentJournal journal(&store, clock.clock());
        // The new intent belongs to user-9, so the lists of user-1 below must come to exactly the
        // seeded count.
        const FinancialIntent fresh = runSync(journal.begin(testScope(QStringLiteral("user-9")), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        const OrderedJson doc = documentOf(store);
        QCOMPARE(int(doc.value(u"intents").elements().size()), mainAfter);
        QCOMPARE(int(doc.value(u"archives").elements().size()), chunks);
        QCOMPARE(chunkKeys(store).size(), chunks);
        QCOMPARE(doc.value(u"version").numberText(), QString::number(version));
        // Settled records are counted through the history and open ones through the active list,
        // which also reads the follow-up chunks. Either way no record may be lost or doubled by
        // the move.
        if (settled)
            QCOMPARE(runSync(journal.archivedForActor(QStringLiteral("user-1"))).total, qint64(count));
        else
            QCOMPARE(int(runSync(journal.activeForActor(QStringLiteral("user-1"))).size()), count);
        Q_UNUSED(fresh);
    }

    // Takes one open intent out of a follow-up chunk step by step: found by its body, changed in
    // place, then settled and back in the main list.
    void followUpChunkLifecycle()
    {
        MemorySecureStore store;
        TestClock clock;
        std::vector<FinancialIntent> intents;
        for (int i = 0; i < 1000; ++i)
            intents.push_back(makeIntent(testScope(), i, clock.now().addDays(-1), FinancialIntentState::submitting, false));
        runSync(store.write(documentKey, documentText(intents)));
        FinancialIntentJournal journal(&store, clock.clock());
        runSync(journal.begin(testScope(QStringLiteral("user-9")), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        QCOMPARE(chunkKeys(store).size(), 10);

        // An open intent of a follow-up chunk is still found and resumed.
        const FinancialIntent target = intents[500];
        // The scope, kind and body are those of record 500, which is no longer in the main list,
        // so the answer has to come from a chunk.
        const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::payment, target.body()));
        QCOMPARE(resumed.key(), target.key());
        const Refusal stale = refusalOf([&] { runSync(journal.update(withState(target, FinancialIntentState::uncertain, 0))); });
        QVERIFY(stale.pending); // fewer attempts than stored

        // A chunk's id follows from its text, so a change to one record means a new entry, a new
        // reference and the removal of the old entry. The number of chunks therefore stays at ten.
        const FinancialIntent unsure = runSync(journal.update(withState(target, FinancialIntentState::uncertain, 1, true)));
        QCOMPARE(unsure.revision(), qint64(1));
        QCOMPARE(chunkKeys(store).size(), 10); // rewritten under a new id, old entry deleted
        const FinancialIntent done = runSync(journal.update(withState(unsure, FinancialIntentState::completed, 1), true));
        runSync(journal.acknowledge(testScope(), done.key()));
        // Settled, it moved back into the main list; its chunk lost it.
        const OrderedJson doc = documentOf(store);
        // The two are user-9's transfer and the settled record. The version is still 3, because
        // the other open records remain in follow-up chunks.
        QCOMPARE(doc.value(u"intents").elements().size(), size_t(2));
        QCOMPARE(doc.value(u"version").numberText(), QStringLiteral("3"));
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        // 999 from the chunks and one from the main list: the moved record is counted once, not in
        // both places.
        QCOMPARE(active.size(), size_t(1000));
        QCOMPARE(active.front().key(), target.key());
        QVERIFY(active.front().acknowledged());
        // Adds up the counts stated in the references, which must have been lowered along with the
        // contents of the chunk.
        qint64 inChunks = 0;
        const OrderedJson archives = doc.value(u"archives"); // value() returns a copy: keep it alive
        for (const OrderedJson &ref : archives.elements())
            inChunks += ref.value(u"count").numberText().toLongLong();
        QCOMPARE(inChunks, qint64(999));
    }

    // With a store of its own for the chunks, the journal writes them there,
    // and still finds, moves and removes the chunks that an earlier version
    // left in the document's store.
    void chunksInTheirOwnStore()
    {
        MemorySecureStore store;
        MemorySecureStore archives;
        TestClock clock;
        const std::vector<FinancialIntent> intents = openIntentsInFollowUpChunks(store, clock);
        QCOMPARE(chunkKeys(store).size(), 10);
        // The third argument names the store for chunks. The ten existing ones are still in the
        // document's store, and both this begin and the listing must find them there.
        FinancialIntentJournal journal(&store, clock.clock(), &archives);
        const FinancialIntent target = intents[500];
        QCOMPARE(runSync(journal.begin(testScope(), FinancialIntentKind::payment, target.body())).key(), target.key());
        QCOMPARE(runSync(journal.activeForActor(QStringLiteral("user-1"))).size(), size_t(1000));
        const FinancialIntent unsure = runSync(journal.update(withState(target, FinancialIntentState::uncertain, 1, true)));
        // Record 500 sits in one of the ten old chunks. Changing it writes that chunk anew to the
        // chunk store and deletes the old entry, so nine are left here and one is there; the
        // untouched ones are not moved.
        QCOMPARE(chunkKeys(store).size(), 9);
        QCOMPARE(chunkKeys(archives).size(), 1);
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        // Read from both stores together, with neither a gap nor a record counted from the old and
        // the new chunk alike.
        QCOMPARE(active.size(), size_t(1000));
        QVERIFY(std::any_of(active.begin(), active.end(), [&](const FinancialIntent &i) {
            return i.key() == unsure.key() && i.state() == FinancialIntentState::uncertain;
        }));

        // A compaction and the purge of settled chunks, in the chunk store
        // alone.
        MemorySecureStore freshStore;
        MemorySecureStore freshArchives;
        std::vector<FinancialIntent> settled;
        for (int i = 0; i < 1000; ++i)
            settled.push_back(makeIntent(testScope(), i, clock.now().addDays(-1), FinancialIntentState::completed, true));
        runSync(freshStore.write(documentKey, documentText(settled)));
        FinancialIntentJournal fresh(&freshStore, clock.clock(), &freshArchives);
        runSync(fresh.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        // A compaction started with the separate store puts nothing but the document in the first
        // one.
        QVERIFY(chunkKeys(freshStore).isEmpty());
        QCOMPARE(chunkKeys(freshArchives).size(), 10);
        QCOMPARE(runSync(fresh.archivedForActor(QStringLiteral("user-1"))).total, qint64(1000));
        // The settled records were last changed a day before the start, so they are now 101 days
        // old, past the 90 days they are kept.
        clock.advanceDays(100);
        runSync(fresh.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("2"))));
        QVERIFY(chunkKeys(freshArchives).isEmpty());
        // The chunk entries are gone from the chunk store and the document is the one entry in its
        // own.
        QCOMPARE(freshStore.entries().size(), 1);
    }

    // begin looks for the same operation in the actor's follow-up chunks:
    // through each reference's operation filter when it has one, by reading
    // the chunk when it has none (references written by earlier versions) or
    // when the filter fails its checks. The chunks that cannot hold the
    // operation are damaged: reading any of them refuses the call.
    void sameOperationInFollowUpChunks_data()
    {
        QTest::addColumn<QString>("filter"); // "kept", "absent" or a replacement text
        QTest::addColumn<bool>("chunksRead");
        QTest::newRow("filter kept") << QStringLiteral("kept") << false;
        QTest::newRow("earlier layout, no filter") << QStringLiteral("absent") << true;
        // Two characters where a filter has 256. It must count as no filter at all: trusting it
        // could miss an open operation and record it twice.
        QTest::newRow("malformed filter") << QStringLiteral("0f") << true;
    }
    void sameOperationInFollowUpChunks()
    {
        QFETCH(QString, filter);
        QFETCH(bool, chunksRead);
        MemorySecureStore store;
        TestClock clock;
        const std::vector<FinancialIntent> intents = openIntentsInFollowUpChunks(store, clock);
        OrderedJson doc = documentOf(store);
        // The list is reached by position because value() would give a copy and the edits would be
        // lost. Index 2 is "archives", after "version" and "intents".
        for (OrderedJson &ref : doc.members()[2].second.elements()) {
            QCOMPARE(ref.value(u"operation_filter").toString().size(), 256);
            if (filter == u"absent")
                dropOperationFilter(ref);
            else if (filter != u"kept")
                ref.set(QStringLiteral("operation_filter"), filter);
        }
        const QString stored = QString::fromUtf8(doc.serialize());
        runSync(store.write(documentKey, stored));

        const FinancialIntent target = intents[500];
        const OrderedJson archives = doc.value(u"archives");
        QString targetChunk;
        for (const OrderedJson &ref : archives.elements()) {
            const QString key = chunkPrefix + ref.value(u"key").toString();
            // The chunk that holds the target is recognised by its key in the text and kept whole.
            // The other nine become an empty object, which the journal cannot accept as a chunk.
            if (readEntry(store, key).contains(target.key()))
                targetChunk = key;
            else
                runSync(store.write(key, QStringLiteral("{}")));
        }
        // Without this check, a target that was never found would leave all ten chunks damaged and
        // the row would prove nothing.
        QVERIFY(!targetChunk.isEmpty());

        // Created after the damage, so it starts from what the store now holds.
        FinancialIntentJournal journal(&store, clock.clock());
        // The same operation again: the open intent of the chunk, nothing new.
        const Refusal again = refusalOf([&] {
            const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::payment, target.body()));
            QCOMPARE(resumed.key(), target.key());
        });
        // With the filters begin goes to the one whole chunk and resumes. Without them it has to
        // read the chunks, meets a damaged one and refuses, since it cannot rule out that the
        // operation is in there.
        QCOMPARE(again.thrown, chunksRead);
        if (chunksRead)
            QCOMPARE(again.code, QStringLiteral("financial_journal_unavailable"));
        // A new operation: recorded without reading a chunk, or refused.
        const Refusal fresh = refusalOf([&] {
            runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("2"))));
        });
        QCOMPARE(fresh.thrown, chunksRead);
        // One intent is user-9's from the set-up; the second appears where the new operation was
        // recorded.
        QCOMPARE(documentOf(store).value(u"intents").elements().size(), size_t(chunksRead ? 1 : 2));
        if (chunksRead)
            QCOMPARE(readEntry(store, documentKey), stored); // refused: left as it was
    }

    // A document whose follow-up references have no filter (as an earlier
    // version wrote it) is read whole: every open intent is found, the same
    // operation resumes its intent, and the next write gives each reference
    // read its filter.
    void followUpReferencesWithoutFilterGainOne()
    {
        MemorySecureStore store;
        TestClock clock;
        const std::vector<FinancialIntent> intents = openIntentsInFollowUpChunks(store, clock);
        OrderedJson doc = documentOf(store);
        // Edits the references in place, then writes the document back, so all ten lack their
        // filter before the journal is made.
        for (OrderedJson &ref : doc.members()[2].second.elements())
            dropOperationFilter(ref);
        runSync(store.write(documentKey, QString::fromUtf8(doc.serialize())));

        FinancialIntentJournal journal(&store, clock.clock());
        QCOMPARE(runSync(journal.activeForActor(QStringLiteral("user-1"))).size(), size_t(1000));
        // The first and the last record, so that the search has to cover both ends of the chunked
        // range.
        for (int i : {0, 999}) {
            const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::payment, intents[i].body()));
            QCOMPARE(resumed.key(), intents[i].key());
        }
        // A new operation that no chunk holds, so all ten chunks must be read before it can be
        // recorded. The write that follows can then give each reference its filter.
        const FinancialIntent fresh = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("3"))));
        const OrderedJson after = documentOf(store);
        const OrderedJson refs = after.value(u"archives");
        QCOMPARE(refs.elements().size(), size_t(10));
        for (const OrderedJson &ref : refs.elements())
            QCOMPARE(ref.value(u"operation_filter").toString().size(), 256);
        // user-9's transfer and the new one: the resumed operations added nothing.
        QCOMPARE(after.value(u"intents").elements().size(), size_t(2));
        // With the filters, the same operations are still found.
        for (int i : {0, 500, 999}) {
            const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::payment, intents[i].body()));
            QCOMPARE(resumed.key(), intents[i].key());
        }
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        // The thousand in chunks and the new transfer; user-9's intent belongs to another actor
        // and is not listed.
        QCOMPARE(active.size(), size_t(1001));
        QVERIFY(std::any_of(active.begin(), active.end(), [&fresh](const FinancialIntent &i) { return i.key() == fresh.key(); }));
    }

    // The journal keeps its last document between operations, but the store
    // stays the truth: whatever changed it since (another journal of the
    // same store, a damaged or a missing entry) is read as it now is. What
    // it writes is the plain compact form of the whole document, the kept
    // archive references included.
    void documentChangedBehindTheJournal_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another journal recorded an operation") << QStringLiteral("other journal");
        QTest::newRow("same text written again") << QStringLiteral("same text");
        QTest::newRow("an older layout of the same records") << QStringLiteral("older layout");
        QTest::newRow("damaged entry") << QStringLiteral("damaged");
        QTest::newRow("entry removed") << QStringLiteral("removed");
    }
    // Each row changes the entry while `journal` still holds its own copy of the document, then
    // checks that the copy is not used in place of the entry.
    void documentChangedBehindTheJournal()
    {
        QFETCH(QString, change);
        MemorySecureStore store;
        TestClock clock;
        const std::vector<FinancialIntent> chunked = openIntentsInFollowUpChunks(store, clock);
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent mine = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("7"))));
        const QString written = readEntry(store, documentKey);
        // Parsing and writing again gives the same text, so the document is in compact form even
        // where parts of it were kept from an earlier read.
        QCOMPARE(QString::fromUtf8(parseJson(written).serialize()), written);
        QCOMPARE(documentOf(store).value(u"archives").elements().size(), size_t(10));

        // Another amount and another recipient than `mine`, so the two operations cannot be taken
        // for one another.
        const OrderedJson otherBody = transferBody(QStringLiteral("8"), QStringLiteral("+243820000002"));
        std::optional<FinancialIntent> theirs;
        if (change == u"other journal") {
            // A second journal on the same store writes after the first one's last read, which
            // leaves the first with an outdated copy.
            FinancialIntentJournal other(&store, clock.clock());
            theirs = runSync(other.begin(testScope(), FinancialIntentKind::transfer, otherBody));
        } else if (change == u"same text") {
            runSync(store.write(documentKey, written));
        } else if (change == u"older layout") {
            // Version 2, the follow-up references without their filter.
            OrderedJson doc = parseJson(written);
            for (OrderedJson &ref : doc.members()[2].second.elements())
                dropOperationFilter(ref);
            runSync(store.write(documentKey, QString::fromUtf8(doc.serialize())));
        } else if (change == u"damaged") {
            // Without its last character the text is no longer complete JSON. The journal must
            // refuse, although it still holds a good copy in memory.
            runSync(store.write(documentKey, written.chopped(1)));
        } else {
            // The journal has seen the document, so a missing entry is refused and the kept copy
            // is not written back in its place.
            runSync(store.remove(documentKey));
        }
        const QString before = readEntry(store, documentKey);

        std::optional<FinancialIntent> again;
        const Refusal refusal = refusalOf([&] { again = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, otherBody)); });
        if (change == u"damaged" || change == u"removed") {
            QCOMPARE(refusal.code, QStringLiteral("financial_journal_unavailable"));
            QCOMPARE(readEntry(store, documentKey), before); // left as it was
            return;
        }
        QVERIFY(!refusal.thrown);
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        // 1000 in chunks, `mine`, and the operation of otherBody. Had the outdated copy been
        // written over the entry, the other journal's record would be lost or doubled.
        QCOMPARE(active.size(), size_t(1002)); // the chunks' thousand, this one and the other
        QVERIFY(std::any_of(active.begin(), active.end(), [&mine](const FinancialIntent &i) { return i == mine; }));
        if (theirs) // the other journal's operation resumed, not recorded twice
            QCOMPARE(again->key(), theirs->key());
        const FinancialIntent resumed = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, otherBody));
        QCOMPARE(resumed.key(), again->key());
        // The kept references must still lead to the chunks after the rewrite, here to the very
        // last record.
        QCOMPARE(runSync(journal.begin(testScope(), FinancialIntentKind::payment, chunked[999].body())).key(), chunked[999].key());
        const QString after = readEntry(store, documentKey);
        QCOMPARE(QString::fromUtf8(parseJson(after).serialize()), after);
        // A fresh journal reads the same records from it.
        FinancialIntentJournal fresh(&store, clock.clock());
        // Equal sizes, and each record found equal in the second list: what the first journal
        // holds in memory is what the store really contains.
        const auto reread = runSync(fresh.activeForActor(QStringLiteral("user-1")));
        QCOMPARE(reread.size(), active.size());
        for (const FinancialIntent &intent : active)
            QVERIFY(std::any_of(reread.begin(), reread.end(), [&intent](const FinancialIntent &i) { return i == intent; }));
    }

    // Settled, acknowledged records are dropped after more than 90 days, during the write of a
    // later begin. Open ones are kept however old they are.
    void purgeAfterNinetyDays()
    {
        MemorySecureStore store;
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        // The acknowledgement stamps the record with the clock's time, so its age is counted from
        // the start of the test.
        const FinancialIntent old = settle(journal, runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("1")))));
        const FinancialIntent open = runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("2"))));
        clock.advanceDays(90);
        runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("3"))));
        QCOMPARE(documentOf(store).value(u"intents").elements().size(), size_t(3)); // exactly 90 days: kept
        clock.advanceDays(1);
        // At 91 days the settled record goes and the new one is added. The list has three again:
        // the open one from the first day, the one from day 90 and this one.
        runSync(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("4"))));
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        QCOMPARE(active.size(), size_t(3));
        for (const FinancialIntent &intent : active)
            QVERIFY(intent.key() != old.key());
        Q_UNUSED(open);
    }

    void purgedChunksAreDeleted()
    {
        MemorySecureStore store;
        TestClock clock;
        std::vector<FinancialIntent> intents;
        for (int i = 0; i < 1000; ++i)
            intents.push_back(makeIntent(testScope(), i, clock.now().addDays(-20), FinancialIntentState::completed, true));
        runSync(store.write(documentKey, documentText(intents)));
        FinancialIntentJournal journal(&store, clock.clock());
        // At 20 days the records are old enough for nothing but the compaction, which moves all of
        // them into ten chunks.
        runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        QCOMPARE(chunkKeys(store).size(), 10);
        clock.advanceDays(71); // the chunks are last changed 20 days before the start: 91 days now
        runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("2"))));
        // The chunk entries are removed along with their references, so none stays behind in the
        // store without a reference leading to it.
        QCOMPARE(chunkKeys(store).size(), 0);
        QVERIFY(documentOf(store).value(u"archives").elements().empty());
        QCOMPARE(runSync(journal.archivedForActor(QStringLiteral("user-1"))).total, qint64(0));
    }

    void restartIsByteIdentical_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("keychain") << QStringLiteral("keychain");
    }
    // Writes with one journal, reads with others on the same store, and compares records and text.
    // A record that changed on its way through the store would make a later update a conflict.
    void restartIsByteIdentical()
    {
        QFETCH(QString, backend);
        std::unique_ptr<SecureStore> store;
        if (backend == u"memory")
            store = std::make_unique<MemorySecureStore>();
        else
            store = std::make_unique<KeychainSecureStore>(QStringLiteral("zorvane-tst-financial-intent-journal-restart-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        TestClock clock;
        // Values that a pass through a double would respell or round: 12.0, 0.10, a 20-digit
        // integer and 1e15. The label mixes a plain é, an escaped one, quotes and control
        // characters.
        OrderedJson presentation = parseJson(QStringLiteral("{\"quote\":{\"amount\":12.0,\"fee\":0.10,\"big\":12345678901234567890,\"e\":1e15},"
                                                              "\"label\":\"Café \\u00e9 \\\"loyer\\\"\\n\\t\\u0001\"}"));
        // The members are not in alphabetical order and 1.50 and 1.0 end in zeros, so sorting or
        // tidying the body would show up as a difference.
        OrderedJson body = parseJson(QStringLiteral(R"({"z":1.50,"amount":"12.0000","currency":"USD","merchant_id":"m\u2028x","nested":{"b":2,"a":1.0}})"));
        QString storedBefore;
        // The first journal lives inside this lambda and is gone when it returns, so nothing but
        // the store carries the record over to the next one.
        FinancialIntent sent = [&] {
            FinancialIntentJournal journal(store.get(), clock.clock());
            const FinancialIntent intent = runSync(journal.begin(testScope(), FinancialIntentKind::payment, body, std::nullopt, presentation));
            FinancialIntentChange change;
            change.state = FinancialIntentState::submitting;
            change.attempts = 1;
            change.lastSubmittedAt = clock.now();
            change.message = QStringLiteral("Envoi…\n");
            return runSync(journal.update(intent.changed(clock.now(), change)));
        }();
        storedBefore = readEntry(*store, documentKey);
        // The numbers are still spelled as they came in, with their decimals, all their digits and
        // the exponent.
        QVERIFY(storedBefore.contains(QStringLiteral("\"amount\":12.0,")));
        QVERIFY(storedBefore.contains(QStringLiteral("12345678901234567890")));
        QVERIFY(storedBefore.contains(QStringLiteral("\"e\":1e15")));

        // A new process: the record read back equals the one held in memory,
        // so the executor's copy is not a conflict.
        FinancialIntentJournal restarted(store.get(), clock.clock());
        const auto active = runSync(restarted.activeForActor(QStringLiteral("user-1")));
        QCOMPARE(active.size(), size_t(1));
        QVERIFY(active.front() == sent);
        // Listing after the restart did not write the document again.
        QCOMPARE(readEntry(*store, documentKey), storedBefore);
        // The copy comes from the journal that is gone, and the new one still accepts it as
        // current and raises the revision by one.
        const FinancialIntent unsure = runSync(restarted.update(withState(sent, FinancialIntentState::uncertain, 1, true)));
        QCOMPARE(unsure.revision(), sent.revision() + 1);
        // Writing the document again leaves every other record byte for byte.
        FinancialIntentJournal third(store.get(), clock.clock());
        const QString afterUpdate = readEntry(*store, documentKey);
        runSync(third.begin(testScope(), FinancialIntentKind::exchange, transferBody(QStringLiteral("1"))));
        const QString afterBegin = readEntry(*store, documentKey);
        // Cutting the closing part off the earlier text leaves everything up to the last record.
        // The new document must begin with exactly that, so a new intent is added at the end and
        // the earlier ones are not respelled.
        QVERIFY(afterBegin.startsWith(afterUpdate.chopped(QStringLiteral("],\"archives\":[]}").size())));

        // The keyring outlives the process, so its entry is removed by hand; the memory store ends
        // with its object.
        if (backend == u"keychain")
            runSync(store->remove(documentKey));
    }

    // The same path against the platform's keyring, first with everything in it, then with the
    // chunks in sealed files.
    void keychainLifecycle()
    {
        KeychainSecureStore store(QStringLiteral("zorvane-tst-financial-intent-journal-lifecycle-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        const FinancialIntent intent = runSync(journal.begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("7.0000"))));
        const FinancialIntent done = settle(journal, intent);
        QCOMPARE(done.state(), FinancialIntentState::completed);
        const auto active = runSync(journal.activeForActor(QStringLiteral("user-1")));
        QCOMPARE(active.size(), size_t(1));
        QVERIFY(active.front().acknowledged());
        // Submitting, completed and acknowledged are three changes counted from revision 0.
        QCOMPARE(active.front().revision(), qint64(3));
        // Clears the document for the second half. The first journal has seen it and would refuse
        // from now on, so a new one is made below.
        runSync(store.remove(documentKey));

        // As the program keeps them: the chunks in sealed files beside the
        // keyring, which holds the document and the sealing key alone.
        QTemporaryDir folder;
        // The sealed store is given both the keyring, where its key is kept, and the folder for
        // its files.
        SealedFileStore sealed(&store, folder.path());
        std::vector<FinancialIntent> open;
        for (int i = 0; i < 1000; ++i)
            open.push_back(makeIntent(testScope(), i, clock.now().addDays(-1), FinancialIntentState::submitting, false));
        runSync(store.write(documentKey, documentText(open)));
        FinancialIntentJournal program(&store, clock.clock(), &sealed);
        runSync(program.begin(testScope(QStringLiteral("user-9")), FinancialIntentKind::transfer, transferBody(QStringLiteral("1"))));
        const FinancialIntent target = open[700];
        // Resuming record 700 means that a sealed chunk was written, read back and opened again.
        QCOMPARE(runSync(program.begin(testScope(), FinancialIntentKind::payment, target.body())).key(), target.key());
        const OrderedJson doc = documentOf(store);
        const OrderedJson archives = doc.value(u"archives");
        QCOMPARE(archives.elements().size(), size_t(10));
        for (const OrderedJson &ref : archives.elements()) {
            const QString key = chunkPrefix + ref.value(u"key").toString();
            // The chunk must be missing from the keyring and readable from the sealed store, so it
            // was put in the right place and not in both.
            QVERIFY(runSync(store.read(key)).missing());
            QVERIFY(runSync(sealed.read(key)).ok());
            runSync(sealed.remove(key));
        }
        // Each chunk was removed in the loop, and no file of any kind may remain in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 0);
        runSync(store.remove(documentKey));
        // The sealing key is an entry in the real keyring too and would otherwise stay there after
        // the test.
        runSync(store.remove(SealedFileStore::sealingKeyEntry()));
    }

    // Calls that overlap are carried out one after another. Without that, two begins could read
    // the same document and the later write would drop the earlier intent.
    void operationsRunOneAtATimeInCallOrder()
    {
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        // With asynchronous answers a call stays suspended in the middle, so the next ones really
        // start before it has ended.
        store.setAsynchronous(true);
        TestClock clock;
        FinancialIntentJournal journal(&store, clock.clock());
        QStringList finished;
        std::vector<QCoro::Task<FinancialIntent>> begins;
        // The captured reference lives in the lambda object and not in the coroutine, so `track`
        // must outlive the tasks it makes; as a local variable it does. The task and the name are
        // passed by value, which keeps them in the coroutine itself.
        const auto track = [&finished](QCoro::Task<FinancialIntent> task, QString name) -> QCoro::Task<FinancialIntent> {
            FinancialIntent intent = co_await std::move(task);
            finished.append(name);
            co_return intent;
        };
        // Five different amounts, so none of the calls can resume another's intent. All are
        // started before the first one is waited for.
        for (int i = 0; i < 5; ++i)
            begins.push_back(track(journal.begin(testScope(), FinancialIntentKind::payment, transferBody(QString::number(i + 1))),
                                   QString::number(i)));
        // A failing operation in the middle does not block the chain.
        auto failing = journal.update(makeIntent(testScope(), 1, clock.now(), FinancialIntentState::submitting, false));
        auto active = journal.activeForActor(QStringLiteral("user-1"));
        QSet<QString> keys;
        for (auto &task : begins)
            keys.insert(runSync(std::move(task)).key());
        QCOMPARE(refusalOf([&] { runSync(std::move(failing)); }).code, QStringLiteral("financial_intent_conflict"));
        QCOMPARE(runSync(std::move(active)).size(), size_t(5)); // no write lost to another
        QCOMPARE(keys.size(), 5);
        // The names are added as each begin ends, so their order shows the order in which the
        // journal finished them.
        QCOMPARE(finished, QStringList({"0", "1", "2", "3", "4"}));
    }

    // The journal goes (a sign-out, a screen closed, a test that ends) while
    // the keyring still writes its document: the operation ends on its own,
    // its record stored. With the store gone as well, it fails as unsaved,
    // never reaching either again.
    void goneWhileKeyringWritePending_data()
    {
        QTest::addColumn<bool>("storeGoes");
        QTest::newRow("the journal") << false;
        QTest::newRow("the journal and its store") << true;
    }

    void goneWhileKeyringWritePending()
    {
        QFETCH(bool, storeGoes);
        KeychainSecureStore keyring(QStringLiteral("zorvane-tst-financial-intent-journal-gone-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The wrapper is there for its log, which shows when the write has begun. It and the
        // journal are held by pointers so that the test can destroy them at a chosen moment.
        auto store = std::make_unique<FaultySecureStore>(&keyring);
        TestClock clock;
        auto journal = std::make_unique<FinancialIntentJournal>(store.get(), clock.clock());
        // Kept, not freed, should a wait below fail while the operation runs.
        auto slot = std::make_unique<task_runner_detail::Slot<FinancialIntent>>();
        // The running operation writes its result into the slot. If the test leaves early, letting
        // go of the slot leaks it, where freeing it would have the operation write to memory that
        // is gone. The guard is declared after the slot, so it runs before the slot's own
        // destructor.
        const auto keepWhileRunning = qScopeGuard([&slot] {
            if (!slot->done)
                (void)slot.release();
        });
        QCoro::Task<void> driver = task_runner_detail::drive(
            journal->begin(testScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("7.0000"))), slot.get());
        // Lets the event loop run until the write has been started, or until the operation has
        // ended sooner than expected, so the wait does not run to its limit in that case.
        QVERIFY(QTest::qWaitFor([&] { return store->log().contains(FaultySecureStore::Operation::Write) || slot->done; },
                                zorvane::testing::waitBudget(30000)));
        // If the operation is already over, nothing is pending and destroying the journal would
        // test nothing.
        QVERIFY2(!slot->done, "the keyring answered the write at once");
        // The journal goes first, as it holds a pointer to the store.
        journal.reset();
        if (storeGoes)
            store.reset();
        QVERIFY(QTest::qWaitFor([&] { return slot->done; }, zorvane::testing::waitBudget(30000)));

        // The error was kept in the slot as an exception pointer. Throwing it again lets refusalOf
        // read it as it does for a direct call.
        const Refusal refusal = refusalOf([&] {
            if (slot->error)
                std::rethrow_exception(slot->error);
        });
        if (storeGoes) {
            QCOMPARE(refusal.code, QStringLiteral("financial_journal_unavailable"));
        } else {
            QVERIFY2(!refusal.thrown, qPrintable(refusal.message));
            // Reads through the keyring itself with a new journal, so the record found is the one
            // that was really stored, and compares its key with the one the operation returned.
            FinancialIntentJournal again(&keyring, clock.clock());
            const auto active = runSync(again.activeForActor(QStringLiteral("user-1")));
            QCOMPARE(active.size(), size_t(1));
            QCOMPARE(active.front().key(), slot->value->key());
        }
        // The write had been started in both rows, so the entry may exist even where the operation
        // reported that it failed.
        runSync(keyring.remove(documentKey));
    }

    // Fixes the identifiers to known results. Stored references and entry names depend on them, so
    // another result would make existing chunks impossible to find or verify.
    void archiveIdentifiers()
    {
        QCOMPARE(FinancialIntentJournal::archiveId(QString()), QStringLiteral("811c9dc59e3779b9-0"));
        // For "abc" the id is the fingerprint of the same text, a dash and the length 3.
        QCOMPARE(FinancialIntentJournal::archiveId(QStringLiteral("abc")), QStringLiteral("1a47e90b58756287-3"));
        QCOMPARE(FinancialIntentJournal::keyFingerprint(QStringLiteral("abc")), QStringLiteral("1a47e90b58756287"));
        // The length counts bytes of UTF-8: é is one character and gives 2.
        QCOMPARE(FinancialIntentJournal::archiveId(QStringLiteral("é")).section(u'-', 1), QStringLiteral("2"));
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The asynchronous stores and the waits need
// its event loop, and no display is required.
QTEST_GUILESS_MAIN(TestFinancialIntentJournal)
#include "tst_financial_intent_journal.moc"
