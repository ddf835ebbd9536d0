// How the supervision pages read what the service sends: counts only as
// integers of zero or more, instants at UTC+1, per-currency rows never
// mixed, the activity rows checked one by one with their geometry and axis
// labels, the draw game numbers written from the typed text, the tontine
// amounts and the report's base64, and the disputes board's checks of a
// page and of a step.

#include "operators/root/supervision/platform_activity.h"
#include "operators/root/supervision/root_escrow_disputes_screen_state.h"
#include "operators/root/supervision/root_statistics_screen_state.h"
#include "operators/root/supervision/root_tirage_games_screen_state.h"
#include "operators/root/supervision/root_tontines_screen_state.h"
#include "operators/root/supervision/supervision_readers.h"

#include <QTest>

namespace {

// The parse result is dereferenced without a check, so the text must be valid JSON. Malformed
// input belongs in a row with its own expected result, not here.
OrderedJson json(const char *text)
{
    return *OrderedJson::parse(QByteArray(text));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once per row of the slot
// that has the same name plus "_data". A new case is therefore a new row. The columns must keep
// the names and types that QFETCH asks for, since a mismatch stops the run instead of failing to
// compile.
class TestRootSupervisionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << QByteArray("1234567") << QStringLiteral("1 234 567");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("0");
        // Equal to 12 in value but refused: the spelling of the number decides, so a reader that
        // went through a double would wrongly pass this row and the 1e3 one. The dash also keeps
        // an unreadable count apart from a real 0.
        QTest::newRow("fraction zero") << QByteArray("12.0") << QStringLiteral("—");
        QTest::newRow("text") << QByteArray("\"12\"") << QStringLiteral("—");
        QTest::newRow("negative") << QByteArray("-1") << QStringLiteral("—");
        QTest::newRow("exponent") << QByteArray("1e3") << QStringLiteral("—");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("—");
    }
    void counts()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QCOMPARE(SupervisionReaders::countText(*OrderedJson::parse(value)), shown);
    }

    void instants_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        // 23:30 UTC plus one hour is 00:30 the next day, so the date has to be taken after the
        // shift, not before it.
        QTest::newRow("across midnight") << QByteArray("\"2026-03-01T23:30:00Z\"") << QStringLiteral("02/03/2026 00:30");
        // 10:00 at +03:00 is 07:00 UTC, shown as 08:00. The offset in the text must be honoured
        // before the move to UTC+1.
        QTest::newRow("offset") << QByteArray("\"2026-03-01T10:00:00+03:00\"") << QStringLiteral("01/03/2026 08:00");
        // Seconds and milliseconds are accepted, then dropped without rounding: 14:05:09.123
        // becomes 15:05.
        QTest::newRow("fraction") << QByteArray("\"2026-12-17T14:05:09.123Z\"") << QStringLiteral("17/12/2026 15:05");
        // A date without a time is no instant. Taking it as midnight would show an hour that the
        // service never gave.
        QTest::newRow("date only") << QByteArray("\"2026-03-01\"") << QStringLiteral("Indisponible");
        QTest::newRow("not a date") << QByteArray("\"hier\"") << QStringLiteral("Indisponible");
        // A bare number is not read as seconds since 1970; only text can hold an instant.
        QTest::newRow("number") << QByteArray("1700000000") << QStringLiteral("Indisponible");
    }
    void instants()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QCOMPARE(SupervisionReaders::instantText(*OrderedJson::parse(value)), shown);
    }

    // The page's own word first; else the shared table asked for, else the
    // key made readable (never as the service writes it).
    void labels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own word") << u"transfer_internal"_qs << u"kind"_qs << u"Transferts internes"_qs;
        QTest::newRow("own heading") << u"by_state"_qs << u""_qs << u"Répartition par état"_qs;
        QTest::newRow("own state") << u"pending"_qs << u"status"_qs << u"En attente"_qs;
        // The expected word differs from the readable form "Airtime purchase", so this row fails
        // if the lookup drops through to the last resort.
        QTest::newRow("operation kind") << u"airtime_purchase"_qs << u"kind"_qs << u"Crédit téléphonique"_qs;
        QTest::newRow("operation state") << u"reversed"_qs << u"status"_qs << u"Contrepassé"_qs;
        // Neither source knows this key, so the underscores become spaces and the first letter a
        // capital. The next row reaches the same text with no table at all.
        QTest::newRow("unknown kind") << u"cash_point_closed"_qs << u"kind"_qs << u"Cash point closed"_qs;
        QTest::newRow("unknown word") << u"cash_point_closed"_qs << u""_qs << u"Cash point closed"_qs;
    }
    void labels()
    {
        QFETCH(QString, key);
        QFETCH(QString, table);
        QFETCH(QString, shown);
        // A test row holds the table as a word, and this turns the word into the function handed
        // to label(). Any other word, a misspelt one included, takes the call without a table, so
        // a typing slip in a row would test the wrong path.
        const QString label = table == u"kind"     ? SupervisionReaders::label(key, DisplayLabels::operationKind)
                              : table == u"status" ? SupervisionReaders::label(key, DisplayLabels::status)
                                                   : SupervisionReaders::label(key);
        QCOMPARE(label, shown);
    }

    // The row a currency panel shows: unavailable is never made zero.
    void currencyRows_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("usd");
        QTest::addColumn<QString>("cdf");
        const QByteArray usd = "{\"currency\":\"USD\",\"operations\":3}";
        // A sound list with no CDF row means that nothing happened in CDF, hence 0 and not a dash.
        QTest::newRow("USD only: CDF is zero") << "[" + usd + "]" << QStringLiteral("3") << QStringLiteral("0");
        // One row in a currency other than the two shown makes the whole list doubtful, so even
        // the sound USD row is withheld.
        QTest::newRow("an EUR row: both unavailable") << "[" + usd + ",{\"currency\":\"EUR\",\"operations\":1}]"
                                                      << QStringLiteral("—") << QStringLiteral("—");
        QTest::newRow("a non-object: both unavailable") << "[" + usd + ",7]" << QStringLiteral("—") << QStringLiteral("—");
        // The duplicate spoils its own currency only: the two USD rows are neither added up nor is
        // one picked, while CDF is merely absent and stays at 0.
        QTest::newRow("two USD rows: USD unavailable") << "[" + usd + "," + usd + "]" << QStringLiteral("—") << QStringLiteral("0");
        QTest::newRow("not a list") << QByteArray("{}") << QStringLiteral("—") << QStringLiteral("—");
    }
    void currencyRows()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, usd);
        QFETCH(QString, cdf);
        const OrderedJson value = *OrderedJson::parse(list);
        // Handed to currencyRow() as the row to use when the currency is absent from a sound list.
        // Its 0 is what tells that case from an unavailable one, where the missing count reads as
        // a dash.
        const OrderedJson zero = json("{\"operations\":0}");
        QCOMPARE(SupervisionReaders::countText(SupervisionReaders::currencyRow(value, QStringLiteral("USD"), zero).value(u"operations")), usd);
        QCOMPARE(SupervisionReaders::countText(SupervisionReaders::currencyRow(value, QStringLiteral("CDF"), zero).value(u"operations")), cdf);
    }

    // A row is drawn only when every member passes; one note for the rest.
    void activityRows_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("accepted");
        // The accepted pattern: volume and fees as plain decimal text, operations as a JSON
        // integer. The rows below each hold one member that breaks a rule.
        QTest::newRow("valid") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"1.5\",\"fees\":\"0\",\"operations\":3}") << true;
        QTest::newRow("leading zero") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"01.5\",\"fees\":\"0\",\"operations\":3}") << false;
        // A readable amount, yet refused for its length: the row is dropped rather than rounded.
        QTest::newRow("five decimals") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"1.23456\",\"fees\":\"0\",\"operations\":3}") << false;
        QTest::newRow("negative") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"-2\",\"fees\":\"0\",\"operations\":3}") << false;
        QTest::newRow("exponent") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"1e3\",\"fees\":\"0\",\"operations\":3}") << false;
        // The same 1.5 as in the valid row but without quotes. Amounts must arrive as text, so a
        // JSON number is refused whatever its value.
        QTest::newRow("JSON number") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":1.5,\"fees\":\"0\",\"operations\":3}") << false;
        // Same rule as for the counts: 3.0 is not an integer as written.
        QTest::newRow("operations 3.0") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"USD\",\"volume\":\"1\",\"fees\":\"0\",\"operations\":3.0}") << false;
        QTest::newRow("EUR") << QByteArray("{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"EUR\",\"volume\":\"1\",\"fees\":\"0\",\"operations\":3}") << false;
        QTest::newRow("no date") << QByteArray("{\"currency\":\"USD\",\"volume\":\"1\",\"fees\":\"0\",\"operations\":3}") << false;
    }
    void activityRows()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, accepted);
        // The joined bytes are a temporary that lives until the end of this statement, which
        // covers the parse. Storing the constData() pointer for a later line would leave it
        // dangling.
        const PlatformActivity::Reading reading = PlatformActivity::readActivity(json(("{\"rows\":[" + row + "]}").constData()));
        // A refused row leaves the reading available, because the list itself could be read. Only
        // the incomplete flag tells of the loss.
        QVERIFY(reading.available);
        QCOMPARE(reading.points.size(), accepted ? 1 : 0);
        QCOMPARE(reading.incomplete, !accepted);
    }

    void activityOrderAndDuplicates()
    {
        // The rows arrive as 12:00, 10:00 and 10:00 again, with volumes 2, 1 and 9. The points
        // come out oldest first, and the second 10:00 row in the same currency is dropped: volumes
        // 1 then 2, never 9.
        const PlatformActivity::Reading reading = PlatformActivity::readActivity(json(
            "{\"rows\":[{\"date\":\"2026-12-17T12:00:00Z\",\"currency\":\"CDF\",\"volume\":\"2\",\"fees\":\"0\",\"operations\":1},"
            "{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"CDF\",\"volume\":\"1\",\"fees\":\"0\",\"operations\":1},"
            "{\"date\":\"2026-12-17T10:00:00Z\",\"currency\":\"CDF\",\"volume\":\"9\",\"fees\":\"0\",\"operations\":1}]}"));
        QCOMPARE(reading.points.size(), 2);
        QCOMPARE(reading.points.at(0).volume, QStringLiteral("1"));
        QCOMPARE(reading.points.at(1).volume, QStringLiteral("2"));
        // A dropped duplicate counts as a loss, just like a malformed row.
        QVERIFY(reading.incomplete);
        // An object in place of the list makes the whole reading unavailable, unlike the empty
        // list below, which is a complete answer with nothing to draw.
        QVERIFY(!PlatformActivity::readActivity(json("{\"rows\":{}}")).available);
        const PlatformActivity::Reading empty = PlatformActivity::readActivity(json("{\"rows\":[]}"));
        QVERIFY(empty.available && !empty.incomplete && empty.points.isEmpty());
    }

    void axis_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 1500 / 1000 = 1.5, with a decimal comma and a no-break space before the unit. An
        // ordinary space in the expected text would fail the comparison.
        QTest::newRow("1500") << 1500.0 << QStringLiteral("1,5\u00A0k");
        QTest::newRow("1000") << 1000.0 << QStringLiteral("1,0\u00A0k");
        QTest::newRow("2500000") << 2500000.0 << QStringLiteral("2,5\u00A0M");
        QTest::newRow("1234567") << 1234567.0 << QStringLiteral("1,2\u00A0M");
        // 617283.5 is under a million, so it takes the k unit although the full value above takes
        // M: 617.2835 rounds to 617,3.
        QTest::newRow("half of 1234567") << 617283.5 << QStringLiteral("617,3\u00A0k");
        QTest::newRow("12.5") << 12.5 << QStringLiteral("12,5");
        // A whole value under 1000 gets no decimal, while 12.5 keeps its one.
        QTest::newRow("100") << 100.0 << QStringLiteral("100");
        QTest::newRow("0") << 0.0 << QStringLiteral("0");
        QTest::newRow("milliards") << 3e9 << QStringLiteral("3,0\u00A0Md");
    }
    void axis()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlatformActivity::axisText(value), text);
    }

    // Placed by time inside the plot (56 to W - 8, 8 to H - 8).
    void geometry()
    {
        // With this size the plot runs from x = 56 to 392, 336 wide, and from y = 8 to 137, 129
        // high. The figures below all come from these bounds.
        const QSizeF size(400, 145);
        const PlatformActivity::Geometry one = PlatformActivity::geometry({1000}, {5}, size);
        QCOMPARE(one.points.size(), 1);
        // A single instant has no time span to divide by, so the point goes to the middle: 56 +
        // 168 = 224.
        QCOMPARE(one.points.first().x(), 56 + (400 - 64) / 2.0);
        QCOMPARE(one.points.first().y(), 8.0);
        // Equal values of 0 give no height to scale by. The top falls back to 1, which avoids a
        // division by zero and leaves the points on the bottom line at 137.
        const PlatformActivity::Geometry zeros = PlatformActivity::geometry({0, 10, 40}, {0, 0, 0}, size);
        for (const QPointF &p : zeros.points)
            QCOMPARE(p.y(), 145 - 8.0);
        QCOMPARE(zeros.top, 1.0);
        // Time 10 in a span of 0 to 40 is a quarter of the way: 56 + 84 = 140. Spacing the points
        // evenly by index would give 224.
        QCOMPARE(zeros.points.at(1).x(), 56 + 336 * 0.25);
        // Grid lines run from top to bottom: 8, 72.5, 137. The outer parentheses are needed
        // because the macro would otherwise split the braced list at its commas.
        QCOMPARE(zeros.gridY, (QList<double>{8, 8 + 129 / 2.0, 137}));
        const PlatformActivity::Geometry big = PlatformActivity::geometry({0, 1}, {1234567, 0}, size);
        // The largest value touches the upper edge exactly, so the top is the maximum itself and
        // not a rounded-up figure.
        QCOMPARE(big.points.first().y(), 8.0);
        QCOMPARE(big.points.last(), QPointF(392, 137));
    }

    void tirageMoney_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Unlike the activity axis, the unit follows without a space, and millions take two
        // decimals.
        QTest::newRow("1500") << 1500.0 << QStringLiteral("1,5k");
        QTest::newRow("2500000") << 2500000.0 << QStringLiteral("2,50M");
        // The unit is chosen before rounding: 999999 is under a million, so it stays in k, and
        // 999.999 rounds to 1000,0.
        QTest::newRow("999999") << 999999.0 << QStringLiteral("1000,0k");
        QTest::newRow("12.5") << 12.5 << QStringLiteral("12,50");
        // From 100 the decimals go, below it there are two, and zero is a case of its own, written
        // without decimals.
        QTest::newRow("100") << 100.0 << QStringLiteral("100");
        QTest::newRow("0") << 0.0 << QStringLiteral("0");
        QTest::newRow("negative") << -3.0 << QStringLiteral("-3,00");
    }
    void tirageMoney()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(RootTirageGamesScreenState::formatMoney(value), text);
    }

    // Written from the typed text, never through a double.
    void tirageNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The fraction is added so that the number reaches the service as a decimal, not as an
        // integer.
        QTest::newRow("whole gets a fraction") << QStringLiteral("100") << QStringLiteral("100.0");
        QTest::newRow("kept as typed") << QStringLiteral("0.30") << QStringLiteral("0.30");
        QTest::newRow("leading zero dropped") << QStringLiteral("01.5") << QStringLiteral("1.5");
        QTest::newRow("bare point") << QStringLiteral(".5") << QStringLiteral("0.5");
        // A double would bring this down to 0.1. The digits surviving intact shows that the text
        // is carried over as typed.
        QTest::newRow("many digits") << QStringLiteral("0.1000000000000000055") << QStringLiteral("0.1000000000000000055");
        // An empty expected text stands for no number at all. Zero is well formed but not
        // positive, so it is refused like the malformed entries below.
        QTest::newRow("zero") << QStringLiteral("0.00") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("point only") << QStringLiteral(".") << QString();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << QString();
        QTest::newRow("comma") << QStringLiteral("1,5") << QString();
    }
    void tirageNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const std::optional<OrderedJson> number = RootTirageGamesScreenState::positiveNumber(typed);
        // A missing number is mapped to an empty text, so one column covers both outcomes.
        QCOMPARE(number ? number->numberText() : QString(), sent);
    }

    void tirageForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // The field column is the property name on the state and the key column is the name in the
        // body sent. Errors are filed under the latter, as baseBubbles and base_bubbles show in
        // the next row.
        QTest::newRow("blank title") << QStringLiteral("title") << QStringLiteral("   ") << QStringLiteral("title") << QStringLiteral("Requis");
        QTest::newRow("no bubbles") << QStringLiteral("baseBubbles") << QStringLiteral("0") << QStringLiteral("base_bubbles")
                                    << QStringLiteral("Entier positif requis");
        QTest::newRow("token price 0") << QStringLiteral("tokenPrice") << QStringLiteral("0") << QStringLiteral("token_price")
                                       << QStringLiteral("Valeur positive requise");
        QTest::newRow("token price empty") << QStringLiteral("tokenPrice") << QString() << QStringLiteral("token_price")
                                           << QStringLiteral("Valeur positive requise");
    }
    void tirageForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, message);
        RootTirageGamesScreenState state;
        // A good title comes first, so that a row spoiling another field cannot also fail on this
        // one. The blank title row overwrites it on the next line.
        state.setProperty("title", QStringLiteral("Tirage du Fleuve"));
        // The name must match a declared property exactly. With any other name Qt would add a
        // dynamic property to the object, and body() would go on using the untouched field.
        state.setProperty(field.toLatin1().constData(), typed);
        QVariantMap errors;
        QVERIFY(!state.body(&errors));
        QCOMPARE(errors.value(key).toString(), message);
        // Exactly one error also proves that the default values of the other fields pass the
        // checks.
        QCOMPARE(errors.size(), 1);
    }

    void tirageBody()
    {
        // Only the title and the currency are set here. The remaining members come from the
        // state's defaults, so changing a default means changing the expected bytes.
        RootTirageGamesScreenState state;
        state.setProperty("title", QStringLiteral("  Tirage du Fleuve "));
        state.setProperty("currency", QStringLiteral("CDF"));
        QVariantMap errors;
        const std::optional<OrderedJson> body = state.body(&errors);
        // Must stay ahead of the dereference below: a failed QVERIFY leaves the slot.
        QVERIFY(body);
        // Comparing bytes pins the order of the members and the spelling of the numbers as well as
        // their values: 0.30 keeps its last zero, 100.0 its fraction, and base_bubbles stays an
        // integer. The title loses its outer spaces.
        QCOMPARE(body->serialize(),
                 QByteArray("{\"title\":\"Tirage du Fleuve\",\"description\":\"\",\"currency\":\"CDF\",\"status\":\"open\","
                            "\"base_amount\":100.0,\"base_bubbles\":1000,\"token_price\":0.5,\"shuffle_per_token\":3,"
                            "\"prize_rate\":0.30,\"extra_bubbles_per_dollar\":10.0,\"max_collected_amount\":1000000.0,"
                            "\"final_estimated_prize_amount\":3000000.0}"));
    }

    void tontineMoney_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        // From 100 there are no decimals, so 1250.5 rounds up to 1251, without grouping. The next
        // row expects the same result when the amount comes as text.
        QTest::newRow("number from 100") << QByteArray("1250.5") << QStringLiteral("1251");
        QTest::newRow("text from 100") << QByteArray("\"1250.5\"") << QStringLiteral("1251");
        QTest::newRow("below 100") << QByteArray("99.5") << QStringLiteral("99,50");
        // Unreadable or absent amounts show as 0,00 here, in contrast to the counts, where they
        // give a dash.
        QTest::newRow("not a number") << QByteArray("\"beaucoup\"") << QStringLiteral("0,00");
        QTest::newRow("absent") << QByteArray("null") << QStringLiteral("0,00");
        QTest::newRow("negative") << QByteArray("-4") << QStringLiteral("-4,00");
    }
    void tontineMoney()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(RootTontinesScreenState::money(*OrderedJson::parse(value)), text);
    }

    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Twelve characters, a multiple of four, so no "=" is needed. The next row reaches its
        // eight characters with two of them.
        QTest::newRow("padded") << QStringLiteral("JVBERi0xLjQK") << true;
        QTest::newRow("one pad") << QStringLiteral("JVBERg==") << true;
        // Still twelve characters long, so it is the character alone that causes the refusal. The
        // same goes for the underscore row.
        QTest::newRow("percent") << QStringLiteral("JVBE%i0xLjQK") << false;
        // Seven characters from the right alphabet: here the length alone is wrong, as in a text
        // cut short on the way.
        QTest::newRow("cut") << QStringLiteral("JVBERi0") << false;
        // Zero is a multiple of four too, so empty text has to be refused explicitly; a report
        // with no content is not valid.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("url alphabet") << QStringLiteral("JVBE_i0xLjQK") << false;
    }
    void base64()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(RootTontinesScreenState::isBase64(text), valid);
    }

    void disputePages_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        const QByteArray row = "{\"escrow_id\":\"e1\",\"reference\":\"SEQ-1\"}";
        // Offset 20 matches the one asked for in disputePages(). The two must change together.
        QTest::newRow("valid") << "{\"success\":true,\"offset\":20,\"has_more\":false,\"disputes\":[" + row + "]}" << true;
        // A sound page, but for another position in the list. Accepting it would put the wrong
        // rows under the current page.
        QTest::newRow("offset not echoed") << "{\"success\":true,\"offset\":0,\"has_more\":false,\"disputes\":[" + row + "]}" << false;
        // The list is empty, so no row can be at fault; the missing offset alone refuses the page.
        QTest::newRow("offset missing") << QByteArray("{\"success\":true,\"has_more\":false,\"disputes\":[]}") << false;
        // One row without a reference refuses the whole page; it is not skipped as a bad activity
        // row is.
        QTest::newRow("no reference") << QByteArray("{\"success\":true,\"offset\":20,\"has_more\":false,\"disputes\":[{\"escrow_id\":\"e1\"}]}") << false;
        QTest::newRow("has_more a text") << QByteArray("{\"success\":true,\"offset\":20,\"has_more\":\"no\",\"disputes\":[]}") << false;
        QTest::newRow("not a success") << QByteArray("{\"success\":false,\"offset\":20,\"has_more\":false,\"disputes\":[]}") << false;
    }
    void disputePages()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QCOMPARE(RootEscrowDisputesScreenState::acceptablePage(*OrderedJson::parse(answer), 20), accepted);
    }

    void disputeSteps_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QByteArray>("review");
        QTest::addColumn<bool>("accepted");
        // The fields are what the page sent and the review is what came back. A step passes only
        // if the two agree, so a success flag alone is not enough.
        const QByteArray propose = "{\"outcome\":\"released\",\"reason\":\"r\",\"evidence_reference\":\"d\"}";
        const QByteArray approve = "{\"review_id\":\"rv\",\"action\":\"approve\",\"note\":\"n\"}";
        const QByteArray reject = "{\"review_id\":\"rv\",\"action\":\"reject\",\"note\":\"n\"}";
        // A plain literal is stored as a QString, which suits the action column. The byte columns
        // need an explicit QByteArray, or the type check on the row would stop the run.
        QTest::newRow("proposal") << "propose" << propose << QByteArray("{\"escrow_id\":\"e1\",\"status\":\"pending\",\"outcome\":\"released\"}") << true;
        QTest::newRow("proposal, other outcome") << "propose" << propose
                                                 << QByteArray("{\"escrow_id\":\"e1\",\"status\":\"pending\",\"outcome\":\"cancelled\"}") << false;
        // The page acts on e1, fixed in disputeSteps(), so an answer about e2 is refused although
        // its status and outcome fit.
        QTest::newRow("proposal, other escrow") << "propose" << propose
                                                << QByteArray("{\"escrow_id\":\"e2\",\"status\":\"pending\",\"outcome\":\"released\"}") << false;
        QTest::newRow("approval") << "decision" << approve
                                  << QByteArray("{\"escrow_id\":\"e1\",\"review_id\":\"rv\",\"status\":\"applied\",\"transaction_id\":\"op\"}") << true;
        // An applied approval must name its transaction. Without one, nothing in the answer shows
        // that the operation took place.
        QTest::newRow("approval without operation") << "decision" << approve
                                                    << QByteArray("{\"escrow_id\":\"e1\",\"review_id\":\"rv\",\"status\":\"applied\"}") << false;
        QTest::newRow("approval, other proposal") << "decision" << approve
                                                  << QByteArray("{\"escrow_id\":\"e1\",\"review_id\":\"xx\",\"status\":\"applied\",\"transaction_id\":\"op\"}") << false;
        // The status has to fit the action sent: approve expects applied, reject expects rejected.
        QTest::newRow("approval read as rejected") << "decision" << approve
                                                   << QByteArray("{\"escrow_id\":\"e1\",\"review_id\":\"rv\",\"status\":\"rejected\"}") << false;
        // No transaction_id here, and none is asked for: a rejection has no operation to point to.
        QTest::newRow("rejection") << "decision" << reject << QByteArray("{\"escrow_id\":\"e1\",\"review_id\":\"rv\",\"status\":\"rejected\"}") << true;
    }
    void disputeSteps()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, review);
        QFETCH(bool, accepted);
        const OrderedJson answer = *OrderedJson::parse("{\"success\":true,\"review\":" + review + "}");
        QCOMPARE(RootEscrowDisputesScreenState::acceptableStep(answer, QStringLiteral("e1"), action, *OrderedJson::parse(fields)), accepted);
    }

    void statisticsSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        // There is no success member, and the answer still passes; the dashboard row with success
        // set to false shows that an explicit refusal is what counts.
        QTest::newRow("dashboard") << "dashboard" << QByteArray("{\"stats\":{}}") << true;
        QTest::newRow("dashboard, stats a list") << "dashboard" << QByteArray("{\"stats\":[]}") << false;
        QTest::newRow("dashboard refused") << "dashboard" << QByteArray("{\"success\":false,\"stats\":{}}") << false;
        // Both lists must be there, but they may be empty, and an agency may be an empty object.
        // The next row shows that an item of another type refuses the answer.
        QTest::newRow("entities") << "entities" << QByteArray("{\"banks\":[],\"agencies\":[{}]}") << true;
        QTest::newRow("entities, an agency not an object") << "entities" << QByteArray("{\"banks\":[],\"agencies\":[1]}") << false;
        QTest::newRow("entities without banks") << "entities" << QByteArray("{\"agencies\":[]}") << false;
    }
    void statisticsSources()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        // The source name picks which shape is checked, so the same answer can be good for one
        // source and refused for another.
        QCOMPARE(RootStatisticsScreenState::acceptable(source, *OrderedJson::parse(answer)), accepted);
    }
};

// Generates main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file; without it the meta-object code would be missing at
// link time.
QTEST_MAIN(TestRootSupervisionRules)
#include "tst_root_supervision_rules.moc"
