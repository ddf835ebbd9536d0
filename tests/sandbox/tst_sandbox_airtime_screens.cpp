// Buying airtime through the real buyer page against the real sandbox
// program: Amani chooses Cabine Matonge, the Vodacom 1 Go bundle in USD and
// a number, reviews the quote and gives the PIN in the real PIN dialog; the
// price is reserved once. The cash point then takes the order, declares the
// delivery and settles it (through the client library), is paid exactly the
// reserved price, and Amani's page reads the order as delivered and paid.

#include "sandbox/sandbox_screens.h"

#include "airtime/airtime_buyer_screen_state.h"
#include "client/core/identifiers.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

const Demo cabine{QStringLiteral("cabine@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0005-4a00-8000-000000000005"),
                  QStringLiteral("243000000000058")};
const QString matonge = QStringLiteral("c4b1e000-0005-4a00-9000-000000000005");
const QString vodacomGigabyte = QStringLiteral("a17e0000-0001-4a00-9000-000000000001");

// One order action of the cash point, as its desk sends it.
QJsonObject cabineAction(SandboxClient &desk, const QString &orderId, const QString &action, qint64 revision,
                         const QJsonObject &extra = {})
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("order_id"), OrderedJson(orderId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    body.set(QStringLiteral("expected_revision"), OrderedJson::integer(revision));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.set(it.key(), OrderedJson::fromQJson(it.value()));
    body.set(QStringLiteral("idempotency_key"), OrderedJson(newIdempotencyKey()));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    const HttpResponse answer =
        runTask(desk.http.post(QStringLiteral("/v1/services/airtime/orders/") + orderId + QStringLiteral("/actions"), body));
    return answer.data.toQJson().toObject();
}

// A four-decimal balance text raised by `units` ten-thousandths.
QString plusUnits(const QString &balance, qint64 units)
{
    QString digits = balance;
    digits.remove(u'.');
    const qint64 total = digits.toLongLong() + units;
    return QString::number(total / 10000) + u'.' + QStringLiteral("%1").arg(total % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

class TestSandboxAirtimeScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("airtime")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void buyingABundleAtCabineMatonge()
    {
        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(cabine);
        desk.bindMoneyContext();
        const QString deskBefore = desk.exactBalance(QStringLiteral("USD"));

        AirtimeBuyerScreenState *page = screens_.open<AirtimeBuyerScreenState>(QStringLiteral("/airtime"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->enabled() && !page->loading(); }, 15000),
                 qPrintable(page->statusText() + u' ' + page->failure()));
        page->chooseCabine(matonge);
        QVERIFY(QTest::qWaitFor([&] { return !page->occupied() && !page->offers().isEmpty(); }, 15000));
        QVERIFY(screens_.showsText(QStringLiteral("Cabine partenaire · visibilité payée vérifiée par Zorvane")));
        page->chooseOffer(vodacomGigabyte);
        QVERIFY(page->offerSelected());
        page->setPhoneText(QStringLiteral("+243810000001"));
        page->setTermsAccepted(true);
        QVERIFY2(page->purchaseAllowed(), qPrintable(page->selectedAccountId()));
        QVERIFY(screens_.waitForText(QStringLiteral("Prix Zorvane : 2,50 USD")));
        screens_.screenshot(QStringLiteral("form"));

        QVERIFY(screens_.click(QStringLiteral("Vérifier l’offre et la cabine")));
        QVERIFY2(QTest::qWaitFor([&] { return page->dialogOpen(); }, 20000), qPrintable(page->failure()));
        QCOMPARE(page->dialogTitle(), QStringLiteral("Vérifier la réservation auprès de la cabine"));
        QVERIFY(screens_.waitForText(QStringLiteral("Total réservé : 2,50 USD")));
        screens_.screenshot(QStringLiteral("review"));
        QVERIFY(screens_.click(QStringLiteral("Confirmer puis saisir mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->dialogOpen(); }, 30000), qPrintable(page->failure()));
        QCOMPARE(page->dialogTitle(), QStringLiteral("Demande enregistrée · fonds réservés"));
        screens_.screenshot(QStringLiteral("reserved"));
        QVERIFY(screens_.click(QStringLiteral("J’ai consulté le résultat")));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->orders().size() == 1; }, 15000));
        QCOMPARE(page->orders().first().toMap().value("status").toString(),
                 QStringLiteral("Demande enregistrée · fonds réservés"));
        QCOMPARE(page->failure(), QString());

        // The cash point takes the order, delivers it and is paid.
        const HttpResponse orders =
            runTask(desk.http.get(QStringLiteral("/v1/cabine/airtime/") + matonge + QStringLiteral("/orders"),
                                  OrderedJson::object({{QStringLiteral("limit"), OrderedJson::integer(50)},
                                                       {QStringLiteral("offset"), OrderedJson::integer(0)}})));
        const QJsonArray rows = orders.data.toQJson().toObject().value("orders").toArray();
        QCOMPARE(rows.size(), 1);
        const QString orderId = rows.first().toObject().value("order_id").toString();
        QCOMPARE(cabineAction(desk, orderId, QStringLiteral("claim"), 1).value("success").toBool(), true);
        QCOMPARE(cabineAction(desk, orderId, QStringLiteral("confirm_delivery"), 2,
                              {{"external_reference", "VOD-2026-0042"}})
                     .value("success")
                     .toBool(),
                 true);
        const QJsonObject settled = cabineAction(desk, orderId, QStringLiteral("settle"), 3);
        QCOMPARE(settled.value("data").toObject().value("payout_status").toString(), QStringLiteral("completed"));
        QCOMPARE(desk.exactBalance(QStringLiteral("USD")),
                 plusUnits(deskBefore, 25000));

        page->reload();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading() && page->orders().size() == 1
                                             && page->orders().first().toMap().value("status").toString()
                                                    == QStringLiteral("Livraison déclarée · cabine encaissée"); },
                                15000));
        QVERIFY(screens_.waitForText(QStringLiteral("Référence de livraison déclarée : VOD-2026-0042")));
        screens_.screenshot(QStringLiteral("delivered"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAirtimeScreens)
#include "tst_sandbox_airtime_screens.moc"
