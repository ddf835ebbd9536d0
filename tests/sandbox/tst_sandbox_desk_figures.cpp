// What the sandbox's pages say of one another, over plain HTTP against the
// real program: the profile and the dashboard give the tier an account
// moved to; the agency dashboard counts the transfers its revenue report
// counts and the bank desk's dashboard and partner portal the operations
// its history lists, each currency apart; a notification is typed by what
// happened; and the refusals of amounts that do not fit the contract (a
// text where the desk sends a number, a leading zero, an exchange that
// credits nothing, a withdrawal from a locked goal).

#include "sandbox/sandbox_process.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QTest>

namespace {

QByteArray figuresJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString figuresKey()
{
    return QStringLiteral("figures-") + QUuid::createUuid().toString(QUuid::Id128);
}

// "80.0000" in units; -1 for anything else.
qint64 figureUnits(const QJsonValue &value)
{
    return SandboxMoney::parseText(value.toString(), true).value_or(-1);
}

const QString figuresRefusedAmount = QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales.");

} // namespace

class TestSandboxDeskFigures : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    QString token(QStringView who)
    {
        const auto answer = sandbox_.request("POST", QStringLiteral("/auth/login"),
                                             figuresJson({{QStringLiteral("email"), SandboxStore::demoUser(who).email},
                                                   {QStringLiteral("password"), SandboxStore::demoPassword}}));
        return answer.json().value(QLatin1String("token")).toString();
    }
    SandboxProcess::Answer get(const QString &token, const QString &path)
    {
        return sandbox_.request("GET", path, {}, {{"Authorization", "Bearer " + token.toUtf8()}});
    }
    SandboxProcess::Answer post(const QString &token, const QString &path, const QJsonObject &body)
    {
        // A fresh key, as the client sends with every money write.
        return sandbox_.request("POST", path, figuresJson(body),
                                {{"Authorization", "Bearer " + token.toUtf8()}, {"Idempotency-Key", figuresKey().toUtf8()}});
    }
    static QString codeOf(const SandboxProcess::Answer &answer)
    {
        return answer.json().value(QLatin1String("error_code")).toString();
    }
    static QString messageOf(const SandboxProcess::Answer &answer)
    {
        return answer.json().value(QLatin1String("error")).toString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void theProfileAndTheDashboardGiveTheAccountsTier()
    {
        const QString bintou = token(u"bintou");
        QCOMPARE(get(bintou, QStringLiteral("/auth/profile")).json().value("profile").toObject().value("account_tier_code"),
                 QJsonValue(QStringLiteral("diamond")));

        // Amani moves from silver to gold.
        const QString amani = token(u"amani");
        const auto profileTier = [&] {
            return get(amani, QStringLiteral("/auth/profile")).json().value("profile").toObject().value("account_tier_code");
        };
        const auto dashboardTier = [&] {
            return get(amani, QStringLiteral("/wallet/dashboard"))
                .json().value("data").toObject().value("profile").toObject().value("account_tier_code");
        };
        QCOMPARE(profileTier(), QJsonValue(QStringLiteral("silver")));
        const QJsonObject order{{QStringLiteral("to_tier_code"), QStringLiteral("gold")},
                                {QStringLiteral("currency"), QStringLiteral("USD")}};
        const auto quote = post(amani, QStringLiteral("/wallet/account-migration/quote"), order);
        QCOMPARE(quote.status, 200);
        QJsonObject migration = order;
        migration.insert(QStringLiteral("quote_id"), quote.json().value("quote_id"));
        migration.insert(QStringLiteral("idempotency_key"), figuresKey());
        migration.insert(QStringLiteral("transaction_pin"), SandboxStore::demoPin);
        const auto moved = post(amani, QStringLiteral("/wallet/account-migration"), migration);
        QVERIFY2(moved.status == 200, moved.body.constData());
        QCOMPARE(profileTier(), QJsonValue(QStringLiteral("gold")));
        QCOMPARE(dashboardTier(), QJsonValue(QStringLiteral("gold")));
    }

    void theAgencyDashboardCountsWhatItsRevenueReportCounts()
    {
        const QString agence = token(u"agence");
        const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
        const QJsonObject transfer{{QStringLiteral("source_identifier"), owner.accountNumber},
                                   {QStringLiteral("recipient_name"), QStringLiteral("Marie Kabila")},
                                   {QStringLiteral("origin_city"), QStringLiteral("Kinshasa")},
                                   {QStringLiteral("destination_city"), QStringLiteral("Bruxelles")},
                                   {QStringLiteral("destination_country"), QStringLiteral("BE")},
                                   {QStringLiteral("amount"), 50},
                                   {QStringLiteral("currency"), QStringLiteral("USD")},
                                   {QStringLiteral("pin"), SandboxStore::demoPin},
                                   {QStringLiteral("idempotency_key"), figuresKey()}};
        const auto sent = post(agence, QStringLiteral("/v1/agency/international-transfer"), transfer);
        QVERIFY2(sent.status == 200, sent.body.constData());

        const QJsonObject dashboard = get(agence, QStringLiteral("/v1/agency/dashboard")).json();
        const QJsonObject summary = dashboard.value("summary").toObject();
        const QJsonObject report = get(agence, QStringLiteral("/v1/agency/revenue-report")).json();
        const QJsonObject byOperation = report.value("by_operation").toArray().at(0).toObject();
        const QJsonObject revenue = report.value("summary").toArray().at(0).toObject();
        // Yesterday's seeded transfer and this one, on both pages.
        QCOMPARE(summary.value("total_transfers").toInt(), 2);
        QCOMPARE(byOperation.value("operations_count").toInt(), 2);
        QCOMPARE(figureUnits(summary.value("total_amount")), figureUnits(byOperation.value("volume")));
        QCOMPARE(figureUnits(summary.value("total_amount")), 150 * SandboxMoney::unitsPerWhole);
        QCOMPARE(figureUnits(summary.value("agency_fees")), figureUnits(revenue.value("agency_revenue")));
        QCOMPARE(figureUnits(summary.value("zorvane_fees")), figureUnits(revenue.value("zorvane_revenue")));
        // 90 % of each fee of the route to Brussels (2.5 %), rounded down to
        // the cent: 2.25 of the 2.50 USD of the seeded 100 USD, 1.12 of the
        // 1.25 USD of these 50 (never a fraction of a cent).
        QCOMPARE(figureUnits(summary.value("agency_fees")), 33700);
        QCOMPARE(figureUnits(summary.value("zorvane_fees")), 3800);
        // The funded transfer waits for its payout; the seeded one was paid.
        QCOMPARE(figureUnits(summary.value("pending_amount")), 50 * SandboxMoney::unitsPerWhole);
        const QJsonArray recent = dashboard.value("recent_transfers").toArray();
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent.at(0).toObject().value("recipient_name").toString(), QStringLiteral("Marie Kabila"));
        QCOMPARE(recent.at(0).toObject().value("status").toString(), QStringLiteral("funded"));
        QCOMPARE(recent.at(1).toObject().value("sender_first_name").toString(), QStringLiteral("Amani"));

        // Its notification is a transaction's.
        const QJsonObject latest =
            get(agence, QStringLiteral("/v1/notifications?limit=5")).json().value("notifications").toArray().at(0).toObject();
        QCOMPARE(latest.value("title").toString(), QStringLiteral("Transfert international"));
        QCOMPARE(latest.value("type").toString(), QStringLiteral("transaction"));
    }

    // The international transfer's fee is the agency's own grid for the
    // route to the destination: what the quote says is what is taken; the
    // quote refuses what the transfer would refuse, before any PIN.
    void theInternationalFeeIsTheAgencysOwnGrid_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("city");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("code");
        QTest::newRow("Brussels, 2.5 %") << "agence" << "BE" << "Bruxelles" << 100 << 200 << "2.5000" << "";
        QTest::newRow("Paris, fixed") << "agence" << "FR" << "Paris" << 40 << 200 << "12.5000" << "";
        QTest::newRow("below the route") << "agence" << "BE" << "Bruxelles" << 5 << 400 << "" << "amount_out_of_range";
        QTest::newRow("no route") << "agence" << "UG" << "Kampala" << 100 << 422 << "" << "route_not_found";
        QTest::newRow("short balance") << "bintou" << "BE" << "Bruxelles" << 400 << 422 << "" << "insufficient_funds";
    }
    void theInternationalFeeIsTheAgencysOwnGrid()
    {
        QFETCH(QString, sender);
        QFETCH(QString, country);
        QFETCH(QString, city);
        QFETCH(int, amount);
        QFETCH(int, status);
        QFETCH(QString, fee);
        QFETCH(QString, code);
        const QString agence = token(u"agence");
        const SandboxDemoUser &from = SandboxStore::demoUser(sender);
        QJsonObject transfer{{QStringLiteral("source_identifier"), from.accountNumber},
                             {QStringLiteral("recipient_name"), QStringLiteral("Marie Kabila")},
                             {QStringLiteral("origin_city"), QStringLiteral("Kinshasa")},
                             {QStringLiteral("destination_city"), city},
                             {QStringLiteral("destination_country"), country},
                             {QStringLiteral("amount"), amount},
                             {QStringLiteral("currency"), QStringLiteral("USD")}};
        const auto quote = post(agence, QStringLiteral("/v1/agency/international-transfer/quote"), transfer);
        QCOMPARE(quote.status, status);
        if (status != 200) {
            QCOMPARE(quote.json().value("error_code").toString(), code);
            return;
        }
        QCOMPARE(quote.json().value("fee_amount").toString(), fee);
        QCOMPARE(quote.json().value("fee_payer").toString(), QStringLiteral("sender"));
        const qint64 total = figureUnits(quote.json().value("total_amount"));
        QCOMPARE(total, amount * SandboxMoney::unitsPerWhole + figureUnits(QJsonValue(fee)));

        const qint64 before = figureUnits(get(agence, QStringLiteral("/wallet/balance")).json().value("balances")
                                              .toArray().at(0).toObject().value("balance"));
        transfer.insert(QStringLiteral("pin"), SandboxStore::demoPin);
        transfer.insert(QStringLiteral("idempotency_key"), figuresKey());
        const auto sent = post(agence, QStringLiteral("/v1/agency/international-transfer"), transfer);
        QVERIFY2(sent.status == 200, sent.body.constData());
        QCOMPARE(sent.json().value("fee_amount").toString(), fee);
        QCOMPARE(figureUnits(sent.json().value("total_amount")), total);
        const qint64 after = figureUnits(get(agence, QStringLiteral("/wallet/balance")).json().value("balances")
                                             .toArray().at(0).toObject().value("balance"));
        QCOMPARE(before - after, total);
    }

    // The agency's drawer: today's expected cash is the opening and every
    // cash movement of the counter; the money that moves only between
    // accounts leaves it as it was. A closure that declares it is balanced.
    void theAgencyTillCountsTheCashItHandsOut()
    {
        const QString agence = token(u"agence");
        const auto today = [&] {
            return get(agence, QStringLiteral("/v1/agency/cash-closures?currency=USD")).json().value("today_summary").toObject();
        };
        // The drawer opens with 500 USD.
        const QJsonObject opening{{QStringLiteral("closure_date"), today().value("closure_date")},
                                  {QStringLiteral("currency"), QStringLiteral("USD")},
                                  {QStringLiteral("opening_balance"), 500}};
        const auto opened = post(agence, QStringLiteral("/v1/agency/cash-closures/open"), opening);
        QVERIFY2(opened.status == 200, opened.body.constData());
        const QJsonObject before = today();
        QCOMPARE(figureUnits(before.value("opening_balance")), 500 * SandboxMoney::unitsPerWhole);
        const qint64 expected = figureUnits(before.value("expected_balance"));
        QCOMPARE(expected, figureUnits(before.value("opening_balance")) + figureUnits(before.value("cash_deposit_total"))
                               - figureUnits(before.value("cash_withdrawal_total")));

        // No cash: the owner's funding, a transfer Amani pays from her
        // wallet (and the agency's share of its fee).
        QJsonObject funding{{QStringLiteral("amount"), 10}, {QStringLiteral("currency"), QStringLiteral("USD")},
                            {QStringLiteral("pin"), SandboxStore::demoPin}};
        QCOMPARE(post(agence, QStringLiteral("/v1/agency/fund-from-wallet"), funding).status, 200);
        const QJsonObject transfer{{QStringLiteral("source_identifier"), SandboxStore::demoUser(u"amani").accountNumber},
                                   {QStringLiteral("sender_pin"), SandboxStore::demoPin},
                                   {QStringLiteral("recipient_name"), QStringLiteral("Marie Kabila")},
                                   {QStringLiteral("origin_city"), QStringLiteral("Kinshasa")},
                                   {QStringLiteral("destination_city"), QStringLiteral("Bruxelles")},
                                   {QStringLiteral("destination_country"), QStringLiteral("BE")},
                                   {QStringLiteral("amount"), 40},
                                   {QStringLiteral("currency"), QStringLiteral("USD")},
                                   {QStringLiteral("pin"), SandboxStore::demoPin},
                                   {QStringLiteral("idempotency_key"), figuresKey()}};
        const auto sent = post(agence, QStringLiteral("/v1/agency/international-transfer"), transfer);
        QVERIFY2(sent.status == 200, sent.body.constData());
        QJsonObject unchanged = today();
        QCOMPARE(figureUnits(unchanged.value("expected_balance")), expected);
        QCOMPARE(unchanged.value("operations_count").toInt(), before.value("operations_count").toInt());

        // Cash handed out: the payout of that transfer at the counter.
        const QJsonObject payout{{QStringLiteral("transfer_id"), sent.json().value("transfer_id")},
                                 {QStringLiteral("pickup_code"), sent.json().value("pickup_code")},
                                 {QStringLiteral("pin"), SandboxStore::demoPin}};
        const auto paid = post(agence, QStringLiteral("/v1/agency/confirm-international"), payout);
        QVERIFY2(paid.status == 200, paid.body.constData());
        const QJsonObject after = today();
        QCOMPARE(figureUnits(after.value("cash_withdrawal_total")),
                 figureUnits(before.value("cash_withdrawal_total")) + 40 * SandboxMoney::unitsPerWhole);
        QCOMPARE(figureUnits(after.value("cash_deposit_total")), figureUnits(before.value("cash_deposit_total")));
        QCOMPARE(figureUnits(after.value("expected_balance")), expected - 40 * SandboxMoney::unitsPerWhole);
        QCOMPARE(after.value("operations_count").toInt(), before.value("operations_count").toInt() + 1);

        // Declared as expected, the closure is balanced; the same expected
        // balance comes back.
        const QString day = after.value("closure_date").toString();
        const qint64 declared = figureUnits(after.value("expected_balance"));
        const QJsonObject closure{{QStringLiteral("closure_date"), day}, {QStringLiteral("currency"), QStringLiteral("USD")},
                                  {QStringLiteral("declared_balance"), double(declared) / SandboxMoney::unitsPerWhole}};
        const auto closed = post(agence, QStringLiteral("/v1/agency/cash-closures"), closure);
        QVERIFY2(closed.status == 200, closed.body.constData());
        QCOMPARE(closed.json().value("status").toString(), QStringLiteral("balanced"));
        QCOMPARE(figureUnits(closed.json().value("expected_balance")), declared);
    }

    // Every fee of an agency route, national or international, is shared
    // as the grid states it ("Zorvane 10%"): the agency's balance receives
    // nine tenths of it, rounded down to the cent.
    void anAgencyRouteFeeIsSharedAsItsGridStates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<qint64>("fee");
        const QString gomaRoute = QStringLiteral("a9e10000-0009-4a00-8000-000000000009");
        QTest::newRow("national, Goma, 3 USD")
            << "/v1/agency/transfer"
            << QJsonObject{{QStringLiteral("route_id"), gomaRoute},
                           {QStringLiteral("source_account_id"), SandboxStore::demoUser(u"agence").accountId},
                           {QStringLiteral("recipient_name"), SandboxStore::demoUser(u"bintou").email},
                           {QStringLiteral("amount"), 20}}
            << qint64(3 * SandboxMoney::unitsPerWhole);
        QTest::newRow("international, Brussels, 2.5 %")
            << "/v1/agency/international-transfer"
            << QJsonObject{{QStringLiteral("source_identifier"), SandboxStore::demoUser(u"agence").accountNumber},
                           {QStringLiteral("recipient_name"), QStringLiteral("Marie Kabila")},
                           {QStringLiteral("origin_city"), QStringLiteral("Kinshasa")},
                           {QStringLiteral("destination_city"), QStringLiteral("Bruxelles")},
                           {QStringLiteral("destination_country"), QStringLiteral("BE")},
                           {QStringLiteral("amount"), 30}}
            << qint64(SandboxMoney::unitsPerWhole * 75 / 100);
    }
    void anAgencyRouteFeeIsSharedAsItsGridStates()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(qint64, fee);
        const QString agence = token(u"agence");
        const auto agencyBalance = [&] {
            return figureUnits(get(agence, QStringLiteral("/v1/agency/dashboard")).json().value("agency").toObject()
                                   .value("current_balance"));
        };
        const qint64 before = agencyBalance();
        body.insert(QStringLiteral("currency"), QStringLiteral("USD"));
        body.insert(QStringLiteral("pin"), SandboxStore::demoPin);
        body.insert(QStringLiteral("idempotency_key"), figuresKey());
        const auto sent = post(agence, path, body);
        QVERIFY2(sent.status == 200, sent.body.constData());
        QCOMPARE(figureUnits(sent.json().value("fee_amount")), fee);
        const qint64 cent = SandboxMoney::unitsPerWhole / 100;
        QCOMPARE(agencyBalance() - before, fee * 9 / 10 / cent * cent);
    }

    // A customer's deposit request is controlled by a second person: the
    // teller who completed it is neither offered its approval nor allowed
    // it; another member of the cash point is.
    void aDepositRequestIsControlledByASecondPerson()
    {
        const QString bintou = token(u"bintou");
        const QString teller = token(u"cabine");
        const SandboxDemoUser &point = SandboxStore::demoUser(u"cabine");
        const auto created = post(bintou, QStringLiteral("/v1/cash-deposit-requests"),
                                  {{QStringLiteral("qr_data"), QStringLiteral("ZORVANE:CABINE:") + point.id},
                                   {QStringLiteral("currency"), QStringLiteral("USD")},
                                   {QStringLiteral("idempotency_key"), figuresKey()}});
        QVERIFY2(created.status == 200, created.body.constData());
        const QString id = created.json().value("request").toObject().value("request_id").toString();
        const auto submitted = post(teller, QStringLiteral("/v1/cash-deposit-requests/") + id + QStringLiteral("/submit"),
                                    {{QStringLiteral("agency_id"), point.id}, {QStringLiteral("currency"), QStringLiteral("USD")},
                                     {QStringLiteral("amount"), 15}, {QStringLiteral("pin"), SandboxStore::demoPin}});
        QVERIFY2(submitted.status == 200, submitted.body.constData());
        QCOMPARE(submitted.json().value("request").toObject().value("can_approve").toBool(), false);
        const QJsonArray listed = get(teller, QStringLiteral("/v1/cash-deposit-requests?scope=staff&agency_id=") + point.id)
                                      .json().value("requests").toArray();
        bool seen = false;
        for (const QJsonValue &row : listed) {
            if (row.toObject().value("request_id").toString() != id)
                continue;
            seen = true;
            QCOMPARE(row.toObject().value("can_approve").toBool(), false);
        }
        QVERIFY(seen);
        const auto approved = sandbox_.request(
            "POST", QStringLiteral("/v1/cabine/cash-deposit"),
            figuresJson({{QStringLiteral("cash_deposit_request_id"), id}, {QStringLiteral("agency_id"), point.id},
                         {QStringLiteral("pin"), SandboxStore::demoPin},
                         {QStringLiteral("idempotency_key"), QStringLiteral("cabine-cash-deposit-") + id}}),
            {{"Authorization", "Bearer " + teller.toUtf8()}, {"Idempotency-Key", ("cabine-cash-deposit-" + id).toUtf8()}});
        QCOMPARE(approved.status, 403);
        QCOMPARE(codeOf(approved), QStringLiteral("second_person_required"));
    }

    void aTextWhereTheContractTakesANumberIsRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
        const QByteArray transfer =
            QStringLiteral(R"({"source_identifier":"%1","recipient_name":"Marie Kabila","origin_city":"Kinshasa",)"
                           R"("destination_city":"Paris","destination_country":"FR","amount":"50","currency":"USD",)"
                           R"("pin":"1234","idempotency_key":"%2"})")
                .arg(owner.accountNumber, figuresKey())
                .toUtf8();
        const QByteArray fx = R"({"account_id":"%1","direction":"return","currency":"USD","amount":"%2",)"
                              R"("transaction_pin":"1234","idempotency_key":"%3"})";
        const QString rootAccount = SandboxStore::demoUser(u"root").accountId;
        const auto fxBody = [&](const char *amount) {
            return QString::fromUtf8(fx).arg(rootAccount, QString::fromLatin1(amount), figuresKey()).toUtf8();
        };
        const QString fxRefused = QStringLiteral("Saisissez un montant positif avec au plus quatre décimales.");

        QTest::newRow("agency funding") << "agence" << "/v1/agency/fund-from-wallet"
                                        << QByteArray(R"({"amount":"100","currency":"USD","pin":"1234"})") << 400
                                        << "invalid_amount" << figuresRefusedAmount;
        QTest::newRow("agency funding in a number") << "agence" << "/v1/agency/fund-from-wallet"
                                                    << QByteArray(R"({"amount":100,"currency":"USD","pin":"1234"})") << 200
                                                    << "" << "";
        QTest::newRow("international transfer") << "agence" << "/v1/agency/international-transfer" << transfer << 400
                                                << "invalid_amount" << figuresRefusedAmount;
        QTest::newRow("till opening") << "agence" << "/v1/agency/cash-closures/open"
                                      << QByteArray(R"({"currency":"USD","closure_date":"2026-01-05","opening_balance":"300"})")
                                      << 400 << "invalid_amount" << figuresRefusedAmount;
        QTest::newRow("fx with a leading zero") << "root" << "/v1/root/money/fx-inventory/fund" << fxBody("012") << 400
                                                << "invalid_amount"
                                                << QStringLiteral("Montant invalide (amount) : écrivez-le en chiffres, sans"
                                                                  " zéro inutile en tête, avec un point et au plus quatre"
                                                                  " décimales (par exemple 1250.00).");
        QTest::newRow("fx of zero") << "root" << "/v1/root/money/fx-inventory/fund" << fxBody("0.0000") << 400
                                    << "invalid_amount" << fxRefused;
        QTest::newRow("fx of twelve") << "root" << "/v1/root/money/fx-inventory/fund" << fxBody("12") << 200 << "" << "";
    }

    void aTextWhereTheContractTakesANumberIsRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const auto answer = sandbox_.request("POST", path, body,
                                             {{"Authorization", "Bearer " + token(who).toUtf8()},
                                              {"Idempotency-Key", figuresKey().toUtf8()}});
        QVERIFY2(answer.status == status, answer.body.constData());
        if (status != 200) {
            QCOMPARE(codeOf(answer), code);
            QCOMPARE(messageOf(answer), message);
        }
    }

    void anExchangeThatWouldCreditNothingIsRefused()
    {
        const QString amani = token(u"amani");
        const auto tiny = post(amani, QStringLiteral("/wallet/exchange/quote"),
                               {{QStringLiteral("amount"), QStringLiteral("0.0001")},
                                {QStringLiteral("from_currency"), QStringLiteral("CDF")},
                                {QStringLiteral("to_currency"), QStringLiteral("USD")}});
        QCOMPARE(tiny.status, 400);
        QCOMPARE(codeOf(tiny), QStringLiteral("amount_too_small"));
        QCOMPARE(messageOf(tiny), QStringLiteral("Montant trop faible : ce change ne créditerait rien."));
        // The smallest amount that converts to something is quoted.
        const auto least = post(amani, QStringLiteral("/wallet/exchange/quote"),
                                {{QStringLiteral("amount"), QStringLiteral("0.2850")},
                                 {QStringLiteral("from_currency"), QStringLiteral("CDF")},
                                 {QStringLiteral("to_currency"), QStringLiteral("USD")}});
        QCOMPARE(least.status, 200);
        QCOMPARE(least.json().value("converted").toString(), QStringLiteral("0.0001"));
    }

    void aLockedSavingsGoalRefusesAWithdrawal()
    {
        const QString amani = token(u"amani");
        const QString before = get(amani, QStringLiteral("/wallet/balance")).json().value("cdf_balance").toString();
        QJsonObject locked;
        for (const QJsonValue &goal : get(amani, QStringLiteral("/v1/savings/goals")).json().value("data").toArray()) {
            if (goal.toObject().value("is_locked").toBool())
                locked = goal.toObject();
        }
        QVERIFY(!locked.isEmpty());
        const QString id = locked.value("goal_id").toString();
        const auto refused = post(amani, QStringLiteral("/v1/savings/goals/%1/withdraw").arg(id),
                                  {{QStringLiteral("goal_id"), id},
                                   {QStringLiteral("destination_account_id"), SandboxStore::demoUser(u"amani").accountId},
                                   {QStringLiteral("amount"), QStringLiteral("1000")},
                                   {QStringLiteral("idempotency_key"), figuresKey()},
                                   {QStringLiteral("transaction_pin"), SandboxStore::demoPin}});
        QVERIFY2(refused.status == 409, refused.body.constData());
        QCOMPARE(codeOf(refused), QStringLiteral("savings_goal_locked"));
        QCOMPARE(get(amani, QStringLiteral("/wallet/balance")).json().value("cdf_balance").toString(), before);
    }

    void theBankDashboardAndPortalCountWhatItsHistoryLists()
    {
        const QString banque = token(u"banque");
        // The history's settled operations, per currency.
        const auto settledIn = [&](const QString &currency, const QString &type) {
            qint64 sum = 0;
            const QJsonArray rows = get(banque, QStringLiteral("/v1/bank/transactions?limit=200")).json().value("transactions").toArray();
            for (const QJsonValue &row : rows) {
                const QJsonObject o = row.toObject();
                const QString status = o.value("status").toString();
                if (o.value("currency").toString() == currency && o.value("operation_type").toString() == type
                    && (status == u"completed" || status == u"paid"))
                    sum += figureUnits(o.value("amount"));
            }
            return sum;
        };
        const auto check = [&](qint64 usdWithdrawals) {
            const QJsonObject dashboard = get(banque, QStringLiteral("/v1/bank/dashboard")).json().value("summary").toObject();
            const QJsonObject portal = get(banque, QStringLiteral("/v1/bank/partner-portal")).json().value("summary").toObject();
            for (const QJsonObject &summary : {dashboard, portal}) {
                // The totals shown without a currency are the dollars alone.
                QCOMPARE(summary.value("currency").toString(), QStringLiteral("USD"));
                QCOMPARE(figureUnits(summary.value("total_deposits")), settledIn(QStringLiteral("USD"), QStringLiteral("deposit")));
                QCOMPARE(figureUnits(summary.value("total_withdrawals")), usdWithdrawals);
                QCOMPARE(figureUnits(summary.value("total_withdrawals")), settledIn(QStringLiteral("USD"), QStringLiteral("withdrawal")));
                const QJsonArray byCurrency = summary.value("by_currency").toArray();
                QCOMPARE(byCurrency.size(), 2);
                const QJsonObject cdf = byCurrency.at(1).toObject();
                QCOMPARE(cdf.value("currency").toString(), QStringLiteral("CDF"));
                QCOMPARE(figureUnits(cdf.value("total_deposits")), settledIn(QStringLiteral("CDF"), QStringLiteral("deposit")));
            }
        };
        QCOMPARE(settledIn(QStringLiteral("USD"), QStringLiteral("deposit")), 80 * SandboxMoney::unitsPerWhole);
        QCOMPARE(settledIn(QStringLiteral("CDF"), QStringLiteral("deposit")), 250000 * SandboxMoney::unitsPerWhole);
        check(150 * SandboxMoney::unitsPerWhole);

        // The teller pays Bintou's withdrawal: the history, the dashboard
        // and the portal all count it.
        const QJsonArray tickets = get(banque, QStringLiteral("/v1/bank/tickets")).json().value("tickets").toArray();
        QString ticketId;
        for (const QJsonValue &t : tickets) {
            if (t.toObject().value("ticket_code").toString() == u"BKW-7Q2M4")
                ticketId = t.toObject().value("ticket_id").toString();
        }
        QVERIFY(!ticketId.isEmpty());
        const auto paid = post(banque, QStringLiteral("/v1/bank/cash/complete"),
                               {{QStringLiteral("ticket_id"), ticketId},
                                {QStringLiteral("bank_receipt_checked"), true},
                                {QStringLiteral("bank_reference"), QStringLiteral("RAW-EXIT-0042")},
                                {QStringLiteral("evidence_id"), QStringLiteral("exit-ticket-photo")},
                                {QStringLiteral("pin"), SandboxStore::demoPin}});
        QVERIFY2(paid.status == 200, paid.body.constData());
        check(190 * SandboxMoney::unitsPerWhole);
        const QJsonObject newest =
            get(banque, QStringLiteral("/v1/bank/dashboard")).json().value("recent_operations").toArray().at(0).toObject();
        QCOMPARE(newest.value("operation_type").toString(), QStringLiteral("withdrawal"));
        QCOMPARE(figureUnits(newest.value("amount")), 40 * SandboxMoney::unitsPerWhole);
    }
};

QTEST_GUILESS_MAIN(TestSandboxDeskFigures)
#include "tst_sandbox_desk_figures.moc"
