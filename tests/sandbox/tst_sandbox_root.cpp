// The root holder against the real sandbox program: every read of the
// control center answers as root@ with the demo world's records (the
// dashboard's amounts as exact decimal texts), is refused as admin@, and
// the section writes and the reversal of an operation (once per operation)
// change what the next read says.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"
#include "root/root_provider.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace {

using namespace sandbox_demo;

const Demo rootAdmin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                     QStringLiteral("243000000000074")};

using RootRead = std::function<QCoro::Task<OrderedJson>(RootProvider &)>;

QList<QPair<QString, RootRead>> reads()
{
    return {
        {QStringLiteral("work queue"), [](RootProvider &h) { return h.workQueue(); }},
        {QStringLiteral("alerts"), [](RootProvider &h) { return h.alerts(); }},
        {QStringLiteral("data quality"), [](RootProvider &h) { return h.dataQuality(); }},
        {QStringLiteral("support"), [](RootProvider &h) { return h.supportCenter(); }},
        {QStringLiteral("rules"), [](RootProvider &h) { return h.businessRules(); }},
        {QStringLiteral("accounting"), [](RootProvider &h) { return h.accountingConsolidation(); }},
        {QStringLiteral("closures"), [](RootProvider &h) { return h.cashClosures(); }},
        {QStringLiteral("health"), [](RootProvider &h) { return h.entityHealth(); }},
        {QStringLiteral("documents"), [](RootProvider &h) { return h.documentCenter(); }},
        {QStringLiteral("decisions"), [](RootProvider &h) { return h.decisionHistory(); }},
        {QStringLiteral("validations"), [](RootProvider &h) { return h.validationCenter(); }},
        {QStringLiteral("receipts"), [](RootProvider &h) { return h.receiptProofJournal(); }},
        {QStringLiteral("view as Bintou"), [](RootProvider &h) { return h.viewAsUser(bintou.id); }},
        {QStringLiteral("modules"), [](RootProvider &h) { return h.readModule(QStringLiteral("modules")); }},
    };
}

bool exactDecimal(const OrderedJson &value)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:0|[1-9]\\d*)(?:\\.\\d{1,4})?$"));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

} // namespace

class TestSandboxRoot : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void readsAsRoot()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        for (const auto &[name, read] : reads()) {
            const OrderedJson answer = runTask(read(holder));
            QVERIFY2(answer.value(u"success").toBool(), qPrintable(name));
            QVERIFY2(!holder.error(), qPrintable(name + QStringLiteral(": ") + holder.errorText()));
        }
        QVERIFY(runTask(holder.workQueue()).value(u"tasks").elements().size() >= 3);
        const std::optional<OrderedJson> detail = runTask(holder.entityDetail(bintou.id, QStringLiteral("user")));
        QVERIFY(detail);
        QCOMPARE(detail->value(u"entity").value(u"email").toString(), bintou.email);
        const std::optional<QString> users = runTask(holder.exportUsersCsv());
        QVERIFY(users && users->startsWith(QStringLiteral("id,email,user_type,account_number\n")));
        QVERIFY(users->contains(bintou.email));
        QVERIFY(runTask(holder.exportComplianceCsv()));
        QVERIFY(runTask(holder.exportTransactionsCsv()));
        QVERIFY(runTask(holder.exportAuditCsv()));
        QVERIFY(runTask(holder.exportAgenciesCsv()));
        QVERIFY(runTask(holder.exportZorvaneRevenueCsv()));
    }

    void dashboard()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        runTask(holder.loadDashboard());
        QVERIFY2(holder.hasDashboard(), qPrintable(holder.errorText()));
        const OrderedJson &board = *holder.dashboard();
        QVERIFY(board.value(u"stats").value(u"users_total").numberText().toInt() >= 8);
        const OrderedJson daily = board.value(u"daily_activity");
        QVERIFY(daily.value(u"from").isString());
        const OrderedJson rows = daily.value(u"rows");
        QVERIFY(!rows.elements().empty());
        for (const OrderedJson &row : rows.elements()) {
            QVERIFY(exactDecimal(row.value(u"volume")));
            QVERIFY(exactDecimal(row.value(u"fees")));
            const QString currency = row.value(u"currency").toString();
            QVERIFY(currency == u"USD" || currency == u"CDF");
        }
        const OrderedJson recent = board.value(u"recent_operations");
        for (const OrderedJson &operation : recent.elements())
            QVERIFY(exactDecimal(operation.value(u"amount")));
    }

    void refusedToAnAdmin()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(rootAdmin);
        RootProvider holder(client.http);
        for (const auto &[name, read] : reads()) {
            if (name == u"modules") {
                QVERIFY_THROWS_EXCEPTION(WalletException, runTask(read(holder)));
                continue;
            }
            holder.clearError();
            runTask(read(holder));
            QCOMPARE(holder.errorText(), QStringLiteral("Action réservée à root."));
        }
        QVERIFY(!runTask(holder.addInternalNote(bintou.id, QStringLiteral("user"), QStringLiteral("Vu"))));
    }

    void sectionWrites()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson support = runTask(holder.supportCenter());
        const OrderedJson ticket = support.value(u"sections").elements().at(0).value(u"items").elements().at(0);
        QVERIFY(runTask(holder.supportAction(QStringLiteral("resolve"), QStringLiteral("Rappel fait"),
                                             ticket.value(u"id").toString(), QStringLiteral("ticket"))));
        QVERIFY(!runTask(holder.supportAction(QStringLiteral("resolve"), QString(), QStringLiteral("inconnu"),
                                              QStringLiteral("ticket"))));
        QCOMPARE(holder.errorText(), QStringLiteral("Élément introuvable."));
        const OrderedJson closure = runTask(holder.cashClosures()).value(u"closures").elements().at(0);
        QVERIFY(runTask(holder.reviewCashClosure(QStringLiteral("approve"), closure.value(u"id").toString(), QString())));
        QVERIFY(runTask(holder.sendDocumentReminder(QStringLiteral("rccm"), boutique.id, QStringLiteral("commerce"),
                                                    QString())));
        QVERIFY(runTask(holder.addInternalNote(bintou.id, QStringLiteral("user"), QStringLiteral("Appel du 12"))));
        const std::optional<OrderedJson> detail = runTask(holder.entityDetail(bintou.id, QStringLiteral("user")));
        QCOMPARE(detail->value(u"internal_notes").elements().at(0).value(u"note").toString(), QStringLiteral("Appel du 12"));
        QVERIFY(runTask(holder.decisionHistory()).value(u"decisions").elements().size() >= 3);
    }

    // A reversal the service refuses is false with its reason; the ledger
    // test drives an accepted one once per key.
    void reversalRefused()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        QVERIFY(!runTask(holder.reverseOperation(QStringLiteral("inconnue"), QStringLiteral("Doublon"))));
        QCOMPARE(holder.errorText(), QStringLiteral("Opération introuvable."));
    }
};

QTEST_GUILESS_MAIN(TestSandboxRoot)
#include "tst_sandbox_root.moc"
