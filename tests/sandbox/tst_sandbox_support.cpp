// Support tickets against the real sandbox program through the app's ticket
// client: Amani's seeded ticket, a new ticket about one of her entries (a
// second one for the same entry refused), the operator's queue, tools and
// staff actions at the ticket's revision (an old revision refused), the
// owner told of each action by a notification naming the ticket, and the
// audit journal.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "foundation/support/transaction_support_service.h"

#include <QTest>

namespace {

using namespace sandbox_demo;


// Turns an expected refusal into the text the app would show for it. A task that succeeds gives an
// empty string, so a call that wrongly goes through fails the caller's comparison instead of
// passing unnoticed.
template<typename T>
QString supportFailureOf(QCoro::Task<T> task)
{
    try {
        // A QCoro task can be moved but not copied, and it is consumed here.
        runTask(std::move(task));
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception become text; any other leaves the function
        // and fails the test.
        return TransactionSupportService::error(e);
    }
    return QString();
}

} // namespace

class TestSandboxSupport : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    // Two clients, the ticket's owner and the operator, work on one sandbox, and each step builds
    // on the server state left by the one before. The counts below therefore depend on the seeded
    // data and on this order.
    void ticketFromTheUserToTheOperatorAndBack()
    {
        SandboxClient user(sandbox_.baseUrl());
        user.signIn(amani);
        user.bindMoneyContext();
        const TransactionSupportService userApi(user.http);

        // The last argument chooses the side: false lists the user's own tickets, true the
        // operator's queue.
        const OrderedJson mine = runTask(userApi.list(amani.id, 0, false));
        QCOMPARE(mine.value(u"tickets").elements().size(), size_t(1));
        const QString seeded = mine.value(u"tickets").elements().front().value(u"public_id").toString();
        QVERIFY(TransactionSupportService::isReference(seeded));
        // A null next offset means that the list has no further page.
        QVERIFY(mine.value(u"next_offset").isNull());

        const HttpResponse history = runTask(user.http.get(QStringLiteral("/wallet/transactions")));
        const std::vector<OrderedJson> entries = history.data.value(u"transactions").elements();
        // front() on an empty vector is undefined, so the size is checked before the first entry
        // is taken.
        QVERIFY(entries.size() >= 2);
        const QString entryId = entries.front().value(u"entry_id").toString();
        const OrderedJson created = runTask(userApi.create(amani.id, user.accountId, QStringLiteral("duplicate"), entryId));
        const QString ticketId = created.value(u"public_id").toString();
        QVERIFY(TransactionSupportService::isReference(ticketId));
        QCOMPARE(created.value(u"status").toString(), QStringLiteral("open"));
        QCOMPARE(created.value(u"category_label").toString(), QStringLiteral("Je pense que cette transaction est en double"));
        // Same entry and same reason as the ticket just opened: the refusal must come from the
        // server's state, since the first identical call succeeded.
        QVERIFY(supportFailureOf(userApi.create(amani.id, user.accountId, QStringLiteral("duplicate"), entryId))
                    .startsWith(QStringLiteral("Un dossier est déjà ouvert")));
        QCOMPARE(supportFailureOf(userApi.detail(amani.id, QStringLiteral("ZRV-0000000000000000"), false)),
                 TransactionSupportService::notFoundText());

        // The operator's side.
        SandboxClient op(sandbox_.baseUrl());
        op.signIn(root);
        const TransactionSupportService rootApi(op.http);
        const OrderedJson queue = runTask(rootApi.list(root.id, 0, true));
        // At least the seeded ticket and the one just created.
        QVERIFY(queue.value(u"tickets").elements().size() >= 2);
        const OrderedJson tools = runTask(rootApi.tools(root.id));
        QCOMPARE(tools.value(u"metrics").value(u"received").numberText().toInt() >= 1, true);
        QCOMPARE(tools.value(u"members").elements().front().value(u"user_id").toString(), root.id);
        // Users never see the operator's queue.
        QVERIFY(!supportFailureOf(userApi.list(amani.id, 0, true)).isEmpty());

        OrderedJson ticket = runTask(rootApi.detail(root.id, ticketId, true));
        // Each staff action carries the revision it was decided on, and a successful one moves the
        // ticket on by one. Read at revision 1, for example, the assignment uses 1, the reply sent
        // with 1 again is refused, and the resolution uses 2. The refused reply must not advance
        // the revision.
        const qint64 revision = ticket.value(u"revision").numberText().toLongLong();
        // The last argument depends on the action: a member's id for "assign", the code of a
        // prepared note for "reply" and "resolve".
        ticket = runTask(rootApi.act(root.id, ticketId, revision, QStringLiteral("assign"), root.id));
        QCOMPARE(ticket.value(u"assigned_to").toString(), root.id);
        QCOMPARE(ticket.value(u"status").toString(), QStringLiteral("in_progress"));
        // The revision already used is refused.
        QCOMPARE(supportFailureOf(rootApi.act(root.id, ticketId, revision, QStringLiteral("reply"), QStringLiteral("checking"))),
                 QStringLiteral("Ce dossier a changé entre-temps. Actualisez-le avant d’agir."));
        ticket = runTask(rootApi.act(root.id, ticketId, revision + 1, QStringLiteral("resolve"), QStringLiteral("confirmed")));
        QCOMPARE(ticket.value(u"status").toString(), QStringLiteral("resolved"));
        QCOMPARE(ticket.value(u"history").elements().back().value(u"action").toString(), QStringLiteral("resolved"));

        // The owner reads the outcome and was told of both actions.
        const OrderedJson seen = runTask(userApi.detail(amani.id, ticketId, false));
        QCOMPARE(seen.value(u"status").toString(), QStringLiteral("resolved"));
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("limit"), OrderedJson::integer(40));
        const HttpResponse inbox = runTask(user.http.get(QStringLiteral("/v1/notifications"), query));
        const OrderedJson notifications = inbox.data.value(u"notifications");
        // Each carries the ticket's reference, which opens that ticket.
        int told = 0;
        // The comparison yields 0 or 1, so this counts the notifications that match both the event
        // and this ticket; those about other tickets or events do not count.
        for (const OrderedJson &n : notifications.elements())
            told += n.value(u"data").value(u"event").toString() == u"transaction_support_update"
                    && n.value(u"data").value(u"reference").toString() == ticketId;
        // Exactly two: the assignment and the resolution. The refused reply must not have notified
        // anyone.
        QCOMPARE(told, 2);

        const OrderedJson audit = runTask(rootApi.audit(root.id, 0));
        QVERIFY(audit.value(u"events").elements().size() >= 3);
    }
};

// No window is opened here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSandboxSupport)
#include "tst_sandbox_support.moc"
