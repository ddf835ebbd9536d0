// The pure helpers of ticketing: the links and QR texts of an event or a
// ticket, the status labels, the times in Kinshasa and the event card.

#include "client/json/ordered_json.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "personal/ticketing/ticketing_texts.h"

#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

namespace {

// A token of 64 hex digits, 32 capital A followed by 32 small f. One value thus shows two things
// at once: capitals are accepted on the way in, and every result comes back in lower case.
const QString upper = QString(32, QLatin1Char('A')) + QString(32, QLatin1Char('f'));
// Built from `upper`, so it must stay defined after it: objects at namespace scope in one source
// file are initialised in the order they are written.
const QString lower = upper.toLower();

} // namespace

// Qt Test calls the private slots one by one. A slot named with the suffix `_data` fills a table
// for the slot of the same name without it, which then runs once per row and reads the columns
// with QFETCH. The class holds no state, so the tests can be moved or run alone.
class TestTicketingTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four spellings are accepted, and each refused row departs from one of them in a single
    // point, such as the port, the scheme or the length. When a row fails, its name therefore
    // tells which check of the parser gave way.
    void invitationLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString page = QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + upper + QStringLiteral("/page");
        // The blanks around the link are part of the case: pasted text has to be trimmed before it
        // is matched.
        QTest::newRow("app scheme, upper case, blanks") << "  zorvane://app/ticket-events/invite/" + upper + " " << true;
        QTest::newRow("public page") << page << true;
        // 443 is the default port of https, so writing it out names the same page. The row with
        // 8443 must fail, since that is a different origin on the same host.
        QTest::newRow("public page on 443") << "https://zorvane.cd:443/api/v1/public/ticket-events/" + upper + "/page" << true;
        QTest::newRow("in-app path") << "/ticket-events/invite/" + upper << true;
        QTest::newRow("query") << "zorvane://app/ticket-events/invite/" + upper + "?utm=x" << false;
        QTest::newRow("fragment") << "zorvane://app/ticket-events/invite/" + upper + "#top" << false;
        QTest::newRow("port 8443") << "https://zorvane.cd:8443/api/v1/public/ticket-events/" + upper + "/page" << false;
        QTest::newRow("http") << "http://zorvane.cd/api/v1/public/ticket-events/" + upper + "/page" << false;
        QTest::newRow("sub-domain") << "https://www.zorvane.cd/api/v1/public/ticket-events/" + upper + "/page" << false;
        QTest::newRow("63 hex") << "/ticket-events/invite/" + upper.left(63) << false;
        // The first 64 digits alone would form a good token, so this row proves that the match
        // covers the whole text and not just a prefix of it.
        QTest::newRow("65 hex") << "/ticket-events/invite/" + upper + "a" << false;
        QTest::newRow("no leading slash") << "ticket-events/invite/" + upper << false;
        QTest::newRow("trailing slash") << "/ticket-events/invite/" + upper + "/" << false;
        QTest::newRow("user information") << "zorvane://me@app/ticket-events/invite/" + upper << false;
    }

    void invitationLinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // A refusal gives no value, which is folded here into an empty string so that accepted and
        // refused rows share one comparison.
        QCOMPARE(TicketingLinks::tokenFrom(text).value_or(QString()), accepted ? lower : QString());
        // Whatever the accepted spelling, public page included, the destination is the same in-app
        // path with the lower-case token. Both functions must agree on what they accept, which is
        // why each row goes through the two of them.
        QCOMPARE(TicketingLinks::destination(text).value_or(QString()),
                 accepted ? QStringLiteral("/ticket-events/invite/") + lower : QString());
    }

    void producedTexts()
    {
        QVERIFY(TicketingLinks::validToken(upper));
        QVERIFY(!TicketingLinks::validToken(upper.left(63)));
        // Unlike the link parser, `validToken` does not trim: a leading blank makes the token
        // invalid, so a caller with raw text has to clean it first.
        QVERIFY(!TicketingLinks::validToken(QStringLiteral(" ") + upper));
        QCOMPARE(TicketingLinks::publicPage(upper).value_or(QString()),
                 QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + lower + QStringLiteral("/page"));
        // The token is checked before it is placed in the address. Without that check, the added
        // `/../x` would change the path of the link.
        QVERIFY(!TicketingLinks::publicPage(upper + QStringLiteral("/../x")));
        QCOMPARE(TicketingLinks::ticketQr(upper).value_or(QString()), QStringLiteral("ZORVANE:TICKET:V1:") + lower);
        // 63 good digits and a `g` make the right length of 64, so only a check of each character
        // can refuse this one.
        QVERIFY(!TicketingLinks::ticketQr(upper.left(63) + u'g'));
        QCOMPARE(TicketingLinks::invalidTicketText, QStringLiteral("Billet invalide."));

        // The title holds an ampersand, an accent and a space, all of which need encoding in a
        // query. The link is parsed back with QUrl and compared in parts, so the test does not
        // depend on how each character was escaped.
        const QUrl share(TicketingLinks::whatsApp(QStringLiteral("Concert & fête"), upper).value_or(QString()));
        QCOMPARE(share.scheme(), QStringLiteral("https"));
        QCOMPARE(share.host(), QStringLiteral("wa.me"));
        QCOMPARE(share.path(), QStringLiteral("/"));
        const QUrlQuery query(share);
        // An ampersand left unescaped in the title would end the text early and start a second
        // query item; a count of one shows that it was encoded.
        QCOMPARE(query.queryItems().size(), 1);
        // QUrlQuery leaves a plus sign as it is, even when fully decoded. Turning it into a space
        // lets the check pass whether the spaces were written as `+` or as `%20`.
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).replace(u'+', u' '),
                 QStringLiteral("Billetterie Zorvane « Concert & fête » : https://zorvane.cd/api/v1/public/ticket-events/")
                     + lower + QStringLiteral("/page"));
        QVERIFY(!TicketingLinks::whatsApp(QStringLiteral("x"), QStringLiteral("abc")));
    }

    void qrTokens()
    {
        // Blanks and line ends around a scanned text are dropped, and the token is lowered. The
        // prefix is stricter than the token: its case must match exactly, as the next check shows.
        QCOMPARE(TicketingLinks::ticketToken(QStringLiteral(" ZORVANE:TICKET:V1:") + upper + u'\n').value_or(QString()), lower);
        QVERIFY(!TicketingLinks::ticketToken(QStringLiteral("zorvane:ticket:v1:") + upper));
        QCOMPARE(TicketingLinks::boardingToken(QStringLiteral("ZORVANE:TRANSPORT:V1:") + upper).value_or(QString()), lower);
        // Ticket and boarding codes carry tokens of the same form, so the prefix is the one thing
        // that keeps a ticket from being read as a boarding pass.
        QVERIFY(!TicketingLinks::boardingToken(QStringLiteral("ZORVANE:TICKET:V1:") + upper));
        QVERIFY(!TicketingLinks::boardingToken(QStringLiteral("Zorvane:Transport:V1:") + upper));
    }

    // The first column holds JSON source, not a bare word, hence the escaped quotes. This lets the
    // table also state values that are not strings, such as `null` and `1`, which must end in the
    // fallback label.
    void statuses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("open") << "\"open\"" << "Vente ouverte";
        QTest::newRow("published") << "\"published\"" << "Vente ouverte";
        QTest::newRow("active") << "\"active\"" << "Vente ouverte";
        QTest::newRow("cancelled") << "\"cancelled\"" << "Événement annulé";
        QTest::newRow("refundable") << "\"refundable\"" << "Événement annulé";
        QTest::newRow("completed") << "\"completed\"" << "Recettes versées";
        QTest::newRow("paid") << "\"paid\"" << "Recettes versées";
        QTest::newRow("valid") << "\"valid\"" << "Billet disponible";
        QTest::newRow("issued") << "\"issued\"" << "Billet disponible";
        QTest::newRow("used") << "\"used\"" << "Entrée déjà validée";
        QTest::newRow("checked_in") << "\"checked_in\"" << "Entrée déjà validée";
        QTest::newRow("refunded") << "\"refunded\"" << "Remboursé";
        QTest::newRow("held") << "\"held\"" << "Fonds réservés";
        // Status words are matched by exact case, so `CANCELLED` is an unknown word and not a
        // cancelled event.
        QTest::newRow("upper case") << "\"CANCELLED\"" << "État à vérifier";
        QTest::newRow("null") << "null" << "État à vérifier";
        QTest::newRow("number") << "1" << "État à vérifier";
    }

    void statuses()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QCOMPARE(TicketingTexts::status(OrderedJson::parse(json.toUtf8()).value_or(OrderedJson())), label);
    }

    // A held order of a cancelled event is no longer money reserved for
    // the event: its refund is there to ask for.
    void orderOfACancelledEvent()
    {
        // The optional is read without a test because the text is a literal known to parse.
        // `orderStatus` takes the whole order object, whereas `status` takes the bare status
        // value.
        const OrderedJson held = *OrderedJson::parse(R"({"status":"held"})");
        const OrderedJson refunded = *OrderedJson::parse(R"({"status":"refunded"})");
        QCOMPARE(TicketingTexts::orderStatus(held, false), QStringLiteral("Fonds réservés"));
        QCOMPARE(TicketingTexts::orderStatus(held, true), QStringLiteral("Remboursement disponible"));
        // The cancelled flag changes the label of the held order but not of this one: money
        // already given back must not be offered as a refund again.
        QCOMPARE(TicketingTexts::orderStatus(refunded, true), QStringLiteral("Remboursé"));
    }

    // Kinshasa is one hour ahead of UTC all year, without summer time, so a fixed shift gives the
    // expected column. Text that holds no readable time is shown as a dash.
    void dates_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc") << "\"2025-03-01T18:30:00Z\"" << "01/03/2025 19:30";
        // A time without a zone is shown as written: 18:30 stays 18:30 and gets no added hour.
        QTest::newRow("no zone") << "\"2025-03-01T18:30:00\"" << "01/03/2025 18:30";
        // 18:30 at +02:00 is 16:30 in UTC, and one hour more gives 17:30 in Kinshasa.
        QTest::newRow("offset") << "\"2025-03-01T18:30:00+02:00\"" << "01/03/2025 17:30";
        // 23:30 plus one hour crosses midnight and carries into the day, the month and the year.
        // The fraction of a second must be parsed but is not shown.
        QTest::newRow("milliseconds, next day") << "\"2025-12-31T23:30:00.250Z\"" << "01/01/2026 00:30";
        QTest::newRow("absent") << "null" << "—";
        QTest::newRow("word") << "\"demain\"" << "—";
    }

    void dates()
    {
        QFETCH(QString, json);
        QFETCH(QString, shown);
        QCOMPARE(ticketDate(OrderedJson::parse(json.toUtf8()).value_or(OrderedJson())), shown);
    }

    void terms()
    {
        QCOMPARE(TicketingTexts::terms(OrderedJson::fromQJson(QJsonObject{{"terms_text", "Entrée à 18 h."}})),
                 QStringLiteral("Entrée à 18 h."));
        // An event without its own terms gets a default text. Only its beginning is compared, so
        // the later sentences can be reworded without touching this test.
        QVERIFY(TicketingTexts::terms(OrderedJson::object()).startsWith(QStringLiteral("Frais Zorvane : 0. Les fonds")));
    }

    void eventCard()
    {
        const OrderedJson event = OrderedJson::fromQJson(QJsonObject{
            {"event_id", "e1"}, {"title", "Kinshasa – Matadi"}, {"venue", "Gare centrale"}, {"city", "Kinshasa"},
            {"starts_at", "2026-12-24T07:00:00Z"}, {"ends_at", "2026-12-24T13:00:00Z"}, {"status", "active"},
            {"sales_open", false}, {"currency", "CDF"}, {"transport_mode", "subscription"},
            {"operator_name", "Boutique Express"}});
        const QVariantMap card = TicketingTexts::eventCard(event);
        QCOMPARE(card.value("place").toString(), QStringLiteral("Gare centrale · Kinshasa"));
        // Both ends are converted from UTC, 07:00 to 08:00 and 13:00 to 14:00, and the date is
        // repeated even when it is the same day.
        QCOMPARE(card.value("period").toString(), QStringLiteral("Du 24/12/2026 08:00 au 24/12/2026 14:00 (Kinshasa)"));
        QCOMPARE(card.value("transportLine").toString(), QStringLiteral("Boutique Express · Abonnement"));
        // The status is `active`, which alone reads as an open sale; `sales_open` being the
        // boolean false takes precedence over it.
        QCOMPARE(card.value("state").toString(), QStringLiteral("Vente terminée"));
        QCOMPARE(card.value("currencyLine").toString(), QStringLiteral("Devise : CDF · Frais Zorvane : 0"));

        // Without a city, a mode or a closed sale.
        const QVariantMap plain = TicketingTexts::eventCard(OrderedJson::fromQJson(
            QJsonObject{{"venue", "Stade"}, {"status", "active"}, {"sales_open", "false"}}));
        QCOMPARE(plain.value("place").toString(), QStringLiteral("Stade"));
        // The key must be absent, not merely empty, when the event has no transport mode.
        QVERIFY(!plain.contains("transportLine"));
        // Here `sales_open` is the string "false", not the boolean. It does not close the sale, so
        // the label still comes from the status.
        QCOMPARE(plain.value("state").toString(), QStringLiteral("Vente ouverte"));

        const QVariantMap row = TicketingTexts::orderRow(OrderedJson::fromQJson(
            QJsonObject{{"title", "Concert"}, {"category_name", "VIP"}, {"status", "held"}}));
        QCOMPARE(row.value("title").toString(), QStringLiteral("Concert"));
        QCOMPARE(row.value("subtitle").toString(), QStringLiteral("VIP\nFonds réservés"));
        // A held order of a cancelled event reads as its refund.
        for (const char *cancelled : {"cancelled", "refundable"}) {
            // The order carries the status of its event in `event_status`. Either of the two words
            // turns the held label into the refund one, while the row above, without that field,
            // keeps the plain label.
            const QVariantMap waiting = TicketingTexts::orderRow(OrderedJson::fromQJson(QJsonObject{
                {"title", "Festival"}, {"category_name", "Pass"}, {"status", "held"}, {"event_status", cancelled}}));
            QCOMPARE(waiting.value("subtitle").toString(), QStringLiteral("Pass\nRemboursement disponible"));
        }
    }
};

// Starts the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestTicketingTexts)
#include "tst_ticketing_texts.moc"
