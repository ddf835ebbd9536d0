// Times FinancialIntentJournal::begin and one state change (update) with
// 10, 100 and 1000 intents already in the journal, against the in-memory
// store and the platform keychain; the intents already there are open
// payments of another user, or (rows "+own") of the same user, whose
// follow-up chunks begin has to search for the same operation. The keychain
// rows keep the chunks in sealed files beside the keychain, as the program
// does. Run by hand, under a Secret Service:
//   dbus-run-session -- scripts/with-keyring.sh bench_financial_journal [rounds] [row...]
// (rows: memory, memory+own, keychain, keychain+own; all four by default).

#include "client/intents/financial_intent_journal.h"
#include "platform/keychain_secure_store.h"
#include "platform/linux/sealed_file_store.h"
#include "platform/memory_secure_store.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString documentKey = QStringLiteral("zorvane_financial_intents_v1");

FinancialIntentScope scopeOf(const QString &actor)
{
    return FinancialIntentScope(actor, QStringLiteral("individual"), QStringLiteral("acc-1"), 1);
}

// A journal document holding `count` open payments of `actor`.
QString prefilledDocument(int count, const QDateTime &created, const QString &actor)
{
    QByteArray out = "{\"version\":2,\"intents\":[";
    for (int i = 0; i < count; ++i) {
        FinancialIntentDetails details;
        details.state = FinancialIntentState::submitting;
        details.attempts = 1;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("amount"), QStringLiteral("%1.0000").arg(i + 1));
        body.set(QStringLiteral("currency"), QStringLiteral("CDF"));
        body.set(QStringLiteral("merchant_id"), QStringLiteral("merchant-%1").arg(i));
        const FinancialIntent intent(scopeOf(actor), FinancialIntentKind::payment,
                                     QStringLiteral("bench-seed-%1").arg(i, 6, 10, QLatin1Char('0')), body,
                                     OrderedJson::object(), created.addSecs(i), created.addSecs(i), details);
        if (i)
            out += ',';
        out += intent.toJson().serialize();
    }
    out += "],\"archives\":[]}";
    return QString::fromUtf8(out);
}

OrderedJson transferBody(int serial)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), QStringLiteral("%1.0000").arg(serial + 1));
    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
    body.set(QStringLiteral("recipient_phone"), QStringLiteral("+243810000001"));
    body.set(QStringLiteral("recipient_confirmed"), true);
    return body;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double firstBegin = 0; // at 1000 this one moves the main list into chunks
    double begin = 0;
    double update = 0;
};

Figures measure(SecureStore &store, SecureStore &archives, int count, int rounds, const QString &seedActor)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    runTask(store.write(documentKey, prefilledDocument(count, now.addDays(-1), seedActor)));
    FinancialIntentJournal journal(&store, {}, &archives);
    std::vector<double> begins;
    std::vector<double> updates;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const FinancialIntent intent = runTask(
            journal.begin(scopeOf(QStringLiteral("user-1")), FinancialIntentKind::transfer, transferBody(round)), 120000);
        begins.push_back(timer.nsecsElapsed() / 1e6);
        FinancialIntentChange change;
        change.state = FinancialIntentState::submitting;
        change.attempts = 1;
        const FinancialIntent next = intent.changed(QDateTime::currentDateTimeUtc(), change);
        timer.restart();
        runTask(journal.update(next), 120000);
        updates.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The chunks the journal wrote go too: a keyring rewrites everything it
    // holds at each write, so what one row left would weigh on the next.
    const SecureStoreResult last = runTask(store.read(documentKey));
    if (last.ok()) {
        const QJsonArray refs = QJsonDocument::fromJson(last.value.toUtf8()).object().value(u"archives").toArray();
        for (const QJsonValue &archive : refs)
            runTask(archives.remove(QStringLiteral("zorvane_financial_receipts_v1_") + archive.toObject().value(u"key").toString()));
    }
    runTask(store.remove(documentKey));
    runTask(store.remove(SealedFileStore::sealingKeyEntry()));
    return {begins.front(), median(begins), median(updates)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QStringList rows;
    for (int i = 2; i < argc; ++i)
        rows << QString::fromLocal8Bit(argv[i]);
    for (const QString &row : std::as_const(rows)) {
        if (!QStringList{QStringLiteral("memory"), QStringLiteral("keychain")}.contains(row.section(u'+', 0, 0))
            || !(row.count(u'+') == 0 || row.endsWith(u"+own"))) {
            QTextStream(stderr) << "bench_financial_journal: unknown row " << row << "\n";
            return 2;
        }
    }
    if (rows.isEmpty())
        rows = {QStringLiteral("memory"), QStringLiteral("memory+own"), QStringLiteral("keychain"),
                QStringLiteral("keychain+own")};
    // Each row measures its three sizes in turn, this many times over, in a
    // fresh store each time: a keyring's timings drift over a second or
    // two, and alternating keeps the sizes side by side.
    constexpr int passes = 5;
    const std::vector<int> counts{10, 100, 1000};
    QTextStream out(stdout);
    out << "store          intents  first_begin_ms  begin_ms  update_ms  (medians of " << passes << " passes of "
        << rounds << " rounds)\n";
    QStringList ratios;
    bool failed = false;
    for (const QString &row : std::as_const(rows)) {
        const QString backend = row.section(u'+', 0, 0);
        const QString seedActor = row.endsWith(u"+own") ? QStringLiteral("user-1") : QStringLiteral("seed");
        std::vector<std::vector<Figures>> figures(counts.size());
        for (int pass = 0; pass < passes && !failed; ++pass) {
            for (size_t c = 0; c < counts.size() && !failed; ++c) {
                std::unique_ptr<SecureStore> store;
                std::unique_ptr<SecureStore> sealed;
                QTemporaryDir folder;
                if (backend == u"memory") {
                    store = std::make_unique<MemorySecureStore>();
                } else {
                    store = std::make_unique<KeychainSecureStore>(QStringLiteral("zorvane-bench-financial-journal-")
                                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces));
                    sealed = std::make_unique<SealedFileStore>(store.get(), folder.path());
                }
                try {
                    figures[c].push_back(measure(*store, sealed ? *sealed : *store, counts[c], rounds, seedActor));
                } catch (const std::exception &error) {
                    out << row << " " << counts[c] << " failed: " << error.what() << "\n";
                    failed = true;
                }
            }
        }
        if (failed)
            break;
        std::vector<double> begins;
        for (size_t c = 0; c < counts.size(); ++c) {
            std::vector<double> first, begin, update;
            for (const Figures &f : figures[c]) {
                first.push_back(f.firstBegin);
                begin.push_back(f.begin);
                update.push_back(f.update);
            }
            begins.push_back(median(begin));
            out << qSetFieldWidth(15) << Qt::left << row << qSetFieldWidth(9) << counts[c] << qSetFieldWidth(16)
                << QString::number(median(first), 'f', 2) << qSetFieldWidth(10)
                << QString::number(median(begin), 'f', 2) << qSetFieldWidth(0)
                << QString::number(median(update), 'f', 2) << "\n";
        }
        ratios << QStringLiteral("%1 %2x").arg(row, QString::number(begins.back() / begins.front(), 'f', 2));
        out.flush();
    }
    // A failed run (no keyring, a store refusing) gives no ratio.
    if (failed) {
        out.flush();
        QTextStream(stderr) << "bench_financial_journal: a run failed; no ratio printed\n";
        return 1;
    }
    // How begin grows with the journal: at 1000 intents against 10.
    out << "begin at 1000 intents / at 10: " << ratios.join(QStringLiteral(", ")) << "\n";
    return 0;
}
