// The root holder against the real sandbox program: every read of the
// control center answers as root@ with the demo world's records (the
// dashboard's amounts as exact decimal texts), is refused as admin@, and
// the section writes and the reversal of an operation (once per operation)
// change what the next read says.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_modules.h"
#include "operators/root/workspace/root_provider.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using namespace sandbox_demo;

// An admin who is not root, signed in only by refusedToAnAdmin to show that the control center
// refuses him. The admin of the role walks has blank second and third values, whereas this one has
// both filled in.
const Demo rootAdmin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                     QStringLiteral("243000000000074")};

using RootRead = std::function<QCoro::Task<OrderedJson>(RootProvider &)>;

// The reads that readsAsRoot and refusedToAnAdmin both run, so a row added here is tested as
// answered to root and as refused to an admin. The label goes into failure messages, but "modules"
// is also a key: refusedToAnAdmin compares against it to pick out the one read that throws, so
// renaming that row breaks the test.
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
        {QStringLiteral("validation history"), [](RootProvider &h) { return h.validationHistory(QStringLiteral("rejected")); }},
        {QStringLiteral("search"), [](RootProvider &h) { return h.globalSearch(QStringLiteral("Bintou"), 10); }},
        {QStringLiteral("simulation"), [](RootProvider &h) {
             // Amounts travel as text, never as JSON numbers, hence "100" in quotes. The rule's
             // current value is 500.0000 (see simulation), so this proposes a real change, yet a
             // simulation stores nothing and the row can be run in any order with the others.
             OrderedJson body = OrderedJson::object();
             body.set(QStringLiteral("rule_key"), OrderedJson(QStringLiteral("agency_min_capital_usd")));
             body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
             body.set(QStringLiteral("value"), OrderedJson(QStringLiteral("100")));
             return h.simulateBusinessRule(body);
         }},
    };
}

// The approval of `title` among `approvals`, or an empty object.
OrderedJson approvalTitled(const OrderedJson &approvals, const QString &title)
{
    // The array gets a name so that it outlives the loop. In a range-for, a temporary inside a
    // longer expression such as approvals.value(...).elements() is destroyed before the first pass
    // (until C++23). The other loops over nested JSON below name their list for the same reason.
    const OrderedJson list = approvals.value(u"approvals");
    for (const OrderedJson &row : list.elements())
        if (row.value(u"title").toString() == title)
            return row;
    // A miss gives a default OrderedJson, which isNull() tells from a found row. Titles are
    // compared whole, so a proposal whose wording changes by one character is a miss.
    return {};
}

// Accepts an amount only as a JSON string with no sign, no superfluous leading zero and at most
// four decimals. "0", "12.5" and "500.0000" pass; "012", ".5", "-3", "1.23456" and the JSON number
// 12.5 do not. A number is refused because it could have gone through binary floating point and
// lost its exact value.
bool exactDecimal(const OrderedJson &value)
{
    // Static, so the pattern is compiled once and not again for each amount of each row.
    static const QRegularExpression pattern(QStringLiteral("^(?:0|[1-9]\\d*)(?:\\.\\d{1,4})?$"));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

} // namespace

// One sandbox program serves all the tests, so what one writes the later ones see. Qt Test runs
// the slots in declaration order, and that order counts: fourEyes needs its proposals still
// pending and renames Bintou, which globalSearch then allows for. Each test signs in with its own
// SandboxClient and builds a RootProvider on that client's http, so sessions and provider errors
// are not shared, only the world's records.
class TestSandboxRoot : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    // When this fails, Qt Test runs none of the tests, and the message carries the program's own
    // output lines to tell why it did not start.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    // Requires two things of each read: the body says success and the provider kept no error.
    // Either one alone could hide a failure. The first read that fails ends the test, so those
    // after it in the table are not tried in that run.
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
        // The table only proves that the reads answer; from here on, a few are checked for records
        // of the demo world. The bound is a minimum, so adding tasks to the world does not break
        // it.
        QVERIFY(runTask(holder.workQueue()).value(u"tasks").elements().size() >= 3);
        const std::optional<OrderedJson> detail = runTask(holder.entityDetail(bintou.id, QStringLiteral("user")));
        // QVERIFY returns from the test on failure, so the optional is never dereferenced empty on
        // the next line.
        QVERIFY(detail);
        QCOMPARE(detail->value(u"entity").value(u"email").toString(), bintou.email);
        const std::optional<QString> users = runTask(holder.exportUsersCsv());
        // The newline is part of the expected text, so the header must end there: a fifth column
        // after account_number, or a changed order, fails. An empty optional stops at the left
        // side of the && and is not dereferenced.
        QVERIFY(users && users->startsWith(QStringLiteral("id,email,user_type,account_number\n")));
        QVERIFY(users->contains(bintou.email));
        // These remaining exports are checked only for giving an answer; their columns and rows
        // are not compared.
        QVERIFY(runTask(holder.exportComplianceCsv()));
        QVERIFY(runTask(holder.exportTransactionsCsv()));
        QVERIFY(runTask(holder.exportAuditCsv()));
        QVERIFY(runTask(holder.exportAgenciesCsv()));
        QVERIFY(runTask(holder.exportZorvaneRevenueCsv()));
    }

    // The catalog's network, group and money tools read their figures from
    // the module dashboard: each finds its own.
    void moduleIndicators()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson modules = runTask(holder.readModule(QStringLiteral("modules")));
        // The indicator works from a map of answers keyed by module name, so the key must be the
        // name given to readModule. All the figures below come from this single answer, with no
        // request per route.
        const RootModules::Answers answers{{QStringLiteral("modules"), modules.toQJson().toObject()}};
        // Some routes share a path and differ only in their query, as /root/agencies does with
        // type=cabine and type=agency, so the lookup has to take the whole route into account.
        // Plain char pointers let the route serve directly as the failure message.
        for (const char *route : {"/root/agencies?type=cabine", "/root/agencies?type=agency", "/root/entities?tab=organisations",
                                  "/root/entities?tab=institutions", "/root/partner-banks", "/root/audit", "/root/accounting"}) {
            const RootModules::Indicator value = RootModules::indicator(QString::fromLatin1(route), answers);
            // Known is checked apart from the count, so that a route with no figure at all is told
            // from one whose figure is zero.
            QVERIFY2(value.known, route);
            QVERIFY2(value.count > 0, route);
        }
        // An exact figure where the loop asks only for more than zero: it ties the cabine route to
        // its own number. It has to follow the demo world when its cabines change.
        QCOMPARE(RootModules::indicator(QStringLiteral("/root/agencies?type=cabine"), answers).count, 6);
    }

    // Unlike the reads of the table, loadDashboard is not used through its result: the provider
    // keeps the board, and the test reads it back from hasDashboard() and dashboard(). The amounts
    // are then checked row by row for exact text.
    void dashboard()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        runTask(holder.loadDashboard());
        // Must come before the next line, which dereferences the dashboard without a further
        // check.
        QVERIFY2(holder.hasDashboard(), qPrintable(holder.errorText()));
        const OrderedJson &board = *holder.dashboard();
        // The count is compared through its text: QString::toInt gives 0 for text that is no
        // number, so a missing or malformed total fails the bound too.
        QVERIFY(board.value(u"stats").value(u"users_total").numberText().toInt() >= 8);
        const OrderedJson daily = board.value(u"daily_activity");
        QVERIFY(daily.value(u"from").isString());
        const OrderedJson rows = daily.value(u"rows");
        // Without this, the loop below would pass on an empty list without having checked a single
        // amount.
        QVERIFY(!rows.elements().empty());
        for (const OrderedJson &row : rows.elements()) {
            QVERIFY(exactDecimal(row.value(u"volume")));
            QVERIFY(exactDecimal(row.value(u"fees")));
            const QString currency = row.value(u"currency").toString();
            QVERIFY(currency == u"USD" || currency == u"CDF");
        }
        // Rows are not required here: the loop checks the amount of those that are present.
        const OrderedJson recent = board.value(u"recent_operations");
        for (const OrderedJson &operation : recent.elements())
            QVERIFY(exactDecimal(operation.value(u"amount")));
    }

    // A refusal comes in two shapes: readModule throws a WalletException, while the other reads
    // return and leave the reason in the provider. The test runs the whole table and expects the
    // shape that fits each read.
    void refusedToAnAdmin()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(rootAdmin);
        RootProvider holder(client.http);
        for (const auto &[name, read] : reads()) {
            // The exception leaves no text to compare here, so the loop goes on to the next read
            // instead of falling through to the errorText check.
            if (name == u"modules") {
                QVERIFY_THROWS_EXCEPTION(WalletException, runTask(read(holder)));
                continue;
            }
            // The same sentence is expected after each read, so an error left by the previous one
            // would make a read that was wrongly answered look refused. Clearing first makes the
            // text belong to this read alone.
            holder.clearError();
            runTask(read(holder));
            QCOMPARE(holder.errorText(), QStringLiteral("Action réservée à root."));
        }
        // Writes are refused as well, and here the refusal is told by the outcome of the call. It
        // names the same person as sectionWrites, which later adds a note as root and finds it
        // accepted.
        QVERIFY(runTask(holder.addInternalNote(bintou.id, QStringLiteral("user"), QStringLiteral("Vu"))).isRefused());
    }

    // Takes the ids to act on from a fresh read, writes, and for the internal note reads the
    // record back. Resolving a ticket and approving a closure change the shared world, so later
    // tests should not count on finding them open.
    void sectionWrites()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson support = runTask(holder.supportCenter());
        // The first item of the first section; the world must hold at least one ticket there, as
        // nothing checks the lists before at(0). Its id is used with the kind "ticket", since the
        // action takes both.
        const OrderedJson ticket = support.value(u"sections").elements().at(0).value(u"items").elements().at(0);
        QVERIFY(runTask(holder.supportAction(QStringLiteral("resolve"), QStringLiteral("Rappel fait"),
                                             ticket.value(u"id").toString(), QStringLiteral("ticket"))).isApplied());
        // The same action with an id that no ticket has: the outcome says refused, and the
        // provider holds the reason that the next line compares.
        QVERIFY(runTask(holder.supportAction(QStringLiteral("resolve"), QString(), QStringLiteral("inconnu"),
                                              QStringLiteral("ticket"))).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Élément introuvable."));
        const OrderedJson closure = runTask(holder.cashClosures()).value(u"closures").elements().at(0);
        QVERIFY(runTask(holder.reviewCashClosure(QStringLiteral("approve"), closure.value(u"id").toString(), QString())).isApplied());
        QVERIFY(runTask(holder.sendDocumentReminder(QStringLiteral("rccm"), boutique.id, QStringLiteral("commerce"),
                                                    QString())).isApplied());
        QVERIFY(runTask(holder.addInternalNote(bintou.id, QStringLiteral("user"), QStringLiteral("Appel du 12"))).isApplied());
        // isApplied() shows only that the service accepted the note. Reading the person again
        // shows that it was stored, under the right record and with its text unchanged.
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
        // Matches the eleven kinds listed below, each of which must have a proposal by root2@. It
        // is a minimum because the queue also holds proposals by others, such as root@'s own.
        QVERIFY(pending.value(u"summary").value(u"pending").numberText().toInt() >= 11);
        const QStringList kinds = {QStringLiteral("root_user_details_change"), QStringLiteral("financial_account_tier_change"),
                                   QStringLiteral("vote_residence_change"), QStringLiteral("zorvane_revenue_activation_change"),
                                   QStringLiteral("personnel_payroll_change"), QStringLiteral("prelaunch_reset_v3"),
                                   QStringLiteral("zorvane_account_mandate_change"),
                                   QStringLiteral("company_account_fee_policy_change"), QStringLiteral("kyc_identity_validation"),
                                   QStringLiteral("mobile_money_channel_change"), QStringLiteral("reserved_financial_layout_change")};
        for (const QString &kind : kinds) {
            bool found = false;
            const OrderedJson list = pending.value(u"approvals");
            // One row must meet all three conditions at once: the kind, root2@ as its author, and
            // a payload that was parsed into an object. A proposal of the right kind made by root@
            // therefore does not count.
            for (const OrderedJson &row : list.elements())
                found = found || (row.value(u"action_key").toString() == kind && row.value(u"requested_by").toString() == root2.id
                                  && row.value(u"payload_parsed").isObject());
            QVERIFY2(found, qPrintable(kind));
        }
        // These rows are a snapshot taken before any decision; the rest of the test uses their ids
        // even after the proposals have left the queue. The titles hold a typographic apostrophe
        // ("d’Amani"), and a straight one would not match.
        const OrderedJson details = approvalTitled(pending, QStringLiteral("Coordonnées de Bintou Kalala"));
        const OrderedJson own = approvalTitled(pending, QStringLiteral("Coordonnées d’Amani Mukendi"));
        const OrderedJson mobile = approvalTitled(pending, QStringLiteral("Canal Mobile Money M-Pesa"));
        const OrderedJson tier = approvalTitled(pending, QStringLiteral("Niveau du compte d’Amani Mukendi"));
        const OrderedJson identity = approvalTitled(pending, QStringLiteral("Identité de Bintou Kalala"));
        // Of the three, only the first may be approved by root@. The other two are closed to him
        // for different reasons, which this flag does not tell apart but the refusal texts further
        // down do: one is his own proposal, the other belongs to the mobile-money channel.
        QCOMPARE(details.value(u"can_approve").toBool(), true);
        QCOMPARE(own.value(u"can_approve").toBool(), false);
        QCOMPARE(mobile.value(u"can_approve").toBool(), false);

        // The identity documents of an identity approval, as PNG pictures.
        const QByteArray front = runTask(holder.rootIdentityDocument(root.id, identity.value(u"approval_id").toString(),
                                                                     QStringLiteral("identity_document_front_path")));
        // The opening bytes of the PNG signature. The hex escape ends at P, which is no hex digit,
        // so the literal is the byte 0x89 followed by the three letters.
        QVERIFY(front.startsWith("\x89PNG"));
        // The last argument is the name of a document field, not a free path. A name that is not
        // one of the approval's documents is refused by an exception, as the call otherwise
        // returns bare bytes.
        QVERIFY_THROWS_EXCEPTION(WalletException,
                                 runTask(holder.rootIdentityDocument(root.id, identity.value(u"approval_id").toString(),
                                                                     QStringLiteral("passport_scan_path"))));

        // Refusals: a wrong PIN, the mobile-money channel, one's own proposal.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), QStringLiteral("9999"))).isRefused());
        // Only the presence of a reason is checked after the wrong PIN. The proposal must also
        // stay pending, because the same id is approved with the right PIN below.
        QVERIFY(!holder.errorText().isEmpty());
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), mobile.value(u"approval_id").toString(),
                                                        QString(), pin)).isRefused());
        // The exact text matters: the PIN was right and the proposal is root2@'s, so the refusal
        // has to come from the channel and from neither of the other two rules.
        QCOMPARE(holder.errorText(), QStringLiteral("Les demandes Mobile Money se valident dans leur espace."));
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), own.value(u"approval_id").toString(),
                                                        QString(), pin)).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Un autre root doit valider cette demande."));

        // root@ approves root2@'s change of Bintou's details: applied.
        QVERIFY2(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), pin)).isApplied(),
                 qPrintable(holder.errorText()));
        // The change is read back from the person's record, not from the approval, which proves
        // that the payload reached the feature that owns the data. The new name stays for the
        // tests that follow.
        const std::optional<OrderedJson> bintouNow = runTask(holder.entityDetail(bintou.id, QStringLiteral("user")));
        QVERIFY(bintouNow);
        QCOMPARE(bintouNow->value(u"entity").value(u"name").toString(), QStringLiteral("Bintou Kalala-Mbuyi"));
        QCOMPARE(bintouNow->value(u"entity").value(u"phone").toString(), QStringLiteral("+243810000022"));
        // The same call as the one that was applied, with the same valid PIN: only the state of
        // the proposal has changed, so a second decision cannot apply the payload twice.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), details.value(u"approval_id").toString(),
                                                        QString(), pin)).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Cette demande a déjà été traitée."));
        // The proposal is now listed as applied, still under its old title: it goes on saying
        // "Bintou Kalala" although her record has just become "Bintou Kalala-Mbuyi".
        QVERIFY(!approvalTitled(runTask(holder.sensitiveApprovals(QStringLiteral("applied"))),
                                QStringLiteral("Coordonnées de Bintou Kalala"))
                     .isNull());

        // A rejection with its note; the mobile-money one can be rejected.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("reject"), tier.value(u"approval_id").toString(),
                                                       QStringLiteral("Justificatifs manquants"))).isApplied());
        // The proposal whose approval was refused above can still be closed this way. Neither
        // rejection passes a PIN, and this one goes through without a note.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("reject"), mobile.value(u"approval_id").toString(),
                                                       QString())).isApplied());
        const OrderedJson rejected = approvalTitled(runTask(holder.sensitiveApprovals(QStringLiteral("rejected"))),
                                                    QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QCOMPARE(rejected.value(u"decision_notes").toString(), QStringLiteral("Justificatifs manquants"));

        // root2@ approves root@'s own proposal, but not his own.
        SandboxClient second(sandbox_.baseUrl());
        // A separate client, so root2@ has his own session while root@'s stays open.
        second.signIn(root2);
        RootProvider other(second.http);
        const OrderedJson seen = runTask(other.sensitiveApprovals(QStringLiteral("pending")));
        const OrderedJson residence = approvalTitled(seen, QStringLiteral("Domicile pour les scrutins d’Amani Mukendi"));
        // The rule seen from the other side: root2@ proposed this one, so it is closed to him. The
        // flag depends on who reads the queue and is no fixed property of the proposal.
        QCOMPARE(residence.value(u"can_approve").toBool(), false);
        QVERIFY(runTask(other.decideSensitiveApproval(QStringLiteral("approve"), residence.value(u"approval_id").toString(),
                                                       QString(), pin)).isRefused());
        QCOMPARE(other.errorText(), QStringLiteral("Un autre root doit valider cette demande."));
        // The id comes from root@'s earlier read, where can_approve was false. The same proposal
        // is accepted from another root, so it was the person and not the proposal that stood in
        // the way.
        QVERIFY(runTask(other.decideSensitiveApproval(QStringLiteral("approve"), own.value(u"approval_id").toString(),
                                                      QString(), pin)).isApplied());
    }

    // The validation center by group: root approves an identity check,
    // rejects an agency with its reason, never approves mobile money; a
    // decided request leaves the pending queue for its history, once.
    void validations()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson center = runTask(holder.validationCenter());
        QVERIFY2(!holder.error(), qPrintable(holder.errorText()));
        // Indexed by key, so the test does not depend on the order in which the service lists its
        // groups.
        QHash<QString, OrderedJson> groups;
        const OrderedJson list = center.value(u"groups");
        for (const OrderedJson &group : list.elements())
            groups.insert(group.value(u"key").toString(), group);
        QVERIFY(groups.contains(QStringLiteral("kyc")) && groups.contains(QStringLiteral("agencies"))
                && groups.contains(QStringLiteral("mobile_money")) && groups.contains(QStringLiteral("sensitive_approvals")));
        // A key that is absent would give a default value here and not an error, which is why the
        // groups are verified just above before any items are taken.
        const auto itemsOf = [&groups](const QString &key) { return groups.value(key).value(u"items"); };
        const OrderedJson identities = itemsOf(QStringLiteral("kyc"));
        const OrderedJson mobiles = itemsOf(QStringLiteral("mobile_money"));
        const OrderedJson agencies = itemsOf(QStringLiteral("agencies"));
        // Guards the two at(0) calls that follow.
        QVERIFY(!identities.elements().empty() && !mobiles.elements().empty());
        const OrderedJson identity = identities.elements().at(0);
        const OrderedJson mobile = mobiles.elements().at(0);
        OrderedJson cabine;
        // The agencies group holds more than one agency type, and only a cabine will do: the
        // rejections below name the kind "cabine" along with its id. With several, the last one is
        // taken; with none, the isObject() check stops the test.
        for (const OrderedJson &item : agencies.elements())
            if (item.value(u"agency_type").toString() == u"cabine")
                cabine = item;
        QVERIFY(cabine.isObject());
        const QString identityId = identity.value(u"id").toString();

        QVERIFY(runTask(holder.validationAction(QStringLiteral("approve"), std::nullopt, mobile.value(u"id").toString(),
                                                 QStringLiteral("mobile_money"))).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Les validations Mobile Money sont suspendues."));
        // Without a reason, the rejection must leave the request pending: the same cabine is
        // rejected again below, with its reason, and that time it is applied.
        QVERIFY(runTask(holder.validationAction(QStringLiteral("reject"), std::nullopt, cabine.value(u"id").toString(),
                                                 QStringLiteral("cabine"))).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Le motif du rejet est requis."));
        // The record's id with another kind is not that request.
        QVERIFY(runTask(holder.validationAction(QStringLiteral("approve"), std::nullopt, identityId, QStringLiteral("agency"))).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Demande introuvable."));

        QVERIFY2(runTask(holder.validationAction(QStringLiteral("approve"), std::nullopt, identityId, QStringLiteral("kyc"))).isApplied(),
                 qPrintable(holder.errorText()));
        // Repeats the approval exactly, to show that a decided request is not decided a second
        // time.
        QVERIFY(runTask(holder.validationAction(QStringLiteral("approve"), std::nullopt, identityId, QStringLiteral("kyc"))).isRefused());
        QCOMPARE(holder.errorText(), QStringLiteral("Cette demande a déjà été traitée."));
        QVERIFY(runTask(holder.validationAction(QStringLiteral("reject"), QStringLiteral("Capital non versé"),
                                                cabine.value(u"id").toString(), QStringLiteral("cabine"))).isApplied());

        // Flattens an answer of the center or of its history into the ids of all its groups. The
        // checks below then say that a request is nowhere in the answer, not merely gone from the
        // group it started in.
        const auto ids = [](const OrderedJson &answer) {
            QStringList out;
            const OrderedJson list = answer.value(u"groups");
            for (const OrderedJson &group : list.elements()) {
                const OrderedJson items = group.value(u"items");
                for (const OrderedJson &item : items.elements())
                    out << item.value(u"id").toString();
            }
            return out;
        };
        QVERIFY(!ids(runTask(holder.validationCenter())).contains(identityId));
        QVERIFY(ids(runTask(holder.validationHistory(QStringLiteral("approved")))).contains(identityId));
        // Kept in a variable because it is asked twice: it must hold the cabine and must not hold
        // the approved identity, so a decision shows up only in the history of its own outcome.
        const QStringList rejected = ids(runTask(holder.validationHistory(QStringLiteral("rejected"))));
        QVERIFY(rejected.contains(cabine.value(u"id").toString()));
        QVERIFY(!rejected.contains(identityId));
    }

    // The search finds people, operations and agencies by part of their
    // name, telephone or reference; a LIKE wildcard typed matches itself;
    // a single character is refused.
    void globalSearch()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        // Gives each result as "title|type", for example "Bintou Kalala|user", so that one string
        // can be checked for both the name and the kind of record.
        const auto titles = [&holder](const QString &text) {
            QStringList out;
            const OrderedJson answer = runTask(holder.globalSearch(text, 10));
            const OrderedJson rows = answer.value(u"results");
            for (const OrderedJson &row : rows.elements())
                out << row.value(u"title").toString() + u'|' + row.value(u"entity_type").toString();
            return out;
        };
        // Her name may have changed by an approved proposal meanwhile.
        const auto findsBintou = [&titles](const QString &text) {
            // Named because begin() and end() must belong to the same list; two calls of titles()
            // would give two. The prefix matches "Bintou Kalala" as well as the "Bintou
            // Kalala-Mbuyi" that fourEyes leaves, so this test passes alone or after it.
            const QStringList found = titles(text);
            return std::any_of(found.begin(), found.end(), [](const QString &row) {
                return row.startsWith(QStringLiteral("Bintou Kalala")) && row.endsWith(QStringLiteral("|user"));
            });
        };
        QVERIFY(findsBintou(QStringLiteral("Bintou")));
        // The trim happens here, before the call, so the search receives "bintou@DEMO" with no
        // spaces. What is tested is a part of the email typed in another case.
        QVERIFY(findsBintou(QStringLiteral(" bintou@DEMO ").trimmed()));
        // The last six digits only: an account number has to be found by its end, not just by its
        // beginning.
        QVERIFY(findsBintou(bintou.accountNumber.right(6)));
        // Two characters, because a single one would be refused for its length and prove nothing.
        // Taken as LIKE wildcards, "%%" would match every text and "__" any text of two characters
        // or more; taken literally, they match no record.
        QVERIFY(titles(QStringLiteral("%%")).isEmpty());
        QVERIFY(titles(QStringLiteral("__")).isEmpty());
        // Shows that the two empty lists above were real answers with no match, and not refusals,
        // which would also give no rows.
        QVERIFY(!holder.error());
        runTask(holder.globalSearch(QStringLiteral("a"), 10));
        QCOMPARE(holder.errorText(), QStringLiteral("Saisissez au moins deux caractères."));
    }

    // The journal counts its receipts; the proof of one operation holds its
    // receipt and ledger entries, found by id or reference; an unknown
    // operation is refused.
    void receiptProofs()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson journal = runTask(holder.receiptProofJournal());
        QVERIFY2(!holder.error(), qPrintable(holder.errorText()));
        const OrderedJson receipts = journal.value(u"receipts");
        QVERIFY(!receipts.elements().empty());
        // The total must equal the number of receipts listed in the same answer. The cast gives
        // both sides the same type, which QCOMPARE needs.
        QCOMPARE(journal.value(u"summary").value(u"total").numberText().toInt(), int(receipts.elements().size()));
        OrderedJson completed;
        for (const OrderedJson &receipt : receipts.elements())
            // A completed transfer: money between two of the world's
            // accounts, so its proof has ledger rows (a fee paid in from
            // outside into a held pot has none).
            if (receipt.value(u"status").toString() == u"completed" && receipt.value(u"operation_type").toString() == u"transfer"
                && completed.isNull())
                completed = receipt;
        QVERIFY(completed.isObject());
        QVERIFY(exactDecimal(completed.value(u"amount")));
        const QString reference = completed.value(u"reference").toString();
        // Leaves out the first four characters of the reference, so the journal is searched by a
        // part of it; the receipt must still come first.
        const OrderedJson found = runTask(holder.receiptProofJournal(reference.mid(4)));
        QCOMPARE(found.value(u"receipts").elements().at(0).value(u"reference").toString(), reference);
        const std::optional<OrderedJson> proof =
            runTask(holder.receiptProofDetail(completed.value(u"operation_id").toString()));
        QVERIFY2(proof, qPrintable(holder.errorText()));
        // What the journal calls the reference and the proof calls the receipt number are the same
        // value, though the proof was asked for by operation id.
        QCOMPARE(proof->value(u"receipt").value(u"receipt_number").toString(), reference);
        QVERIFY(proof->value(u"ledger_entries").elements().size() >= 1);
        QVERIFY(!runTask(holder.receiptProofDetail(QStringLiteral("inconnue"))));
        QCOMPARE(holder.errorText(), QStringLiteral("Opération introuvable."));
    }

    // A simulation answers the current and proposed values and what they
    // would touch, and changes nothing; an unknown rule or a value that is
    // not an amount is refused.
    void simulation()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        // Sends one proposal and returns the simulation part of the answer. It clears the
        // provider's error first, so the text read after a call belongs to that call and not to an
        // earlier refusal.
        const auto simulate = [&holder](const QString &rule, const QString &currency, const QString &value) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("rule_key"), OrderedJson(rule));
            body.set(QStringLiteral("currency"), OrderedJson(currency));
            body.set(QStringLiteral("value"), OrderedJson(value));
            holder.clearError();
            return runTask(holder.simulateBusinessRule(body)).value(u"simulation");
        };
        const OrderedJson first = simulate(QStringLiteral("agency_min_capital_usd"), QStringLiteral("USD"), QStringLiteral("100"));
        QVERIFY2(!holder.error(), qPrintable(holder.errorText()));
        // Both values come back with four decimals, whatever was sent: "100" returns as
        // "100.0000".
        QCOMPARE(first.value(u"current_value").toString(), QStringLiteral("500.0000"));
        QCOMPARE(first.value(u"proposed_value").toString(), QStringLiteral("100.0000"));
        const OrderedJson warnings = first.value(u"warnings");
        QVERIFY(warnings.elements().size() >= 1);
        QVERIFY(first.value(u"impact").isArray() && first.value(u"sample").isArray());
        // The proof that nothing was stored: had the first simulation been saved, the current
        // value would now be 100.0000.
        QCOMPARE(simulate(QStringLiteral("agency_min_capital_usd"), QStringLiteral("USD"), QStringLiteral("900"))
                     .value(u"current_value").toString(),
                 QStringLiteral("500.0000"));
        simulate(QStringLiteral("inconnue"), QStringLiteral("USD"), QStringLiteral("1"));
        QCOMPARE(holder.errorText(), QStringLiteral("Règle introuvable."));
        simulate(QStringLiteral("agency_min_capital_usd"), QStringLiteral("USD"), QString());
        QCOMPARE(holder.errorText(), QStringLiteral("La nouvelle valeur doit être un montant."));
    }

    // No money change is approved by the one who asks it: a reversal that
    // pays the asking root back (50 USD he sent himself) is held for a
    // second root, his balance untouched; root2@ approves it, then the
    // money comes back, once.
    void aReversalPayingTheAskerBackWaitsForASecondRoot()
    {
        SandboxClient first(sandbox_.baseUrl());
        first.signIn(root);
        first.bindMoneyContext();
        OrderedJson transfer = OrderedJson::object();
        transfer.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("50")));
        transfer.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        transfer.set(QStringLiteral("recipient_id"), OrderedJson(amani.id));
        transfer.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        // A fixed key, so no other transfer by root@ in this sandbox run should use it: a repeated
        // idempotency key stands for the same request, not for a new one.
        transfer.set(QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("root-to-amani-then-reversed")));
        const HttpResponse sent = runTask(HttpClientTestAccess::post(first.http, QStringLiteral("/wallet/transfer"), transfer));
        const QString operation = sent.data.value(u"operation_id").toString();
        QVERIFY2(!operation.isEmpty(), sent.data.serialize().constData());
        // Taken after the transfer, so whatever sending cost is already in it. The later
        // comparisons then concern the reversal alone.
        const qint64 afterSending = balanceUnits(first.exactBalance(QStringLiteral("USD")));

        RootProvider holder(first.http);
        const WriteOutcome asked = runTask(holder.reverseOperation(operation, QStringLiteral("Envoi à moi-même")));
        // Held is an outcome of its own, neither applied nor refused: the request was accepted,
        // but no money has moved, as the balance check below confirms.
        QVERIFY2(asked.isHeld(), qPrintable(asked.text()));
        QCOMPARE(asked.text(), QStringLiteral("Extourne proposée. Un autre root doit la valider avant le remboursement."));
        QCOMPARE(balanceUnits(first.exactBalance(QStringLiteral("USD"))), afterSending);
        const OrderedJson pending = runTask(holder.sensitiveApprovals(QStringLiteral("pending")));
        QString approvalId;
        const OrderedJson approvals = pending.value(u"approvals");
        // The proposal is found by the operation it concerns, since its approval id is not known
        // yet. It is already closed to root@, who asked for it.
        for (const OrderedJson &row : approvals.elements())
            if (row.value(u"entity_id").toString() == operation) {
                approvalId = row.value(u"approval_id").toString();
                QCOMPARE(row.value(u"can_approve").toBool(), false);
            }
        QVERIFY2(!approvalId.isEmpty(), pending.serialize().constData());
        // Given the right PIN, so the refusal is not about the PIN. The balance is read again
        // afterwards, because a refused approval must not have paid anything.
        QVERIFY(runTask(holder.decideSensitiveApproval(QStringLiteral("approve"), approvalId, QString(), pin)).isRefused());
        QCOMPARE(balanceUnits(first.exactBalance(QStringLiteral("USD"))), afterSending);

        SandboxClient second(sandbox_.baseUrl());
        second.signIn(root2);
        RootProvider other(second.http);
        const WriteOutcome approved = runTask(other.decideSensitiveApproval(QStringLiteral("approve"), approvalId, QString(), pin));
        QVERIFY2(approved.isApplied(), qPrintable(approved.text()));
        // Read through root@'s client, as the money returns to him and not to the root who
        // approved. The equality is exact: a second refund or a deducted fee would both fail it.
        QCOMPARE(balanceUnits(first.exactBalance(QStringLiteral("USD"))), afterSending + balanceUnits(QStringLiteral("50.0000")));
    }

    // A reversal the service refuses is refused with its reason; the ledger
    // test drives an accepted one once per key.
    void reversalRefused()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        // The operation does not exist, so no balance is involved. The reason must appear both in
        // the outcome and in the provider, since a screen may read either.
        const WriteOutcome refused = runTask(holder.reverseOperation(QStringLiteral("inconnue"), QStringLiteral("Doublon")));
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.text(), QStringLiteral("Opération introuvable."));
        QCOMPARE(holder.errorText(), QStringLiteral("Opération introuvable."));
    }
};

// Runs on a QCoreApplication: there is an event loop for the requests but no window system, so the
// test needs no display.
QTEST_GUILESS_MAIN(TestSandboxRoot)
#include "tst_sandbox_root.moc"
