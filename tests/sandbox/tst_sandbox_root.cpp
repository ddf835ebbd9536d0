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
        {QStringLiteral("sensitive approvals"), [](RootProvider &h) { return h.sensitiveApprovals(QStringLiteral("pending")); }},
        {QStringLiteral("view as Bintou"), [](RootProvider &h) { return h.viewAsUser(bintou.id); }},
        {QStringLiteral("modules"), [](RootProvider &h) { return h.readModule(QStringLiteral("modules")); }},
    };
}

// The approval of `title` among `approvals`, or an empty object.
OrderedJson approvalTitled(const OrderedJson &approvals, const QString &title)
{
    const OrderedJson list = approvals.value(u"approvals");
    for (const OrderedJson &row : list.elements())
        if (row.value(u"title").toString() == title)
            return row;
    return {};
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

    // Four eyes over the one approvals store: root@ approves what root2@
    // proposed (applied through its owning feature) and rejects another
    // with a note; the mobile-money proposal is only rejected; root2@
    // cannot approve his own; a decided proposal is not decided again.
    void fourEyes()
    {
        SandboxClient first(sandbox_.baseUrl());
        first.signIn(root);
        RootProvider holder(first.http);
        const OrderedJson pending = runTask(holder.sensitiveApprovals(QStringLiteral("pending")));
        QVERIFY2(!holder.error(), qPrintable(holder.errorText()));
        QVERIFY(pending.value(u"summary").value(u"pending").numberText().toInt() >= 11);
        const QStringList kinds = {QStringLiteral("root_user_details_change"), QStringLiteral("financial_account_tier_change"),
                                   QStringLiteral("vote_residence_change"), QStringLiteral("zorvane_revenue_activation_change"),
                                   QStringLiteral("personnel_payroll_change"), QStringLiteral("prelaunch_reset_v3"),
                                   QStringLiteral("zorvane_account_mandate_change"),
                                   QStringLiteral("company_account_fee_policy_change"), QStringLiteral("kyc_identity_validation"),
                                   QStringLiteral("mobile_money_channel_change")};
        for (const QString &kind : kinds) {
            bool found = false;
            const OrderedJson list = pending.value(u"approvals");
            for (const OrderedJson &row : list.elements())
                found = found || (row.value(u"action_key").toString() == kind && row.value(u"requested_by").toString() == root2.id
                                  && row.value(u"payload_parsed").isObject());
            QVERIFY2(found, qPrintable(kind));
        }
        const OrderedJson details = approvalTitled(pending, QStringLiteral("Coordonnées de Bintou Kalala"));
        const OrderedJson own = approvalTitled(pending, QStringLiteral("Coordonnées d’Amani Mukendi"));
        const OrderedJson mobile = approvalTitled(pending, QStringLiteral("Canal Mobile Money M-Pesa"));
        const OrderedJson tier = approvalTitled(pending, QStringLiteral("Niveau du compte d’Amani Mukendi"));
        const OrderedJson identity = approvalTitled(pending, QStringLiteral("Identité de Bintou Kalala"));
        QCOMPARE(details.value(u"can_approve").toBool(), true);
        QCOMPARE(own.value(u"can_approve").toBool(), false);
        QCOMPARE(mobile.value(u"can_approve").toBool(), false);

        // The identity documents of an identity approval, as PNG pictures.
        const QByteArray front = runTask(holder.rootIdentityDocument(root.id, identity.value(u"approval_id").toString(),
                                                                     QStringLiteral("identity_document_front_path")));
        QVERIFY(front.startsWith("\x89PNG"));
        QVERIFY_THROWS_EXCEPTION(WalletException,
                                 runTask(holder.rootIdentityDocument(root.id, identity.value(u"approval_id").toString(),
                                                                     QStringLiteral("passport_scan_path"))));

        // Refusals: a wrong PIN, the mobile-money channel, one's own proposal.
        QVERIFY(!runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), QStringLiteral("9999"))));
        QVERIFY(!holder.errorText().isEmpty());
        QVERIFY(!runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), mobile.value(u"approval_id").toString(),
                                                        QString(), pin)));
        QCOMPARE(holder.errorText(), QStringLiteral("Les demandes Mobile Money se valident dans leur espace."));
        QVERIFY(!runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), own.value(u"approval_id").toString(),
                                                        QString(), pin)));
        QCOMPARE(holder.errorText(), QStringLiteral("Un autre root doit valider cette demande."));

        // root@ approves root2@'s change of Bintou's details: applied.
        QVERIFY2(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), pin)),
                 qPrintable(holder.errorText()));
        const std::optional<OrderedJson> bintouNow = runTask(holder.entityDetail(bintou.id, QStringLiteral("user")));
        QVERIFY(bintouNow);
        QCOMPARE(bintouNow->value(u"entity").value(u"name").toString(), QStringLiteral("Bintou Kalala-Mbuyi"));
        QCOMPARE(bintouNow->value(u"entity").value(u"phone").toString(), QStringLiteral("+243810000022"));
        QVERIFY(!runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), pin)));
        QCOMPARE(holder.errorText(), QStringLiteral("Cette demande a déjà été traitée."));
        QVERIFY(!approvalTitled(runTask(holder.sensitiveApprovals(QStringLiteral("applied"))),
                                QStringLiteral("Coordonnées de Bintou Kalala"))
                     .isNull());

        // A rejection with its note; the mobile-money one can be rejected.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("reject"), tier.value(u"approval_id").toString(),
                                                       QStringLiteral("Justificatifs manquants"))));
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("reject"), mobile.value(u"approval_id").toString(),
                                                       QString())));
        const OrderedJson rejected = approvalTitled(runTask(holder.sensitiveApprovals(QStringLiteral("rejected"))),
                                                    QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QCOMPARE(rejected.value(u"decision_notes").toString(), QStringLiteral("Justificatifs manquants"));

        // root2@ approves root@'s own proposal, but not his own.
        SandboxClient second(sandbox_.baseUrl());
        second.signIn(root2);
        RootProvider other(second.http);
        const OrderedJson seen = runTask(other.sensitiveApprovals(QStringLiteral("pending")));
        const OrderedJson residence = approvalTitled(seen, QStringLiteral("Domicile pour les scrutins d’Amani Mukendi"));
        QCOMPARE(residence.value(u"can_approve").toBool(), false);
        QVERIFY(!runTask(other.decideSensitiveApproval(QStringLiteral("approve"), residence.value(u"approval_id").toString(),
                                                       QString(), pin)));
        QCOMPARE(other.errorText(), QStringLiteral("Un autre root doit valider cette demande."));
        QVERIFY(runTask(other.decideSensitiveApproval(QStringLiteral("approve"), own.value(u"approval_id").toString(),
                                                      QString(), pin)));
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
