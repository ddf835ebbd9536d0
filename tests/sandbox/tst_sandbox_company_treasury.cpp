// The company treasury against the real sandbox program: who may read it,
// the seeded contribution of the bank desk and its proof, the decisions
// nobody takes on his own request, the control of the counted amount, the
// refusal's reason, and a decision taken once.

#include "sandbox/sandbox_process.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Users are looked up by a short key such as u"banque", and their emails are read from the record
// found, so the checks below repeat no address.
const SandboxDemoUser &treasuryDemo(QStringView key)
{
    return SandboxStore::demoUser(key);
}

QByteArray treasuryJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Both tests use one sandbox process and the single seeded contribution, in the order declared.
// readersAndRows() needs it still pending and changes no request; decisions() then approves it,
// after which pendingOf() finds nothing. Swapping the two would break the first.
class TestSandboxCompanyTreasury : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    // Logs in anew at each call. A refused login does not fail here: the missing token reads as an
    // empty string, and the refusal shows up later as an unexpected status in the call that
    // carries it.
    QString token(const SandboxDemoUser &user)
    {
        const auto answer = sandbox_.request("POST", QStringLiteral("/auth/login"),
                                             treasuryJson({{"email", user.email}, {"password", SandboxStore::demoPassword}}));
        return answer.json().value(QLatin1String("token")).toString();
    }
    SandboxProcess::Answer call(const QByteArray &method, const QString &path, const QString &bearer,
                                const QJsonObject &body = {})
    {
        // A write that carries no key of its own gets a fresh one, as the
        // client sends with every write that may move money.
        QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "Bearer " + bearer.toUtf8()}};
        // The fresh key matters for the repeated approval in decisions(): its body equals the
        // accepted one, but under another key it counts as a new request and not as a retry of the
        // first. A body with its own idempotency_key gets no header.
        if (method != "GET" && !body.contains(QLatin1String("idempotency_key")))
            headers.append({"Idempotency-Key", "treasury-" + SandboxStore::randomHex(16).toUtf8()});
        return sandbox_.request(method, path, method == "GET" ? QByteArray() : treasuryJson(body), headers);
    }
    // Returns the first pending request in the order of the answer, or an empty object when there
    // is none. Reading a field of that empty object gives an empty string or false, not an error,
    // so callers must first check a field that proves a request was found.
    QJsonObject pendingOf(const QString &bearer)
    {
        const QJsonArray requests = call("GET", QStringLiteral("/v1/company-funding"), bearer).json().value("requests").toArray();
        for (const QJsonValue &r : requests)
            if (r.toObject().value("status").toString() == u"pending")
                return r.toObject();
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void readersAndRows()
    {
        // Amani is signed in with a valid token, so 403 is about her rights and not her session.
        QCOMPARE(call("GET", QStringLiteral("/v1/company-funding"), token(treasuryDemo(u"amani"))).status, 403);
        const QString bank = token(treasuryDemo(u"banque"));
        const auto seen = call("GET", QStringLiteral("/v1/company-funding"), bank);
        QCOMPARE(seen.status, 200);
        // The bank desk's answer lacks the key altogether; an empty object under it would fail
        // here. Root's answer below does carry it.
        QVERIFY(!seen.json().contains("revenue_accounts"));
        const QJsonArray balances = seen.json().value("balances").toArray();
        QCOMPARE(balances.size(), 2);
        // USD comes first, and decisions() relies on that when it reads element 0 as the dollar
        // balance.
        QCOMPARE(balances.at(0).toObject().value("currency").toString(), QStringLiteral("USD"));
        // Amounts travel as text with four decimals, such as "157.5000". A JSON number would be
        // read as a double and lose that form.
        QVERIFY(balances.at(0).toObject().value("balance").isString());
        // The bank desk's own request: no decision offered to it.
        const QJsonObject own = pendingOf(bank);
        // This comparison also proves that a request was found: on an empty object can_approve
        // would read as false too, and the next check alone would pass.
        QCOMPARE(own.value("requested_by_email").toString(), treasuryDemo(u"banque").email);
        QCOMPARE(own.value("can_approve").toBool(), false);
        QVERIFY(!own.value("approval_block_reason").toString().isEmpty());

        const QString root = token(treasuryDemo(u"root"));
        const auto rootView = call("GET", QStringLiteral("/v1/company-funding"), root);
        const QJsonObject revenue = rootView.json().value("revenue_accounts").toObject();
        QCOMPARE(revenue.value("accounts_count").toInt(), 30);
        // The revenue accounts' totals are those of their overview: one
        // reading of the ledger, the active accounts' part available.
        const QJsonArray totals = call("GET", QStringLiteral("/v1/root/revenue-accounts/overview"), root)
                                      .json().value("data").toObject().value("totals").toArray();
        const QJsonArray held = revenue.value("balances").toArray();
        QCOMPARE(held.size(), 2);
        QCOMPARE(totals.size(), 2);
        // Rows are paired by position, so both answers must list the currencies in the same order.
        // The sizes are checked beforehand because at() beyond the end gives an undefined value,
        // and two undefined values compare equal. Balances are compared as JSON values: "157.5000"
        // and "157.50" would differ.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject row = held.at(i).toObject();
            QCOMPARE(row.value("currency"), totals.at(i).toObject().value("currency"));
            QCOMPARE(row.value("balance"), totals.at(i).toObject().value("balance"));
            QCOMPARE(row.value("available_balance"), row.value("balance"));
            QCOMPARE(row.value("held_balance").toString(), QStringLiteral("0.0000"));
        }
        // These figures follow from the seeded ledger. The treasury screen test expects the same
        // ones as "157,50 USD" and "149 957,29 CDF", so a change of seed touches both.
        QCOMPARE(held.at(0).toObject().value("balance").toString(), QStringLiteral("157.5000"));
        QCOMPARE(held.at(1).toObject().value("balance").toString(), QStringLiteral("149957.2900"));
        const QJsonObject pending = pendingOf(root);
        QVERIFY(pending.value("can_approve").toBool());
        // This is why the approvals in decisions() carry a bank reference and a checked receipt.
        QVERIFY(pending.value("requires_bank_confirmation").toBool());
        // The ticket photo: to the treasury's managers, nobody else.
        const QString proof = QStringLiteral("/v1/funding-evidence/") + pending.value("evidence_id").toString();
        QCOMPARE(call("GET", proof, root).status, 200);
        // The first four bytes of the PNG signature. P is not a hexadecimal digit, so the escape
        // ends after 89.
        QVERIFY(call("GET", proof, root).body.startsWith("\x89PNG"));
        // The photo answers 404 to an outsider, where the treasury itself answers 403.
        QCOMPARE(call("GET", proof, token(treasuryDemo(u"bintou"))).status, 404);
    }

    // The refused attempts come first, while the request is still pending, and none of them may
    // settle it, since the approval further down needs it open. Its id is read once at the start,
    // because pendingOf() would no longer find it after the approval.
    void decisions()
    {
        const QString bank = token(treasuryDemo(u"banque"));
        const QString root = token(treasuryDemo(u"root"));
        const QJsonObject pending = pendingOf(root);
        const QString id = pending.value("request_id").toString();
        const QString approve = QStringLiteral("/v1/company-funding/") + id + QStringLiteral("/approve");
        const QString reject = QStringLiteral("/v1/company-funding/") + id + QStringLiteral("/reject");

        // The body is otherwise the one root could send, so what stands in the way is who asks. A
        // wrong PIN gives 403 as well, hence the check on the error code.
        const auto own = call("POST", approve, bank, {{"pin", "1234"}, {"counted_amount", "1500.0000"}, {"currency", "USD"},
                                                       {"bank_reference", "RAW"}, {"bank_receipt_checked", true}});
        QCOMPARE(own.status, 403);
        QCOMPARE(own.json().value("error_code").toString(), QStringLiteral("own_request"));

        // One cent short: 1500.0000 less 1499.9900 is 0.0100, and that is enough for a refusal.
        const auto miscounted = call("POST", approve, root, {{"pin", "1234"}, {"counted_amount", "1499.9900"}, {"currency", "USD"},
                                                             {"bank_reference", "RAW"}, {"bank_receipt_checked", true}});
        QCOMPARE(miscounted.status, 422);
        // The count is right this time, but bank_receipt_checked is left out: a missing field
        // counts as not checked.
        const auto unchecked = call("POST", approve, root, {{"pin", "1234"}, {"counted_amount", "1500.0000"}, {"currency", "USD"},
                                                            {"bank_reference", "RAW"}});
        QCOMPARE(unchecked.status, 422);
        // The reason has five characters with its spaces and three without them.
        QCOMPARE(call("POST", reject, root, {{"pin", "1234"}, {"reason", " abc "}}).status, 400);
        QCOMPARE(call("POST", approve, root, {{"pin", "0000"}, {"counted_amount", "1500.0000"}, {"currency", "USD"},
                                              {"bank_reference", "RAW"}, {"bank_receipt_checked", true}}).status, 403);

        // Read after the refusals and just before the approval, so the difference measures the
        // approval alone.
        const QString before = call("GET", QStringLiteral("/v1/company-funding"), root)
                                   .json().value("balances").toArray().at(0).toObject().value("balance").toString();
        // The count is written "1500" here and is accepted against 1500.0000: amounts are compared
        // by value, not as text.
        const auto approved = call("POST", approve, root, {{"pin", "1234"}, {"counted_amount", "1500"}, {"currency", "USD"},
                                                           {"bank_reference", "RAW-2026-1207"}, {"bank_receipt_checked", true}});
        QCOMPARE(approved.status, 200);
        QCOMPARE(approved.json().value("status").toString(), QStringLiteral("approved"));
        QVERIFY(!approved.json().value("transaction_id").toString().isEmpty());
        const QString after = call("GET", QStringLiteral("/v1/company-funding"), root)
                                  .json().value("balances").toArray().at(0).toObject().value("balance").toString();
        // QCOMPARE compares doubles with a small tolerance, which absorbs the rounding from
        // turning the decimal texts into binary.
        QCOMPARE(after.toDouble() - before.toDouble(), 1500.0);
        // Once: a second decision is refused and moves nothing.
        QCOMPARE(call("POST", approve, root, {{"pin", "1234"}, {"counted_amount", "1500"}, {"currency", "USD"},
                                              {"bank_reference", "RAW-2026-1207"}, {"bank_receipt_checked", true}}).status, 409);
        // The PIN is right and a reason is given, so 409 comes from the state of the request.
        QCOMPARE(call("POST", reject, root, {{"pin", "1234"}, {"reason", "Trop tard"}}).status, 409);
    }
};

QTEST_GUILESS_MAIN(TestSandboxCompanyTreasury)
#include "tst_sandbox_company_treasury.moc"
