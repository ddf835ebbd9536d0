// The shared texts of the collection-pot pages and the pot links: the
// two-decimal amount rule, Kinshasa dates, status labels, terms, and which
// link forms give an invitation token.

#include "personal/collectionpots/cagnotte_texts.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/launch_links.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "support/ordered_json_metatype.h"

namespace {

// Sixty-four hexadecimal digits in both cases, so a result that was not lowered to lower case
// differs from the expected one.
const QString textsToken = QStringLiteral("0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF");

// Wraps a literal as a JSON string value, the form in which dates and statuses reach the shared
// texts.
OrderedJson text(const char *value)
{
    return OrderedJson(QString::fromUtf8(value));
}

} // namespace

class TestCagnotteTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a user may type and the exact two-decimal text it becomes. Spaces group digits, a comma
    // or a point marks the decimals, and missing decimals are filled with zeros.
    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("exact"); // empty: refused
        QTest::newRow("grouped comma") << "1 250,5" << "1250.50";
        // More than two decimals pass as long as the extra digits are zeros: 12.3400 loses nothing
        // as 12.34, whereas 10.555 below would have to be rounded and is refused.
        QTest::newRow("four decimals of zeros") << "12.3400" << "12.34";
        QTest::newRow("integer") << "25" << "25.00";
        // U+202F is the narrow space that French number formatting puts between groups, so a
        // pasted amount can contain it.
        QTest::newRow("narrow no-break group") << QStringLiteral("10\u202F000") << "10000.00";
        QTest::newRow("three decimals") << "10.555" << "";
        // Refused and not read as twelve thousand three hundred and forty-five: a point is never a
        // group separator.
        QTest::newRow("12.345") << "12.345" << "";
        QTest::newRow("zero") << "0" << "";
        // Zero is refused in its decimal form as well, so the check is on the value and not on the
        // text "0".
        QTest::newRow("zero with decimals") << "0,00" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("exponent") << "1e3" << "";
        QTest::newRow("empty") << "" << "";
    }

    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, exact);
        // A refusal is an empty optional, which value_or turns into the empty text used in the
        // table.
        QCOMPARE(cagnotteAmount(typed).value_or(QString()), exact);
    }

    // Kinshasa is one hour ahead of UTC all year, so 21:30Z shows as 22:30.
    void dates_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc") << text("2026-03-01T21:30:00Z") << "01/03/2026 22:30";
        // The added hour crosses midnight, so the day must move as well as the time. The
        // milliseconds are accepted and not shown.
        QTest::newRow("utc at midnight") << text("2026-03-01T23:30:00.000Z") << "02/03/2026 00:30";
        // 21:30 at +02:00 is 19:30 UTC, hence 20:30 in Kinshasa.
        QTest::newRow("offset") << text("2026-03-01T21:30:00+02:00") << "01/03/2026 20:30";
        // Without a zone the time is taken as Kinshasa time already and stays 21:30.
        QTest::newRow("no zone") << text("2026-03-01T21:30:00") << "01/03/2026 21:30";
        QTest::newRow("empty") << text("") << QStringLiteral("—");
        QTest::newRow("word") << text("demain") << QStringLiteral("—");
        QTest::newRow("none") << OrderedJson() << QStringLiteral("—");
    }

    void dates()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, shown);
        QCOMPARE(CagnotteTexts::date(value), shown);
    }

    // One table serves both pots and contributions: "held" and "refunded" speak of a
    // participation, the others of the collection or its payout.
    void statuses_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("open") << text("open") << "Collecte ouverte";
        QTest::newRow("closed") << text("closed") << QStringLiteral("Collecte clôturée");
        QTest::newRow("refundable") << text("refundable") << "Remboursements ouverts";
        QTest::newRow("paid") << text("paid") << QStringLiteral("Versée au bénéficiaire");
        QTest::newRow("held") << text("held") << QStringLiteral("Participation enregistrée");
        QTest::newRow("refunded") << text("refunded") << QStringLiteral("Participation remboursée");
        // Statuses are matched with their exact case. An unknown one gives the "to be checked"
        // label, so it never passes for an open pot.
        QTest::newRow("Open") << text("Open") << QStringLiteral("État à vérifier");
        QTest::newRow("none") << OrderedJson() << QStringLiteral("État à vérifier");
        QTest::newRow("number") << OrderedJson::integer(1) << QStringLiteral("État à vérifier");
    }

    void statuses()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, label);
        QCOMPARE(CagnotteTexts::status(value), label);
    }

    void terms()
    {
        OrderedJson pot = OrderedJson::object();
        // Without its own text a pot gets the standard terms of its mode. Only their opening words
        // are compared, which leaves the rest free to change.
        pot.set(QStringLiteral("mode"), QStringLiteral("target_required"));
        QVERIFY(CagnotteTexts::terms(pot).startsWith(QStringLiteral("Objectif requis : si la cible")));
        pot.set(QStringLiteral("mode"), QStringLiteral("flexible"));
        QVERIFY(CagnotteTexts::terms(pot).startsWith(QStringLiteral("Collecte libre : après la clôture")));
        // The pot's own text replaces the standard one whatever the mode, as the second check with
        // the other mode shows.
        pot.set(QStringLiteral("terms_text"), QStringLiteral("Nos conditions."));
        QCOMPARE(CagnotteTexts::terms(pot), QStringLiteral("Nos conditions."));
        pot.set(QStringLiteral("mode"), QStringLiteral("target_required"));
        QCOMPARE(CagnotteTexts::terms(pot), QStringLiteral("Nos conditions."));
    }

    // Three forms are accepted: the app link, the public web page and the bare route. Each goes
    // with its own scheme and host, and whatever is added to it makes it refused.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        const QString lower = textsToken.toLower();
        const QString page = QStringLiteral("/api/v1/public/cagnottes/") + textsToken + QStringLiteral("/page");
        QTest::newRow("app link, spaces, upper case") << "  zorvane://app/cagnottes/invite/" + textsToken + "  " << true;
        QTest::newRow("app link with a query") << "zorvane://app/cagnottes/invite/" + textsToken + "?a=1" << false;
        // A bare question mark still counts as a query, though an empty one.
        QTest::newRow("app link with a bare ?") << "zorvane://app/cagnottes/invite/" + textsToken + "?" << false;
        QTest::newRow("app link with a fragment") << "zorvane://app/cagnottes/invite/" + textsToken + "#x" << false;
        QTest::newRow("app link with user information") << "zorvane://amani@app/cagnottes/invite/" + textsToken << false;
        QTest::newRow("app link with a port") << "zorvane://app:80/cagnottes/invite/" + textsToken << false;
        QTest::newRow("public page") << "https://zorvane.cd" + page << true;
        // 443 is the default port of https, so writing it out names the same page; any other port
        // is refused.
        QTest::newRow("public page on 443") << "https://zorvane.cd:443" + page << true;
        QTest::newRow("public page on 8443") << "https://zorvane.cd:8443" + page << false;
        QTest::newRow("public page over http") << "http://zorvane.cd" + page << false;
        QTest::newRow("public page, trailing slash") << "https://zorvane.cd" + page + "/" << false;
        QTest::newRow("public page, other host") << "https://zorvane.example" + page << false;
        QTest::newRow("public page, sub-domain") << "https://pay.zorvane.cd" + page << false;
        QTest::newRow("public page with a query") << "https://zorvane.cd" + page + "?utm=1" << false;
        // The path is right for the app scheme but not for the web host. The next row is the
        // reverse case.
        QTest::newRow("invite path on the web host") << "https://zorvane.cd/cagnottes/invite/" + textsToken << false;
        QTest::newRow("public page path, app scheme") << "zorvane://app" + page << false;
        QTest::newRow("route") << "/cagnottes/invite/" + lower << true;
        QTest::newRow("route without its slash") << "cagnottes/invite/" + lower << false;
        // Two leading slashes begin an authority, so the text names a host and is not a route of
        // the app.
        QTest::newRow("route behind an authority") << "//zorvane.cd/cagnottes/invite/" + lower << false;
        QTest::newRow("63 characters") << "/cagnottes/invite/" + lower.left(63) << false;
        QTest::newRow("65 characters") << "/cagnottes/invite/" + lower + "a" << false;
        QTest::newRow("not hexadecimal") << "/cagnottes/invite/" + lower.left(63) + "g" << false;
    }

    void links()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        // The token comes out in lower case however it was typed. Refused links give an empty
        // optional, compared here as empty text.
        QCOMPARE(CagnotteLinks::tokenFrom(link).value_or(QString()), accepted ? textsToken.toLower() : QString());
        QCOMPARE(CagnotteLinks::destination(link).value_or(QString()),
                 accepted ? QStringLiteral("/cagnottes/invite/") + textsToken.toLower() : QString());
    }

    void builtLinks()
    {
        QVERIFY(CagnotteLinks::validToken(textsToken));
        // Surrounding spaces are trimmed when a link is read, but a token given directly must be
        // exact, also when a link is built from it.
        QVERIFY(!CagnotteLinks::validToken(u' ' + textsToken));
        QVERIFY(!CagnotteLinks::validToken(textsToken.left(63)));
        QVERIFY(!CagnotteLinks::publicPage(u' ' + textsToken));
        QVERIFY(!CagnotteLinks::whatsApp(QStringLiteral("Mariage"), textsToken.left(63)));
        const QString page = CagnotteLinks::publicPage(textsToken).value_or(QString());
        QCOMPARE(page, QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + textsToken.toLower()
                     + QStringLiteral("/page"));
        // The round trip: a page link the app builds must be one it can open again.
        QCOMPARE(CagnotteLinks::tokenFrom(page).value_or(QString()), textsToken.toLower());

        // Each special character would spoil a query if left raw: "&" ends the parameter, "+"
        // reads as a space and "%" begins an escape. The curly apostrophe is not ASCII.
        const QString title = QStringLiteral("Mariage d’Amani & Bintou + 50%");
        // Strict mode rejects a badly encoded link; the default tolerant mode would repair it and
        // hide the mistake.
        const QUrl chat(CagnotteLinks::whatsApp(title, textsToken).value_or(QString()), QUrl::StrictMode);
        QVERIFY(chat.isValid());
        QCOMPARE(chat.scheme(), QStringLiteral("https"));
        QCOMPARE(chat.host(), QStringLiteral("wa.me"));
        QCOMPARE(chat.path(), QStringLiteral("/"));
        // Spaces are written as "+" in this query.
        QVERIFY(chat.query(QUrl::FullyEncoded).contains(u'+'));
        QString encoded = chat.query(QUrl::FullyEncoded);
        QVERIFY(encoded.startsWith(u"text="));
        // A raw "&" from the title would cut the message short at "Mariage d’Amani".
        QVERIFY(!encoded.contains(u'&'));
        // Drops the five characters of "text=", then turns "+" back into spaces before the percent
        // decoding. In the other order the title's own plus sign, sent as %2B, would become a
        // space too.
        encoded = encoded.mid(5).replace(u'+', u' ');
        QCOMPARE(QUrl::fromPercentEncoding(encoded.toUtf8()),
                 QStringLiteral("Participez à la cagnotte Zorvane « ") + title + QStringLiteral(" » : ") + page);
    }
};

QTEST_GUILESS_MAIN(TestCagnotteTexts)
#include "tst_cagnotte_texts.moc"
