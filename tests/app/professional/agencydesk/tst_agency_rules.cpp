// The structure desks' text rules: status words, the dashboard's money
// forms and relative times (against an injected clock), the tiles, the
// revenue number reader and amounts, the till amounts and review statuses,
// and today's date and the closure date check in a time zone other than
// Kinshasa's.

#include "professional/agencydesk/agency_rules.h"

#include <QTest>
#include <QTimeZone>

using namespace AgencyRules;

namespace {

// Unwraps the parse result without checking it, so every literal passed in must be valid JSON. The
// rows that carry JSON in a column do the same inside their own test.
OrderedJson parsed(const char *json)
{
    return *OrderedJson::parse(QByteArray(json));
}

} // namespace

// Qt Test runs the private slots. A slot named with a _data suffix fills a table first, and the
// slot of the same name without it then runs once per row. QFETCH and QTEST look columns up by
// name and type, so the strings in addColumn must match those in the test body.
class TestAgencyRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One status feeds two functions with different fallbacks. For an unknown status such as
    // "frozen", statusLabel hands the text back unchanged while getStatusLabel answers "non
    // activé". So "rejected" keeps its raw title yet has a word of its own.
    void statusWords_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("word");
        QTest::newRow("active") << "active" << "Active" << "actif";
        QTest::newRow("approval") << "pending_approval" << "En validation" << "en attente de validation";
        QTest::newRow("deposit") << "pending_deposit" << "Dépôt attendu" << "en attente de dépôt";
        QTest::newRow("rejected") << "rejected" << "rejected" << "rejeté";
        QTest::newRow("suspended") << "suspended" << "Suspendue" << "suspendu";
        QTest::newRow("closed") << "closed" << "Fermée" << "non activé";
        // The capital letter makes getStatusLabel miss the "active" entry and use its fallback
        // word, so the match is case-sensitive.
        QTest::newRow("case counts") << "Active" << "Active" << "non activé";
        QTest::newRow("other") << "frozen" << "frozen" << "non activé";
    }
    void statusWords()
    {
        QFETCH(QString, status);
        QTEST(statusLabel(status), "title");
        QTEST(getStatusLabel(status), "word");
    }

    void compactDollars_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The French form of every page, never a "$" sign.
        QTest::newRow("millions") << 1250000.0 << "1 250 000,00 USD";
        QTest::newRow("thousands") << 15300.0 << "15 300,00 USD";
        QTest::newRow("units") << 999.5 << "999,50 USD";
        // Two decimals are kept by rounding: the third decimal is 4, so the amount stays at 999,99
        // and does not reach 1 000,00.
        QTest::newRow("rounded down") << 999.994 << "999,99 USD";
        QTest::newRow("negative") << -1500.0 << "-1 500,00 USD";
    }
    void compactDollars()
    {
        QFETCH(double, amount);
        QTEST(formatCurrency(amount), "text");
    }

    // The rows sit on both sides of each change of unit: 60 seconds, 60 minutes, 24 hours and 7
    // days. Each count is cut down to whole units, never rounded up, so 23h59 is still 23h.
    void timeAgo_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "À l'instant";
        QTest::newRow("60 s") << qint64(60) << "Il y a 1 min";
        QTest::newRow("59 min") << qint64(59 * 60) << "Il y a 59 min";
        QTest::newRow("60 min") << qint64(3600) << "Il y a 1h";
        QTest::newRow("23h59") << qint64(23 * 3600 + 59 * 60) << "Il y a 23h";
        QTest::newRow("24 h") << qint64(24 * 3600) << "Il y a 1j";
        QTest::newRow("6j23h") << qint64(6 * 86400 + 23 * 3600) << "Il y a 6j";
        QTest::newRow("7 days") << qint64(7 * 86400) << "Il y a 1sem";
        // 20 days divided by 7 is 2 weeks with 6 days left over, and the rest is dropped.
        QTest::newRow("20 days") << qint64(20 * 86400) << "Il y a 2sem";
        // A negative age puts the creation time five minutes after now, as when two clocks
        // disagree. It reads as just now, not as a negative count.
        QTest::newRow("future") << qint64(-5 * 60) << "À l'instant";
    }
    void timeAgo()
    {
        QFETCH(qint64, secondsAgo);
        const QDateTime now(QDate(2026, 3, 7), QTime(9, 0), Qt::UTC);
        // The UTC time is written with a trailing Z, so the text names its own zone and the result
        // does not depend on the machine's. For 59 seconds it is 2026-03-07T08:59:01Z.
        const QString created = now.addSecs(-secondsAgo).toString(Qt::ISODate);
        QTEST(formatTimeAgo(created, now), "text");
    }
    void timeAgoOfOtherTexts()
    {
        const QDateTime now(QDate(2026, 3, 7), QTime(9, 0), Qt::UTC);
        // Empty text and text that is no date both give an empty string, so the caller gets
        // nothing to show instead of a wrong age.
        QCOMPARE(formatTimeAgo(QString(), now), QString());
        QCOMPARE(formatTimeAgo(QStringLiteral("hier"), now), QString());
        // An offset other than UTC is read as the same instant.
        QCOMPARE(formatTimeAgo(QStringLiteral("2026-03-07T09:55:00+01:00"), now), QStringLiteral("Il y a 5 min"));
        // The milliseconds count: from 08:30:00.250 to 09:00 is 29 min 59.75 s, which is cut to
        // 29. Dropping the fraction would give 30.
        QCOMPARE(formatTimeAgo(QStringLiteral("2026-03-07T08:30:00.250Z"), now), QStringLiteral("Il y a 29 min"));
    }

    // The amounts go in positive, and the sign comes from the kind. For agency_transfer the status
    // matters too: 25.0 is "+25,00" when paid and "-25,00" when pending.
    void transferAmounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("paid transfer") << "agency_transfer" << "paid" << 25.0 << "+25,00";
        QTest::newRow("pending transfer") << "agency_transfer" << "pending" << 25.0 << "-25,00";
        QTest::newRow("payout") << "international_payout" << "pending" << 10.0 << "+10,00";
        // An empty status still gives the plus sign, so this kind does not need a status to be
        // signed.
        QTest::newRow("cash withdrawal") << "cash_withdrawal" << "" << 3.5 << "+3,50";
        QTest::newRow("paid cash deposit") << "cash_deposit" << "paid" << 10.0 << "-10,00";
        // A customer's money sent abroad at the counter passes through the
        // agency: neither in nor out, unsigned.
        QTest::newRow("intl transfer") << "international_transfer" << "paid" << 7.0 << "7,00";
        QTest::newRow("funded intl transfer") << "international_transfer" << "funded" << 100.0 << "100,00";
    }
    void transferAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(double, amount);
        QTEST(formatTransferAmount(kind, status, amount), "text");
    }

    void balanceCardMoney()
    {
        // The French form of every page, never a "$" sign.
        QCOMPARE(formatMoney(QStringLiteral("CDF"), 1234.5), QStringLiteral("1 234,50 CDF"));
        // The currency code is put in capitals, and a whole number still shows two decimals.
        QCOMPARE(formatMoney(QStringLiteral("usd"), 7), QStringLiteral("7,00 USD"));
        QCOMPARE(formatMoney(QStringLiteral("eur"), 1234.5), QStringLiteral("1 234,50 EUR"));
    }

    void balanceOfTheDashboard()
    {
        // The lower-case code and the quoted balance are deliberate: the code must come out as
        // "CDF" and the text "12" must be read as the number 12.
        const OrderedJson structure = parsed(R"({"balance_currency":"cdf","current_balance":"12"})");
        const OrderedJson row = parsed(R"({"capital_currency":"USD","current_balance":40})");
        QCOMPARE(balanceCurrency(structure, row), QStringLiteral("CDF"));
        QCOMPARE(balanceCurrency(OrderedJson::object(), row), QStringLiteral("USD"));
        // EUR is not handed back as it stands; the answer is USD, which is also the row's own
        // capital_currency.
        QCOMPARE(balanceCurrency(parsed(R"({"balance_currency":"EUR"})"), row), QStringLiteral("USD"));
        // Only an absent member falls through; the first present one decides.
        QCOMPARE(balanceCurrency(parsed(R"({"capital_currency":"CDF"})"), row), QStringLiteral("CDF"));

        const QList<OrderedJson> balances{parsed(R"({"currency":"USD","balance":5})"),
                                          parsed(R"({"currency":"CDF","balance":"50000.5"})")};
        // The list entry in the asked currency wins over the structure's own 12, and its quoted
        // "50000.5" is read as a number.
        QCOMPARE(accountBalance(balances, structure, row, QStringLiteral("CDF")), 50000.5);
        // With no list entry, the balance comes from the object whose currency matches the one
        // asked for: CDF finds the structure's 12, and USD on the next line finds the row's 40.
        QCOMPARE(accountBalance({}, structure, row, QStringLiteral("CDF")), 12.0);
        QCOMPARE(accountBalance({}, structure, row, QStringLiteral("USD")), 40.0);
        QCOMPARE(accountBalance({}, OrderedJson::object(), OrderedJson::object(), QStringLiteral("USD")), 0.0);
        // A matching entry decides even when its balance cannot be read: the result is 0, not the
        // row's 40.
        QCOMPARE(accountBalance({parsed(R"({"currency":"USD","balance":"n/a"})")}, structure, row,
                                QStringLiteral("USD")),
                 0.0);
    }

    void tiles()
    {
        QCOMPARE(transferTitle(QStringLiteral("Bintou"), QStringLiteral("Amani"), std::nullopt),
                 QStringLiteral("Bintou"));
        // The space after the second name stays when the third is absent, so callers get "Amani "
        // untrimmed. The third name alone is not enough for a title, as the next check shows.
        QCOMPARE(transferTitle(QString(), QStringLiteral("Amani"), std::nullopt), QStringLiteral("Amani "));
        QCOMPARE(transferTitle(QString(), std::nullopt, QStringLiteral("K")), QStringLiteral("Transfert"));
        QCOMPARE(transferStatusRole(QStringLiteral("completed")), QStringLiteral("success"));
        QCOMPARE(transferStatusRole(QStringLiteral("issued")), QStringLiteral("warning"));
        QCOMPARE(transferStatusRole(QStringLiteral("failed")), QStringLiteral("neutral"));
        QVERIFY(transferMatchesFilter(QStringLiteral("failed"), QStringLiteral("all")));
        // The "paid" filter also lets "completed" through, so it is not a plain comparison of the
        // two texts.
        QVERIFY(transferMatchesFilter(QStringLiteral("completed"), QStringLiteral("paid")));
        QVERIFY(!transferMatchesFilter(QStringLiteral("pending"), QStringLiteral("paid")));
        QCOMPARE(initialOf(QString()), QStringLiteral("?"));
        QCOMPARE(initialOf(QStringLiteral("Gombe")), QStringLiteral("G"));

        // With no location_name the name is built from the id, and with no address_line the city
        // serves as subtitle. The trailing text is the city, or "-" without one.
        const ClientTile place = locationTile(parsed(R"({"location_id":7,"city":"Kinshasa","is_active":1})"));
        QCOMPARE(place.name, QStringLiteral("Point 7"));
        QCOMPARE(place.subtitle, QStringLiteral("Kinshasa"));
        QVERIFY(place.active);
        QCOMPARE(place.trailing, QStringLiteral("Kinshasa"));
        // The quoted "1" does not make the place active, whereas the number 1 above does.
        const ClientTile bare = locationTile(parsed(R"({"location_name":"Gombe","address_line":"Av. 30 juin","is_active":"1"})"));
        QCOMPARE(bare.subtitle, QStringLiteral("Av. 30 juin"));
        QVERIFY(!bare.active);
        QCOMPARE(bare.trailing, QStringLiteral("-"));
    }

    // Fees are stored as fractions and shown as percentages with one decimal and a point: 0.015
    // becomes 1.5%. A zero fee is left out, and two zero fees give an empty subtitle.
    void routeSubtitles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("agency only") << R"({"agency_fee_percent":0.015,"zorvane_fee_percent":0})"
                                     << "Frais: Agence 1.5%";
        QTest::newRow("both") << R"({"agency_fee_percent":0.02,"zorvane_fee_percent":0.005})"
                              << "Frais: Agence 2.0% + ZORVANE 0.5%";
        QTest::newRow("none") << R"({"agency_fee_percent":0,"zorvane_fee_percent":0})" << "";
        // A quoted fee is not converted here, unlike the quoted amounts that accountBalance and
        // money accept.
        QTest::newRow("texts ignored") << R"({"agency_fee_percent":"0.015"})" << "";
    }
    void routeSubtitles()
    {
        QFETCH(QString, json);
        const ClientTile tile = routeTile(*OrderedJson::parse(json.toUtf8()));
        QTEST(tile.subtitle, "subtitle");
        // None of the rows has an activity or currency member, so a route tile is active and in
        // USD without being told.
        QVERIFY(tile.active);
        QCOMPARE(tile.trailing, QStringLiteral("USD"));
    }

    void funding()
    {
        QCOMPARE(fundingCurrency(parsed(R"({"capital_currency":"CDF","balance_currency":"USD"})")),
                 QStringLiteral("CDF"));
        // The code is matched exactly here: lower-case "cdf" falls back to USD, while
        // balanceCurrency puts it in capitals.
        QCOMPARE(fundingCurrency(parsed(R"({"capital_currency":"cdf"})")), QStringLiteral("USD"));
        QCOMPARE(fundingAccount(OrderedJson::object()), QStringLiteral("Compte en cours de creation"));
        // One space is set after the first three digits, and the rest stays in one block.
        QCOMPARE(fundingAccount(parsed(R"({"zorvane_account_number":"243000000000017"})")),
                 QStringLiteral("243 000000000017"));
        // An empty registration number counts as absent, so the agency id takes its place.
        QCOMPARE(fundingReference(parsed(R"({"agency_id":"A1","registration_number":""})")), QStringLiteral("A1"));
        QCOMPARE(fundingReference(parsed(R"({"agency_id":"A1","registration_number":"RC-9"})")),
                 QStringLiteral("RC-9"));
        QCOMPARE(fundingReference(OrderedJson::object()), QString());
    }

    // From 1000 upward in magnitude the decimals are dropped, and below that two are kept, always
    // with a decimal point. The sign does not affect the choice: -1500 has no decimals either.
    void revenueNumbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands rounded") << "1234.56" << "1235";
        QTest::newRow("two decimals") << "999.994" << "999.99";
        QTest::newRow("count") << "12" << "12.00";
        QTest::newRow("negative") << "-1500" << "-1500";
        // Quoted numbers are read too, and the exact half in 1500.5 rounds up to 1501.
        QTest::newRow("quoted") << R"("1500.5")" << "1501";
        QTest::newRow("quoted exponent") << R"(" 2e3 ")" << "2000";
        // A decimal comma or a grouping space makes the text unreadable, and the result is zero,
        // not the leading digits. Outer spaces and an exponent are accepted, as the row above
        // shows.
        QTest::newRow("decimal comma") << R"("12,5")" << "0.00";
        QTest::newRow("grouped") << R"("1 500")" << "0.00";
        QTest::newRow("null") << "null" << "0.00";
        QTest::newRow("bool") << "true" << "0.00";
    }
    void revenueNumbers()
    {
        QFETCH(QString, json);
        QTEST(money(*OrderedJson::parse(json.toUtf8())), "text");
    }
    void revenueLists()
    {
        // Only the objects of the array are kept, in their order; the 2 and the "x" are skipped. A
        // lone object is not treated as a list of one.
        const QList<OrderedJson> maps = mapsOf(parsed(R"([{"a":1},2,"x",{"b":2}])"));
        QCOMPARE(maps.size(), 2);
        QCOMPARE(maps.at(1).value(u"b").numberText(), QStringLiteral("2"));
        QVERIFY(mapsOf(parsed(R"({"a":1})")).isEmpty());
    }

    void tillAmounts()
    {
        QCOMPARE(amount(parsed("150"), QStringLiteral("USD")), QStringLiteral("150,00 USD"));
        QCOMPARE(amount(parsed("-2.5"), QStringLiteral("CDF")), QStringLiteral("-2,50 CDF"));
        QCOMPARE(amount(parsed("25000.0000"), QStringLiteral("CDF")), QStringLiteral("25 000,00 CDF"));
        // A null value counts as zero, and the space before the currency stays even when the
        // currency is empty.
        QCOMPARE(amount(OrderedJson(), QString()), QStringLiteral("0,00 "));
        QCOMPARE(amount(parsed(R"("abc")"), QStringLiteral("USD")), QStringLiteral("0,00 USD"));
    }

    void closureStatuses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        // Both statuses have the role "warning", so it is the label that shows root_status was
        // chosen over status.
        QTest::newRow("root wins") << R"({"root_status":"pending_root_review","status":"difference"})"
                                   << "revue root" << "warning";
        QTest::newRow("status") << R"({"status":"balanced"})" << "equilibree" << "success";
        QTest::newRow("approved") << R"({"status":"approved"})" << "approuvee" << "success";
        QTest::newRow("difference") << R"({"status":"difference"})" << "ecart" << "warning";
        QTest::newRow("rejected") << R"({"root_status":"rejected"})" << "rejetee" << "danger";
        QTest::newRow("none") << R"({"root_status":"none"})" << "aucune revue requise" << "success";
        // An unknown status is shown as its own text with the role "primary"; an empty one takes
        // the same path.
        QTest::newRow("unknown") << R"({"status":"archived"})" << "archived" << "primary";
        QTest::newRow("empty") << R"({})" << "" << "primary";
    }
    void closureStatuses()
    {
        QFETCH(QString, json);
        const QString status = closureStatus(*OrderedJson::parse(json.toUtf8()));
        QTEST(closureStatusLabel(status), "label");
        QTEST(closureStatusRole(status), "role");
    }

    void todayIsTheLocalDate()
    {
        // 23:30 UTC is already the next day in Kinshasa, still the same day
        // in New York: the device's own calendar decides.
        const QByteArray saved = qgetenv("TZ");
        // TZ belongs to the whole process, so it is saved first and put back below, or later tests
        // would run in New York time.
        qputenv("TZ", "America/New_York");
        // New York is five hours behind UTC at both instants: 23:30 UTC is 18:30 on the 7th, and
        // 03:30 UTC on the 8th is 22:30 on the 7th.
        const QDateTime late(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC);
        const QDateTime early(QDate(2026, 3, 8), QTime(3, 30), Qt::UTC);
        const QString lateDay = today(late);
        const QString earlyDay = today(early);
        // The zone is restored before the comparisons because a failing QCOMPARE returns from the
        // function at once and would skip the restore. A null value means TZ was not set, so it is
        // removed again, not set to empty text.
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
        QCOMPARE(lateDay, QStringLiteral("2026-03-07"));
        QCOMPARE(earlyDay, QStringLiteral("2026-03-07"));
        // The year is padded to four digits, which keeps the dates at one length. Noon local time
        // is used, so the day is the same in whatever zone is set.
        QCOMPARE(today(QDateTime(QDate(987, 1, 2), QTime(12, 0))), QStringLiteral("0987-01-02"));
    }

    // A date is valid when, once trimmed, it has the exact yyyy-MM-dd form, exists in the calendar
    // and is not after the given today, which is itself allowed.
    void closureDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("valid");
        QTest::newRow("today") << "2026-03-07" << true;
        QTest::newRow("trimmed") << " 2026-03-01 " << true;
        QTest::newRow("past") << "2025-12-31" << true;
        QTest::newRow("tomorrow") << "2026-03-08" << false;
        // The day exists and is past, but the missing zeros alone refuse it.
        QTest::newRow("no zeros") << "2025-2-3" << false;
        QTest::newRow("impossible") << "2025-02-30" << false;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("not leap") << "2025-02-29" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("newline") << "2026-03-01\n" << true; // trimmed first
        QTest::newRow("letters") << "2026-O3-01" << false;
        QTest::newRow("month 13") << "2025-13-01" << false;
    }
    void closureDates()
    {
        QFETCH(QString, date);
        // Today is passed in as text, so the rows do not depend on the date of the run.
        QTEST(isValidClosureDate(date, QStringLiteral("2026-03-07")), "valid");
    }
};

QTEST_GUILESS_MAIN(TestAgencyRules)
#include "tst_agency_rules.moc"
