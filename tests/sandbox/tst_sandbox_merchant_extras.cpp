// The merchant extras' writes against the real sandbox program through the
// app's extras service: Boutique Kivu publishes a deal twice under one key
// (one deal) and once more under another, a challenge; the service refuses
// what the form refuses (stock, days, window, amount) and a wrong PIN; a
// shop withdraws only its own deals; a customer cancels only his own order
// that is not paid yet, and a cancelled order's request can no longer be paid.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"
#include "professional/merchant/merchant_extras_service.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// The format writes the seconds as a literal 00, so the time is cut down to the minute: 3600
// seconds after 10:15:42 gives 11:15:00Z, up to 59 seconds earlier than asked. Offsets should stay
// well above a minute for the order of two times to hold.
QString utc(qint64 secondsFromNow)
{
    return QDateTime::currentDateTimeUtc().addSecs(secondsFromNow).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:00'Z'"));
}

// A body the service accepts as it stands; a refusal test replaces one field of it and keeps the
// rest valid, so that the refusal can come from that field alone. The amount is text and the stock
// a number, and the pick-up window runs from one hour to four hours from now.
OrderedJson dealBody(const QString &key)
{
    return OrderedJson::object({
        {QStringLiteral("title"), OrderedJson(QStringLiteral("Savon de Kisangani"))},
        {QStringLiteral("currency"), OrderedJson(QStringLiteral("CDF"))},
        {QStringLiteral("details"), OrderedJson(QStringLiteral("Carton de 12 pains."))},
        {QStringLiteral("pickup_location"), OrderedJson(QStringLiteral("Boutique Kivu"))},
        {QStringLiteral("amount"), OrderedJson(QStringLiteral("1500.5000"))},
        {QStringLiteral("stock"), OrderedJson::integer(10)},
        {QStringLiteral("pickup_starts_at"), OrderedJson(utc(3600))},
        {QStringLiteral("pickup_ends_at"), OrderedJson(utc(4 * 3600))},
        {QStringLiteral("idempotency_key"), OrderedJson(key)},
        {QStringLiteral("transaction_pin"), OrderedJson(pin)},
    });
}

// The refusal's text, or nothing when the call went through.
std::optional<QString> refusalOf(QCoro::Task<OrderedJson> call)
{
    // Only a WalletException counts as a refusal. Another exception leaves this function and fails
    // the test instead of passing for an answer of the service.
    try {
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return error.message();
    }
    // No value differs from an empty message: a refusal without text still has a value, which the
    // wrong PIN row relies on.
    return std::nullopt;
}

int countTitled(const QList<OrderedJson> &records, const QString &title)
{
    int count = 0;
    for (const OrderedJson &record : records)
        count += record.value(u"title").toString() == title ? 1 : 0;
    return count;
}

} // namespace

// One sandbox program serves the whole class and Qt Test runs the slots in the order they are
// declared, so what a slot publishes is still there for the next. Tests therefore compare with a
// count taken beforehand, or use their own idempotency key.
class TestSandboxMerchantExtras : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;
    // Held by pointer because the address to connect to is known only once the sandbox has
    // started.
    std::unique_ptr<SandboxClient> shop_;
    std::unique_ptr<SandboxClient> customer_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
        shop_ = std::make_unique<SandboxClient>(sandbox_.baseUrl());
        // The shop has a second factor: this first attempt makes the sandbox send a code, which is
        // then read by e-mail address and given to a second attempt. Reading the code before this
        // call would find none for it.
        shop_->signIn(boutique);
        const std::optional<QString> code = sandbox_.lastCode(boutique.email);
        QVERIFY(code);
        shop_->signIn(boutique, *code);
        customer_ = std::make_unique<SandboxClient>(sandbox_.baseUrl());
        customer_->signIn(root);
    }
    void cleanupTestCase() { sandbox_.stop(); }

    void aPublicationRunsOncePerKey()
    {
        MerchantExtrasService extras(shop_->http);
        const QString key = QString(48, u'a');
        const OrderedJson first = runTask(extras.action(boutique.id, QStringLiteral("offers"), dealBody(key)));
        const OrderedJson again = runTask(extras.action(boutique.id, QStringLiteral("offers"), dealBody(key)));
        // The same id shows that the second call was answered with the first deal; the count below
        // shows that no second one was stored beside it.
        QCOMPARE(again.value(u"offer_id"), first.value(u"offer_id"));
        QList<OrderedJson> mine = runTask(extras.list(boutique.id, QStringLiteral("offers"), true));
        QCOMPARE(countTitled(mine, QStringLiteral("Savon de Kisangani")), 1);
        // Title, price and stock are those of the first deal and only the key differs, so the key
        // alone decides what is a repeat.
        runTask(extras.action(boutique.id, QStringLiteral("offers"), dealBody(QString(48, u'b'))));
        mine = runTask(extras.list(boutique.id, QStringLiteral("offers"), true));
        QCOMPARE(countTitled(mine, QStringLiteral("Savon de Kisangani")), 2);
        // The amount must come back as the text that was sent: passing through a number on the way
        // would turn 1500.5000 into 1500.5.
        for (const OrderedJson &deal : mine) {
            if (deal.value(u"title").toString() == u"Savon de Kisangani")
                QCOMPARE(deal.value(u"amount").toString(), QStringLiteral("1500.5000"));
        }

        // A challenge has an end but no pick-up window, and its ten days are accepted although a
        // deal ending in nine days is refused below.
        const OrderedJson challenge = OrderedJson::object({
            {QStringLiteral("title"), OrderedJson(QStringLiteral("Défi du marché central"))},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("reward"), OrderedJson(QStringLiteral("Un bidon d’huile"))},
            {QStringLiteral("minimum_amount"), OrderedJson(QStringLiteral("5.0000"))},
            {QStringLiteral("required_visits"), OrderedJson::integer(4)},
            {QStringLiteral("capacity"), OrderedJson::integer(25)},
            {QStringLiteral("ends_at"), OrderedJson(utc(10 * 86400))},
            {QStringLiteral("idempotency_key"), OrderedJson(QString(48, u'c'))},
            {QStringLiteral("transaction_pin"), OrderedJson(pin)},
        });
        runTask(extras.action(boutique.id, QStringLiteral("challenges"), challenge));
        // The challenge is read from another session and with the last argument false, where the
        // shop reads its own records with true: it has to be visible to a customer, not just to
        // its publisher.
        MerchantExtrasService seen(customer_->http);
        const QList<OrderedJson> forRoot = runTask(seen.list(root.id, QStringLiteral("challenges"), false));
        QCOMPARE(countTitled(forRoot, QStringLiteral("Défi du marché central")), 1);
    }

    void refusedPublications_data()
    {
        // The value column holds JSON text, parsed before use. The inner quotes therefore matter:
        // "0" in quotes is a text amount, while a bare 1500 is a number and is refused though it
        // is positive.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("stock 0") << "stock" << "0" << "Nombre hors limites : stock.";
        QTest::newRow("stock 1001") << "stock" << "1001" << "Nombre hors limites : stock.";
        QTest::newRow("amount 0") << "amount" << "\"0\"" << "Indiquez un montant positif valide";
        QTest::newRow("amount as a number") << "amount" << "1500" << "Indiquez un montant positif valide";
        // The end is 1800 seconds from now and the start stays at 3600: both lie ahead, but the
        // deal would end half an hour before it starts.
        QTest::newRow("ends before it starts") << "pickup_ends_at" << "\"" + utc(1800) + "\""
                                               << "Vérifiez les dates et heures choisies.";
        QTest::newRow("beyond a week") << "pickup_ends_at" << "\"" + utc(9 * 86400) + "\""
                                       << "Vérifiez les dates et heures choisies.";
        QTest::newRow("blank title") << "title" << "\"  \"" << "Champ requis : title.";
        // An empty refusal means that the wording is not compared; the call must still be refused
        // and store nothing.
        QTest::newRow("wrong PIN") << "transaction_pin" << "\"0000\"" << "";
    }
    void refusedPublications()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        MerchantExtrasService extras(shop_->http);
        const int before = runTask(extras.list(boutique.id, QStringLiteral("offers"), true)).size();
        // The key comes from the row itself, as a hash in hexadecimal filled with zeros on the
        // left up to 48 characters: a hash of 1a2b gives 44 zeros and then 1a2b. A row is thus not
        // answered as the repeat of another.
        OrderedJson body = dealBody(QString::number(qHash(key + value), 16).rightJustified(48, u'0'));
        const std::optional<OrderedJson> changed = OrderedJson::parse(value.toUtf8());
        QVERIFY(changed);
        body.set(key, *changed);
        const std::optional<QString> refused = refusalOf(extras.action(boutique.id, QStringLiteral("offers"), body));
        QVERIFY(refused.has_value());
        if (!refusal.isEmpty())
            QCOMPARE(*refused, refusal);
        // A refusal must leave no deal behind, so the count has to be the one taken before the
        // call.
        QCOMPARE(runTask(extras.list(boutique.id, QStringLiteral("offers"), true)).size(), before);
    }

    // Withdrawing and cancelling are checked against their owner.
    void rightsOfWithdrawalAndCancellation()
    {
        MerchantExtrasService shop(shop_->http);
        MerchantExtrasService customer(customer_->http);
        const QString rice = QStringLiteral("0ffe0000-0002-4a00-8000-000000000002");
        const OrderedJson withPin = OrderedJson::object({{QStringLiteral("transaction_pin"), OrderedJson(pin)}});
        // The PIN is right, so the refusal is about the customer's role. It must hold for the rest
        // of the slot too, which needs the rice still on sale.
        QCOMPARE(refusalOf(customer.action(root.id, QStringLiteral("offers/") + rice + QStringLiteral("/close"), withPin)),
                 std::optional<QString>(QStringLiteral("Profil marchand requis.")));

        // Root prepares an order of the rice, which the shop cannot cancel
        // for him and he cancels once, then again with the same answer.
        const OrderedJson prepared = runTask(customer.action(
            root.id, QStringLiteral("offers/") + rice + QStringLiteral("/prepare"),
            OrderedJson::object({{QStringLiteral("idempotency_key"), OrderedJson(QString(48, u'e'))}})));
        const QString orderId = prepared.value(u"order").value(u"order_id").toString();
        const QString paymentCode = prepared.value(u"order").value(u"payment_code").toString();
        QVERIFY(!orderId.isEmpty());
        const QString cancelPath = QStringLiteral("orders/") + orderId + QStringLiteral("/cancel");
        // The shop is told that the order does not exist, rather than that it may not touch it,
        // even though the order is for its own deal.
        QCOMPARE(refusalOf(shop.action(boutique.id, cancelPath, OrderedJson::object())),
                 std::optional<QString>(QStringLiteral("Commande introuvable.")));
        // The body is empty: cancelling an unpaid order asks for no PIN, unlike closing a deal.
        for (int i = 0; i < 2; ++i) {
            const OrderedJson cancelled = runTask(customer.action(root.id, cancelPath, OrderedJson::object()));
            QCOMPARE(cancelled.value(u"order").value(u"status").toString(), QStringLiteral("cancelled"));
        }
        // The request is read by its payment code, not through the order, to show that the
        // cancellation reached the payment side as well.
        const HttpResponse checkout = runTask(customer_->http.get(QStringLiteral("/v1/merchant/payment/") + paymentCode
                                                                  + QStringLiteral("/checkout")));
        QCOMPARE(checkout.data.value(u"payment").value(u"status").toString(), QStringLiteral("cancelled"));

        // The shop withdraws its own deal; a closed deal is no longer sold.
        runTask(shop.action(boutique.id, QStringLiteral("offers/") + rice + QStringLiteral("/close"), withPin));
        // A new key makes this a new order; repeating the first key would ask for the order
        // already prepared. Closing comes last because the order above could not be prepared on a
        // closed deal.
        QCOMPARE(refusalOf(customer.action(root.id, QStringLiteral("offers/") + rice + QStringLiteral("/prepare"),
                                           OrderedJson::object({{QStringLiteral("idempotency_key"),
                                                                 OrderedJson(QString(48, u'f'))}}))),
                 std::optional<QString>(QStringLiteral("Cette offre n’est plus en vente.")));
    }
};

// The class is declared in a source file, so the moc output has to be included below it; without
// that the code behind Q_OBJECT would be missing at link time.
QTEST_MAIN(TestSandboxMerchantExtras)
#include "tst_sandbox_merchant_extras.moc"
