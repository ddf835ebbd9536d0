// The register's client over loopback: what a page, a proposal and a
// decision send (never before their checks pass), and which answers are
// refused as a whole, with the French text the operator reads.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/identifiers.h"
#include "client/outcomes/write_outcome.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/accountregister/root_financial_account_register_service.h"
#include "operators/root/control/register_readers.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Drives the register service against a fake HTTP service on loopback, checking both what it sends
// and which answers it takes. The helpers glue JSON answers from text fragments, so a table row
// can break one key while the rest stays valid. Page answers go straight to readPage, while
// requests run through a SessionHolderFixture started for rootId. Thrown errors become the
// operator's text and success becomes a fixed marker, so both outcomes are compared as strings. A
// fake answer has to be registered before the call that needs it, and request counts show that
// refused input sent nothing.
const QString rootId = QStringLiteral("root-1");

// A fixture that is not valid JSON aborts the whole run through qFatal. Otherwise a typing mistake
// in a table row could pass for an answer the reader refused.
OrderedJson parsed(const QByteArray &text)
{
    const std::optional<OrderedJson> value = OrderedJson::parse(text);
    if (!value)
        qFatal("bad fixture %s", text.constData());
    return *value;
}

// Runs a task to its end and gives the text of the error it threw, or the accepted marker. The
// task's own result is dropped, so tests that need the value call runTask themselves.
template <typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return RootAccountTiersService::failure(std::current_exception());
    }
    return QStringLiteral("<accepted>");
}

// The synchronous twin of failureOf, for readers that throw without a task. Both use the same
// marker and the same translation of exceptions, so their results can be compared with the same
// expected texts.
QString readFailure(const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        return RootAccountTiersService::failure(std::current_exception());
    }
    return QStringLiteral("<accepted>");
}

// The fragment carries its own trailing comma, so passing an empty holder to row removes the key
// completely and still leaves valid JSON.
const QByteArray kivuHolder = R"("holder_name":"Kivu",)";

// One valid account by default: company scope, standard tariff, active. Whatever is passed as
// extra lands between two keys and must end with a comma, as holder does. Cases that need another
// value replace the exact text of a key in the result, so a change of spelling here would turn
// those replacements into no-ops.
QByteArray row(const QByteArray &id = "a1", const QByteArray &extra = QByteArray(), const QByteArray &holder = kivuHolder)
{
    return R"({"account_id":")" + id + R"(","zorvane_account_number":"243000000000017","account_sequence":17,"label":"Compte",)"
        + holder + R"("scope":"company","usage":null,"status":"active","tariff_mode":"standard",)" + extra
        + R"("mandates":{"active":1,"can_spend":1,"can_approve":0},"billing":{"contracts":0,"open_invoices":0,"scheduled_changes":0}})";
}

// The policy at rest, with nothing scheduled and nothing pending. The line break inside the raw
// string is plain JSON whitespace.
const QByteArray policyText = R"({"version":3,"effective_version":3,"enabled":false,"billing_protected":false,
    "billing_protected_from":null,"scheduled":null,"pending":null})";

// A policy whose scheduled change is followed by its time and the end.
const QByteArray scheduledPolicyHead = "{\"version\":3,\"effective_version\":3,\"enabled\":false,\"billing_protected\":false,"
                                       "\"billing_protected_from\":null,\"pending\":null,\"scheduled\":{\"enabled\":true,\"effective_at\":\"";

// Closes the time's string, then the scheduled object, then the policy. The head puts scheduled
// last so that a test only has to insert the time between the two.
const QByteArray scheduledPolicyTail = "\"}}";

// Paging facts that agree with a single row read at offset 0: total 1, and nothing more to fetch.
const QByteArray onePage = R"("total":1,"offset":0,"limit":30,"has_more":false)";
// Starts with a comma because it follows the policy object. An empty tail therefore leaves the key
// out, which is not the same case as a null value.
const QByteArray exemptTail = R"(,"reserved_fee_exempt_through":10)";

// Puts a whole answer together around the given rows. Nothing here makes the paging agree with the
// rows: a test that passes two rows must also pass a total of at least 2, or the answer is
// refused.
QByteArray page(const QByteArray &rows, const QByteArray &paging = onePage, const QByteArray &policy = policyText,
                const QByteArray &tail = exemptTail)
{
    return R"({"success":true,"accounts":[)" + rows + "]," + paging + R"(,"policy":)" + policy + tail + "}";
}

// Numbers the accounts from first on, so rows(31) holds a1 to a31 without a repeat. That keeps the
// page size as the only fault in the case that uses it.
QByteArray rows(int count, int first = 1)
{
    QByteArrayList list;
    for (int i = first; i < first + count; ++i)
        list << row("a" + QByteArray::number(i));
    return list.join(',');
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestRootFinancialAccountRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QString paging = QStringLiteral("La pagination du registre n’a pas été confirmée.");
        const QString counter = QStringLiteral("Un compteur du registre est invalide.");
        const QString state = QStringLiteral("Un état du registre est invalide.");
        const QString invalid = QStringLiteral("Une information du registre est invalide.");
        const QString date = QStringLiteral("Une date du registre est invalide.");
        const QString classification = QStringLiteral("Le classement du compte est indéterminé.");
        const QString incomplete = QStringLiteral("Le registre reçu est incomplet.");
        QTest::newRow("accepted") << page(row()) << QString();
        // One row out of 5 with has_more false is accepted: a page may stop short of the total,
        // and the reader does not insist that more rows follow.
        QTest::newRow("fewer rows than total, no more") << page(row(), R"("total":5,"offset":0,"limit":30,"has_more":false)") << QString();
        QTest::newRow("other offset") << page(row(), R"("total":1,"offset":30,"limit":30,"has_more":false)") << paging;
        // The client asks for pages of 30, so an answer that states another limit does not
        // describe the page requested.
        QTest::newRow("limit 50") << page(row(), R"("total":1,"offset":0,"limit":50,"has_more":false)") << paging;
        // Total 40 and has_more true would suit a first page, but 31 rows exceed the limit of 30.
        QTest::newRow("31 rows") << page(rows(31), R"("total":40,"offset":0,"limit":30,"has_more":true)") << paging;
        QTest::newRow("total below rows") << page(rows(2), R"("total":1,"offset":0,"limit":30,"has_more":false)") << paging;
        // The total of 2 matches the two rows, so the refusal comes from account a1 appearing
        // twice.
        QTest::newRow("repeated account") << page(row() + "," + row(), R"("total":2,"offset":0,"limit":30,"has_more":false)") << paging;
        // With no rows, offset 0 + 0 never advances, so a promise of more would lead back to the
        // same page.
        QTest::newRow("more without rows") << page(QByteArray(), R"("total":3,"offset":0,"limit":30,"has_more":true)") << paging;
        // Offset 0 plus one row already reaches the total of 1, which contradicts has_more true.
        QTest::newRow("more reaching total") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":true)") << paging;
        QTest::newRow("total as text") << page(row(), R"("total":"30","offset":0,"limit":30,"has_more":false)") << counter;
        QTest::newRow("total -1") << page(row(), R"("total":-1,"offset":0,"limit":30,"has_more":false)") << counter;
        QTest::newRow("has_more 1") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":1)") << state;
        // The holder key must be present even when there is no holder. The two rows below show
        // that null and blanks are accepted as values, while a missing key is not.
        QTest::newRow("no holder key") << page(row("a1", QByteArray(), QByteArray())) << invalid;
        QTest::newRow("holder null") << page(row("a1", QByteArray(), R"("holder_name":null,)")) << QString();
        QTest::newRow("holder spaces") << page(row("a1", QByteArray(), R"("holder_name":"   ",)")) << QString();
        // Leaving this flag out is fine, as the default row does, but a null is not read as false.
        QTest::newRow("exempt null") << page(row("a1", R"("reserved_fee_exempt":null,)")) << state;
        // The word all is a filter in a page request, never the scope of an account, so a row that
        // carries it cannot be classified.
        QTest::newRow("scope all")
            << page(QByteArray(row()).replace(R"("scope":"company")", R"("scope":"all")")) << classification;
        QTest::newRow("tariff unknown")
            << page(QByteArray(row()).replace(R"("tariff_mode":"standard")", R"("tariff_mode":"free")")) << classification;
        // Unlike scope and tariff, an unknown status does not refuse the page.
        QTest::newRow("status unknown") << page(QByteArray(row()).replace(R"("status":"active")", R"("status":"x")")) << QString();
        QTest::newRow("mandates not an object")
            << page(QByteArray(row()).replace(R"("mandates":{"active":1,"can_spend":1,"can_approve":0})", R"("mandates":[])"))
            << incomplete;
        QTest::newRow("row not an object") << page("3") << incomplete;
        // This answer has no paging and no policy either, yet the text is about the list, so the
        // list is judged before them.
        QTest::newRow("accounts not a list") << QByteArray(R"({"success":true,"accounts":{}})") << QStringLiteral("La liste des comptes est indisponible.");
        // An error key beside success true makes the answer contradictory, and it is refused
        // although the flag alone would pass.
        QTest::newRow("success with error") << QByteArray(R"({"success":true,"error":"x","accounts":[]})") << QStringLiteral("Le serveur n’a pas confirmé la réponse.");
        QTest::newRow("not an object") << QByteArray("[]") << incomplete;
        const QByteArray scheduled = scheduledPolicyHead;
        QTest::newRow("scheduled canonical") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", scheduled + "2026-03-01T08:30:00Z" + scheduledPolicyTail) << QString();
        QTest::newRow("scheduled with fraction") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", scheduled + "2026-03-01T08:30:00.000Z" + scheduledPolicyTail) << date;
        // 09:30 at +01:00 is the same instant as 08:30Z. It is refused for its form: only whole
        // seconds in UTC, written with T and Z, are read.
        QTest::newRow("scheduled with offset") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", scheduled + "2026-03-01T09:30:00+01:00" + scheduledPolicyTail) << date;
        QTest::newRow("scheduled with space") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", scheduled + "2026-03-01 08:30:00Z" + scheduledPolicyTail) << date;
        QTest::newRow("pending a text") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)",
                                                QByteArray(policyText).replace(R"("pending":null)", R"("pending":"x")")) << incomplete;
        // Null is refused as a counter, whereas acceptedPage shows that leaving the key out gives
        // an empty optional.
        QTest::newRow("exempt range null") << page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", policyText,
                                                   R"(,"reserved_fee_exempt_through":null)") << counter;
    }

    // A page is all or nothing: one bad row, counter, date or paging fact
    // refuses the whole answer with its text.
    void pages()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        FinancialAccountRegisterPage read;
        // The last argument is the offset that was requested. It is 0 for the whole table, which
        // is why the row answering with offset 30 is refused.
        const QString failure = readFailure([&] { read = RootFinancialAccountRegisterService::readPage(parsed(answer), 0); });
        QCOMPARE(failure, expected.isEmpty() ? QStringLiteral("<accepted>") : expected);
    }

    // What an accepted page holds: holders trimmed or absent, the exempt
    // flag false when absent, the exempt range when given (0 included).
    void acceptedPage()
    {
        // The first holder has blanks around a name and the second has only blanks, so one is
        // trimmed to Kivu and the other ends up absent.
        const QByteArray answer = page(row("a1", R"("reserved_fee_exempt":true,)", R"("holder_name":"  Kivu  ",)") + ","
                                       + row("a2", QByteArray(), R"("holder_name":" ",)"),
                                       R"("total":2,"offset":0,"limit":30,"has_more":false)", policyText,
                                       R"(,"reserved_fee_exempt_through":0)");
        const FinancialAccountRegisterPage read = RootFinancialAccountRegisterService::readPage(parsed(answer), 0);
        QCOMPARE(read.accounts.size(), 2);
        QCOMPARE(read.accounts.at(0).holderName, std::optional<QString>(QStringLiteral("Kivu")));
        QVERIFY(read.accounts.at(0).reservedFeeExempt);
        QCOMPARE(read.accounts.at(1).holderName, std::nullopt);
        QVERIFY(!read.accounts.at(1).reservedFeeExempt);
        // Zero is a stated range and must stay distinct from no range at all, which the second
        // read below covers.
        QCOMPARE(read.reservedFeeExemptThrough, std::optional<qint64>(0));
        const FinancialAccountRegisterPage without =
            RootFinancialAccountRegisterService::readPage(parsed(page(row(), R"("total":1,"offset":0,"limit":30,"has_more":false)", policyText, QByteArray())), 0);
        QCOMPARE(without.reservedFeeExemptThrough, std::nullopt);
    }

    // The page request: its query, its expected actor, and no request for
    // a bad scope, a negative offset or a blank actor.
    void pageRequest()
    {
        SessionHolderFixture session;
        QVERIFY(session.start(rootId));
        // The answer has to fit the request made below: offset 30 plus one row gives the total of
        // 31, so has_more is false.
        session.service.on("GET", "/v1/root/financial-account-register",
                           FakeResponse::raw(200, page(row(), R"("total":31,"offset":30,"limit":30,"has_more":false)")));
        RootFinancialAccountRegisterService service(session.client);
        const FinancialAccountRegisterPage read = runTask(service.page(rootId, 30, QStringLiteral("company"), QStringLiteral("  kivu ")));
        QCOMPARE(read.offset, 30);
        const RecordedRequest sent = *session.service.last();
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("search")), QStringLiteral("kivu"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("scope")), QStringLiteral("company"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("offset")), QStringLiteral("30"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("30"));
        // Counted after the one valid request. The calls below must all fail before sending, so
        // the count has to be unchanged at the end.
        const int before = session.service.countOf("GET", "/v1/root/financial-account-register");
        QCOMPARE(failureOf(service.page(rootId, 0, QStringLiteral("everything"), QString())),
                 QStringLiteral("Les paramètres de recherche sont invalides."));
        QCOMPARE(failureOf(service.page(rootId, -30, QStringLiteral("all"), QString())),
                 QStringLiteral("Les paramètres de recherche sont invalides."));
        QCOMPARE(failureOf(service.page(QStringLiteral("  "), 0, QStringLiteral("all"), QString())),
                 QStringLiteral("Une session Root active est requise."));
        // Another user signed in by then: the client refuses to send.
        QCOMPARE(failureOf(service.page(QStringLiteral("root-2"), 0, QStringLiteral("all"), QString())),
                 QStringLiteral("La session Root a changé avant l’envoi."));
        QCOMPARE(session.service.countOf("GET", "/v1/root/financial-account-register"), before);
    }

    void proposalInputs_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<int>("version");
        QTest::newRow("501 characters") << QString(501, u'a') << QStringLiteral("1234") << 3;
        // The character is one code point but two UTF-16 units. The limit counts code points: 501
        // of them fail, while 500, which are 1000 units, pass in the test below.
        QTest::newRow("501 code points outside the BMP") << QString(QStringLiteral("😀")).repeated(501) << QStringLiteral("1234") << 3;
        QTest::newRow("line break") << QStringLiteral("Offre\nde lancement") << QStringLiteral("1234") << 3;
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("1234") << 3;
        QTest::newRow("three digits") << QStringLiteral("Offre") << QStringLiteral("123") << 3;
        QTest::newRow("a letter") << QStringLiteral("Offre") << QStringLiteral("12a4") << 3;
        // The lowest accepted version is 0, as the last check of proposalInputs shows; -1 falls
        // just below it.
        QTest::newRow("negative version") << QStringLiteral("Offre") << QStringLiteral("1234") << -1;
    }

    // Reason, PIN and version are checked before the actor and before
    // anything is sent.
    void proposalInputs()
    {
        QFETCH(QString, reason);
        QFETCH(QString, pin);
        QFETCH(int, version);
        SessionHolderFixture session;
        QVERIFY(session.start(rootId));
        RootFinancialAccountRegisterService service(session.client);
        const QDateTime at(QDate(2027, 3, 1), QTime(8, 30), Qt::UTC);
        // The actor is blank as well, yet the text must be the one about reason and PIN. Checking
        // the actor first would break this comparison.
        QCOMPARE(failureOf(service.propose(QString(), at, true, version, pin, reason)),
                 QStringLiteral("Vérifiez le motif et le PIN avant l’envoi."));
        QCOMPARE(session.service.countOf("POST", "/v1/root/financial-account-register/policy/proposals"), 0);
        // 500 code points are enough, whatever their UTF-16 length.
        QVERIFY(RootFinancialAccountRegisterService::proposalInputsValid(QString(QStringLiteral("😀")).repeated(500), QStringLiteral("1234"), 0));
    }

    void proposals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QString unconfirmed = QStringLiteral("L’enregistrement de la proposition n’a pas été confirmé.");
        // For this row the expected column holds the returned id, trimmed of its blanks; for the
        // others it holds an error text.
        QTest::newRow("pending") << QByteArray(R"({"success":true,"approval_id":" ap-9 ","approval_status":"pending","changed":false})") << QStringLiteral("ap-9");
        QTest::newRow("applied") << QByteArray(R"({"success":true,"approval_id":"ap-9","approval_status":"applied","changed":false})") << unconfirmed;
        QTest::newRow("changed") << QByteArray(R"({"success":true,"approval_id":"ap-9","approval_status":"pending","changed":true})") << unconfirmed;
        // A missing flag is not taken as false: the service has to say outright that nothing
        // changed.
        QTest::newRow("changed absent") << QByteArray(R"({"success":true,"approval_id":"ap-9","approval_status":"pending"})") << unconfirmed;
        QTest::newRow("no id") << QByteArray(R"({"success":true,"approval_status":"pending","changed":false})") << QStringLiteral("Une information du registre est invalide.");
        QTest::newRow("not a success") << QByteArray(R"({"success":false,"approval_id":"ap-9","approval_status":"pending","changed":false})") << WriteOutcome::refusedText(); // the service refused, without a text of its own
    }

    // The body sent, in its order, with the time in its canonical form; the
    // answer must say the proposal waits and changed nothing.
    void proposals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        SessionHolderFixture session;
        QVERIFY(session.start(rootId));
        session.service.on("POST", "/v1/root/financial-account-register/policy/proposals", FakeResponse::raw(202, answer));
        RootFinancialAccountRegisterService service(session.client);
        // The 450 milliseconds are there to be dropped: the body below must carry 08:30:00Z
        // without a fraction.
        const QDateTime at = QDateTime(QDate(2027, 3, 1), QTime(8, 30, 0, 450), Qt::UTC);
        QString result;
        // failureOf would lose the approval id, so the task runs here and either the id or the
        // error text lands in result.
        try {
            result = runTask(service.propose(rootId, at, true, 3, QStringLiteral("1234"), QStringLiteral("  Offre de lancement ")));
        } catch (...) {
            result = RootAccountTiersService::failure(std::current_exception());
        }
        QCOMPARE(result, expected);
        // Compared byte for byte, so key order counts. It holds for the refused answers too,
        // because the body has left before the answer is judged.
        QCOMPARE(session.service.last()->body,
                 QByteArray(R"({"enabled":true,"effective_at":"2027-03-01T08:30:00Z","expected_version":3,"reason":"Offre de lancement","pin":"1234"})"));
    }

    // A decision: no PIN sent with a rejection, nothing sent for an
    // approval without four digits, and only the same approval with the
    // expected status confirms it.
    void decisions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected"); // empty: confirmed
        QTest::addColumn<bool>("sent");
        const QString refused = QStringLiteral("La décision n’a pas été confirmée. Actualisez avant de recommencer.");
        // A rejection is confirmed by the status rejected and an approval by applied. Qt Test
        // turns the plain literals into QString for these columns.
        QTest::newRow("reject") << "reject" << QString() << QByteArray(R"({"success":true,"approval_id":"ap-1","approval_status":"rejected"})") << QString() << true;
        QTest::newRow("approve") << "approve" << "1234" << QByteArray(R"({"success":true,"approval_id":"ap-1","approval_status":"applied"})") << QString() << true;
        QTest::newRow("approve, PIN with a letter") << "approve" << "12a4" << QByteArray() << QStringLiteral("Confirmez la décision avec votre PIN.") << false;
        QTest::newRow("unknown action") << "defer" << "1234" << QByteArray() << QStringLiteral("Confirmez la décision avec votre PIN.") << false;
        // The test decides on ap-1, so a success that names ap-2 confirms nothing, even with the
        // right status.
        QTest::newRow("another approval") << "approve" << "1234" << QByteArray(R"({"success":true,"approval_id":"ap-2","approval_status":"applied"})") << refused << true;
        QTest::newRow("applied to a rejection") << "reject" << QString() << QByteArray(R"({"success":true,"approval_id":"ap-1","approval_status":"applied"})") << refused << true;
    }

    void decisions()
    {
        QFETCH(QString, action);
        QFETCH(QString, pin);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        QFETCH(bool, sent);
        SessionHolderFixture session;
        QVERIFY(session.start(rootId));
        session.service.on("POST", "/v1/root/sensitive-approvals/decide", FakeResponse::raw(200, answer));
        RootFinancialAccountRegisterService service(session.client);
        // An empty cell stands for no PIN typed and is passed as an empty optional, not as an
        // empty string.
        const std::optional<QString> typed = pin.isEmpty() ? std::nullopt : std::optional<QString>(pin);
        const QString failure = failureOf(service.decide(action, QStringLiteral("ap-1"), rootId, QStringLiteral(" Vu "), typed));
        QCOMPARE(failure, expected.isEmpty() ? QStringLiteral("<accepted>") : expected);
        QCOMPARE(session.service.countOf("POST", "/v1/root/sensitive-approvals/decide"), sent ? 1 : 0);
        // Without a decision request, the last recorded request would be something else or
        // nothing, so the body is read only when one was sent.
        if (sent) {
            const QJsonObject body = QJsonDocument::fromJson(session.service.last()->body).object();
            QCOMPARE(body.value(QLatin1String("notes")).toString(), QStringLiteral("Vu"));
            // For a rejection the PIN key must be missing from the body, not merely empty.
            QCOMPARE(body.contains(QLatin1String("transaction_pin")), action == u"approve");
        }
    }

    // The canonical time of an instant, and its reading back.
    void canonicalTimes()
    {
        // 09:30:00.999 at an offset of 3600 seconds becomes 08:30:00 UTC. The fraction is cut off,
        // since rounding would give 08:30:01.
        QCOMPARE(RegisterReaders::utcSeconds(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 999), Qt::OffsetFromUTC, 3600)),
                 QStringLiteral("2026-03-01T08:30:00Z"));
        const OrderedJson value = parsed(R"({"at":"2026-03-01T08:30:00Z"})");
        QCOMPARE(RegisterReaders::utc(value, u"at"), QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC));
    }
};

// These tests need an event loop but no window, so a core application is enough. The moc include
// below is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestRootFinancialAccountRegister)
#include "tst_root_financial_account_register.moc"
