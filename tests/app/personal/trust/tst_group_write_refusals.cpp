// Every write of the group pages' holders (escrows, group purchases,
// tontines) refused inside a 2xx: the fake wallet service answers each
// write 200 {"success": false, "error": …}, and the holder must tell a
// refusal in the service's words, never a success. The table is checked
// against the holders' own declarations: a write a holder adds without a
// row here fails.

#include "app/personal/payments/payments_fixture.h"

#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/tontines/tontine_provider.h"
#include "personal/trust/trust_payment_provider.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

// Sent as the "error" of the fake service's refusal and compared whole with the outcome's text, so
// a holder that adds to these words or swaps in its own fails.
const QString refusal = QStringLiteral("Refusé par le test.");
const QString pin = QStringLiteral("9173");
// Used for the tontine in the fake detail, for the read in tontineSite and as the argument of the
// writes; the three have to agree for the write to concern the tontine just loaded.
const QString tontineId = QStringLiteral("t1");

// What is left of a call once its holder is gone: the holders are locals of the site functions, so
// the result and the outcome are copied out before they return.
struct SiteRun {
    bool done = false;
    WriteOutcome outcome;
};

using Site = std::function<SiteRun(PaymentsFixture &)>;

// Builds a fresh holder at each run, so no outcome is carried over from another row. The call is
// captured by value because the Site is stored in the table and run long after sites() has
// returned.
template<class Call>
Site trustSite(Call call)
{
    return [call](PaymentsFixture &f) {
        TrustPaymentProvider holder(f.session.client);
        SiteRun run;
        // The task has to finish before lastOutcome() is read, or the outcome would not yet be
        // that of this write.
        run.done = runTask(call(holder));
        run.outcome = holder.lastOutcome();
        return run;
    };
}

// Same as trustSite, with the detail read first so that the write starts on a holder that has been
// through its load. That read is a GET, which refusedInA2xx leaves out when it counts the writes.
template<class Call>
Site tontineSite(Call call)
{
    return [call](PaymentsFixture &f) {
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(tontineId));
        SiteRun run;
        run.done = runTask(call(holder));
        run.outcome = holder.lastOutcome();
        return run;
    };
}

// Text that does not parse becomes an empty object instead of stopping the test, so a slip in a
// row's JSON changes what is sent without a word.
OrderedJson body(const char *json)
{
    return OrderedJson::parse(QByteArray(json)).value_or(OrderedJson::object());
}

// The public write declarations of a holder's header: every public member
// returning QCoro::Task<bool>, and its creations.
QStringList declaredWrites(const QString &header, const QString &holder)
{
    // The header is read as text when the test runs, from the directory named by the environment
    // variable. A file that can't be opened gives an empty list, and it is left to
    // everyWriteHasItsRow to fail on it.
    QFile file(QDir(qEnvironmentVariable("ZORVANE_TEST_SOURCE_DIR")).filePath(header));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // The newline in front ties both labels to the start of a line. The scan covers what stands
    // between them, or runs to the end of the text when there is no Q_SIGNALS label, so a holder's
    // writes have to be declared in that stretch.
    const qsizetype start = text.indexOf(QStringLiteral("\npublic:"));
    const qsizetype end = text.indexOf(QStringLiteral("\nQ_SIGNALS:"), start);
    const QString open = text.mid(start, end < 0 ? -1 : end - start);
    // Captures the method's name: "QCoro::Task<bool> pause(" gives "pause". The optional record is
    // accepted beside bool because createTontine returns one, and \s+ lets the name stand on the
    // line after its type.
    static const QRegularExpression write(
        QStringLiteral(R"(QCoro::Task<(?:bool|std::optional<QVariantMap>)>\s+(\w+)\()"));
    QStringList names;
    for (const QRegularExpressionMatch &m : write.globalMatch(open)) {
        const QString name = m.captured(1);
        // The reads that hand back a record (a detail, a report) write nothing.
        if (name == u"groupPurchaseDetail" || name == u"report")
            continue;
        // The holder's name in front gives the spelling used by the rows, such as
        // "TontineProvider::pause", and keeps methods of the same name in two holders apart.
        // Overloads give the same name twice, and one row then answers for both.
        names.append(holder + QStringLiteral("::") + name);
    }
    return names;
}

// One row per write of the holders: its name as the header declares it,
// and the call.
QList<std::pair<QString, Site>> sites()
{
    QList<std::pair<QString, Site>> all;
    using T = TrustPaymentProvider;
    using N = TontineProvider;
    // The name given here is both the tag of the data row and the key matched against the headers,
    // so it has to follow the declaration to the letter.
    const auto row = [&all](const char *name, Site site) { all.append({QString::fromLatin1(name), std::move(site)}); };
    row("TrustPaymentProvider::createGroupPurchase",
        trustSite([](T &h) { return h.createGroupPurchase(body(R"({"title":"Riz","target_amount":100})")); }));
    row("TrustPaymentProvider::contributeGroupPurchase", trustSite([](T &h) {
            return h.contributeGroupPurchase(QStringLiteral("g1"), pin, std::nullopt, QStringLiteral("10"));
        }));
    row("TrustPaymentProvider::orderGroupPurchase", trustSite([](T &h) { return h.orderGroupPurchase(QStringLiteral("g1")); }));
    row("TrustPaymentProvider::completeGroupPurchase",
        trustSite([](T &h) { return h.completeGroupPurchase(QStringLiteral("g1")); }));
    row("TrustPaymentProvider::cancelGroupPurchase",
        trustSite([](T &h) { return h.cancelGroupPurchase(QStringLiteral("g1"), pin); }));
    row("TrustPaymentProvider::createEscrow", trustSite([](T &h) {
            return h.createEscrow(QStringLiteral("amani@"), QStringLiteral("Livraison"), QStringLiteral("USD"), pin,
                                  QStringLiteral("Téléphone"), QStringLiteral("120.50"));
        }));
    row("TrustPaymentProvider::confirmEscrowDelivery",
        trustSite([](T &h) { return h.confirmEscrowDelivery(QStringLiteral("e1"), pin); }));
    row("TrustPaymentProvider::confirmEscrowReceipt",
        trustSite([](T &h) { return h.confirmEscrowReceipt(QStringLiteral("e1"), pin); }));
    row("TrustPaymentProvider::cancelEscrow", trustSite([](T &h) { return h.cancelEscrow(QStringLiteral("e1"), pin); }));
    row("TrustPaymentProvider::disputeEscrow",
        trustSite([](T &h) { return h.disputeEscrow(QStringLiteral("e1"), QStringLiteral("Rien reçu")); }));

    // Written out because the task gives an optional record and not a bool: done means that a
    // record came back. No detail is read first, since the tontine does not exist yet.
    row("TontineProvider::createTontine", [](PaymentsFixture &f) {
        TontineProvider holder(f.intents.get(), f.session.client);
        SiteRun run;
        run.done = runTask(holder.createTontine(body(R"({"name":"Likelemba"})"))).has_value();
        run.outcome = holder.lastOutcome();
        return run;
    });
    // Written out to leave out the detail read: the holder gets the tontine's id from the scanned
    // text alone.
    row("TontineProvider::joinByQr", [](PaymentsFixture &f) {
        TontineProvider holder(f.intents.get(), f.session.client);
        SiteRun run;
        run.done = runTask(holder.joinByQr(QStringLiteral("zorvane:tontine:t1")));
        run.outcome = holder.lastOutcome();
        return run;
    });
    row("TontineProvider::joinTontine", tontineSite([](N &h) { return h.joinTontine(tontineId); }));
    row("TontineProvider::addMember",
        tontineSite([](N &h) { return h.addMember(tontineId, body(R"({"identifier":"amani@"})")); }));
    // The fake detail holds no members, cycles, bids or requests, so ids such as "m1", "c1" or
    // "r1" match nothing loaded. A holder that stops on an unknown id before sending fails with
    // "nothing was sent".
    row("TontineProvider::updateMember", tontineSite([](N &h) {
            return h.updateMember(tontineId, QStringLiteral("m1"), body(R"({"role":"treasurer"})"));
        }));
    row("TontineProvider::removeMember", tontineSite([](N &h) { return h.removeMember(tontineId, QStringLiteral("m1")); }));
    row("TontineProvider::reorder", tontineSite([](N &h) {
            return h.reorder(tontineId, QStringList{QStringLiteral("m2"), QStringLiteral("m1")});
        }));
    row("TontineProvider::activate",
        tontineSite([](N &h) {
            // A start a month from the day the test runs.
            const QString start = QDate::currentDate().addMonths(1).toString(Qt::ISODate);
            const QByteArray json = QStringLiteral(R"({"start_date":"%1"})").arg(start).toUtf8();
            return h.activate(tontineId, body(json.constData()));
        }));
    row("TontineProvider::pause", tontineSite([](N &h) { return h.pause(tontineId); }));
    row("TontineProvider::resume", tontineSite([](N &h) { return h.resume(tontineId); }));
    row("TontineProvider::cancel", tontineSite([](N &h) { return h.cancel(tontineId, pin); }));
    row("TontineProvider::markLate", tontineSite([](N &h) { return h.markLate(tontineId); }));
    row("TontineProvider::remindMembers", tontineSite([](N &h) { return h.remindMembers(tontineId); }));
    row("TontineProvider::payContribution", tontineSite([](N &h) {
            return h.payContribution(QStringLiteral("c1"), QStringLiteral("12"), pin, tontineId);
        }));
    row("TontineProvider::waiveContribution",
        tontineSite([](N &h) { return h.waiveContribution(tontineId, QStringLiteral("k1")); }));
    row("TontineProvider::reopenContribution",
        tontineSite([](N &h) { return h.reopenContribution(tontineId, QStringLiteral("k1")); }));
    row("TontineProvider::payoutCycle", tontineSite([](N &h) { return h.payoutCycle(QStringLiteral("c1"), pin, tontineId); }));
    row("TontineProvider::createBid",
        tontineSite([](N &h) { return h.createBid(QStringLiteral("c1"), QStringLiteral("5"), tontineId); }));
    row("TontineProvider::resolveBid",
        tontineSite([](N &h) { return h.resolveBid(QStringLiteral("b1"), QStringLiteral("c1"), tontineId); }));
    row("TontineProvider::createRequest",
        tontineSite([](N &h) { return h.createRequest(tontineId, body(R"({"kind":"loan","amount":"20"})")); }));
    row("TontineProvider::updateRequestStatus", tontineSite([](N &h) {
            return h.updateRequestStatus(QStringLiteral("r1"), QStringLiteral("approved"), tontineId);
        }));
    row("TontineProvider::voteRequest", tontineSite([](N &h) {
            return h.voteRequest(QStringLiteral("approve"), QStringLiteral("r1"), tontineId);
        }));
    row("TontineProvider::payRequest", tontineSite([](N &h) { return h.payRequest(pin, QStringLiteral("r1"), tontineId); }));
    row("TontineProvider::repayRequest", tontineSite([](N &h) {
            return h.repayRequest(QStringLiteral("5"), pin, QStringLiteral("r1"), tontineId);
        }));
    row("TontineProvider::uploadRequestAttachment", tontineSite([](N &h) {
            return h.uploadRequestAttachment(QByteArray("%PDF-1.4 test"), QStringLiteral("recu.pdf"),
                                             QStringLiteral("r1"), tontineId);
        }));
    return all;
}

} // namespace

// Makes the function type known to Qt's meta-type system, through which the "site" column and
// QFETCH carry it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Site)

class GroupWriteRefusalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedInA2xx_data()
    {
        QTest::addColumn<Site>("site");
        for (const auto &[name, site] : sites())
            QTest::newRow(qPrintable(name)) << site;
    }
    // The write refused inside a 2xx is a refusal in the service's words:
    // never done, never a success, never "not confirmed".
    void refusedInA2xx()
    {
        QFETCH(Site, site);
        PaymentsFixture f;
        QVERIFY(f.started);
        const QJsonObject detail{{"tontine", QJsonObject{{"tontine_id", tontineId}, {"name", "Likelemba"},
                                                          {"status", "active"}, {"currency", "USD"}}}};
        // Reads succeed and the other methods are refused, so the refusal found at the end can't
        // come from the detail read that precedes many of the writes.
        f.service().setFallback([detail](const RecordedRequest &request) {
            if (request.method == "GET") {
                // One answer serves list and detail reads alike: the tontine plus an empty array
                // under each list key. It works on a copy because the captured detail is const
                // inside the lambda.
                QJsonObject lists = detail;
                for (const char *key : {"tontines", "types", "escrows", "campaigns"})
                    lists.insert(QString::fromLatin1(key), QJsonArray());
                lists.insert(QStringLiteral("success"), true);
                return FakeResponse::json(lists);
            }
            return FakeResponse::json(QJsonObject{{"success", false}, {"error", refusal}});
        });
        const SiteRun run = site(f);
        QList<RecordedRequest> writes;
        // The reads have to be left out: with the GET of tontineSite counted, a row that sent no
        // write would still look as if it had sent one.
        for (const RecordedRequest &request : f.service().requests()) {
            if (request.method != "GET")
                writes.append(request);
        }
        // Checked first because a write stopped by the holder itself is also not done; without a
        // request on record, the checks below would say nothing about how the service's answer is
        // read.
        QVERIFY2(!writes.isEmpty(), "nothing was sent");
        QVERIFY2(!run.done, "a refusal was reported as done");
        QVERIFY2(run.outcome.isRefused(), qPrintable(run.outcome.text()));
        QCOMPARE(run.outcome.text(), refusal);
    }

    // Every write a holder declares has its row above, and every row names
    // a write a holder declares.
    void everyWriteHasItsRow()
    {
        const QStringList declared = declaredWrites(QStringLiteral("trust/trust_payment_provider.h"),
                                                    QStringLiteral("TrustPaymentProvider"))
            + declaredWrites(QStringLiteral("tontines/tontine_provider.h"), QStringLiteral("TontineProvider"));
        // Tells unread headers from a real gap. The table has 35 rows, 10 of them for
        // TrustPaymentProvider: with the tontine header unread the count stays too low and fails
        // here, and with the other one unread its rows fail in the last loop.
        QVERIFY2(declared.size() > 20, "the holders' headers were not read");
        QSet<QString> rows;
        for (const auto &[name, site] : sites())
            rows.insert(name);
        for (const QString &name : declared)
            QVERIFY2(rows.contains(name), qPrintable(QStringLiteral("a write without its row: ") + name));
        // The reverse check catches a row left behind after its write was renamed or removed in
        // the header, which the loop above can't see.
        const QSet<QString> known(declared.begin(), declared.end());
        for (const QString &name : rows)
            QVERIFY2(known.contains(name), qPrintable(QStringLiteral("a row of no declared write: ") + name));
    }
};

QTEST_MAIN(GroupWriteRefusalsTest)
#include "tst_group_write_refusals.moc"
