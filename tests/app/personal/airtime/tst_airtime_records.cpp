// How the airtime screens read the service's records: typed prices and their
// bounds, the order actions and status lines, and page rows.

#include "personal/airtime/airtime_records.h"
#include "client/core/wallet_exception.h"

#include <QTest>

namespace {

// The text must be valid JSON, because the parse result is dereferenced at once. Test rows can
// then be written as plain literals.
OrderedJson json(const char *text)
{
    return *OrderedJson::parse(QByteArray(text));
}

} // namespace

// Each test hands literal JSON or typed text to the functions of the Airtime namespace and
// compares the result, mostly through tables of rows. No screen, session or service is involved,
// so a failing row points straight at the reading rule it names.
class TestAirtimeRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void priceInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected"); // empty: refused
        // The grouping space is dropped and two decimals are written even for francs: "1 500"
        // becomes 1500.00.
        QTest::newRow("grouped francs") << "1 500" << "CDF" << "1500.00";
        // Francs take no fraction, so this is refused and not rounded, whereas dollars accept a
        // comma and are padded: "12,3" becomes 12.30.
        QTest::newRow("francs with a half") << "1500,5" << "CDF" << "";
        QTest::newRow("comma dollars") << "12,3" << "USD" << "12.30";
        QTest::newRow("comma two decimals") << "2,5" << "USD" << "2.50";
        // A third decimal is refused and not cut or rounded to 12.35, so the user never pays a
        // price other than the one typed.
        QTest::newRow("three decimals") << "12.345" << "USD" << "";
        QTest::newRow("zero") << "0" << "USD" << "";
        QTest::newRow("zero decimals") << "0,00" << "CDF" << "";
        // Fourteen digits before the decimals are the longest accepted price; the next row has one
        // more and is refused.
        QTest::newRow("fourteen digits") << "12345678901234" << "CDF" << "12345678901234.00";
        QTest::newRow("fifteen digits") << "123456789012345" << "CDF" << "";
        QTest::newRow("letters") << "12a" << "USD" << "";
        QTest::newRow("empty") << "" << "USD" << "";
    }
    void priceInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        const std::optional<QString> price = Airtime::priceInput(typed, currency);
        if (expected.isEmpty())
            QVERIFY2(!price, qPrintable(price.value_or(QString())));
        else
            QCOMPARE(price.value_or(QStringLiteral("<none>")), expected);
    }

    void bounds_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inside");
        const QString usd = QStringLiteral(R"({"currency":"USD","min_amount":"1.0000","max_amount":"50.0000"})");
        const QString cdf = QStringLiteral(R"({"currency":"CDF","min_amount":"500.0000","max_amount":"100000.0000"})");
        // Both limits belong to the range: 1 and 50,00 are inside 1.0000 to 50.0000, while 0.99
        // and 50.01, one cent away, are outside.
        QTest::newRow("at the minimum") << usd << "1" << true;
        QTest::newRow("at the maximum") << usd << "50,00" << true;
        QTest::newRow("a cent under") << usd << "0.99" << false;
        QTest::newRow("a cent over") << usd << "50.01" << false;
        QTest::newRow("francs inside") << cdf << "1 500" << true;
        // The value lies between 500 and 100000 but is still refused, because the currency's own
        // typing rule applies before the limits.
        QTest::newRow("francs with a half") << cdf << "1500,5" << false;
        // An offer without limits accepts no amount, rather than any amount.
        QTest::newRow("no bounds") << QStringLiteral(R"({"currency":"USD"})") << "5" << false;
        // Limits sent as JSON numbers count like those sent as strings.
        QTest::newRow("number bounds") << QStringLiteral(R"({"currency":"USD","min_amount":1,"max_amount":5})") << "5"
                                       << true;
        // One unreadable limit is enough to refuse, although 2 is below the readable maximum of 5.
        QTest::newRow("unusable bound") << QStringLiteral(R"({"currency":"USD","min_amount":"x","max_amount":"5"})")
                                        << "2" << false;
    }
    void bounds()
    {
        QFETCH(QString, offer);
        QFETCH(QString, typed);
        QFETCH(bool, inside);
        QCOMPARE(Airtime::amountInBounds(typed, json(offer.toUtf8().constData())), inside);
    }

    void actionsAndStatus_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("status");
        // Once an order is delivered, cancel is dropped even though the service still lists it,
        // and settle stays.
        QTest::newRow("delivered keeps only settle")
            << R"({"fulfillment_model":"cabine","status":"delivered","allowed_actions":["cancel","settle"]})"
            << QStringList{"settle"} << "Livraison déclarée · encaissement en attente";
        QTest::newRow("delivered and paid")
            << R"({"fulfillment_model":"cabine","status":"delivered","payout_status":"completed"})" << QStringList{}
            << "Livraison déclarée · cabine encaissée";
        // A delivery_status of delivered outweighs the main status, so this order reads as
        // delivered although it is still processing.
        QTest::newRow("delivery status counts")
            << R"({"fulfillment_model":"cabine","status":"processing","delivery_status":"delivered"})"
            << QStringList{} << "Livraison déclarée · encaissement en attente";
        // An order of another fulfillment model gets no action, whatever the service allows, and
        // one fixed status line.
        QTest::newRow("earlier model") << R"({"fulfillment_model":"agent","status":"pending","allowed_actions":["cancel"]})"
                                       << QStringList{} << "Demande antérieure · suivi historique";
        // The number 7 is skipped because it is not a string, and settle because the order is not
        // delivered. The remaining two keep the order in which they were sent.
        QTest::newRow("pending, in the service's order")
            << R"({"fulfillment_model":"cabine","status":"pending","allowed_actions":["reauthorize",7,"settle","cancel"]})"
            << QStringList{"reauthorize", "cancel"} << "Demande enregistrée · fonds réservés";
        QTest::newRow("processing") << R"({"fulfillment_model":"cabine","status":"processing"})" << QStringList{}
                                    << "Prise en charge · livraison non confirmée";
        QTest::newRow("uncertain") << R"({"fulfillment_model":"cabine","status":"uncertain"})" << QStringList{}
                                   << "À vérifier · ne pas livrer de nouveau";
        QTest::newRow("failed") << R"({"fulfillment_model":"cabine","status":"failed"})" << QStringList{}
                                << "Non-livraison confirmée · fonds restitués";
        QTest::newRow("cancelled") << R"({"fulfillment_model":"cabine","status":"cancelled"})" << QStringList{}
                                   << "Annulée avant prise en charge";
        // Allowed actions sent as a plain string instead of a list give no action, and an unknown
        // status falls back to a line that asks for a check.
        QTest::newRow("unknown") << R"({"fulfillment_model":"cabine","status":"odd","allowed_actions":"cancel"})"
                                 << QStringList{} << "Résultat à vérifier";
    }
    void actionsAndStatus()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, actions);
        QFETCH(QString, status);
        const OrderedJson record = json(order.toUtf8().constData());
        QCOMPARE(Airtime::orderActions(record), actions);
        QCOMPARE(Airtime::orderStatus(record), status);
    }

    void rowsKeepOnlyMaps()
    {
        // Of the four entries only the two objects are kept, in their order, so "b" moves from
        // index 3 to index 1.
        const QList<OrderedJson> rows = Airtime::rows(json(R"({"orders":[{"order_id":"a"},3,"x",{"order_id":"b"}]})"),
                                                      u"orders");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(Airtime::text(rows.at(1), u"order_id"), QStringLiteral("b"));
        // An object, a missing key and a null in place of the list must all throw, so a broken
        // answer is not shown as an empty list.
        for (const char *answer : {R"({"orders":{"order_id":"a"}})", R"({"has_more":false})", R"({"orders":null})"}) {
            try {
                Airtime::rows(json(answer), u"orders");
                // Reached only when rows() returned instead of throwing; the accepted answer is
                // then the failure text.
                QFAIL(answer);
            } catch (const WalletException &e) {
                QCOMPARE(e.message(), QStringLiteral("La liste reçue est incomplète."));
            }
        }
    }

    void listingMode_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("mode");
        // The configured flag is read first: the mode beside it is ignored while the flag is
        // false.
        QTest::newRow("not configured") << R"({"configured":false,"mode":"partners_paid"})"
                                        << "Visibilité publique non configurée";
        QTest::newRow("partners") << R"({"configured":true,"mode":"partners_paid"})"
                                  << "Cabines Zorvane et partenaires abonnés";
        // An unknown mode gets a line asking for a check and is not taken for one of the known
        // ones.
        QTest::newRow("other mode") << R"({"configured":true,"mode":"all"})" << "Mode public à vérifier";
        // The same mode reads differently while the transition flag is set; the next row shows it
        // without the flag.
        QTest::newRow("transition") << R"({"configured":true,"mode":"zor_vane_only","transitioning_to_exclusive":true})"
                                    << "Passage aux seules cabines Zorvane · périodes payées honorées";
        QTest::newRow("exclusive") << R"({"configured":true,"mode":"zor_vane_only"})"
                                   << "Service réservé aux cabines Zorvane";
    }
    void listingMode()
    {
        QFETCH(QString, policy);
        QFETCH(QString, mode);
        QCOMPARE(Airtime::listingModeText(json(policy.toUtf8().constData())), mode);
    }

    void listingCardAndDates()
    {
        const OrderedJson policy = json(R"({"configured":true,"mode":"zor_vane_only","transitioning_to_exclusive":true,)"
                                        R"("effective_exclusive_at":"not a time","duration_days":30,)"
                                        R"("price_usd":"10.0000","terms_text":"Conditions"})");
        // The short form stops after three lines, and the date that cannot be read shows as "À
        // vérifier" inside its sentence. The full form also gives the duration and ends with the
        // terms.
        const QStringList brief = Airtime::listingPolicyLines(policy, false);
        QCOMPARE(brief.size(), 3);
        QCOMPARE(brief.last(), QStringLiteral("Exclusivité complète prévue le À vérifier."));
        const QStringList full = Airtime::listingPolicyLines(policy, true);
        QVERIFY(full.contains(QStringLiteral("Durée d’une période : 30 jours")));
        QCOMPARE(full.last(), QStringLiteral("Conditions"));
        // Kinshasa is an hour ahead of UTC all year.
        QCOMPARE(Airtime::listingDate(QStringLiteral("2026-03-05T08:07:00Z")), QStringLiteral("05/03/2026 à 09:07"));
        // The added hour can change the day: 23:30 on 5 July becomes 00:30 on 6 July. The
        // milliseconds are accepted and not shown.
        QCOMPARE(Airtime::listingDate(QStringLiteral("2026-07-05T23:30:00.000Z")), QStringLiteral("06/07/2026 à 00:30"));
        QCOMPARE(Airtime::listingReasonText(QStringLiteral("unknown")),
                 QStringLiteral("Actualisez pour vérifier la visibilité et les conditions de paiement de cette cabine."));
    }

    void names()
    {
        // agency_name wins over name. An empty cabine_name counts as missing and gives the default
        // name.
        QCOMPARE(Airtime::cabineName(json(R"({"agency_name":"Matonge","name":"x"})")), QStringLiteral("Matonge"));
        QCOMPARE(Airtime::cabineName(json(R"({"cabine_name":""})")), QStringLiteral("Cabine Zorvane"));
        QCOMPARE(Airtime::offerName(json(R"({"name":"Forfait 1 Go"})")), QStringLiteral("Forfait 1 Go"));
        QCOMPARE(Airtime::offerName(json(R"({})")), QStringLiteral("Offre Zorvane"));
        QCOMPARE(Airtime::providerName(QStringLiteral("africell")), QStringLiteral("Africell"));
        // Provider codes are matched exactly, in lower case, so the capitalised form is unknown.
        QCOMPARE(Airtime::providerName(QStringLiteral("Vodacom")), QStringLiteral("Opérateur non renseigné"));
        QCOMPARE(Airtime::productLabel(QStringLiteral("internet_bundle")), QStringLiteral("Forfait internet"));
        QCOMPARE(Airtime::productLabel(QString()), QStringLiteral("Offre historique"));
        QVERIFY(Airtime::cabineEnabled(json(R"({"enabled":true,"fulfillment_model":"cabine"})")));
        // Only a real JSON true enables the service; the string "true" does not.
        QVERIFY(!Airtime::cabineEnabled(json(R"({"enabled":"true","fulfillment_model":"cabine"})")));
        // Only a whole JSON number is an integer: the string "3" and the number 3.5 both give an
        // empty result. The -1 below makes an empty result fail the comparison.
        QVERIFY(!Airtime::integer(json(R"({"revision":"3"})"), u"revision"));
        QVERIFY(!Airtime::integer(json(R"({"revision":3.5})"), u"revision"));
        QCOMPARE(Airtime::integer(json(R"({"revision":3})"), u"revision").value_or(-1), 3);
    }
};

// These tests draw nothing, so a core application without any window system is enough.
QTEST_GUILESS_MAIN(TestAirtimeRecords)
#include "tst_airtime_records.moc"
