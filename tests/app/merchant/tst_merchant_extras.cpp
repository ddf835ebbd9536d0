// The merchant extras over the fake wallet service: what a list accepts and
// refuses as a whole, the service's refusals, and a purchase whose answer
// is lost sent again under the same key, a new key after a complete one.

#include "merchant_fixture.h"

#include "client/core/wallet_exception.h"
#include "merchant/merchant_extras_screen_state.h"
#include "merchant/merchant_extras_service.h"

#include <QStandardPaths>

using namespace MerchantFixture;

namespace {

QJsonObject offer(const QString &id)
{
    return {{"offer_id", id},
            {"title", "Panier de fruits"},
            {"amount", "15.0000"},
            {"currency", "USD"},
            {"remaining", 19},
            {"pickup_starts_at", "2030-01-04T08:00:00Z"},
            {"pickup_ends_at", "2030-01-04T12:00:00Z"}};
}

} // namespace

class TestMerchantExtras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty list") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{}}} << 0 << "";
        QTest::newRow("two deals") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), offer("o2")}}}
                                   << 2 << "";
        QTest::newRow("no key") << 200 << QJsonObject{{"success", true}} << 0 << "Liste marchande incomplète.";
        QTest::newRow("a text among objects") << 200
                                              << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), "x"}}}
                                              << 0 << "Liste marchande incomplète.";
        QTest::newRow("success false with text") << 200 << QJsonObject{{"success", false}, {"error", "Commerce suspendu."}}
                                                 << 0 << "Commerce suspendu.";
        QTest::newRow("success false with number") << 200 << QJsonObject{{"success", false}, {"error", 4}} << 0
                                                   << "Service marchand indisponible. Réessayez.";
        QTest::newRow("refused") << 403 << QJsonObject{{"error", "Accès refusé."}} << 0 << "Accès refusé.";
    }
    void listAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(int, records);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json(status, answer));
        MerchantExtrasService service(f.session.client);
        QString failure;
        QList<OrderedJson> list;
        try {
            list = runTask(service.list(QStringLiteral("user-1"), QStringLiteral("offers"), true));
        } catch (const WalletException &e) {
            failure = e.message();
        }
        QCOMPARE(failure, error);
        QCOMPARE(list.size(), records);
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant-extras/offers").last().query().queryItemValue("mine"),
                 QStringLiteral("1"));
    }

    void lostPurchaseKeepsItsKey()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers",
                       FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}}));
        f.service().on("POST", "/v1/merchant-extras/offers/o1/prepare", FakeResponse::dropped());
        MerchantExtrasScreenState state(f.context());
        QStringList opened;
        QStringList notices;
        connect(&state, &MerchantExtrasScreenState::openRequested, this, [&opened](const QString &r) { opened.append(r); });
        connect(&state, &MerchantExtrasScreenState::noticeRequested, this,
                [&notices](const QString &t, bool) { notices.append(t); });
        runTask(state.load());
        QCOMPARE(state.items().size(), 1);
        QVERIFY(state.items().first().toMap().value("canBuy").toBool());
        runTask(state.prepare(0));
        QCOMPARE(notices.size(), 1);
        QVERIFY(!state.busy());
        const QString kept = state.keptKey(QStringLiteral("prepare-o1"));
        QCOMPARE(kept.size(), 48);

        f.service().on("POST", "/v1/merchant-extras/offers/o1/prepare",
                       FakeResponse::json({{"success", true},
                                           {"order", QJsonObject{{"order_id", "ord-1"}, {"status", "pending"},
                                                                 {"payment_code", "MP0FFE00A1B2"}}}}));
        runTask(state.prepare(0));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString(), kept);
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), kept);
        QCOMPARE(opened, QStringList{QStringLiteral("/checkout/MP0FFE00A1B2")});
        QVERIFY(state.keptKey(QStringLiteral("prepare-o1")).isEmpty());

        runTask(state.prepare(0));
        const QList<RecordedRequest> again = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QVERIFY(again.last().json().value("idempotency_key").toString() != kept);
    }

    // A change of session drops the answer of the old one without a word.
    void sessionChangeStopsSilently()
    {
        Fixture f;
        QVERIFY(f.started);
        FakeResponse slow = FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}});
        slow.delayMs = 200;
        f.service().on("GET", "/v1/merchant-extras/offers", slow);
        MerchantExtrasScreenState state(f.context());
        state.reload();
        f.session.auth->lock();
        QTest::qWait(350);
        QVERIFY(state.records().isEmpty());
        QVERIFY(state.errorText().isEmpty());
        QVERIFY(!state.loading());
    }
};

QTEST_MAIN(TestMerchantExtras)
#include "tst_merchant_extras.moc"
