// The reading rules of the enterprise revenue screen: labels, the routes
// reduced to their highest version, the activation plan checked whole, the
// FX amount and key, the pending FX record, the form's field rules and the
// candidates of each write.

#include "revenue_fixture.h"

#include "operators/root/enterpriseaccounts/revenue_rules.h"

#include <QJsonDocument>
#include <QRegularExpression>

using namespace RevenueFixture;
using namespace RevenueRules;

namespace {

// The fixtures build JSON objects while the rules read QVariantMap; this is the bridge between the
// two.
QVariantMap map(const QJsonObject &object)
{
    return object.toVariantMap();
}

// The preview is taken by value, so the caller's plan stays intact and many rows can start from
// the same one. An undefined value drops the key, which is how a missing field is tested.
QJsonObject withAccount(QJsonObject preview, int index, const char *key, const QJsonValue &value)
{
    QJsonArray accounts = preview.value("accounts").toArray();
    QJsonObject row = accounts.at(index).toObject();
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    // toArray() and toObject() return copies, so the changed row has to be put back into the
    // array, and the array into the preview, for the change to count.
    accounts.replace(index, row);
    preview.insert("accounts", accounts);
    return preview;
}

// Does for a route what withAccount does for an account. Calls can be nested to change several
// fields, as when a previous and a new version must move together.
QJsonObject withRoute(QJsonObject preview, int index, const char *key, const QJsonValue &value)
{
    QJsonArray routes = preview.value("routes").toArray();
    QJsonObject row = routes.at(index).toObject();
    row.insert(key, value);
    routes.replace(index, row);
    preview.insert("routes", routes);
    return preview;
}

} // namespace

// The rules are called directly, with no service and no screen. Each _data slot fills the table of
// the slot bearing the same name, which Qt Test runs once per row, so a new case is normally one
// more row.
class TestRevenueRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every value goes through both label functions. A revenue code is therefore also shown to be
    // an unknown status, and a status word an unknown revenue, each with its own fallback text.
    void labels_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("status");
        QTest::newRow("known code") << QVariant(QStringLiteral("institution_creation"))
                                    << QStringLiteral("Création d’institutions") << QStringLiteral("État à vérifier");
        QTest::newRow("manual mobile money") << QVariant(QStringLiteral("mobile_money_manual"))
                                             << QStringLiteral("Mobile Money — traitement manuel")
                                             << QStringLiteral("État à vérifier");
        QTest::newRow("status word") << QVariant(QStringLiteral("retired")) << QStringLiteral("Autre recette")
                                     << QStringLiteral("Ancienne affectation");
        QTest::newRow("reserved") << QVariant(QStringLiteral("reserved")) << QStringLiteral("Autre recette")
                                  << QStringLiteral("Réservé");
        QTest::newRow("capitals") << QVariant(QStringLiteral("DRAFT")) << QStringLiteral("Autre recette")
                                  << QStringLiteral("État à vérifier");
        // A number or an absent value gets the fallback too, so the screen has a text to show
        // whatever the type received.
        QTest::newRow("number") << QVariant(12) << QStringLiteral("Autre recette") << QStringLiteral("État à vérifier");
        QTest::newRow("none") << QVariant() << QStringLiteral("Autre recette") << QStringLiteral("État à vérifier");
    }
    void labels()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, revenue);
        QFETCH(QString, status);
        QCOMPARE(revenueLabel(value), revenue);
        QCOMPARE(revenueStatus(value), status);
    }

    // An absent purpose and an unknown one read differently: the first says that no revenue is
    // assigned, the second that there is one without a known name.
    void reserveLabels_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<QVariant>("purpose");
        QTest::addColumn<QString>("purposeText");
        QTest::newRow("converted revenue account") << QVariant(QStringLiteral("converted")) << "Compte converti"
                                                   << QVariant(QStringLiteral("transfer_internal"))
                                                   << "Transferts internes";
        QTest::newRow("candidate spare slot") << QVariant(QStringLiteral("candidate")) << "Emplacement convertible"
                                              << QVariant(QStringLiteral("revenue_reserve_40"))
                                              << "Réserve de recettes";
        QTest::newRow("plain account") << QVariant(QStringLiteral("none")) << "Non converti" << QVariant()
                                       << "Aucune recette affectée";
        QTest::newRow("unknown words") << QVariant(QStringLiteral("archived")) << "État à vérifier"
                                       << QVariant(QStringLiteral("some_new_code")) << "Autre recette";
    }
    void reserveLabels()
    {
        QFETCH(QVariant, status);
        QFETCH(QString, statusLabel);
        QFETCH(QVariant, purpose);
        QFETCH(QString, purposeText);
        QCOMPARE(reserveStatus(status), statusLabel);
        QCOMPARE(purposeLabel(purpose), purposeText);
    }

    // Routes are grouped by revenue code and currency, and each group keeps its highest version.
    // The expected lists also fix the order of the result.
    void reduction_data()
    {
        QTest::addColumn<QJsonArray>("routes");
        QTest::addColumn<QStringList>("kept"); // route ids in the order shown
        const auto route = [](const char *id, const char *code, const char *currency, const QJsonValue &version) {
            return QJsonObject{{"route_id", id}, {"revenue_code", code}, {"currency", currency}, {"version", version}};
        };
        QTest::newRow("3 then 5") << QJsonArray{route("a", "transfer", "CDF", 3), route("b", "transfer", "CDF", 5)}
                                  << QStringList{"b"};
        QTest::newRow("5 then 3") << QJsonArray{route("b", "transfer", "CDF", 5), route("a", "transfer", "CDF", 3)}
                                  << QStringList{"b"};
        // Versions compare as numbers even when one is sent as text: 10 beats 9, whereas a
        // comparison of texts would put "10" before "9".
        QTest::newRow("version as text") << QJsonArray{route("a", "transfer", "CDF", 9), route("b", "transfer", "CDF", "10")}
                                         << QStringList{"b"};
        // A later route has to be strictly higher to replace the one already kept.
        QTest::newRow("tie keeps the first") << QJsonArray{route("a", "transfer", "CDF", 4), route("b", "transfer", "CDF", 4)}
                                             << QStringList{"a"};
        // The winner takes the place of the first route of its group. Here c (version 2) replaces
        // a in first position, so it comes out before b although it was sent after it.
        QTest::newRow("other currency apart")
            << QJsonArray{route("a", "transfer", "CDF", 1), route("b", "transfer", "USD", 1), route("c", "transfer", "CDF", 2)}
            << QStringList{"c", "b"};
        // Neither "v3" nor 2.5 reads as an integer, so both lose to a plain 2 in spite of looking
        // higher.
        QTest::newRow("unreadable version never wins")
            << QJsonArray{route("a", "transfer", "CDF", 2), route("b", "transfer", "CDF", "v3"), route("c", "transfer", "CDF", 2.5)}
            << QStringList{"a"};
    }
    void reduction()
    {
        QFETCH(QJsonArray, routes);
        QFETCH(QStringList, kept);
        QStringList ids;
        const QVariantList reduced = reducedRoutes(routes.toVariantList());
        for (const QVariant &row : reduced)
            ids.append(row.toMap().value("route_id").toString());
        QCOMPARE(ids, kept);
    }

    // The reader accepts integers, whole doubles and digit texts. A bool is refused although
    // QVariant would convert it to 1, and an empty text gives no value instead of 0.
    void integers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::newRow("int") << QVariant(5) << qint64(5);
        // The activation check is stricter than this reader: a version written 1.0 is refused
        // there, as exactNumbersOfTheAnswer shows.
        QTest::newRow("whole double") << QVariant(7.0) << qint64(7);
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << qint64(12);
        QTest::newRow("fraction") << QVariant(2.5) << qint64(-1);
        QTest::newRow("word") << QVariant(QStringLiteral("v3")) << qint64(-1);
        QTest::newRow("empty") << QVariant(QString()) << qint64(-1);
        QTest::newRow("bool") << QVariant(true) << qint64(-1);
    }
    void integers()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        const std::optional<qint64> read = integer(value);
        // -1 can stand for "none" because no row expects a real -1; a row on negative numbers
        // would need another marker.
        QCOMPARE(read.value_or(-1), expected);
    }

    // Rows start from one complete plan and spoil it. Where a row changes several fields, it does
    // so to keep the other rules satisfied, so that the refusal comes from the rule it names.
    void reviewable_data()
    {
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<bool>("accepted");
        const QJsonObject good = plan();
        QTest::newRow("complete plan") << good << true;
        QJsonObject noReason = good;
        noReason.remove("reason");
        QTest::newRow("no reason") << noReason << true;
        QJsonObject format = good;
        format.insert("format", "zorvane.revenue-activation.v2");
        QTest::newRow("older format") << format << false;
        QJsonObject few = good;
        QJsonArray fewer = few.value("accounts").toArray();
        // The plan holds thirty accounts, the last at index 29. A shorter list is refused as a
        // whole; the accounts that remain are not reviewed on their own.
        fewer.removeLast();
        few.insert("accounts", fewer);
        QTest::newRow("29 accounts") << few << false;
        // The count is still thirty here, so the refusal has to come from the repeated number.
        QTest::newRow("twice the same number")
            << withAccount(good, 29, "zorvane_account_number", RevenueActivation::slotNumber(49)) << false;
        // Slot 51 repeats no other number and leaves the count at thirty; it is refused because it
        // lies outside the expected slots.
        QTest::newRow("slot 51") << withAccount(good, 29, "zorvane_account_number", RevenueActivation::slotNumber(51))
                                 << false;
        QTest::newRow("blank label") << withAccount(good, 3, "label", "   ") << false;
        QTest::newRow("label with a control") << withAccount(good, 3, "label", "Recettes\u0007") << false;
        // This row and the next fix the limit from both sides: 160 is the longest label accepted.
        QTest::newRow("label of 161") << withAccount(good, 3, "label", QString(161, u'a')) << false;
        QTest::newRow("label of 160") << withAccount(good, 3, "label", QString(160, u'a')) << true;
        // Both ends of the status change are checked: an account must start from the expected
        // status and must also leave its reserved one.
        QTest::newRow("account already closed") << withAccount(good, 3, "before_status", "closed") << false;
        QTest::newRow("account stays reserved") << withAccount(good, 3, "after_status", "reserved") << false;
        // The code is a well-formed reserve code, but it does not belong to the account at this
        // index. The purpose is checked against the account's own slot and not just against a list
        // of known codes.
        QTest::newRow("reserve purpose wrong") << withAccount(good, 20, "purpose_code", "revenue_reserve_40") << false;
        QTest::newRow("purpose absent") << withAccount(good, 25, "purpose_code", QJsonValue(QJsonValue::Undefined)) << false;
        // Route 0 starts from version 0, so 1 is the one new version accepted; 2 skips a step.
        QTest::newRow("version not one more") << withRoute(good, 0, "new_version", 2) << false;
        QTest::newRow("version not an integer") << withRoute(good, 0, "new_version", 1.5) << false;
        // From -1 to 0 is still exactly one more, so the row isolates the rule on the sign.
        QTest::newRow("negative version") << withRoute(
            withRoute(good, 0, "previous_version", -1), 0, "new_version", 0) << false;
        QTest::newRow("unknown currency") << withRoute(good, 1, "currency", "EUR") << false;
        // The account exists in the plan but carries another revenue code. A route must point to
        // an account whose purpose is the route's own code.
        QTest::newRow("route on another code's account")
            << withRoute(good, 0, "zorvane_account_number", RevenueActivation::slotNumber(22)) << false;
        QTest::newRow("route on a reserve") << withRoute(good, 0, "zorvane_account_number", RevenueActivation::slotNumber(40))
                                            << false;
        QTest::newRow("route status unknown") << withRoute(good, 0, "before_status", "retired") << false;
        QTest::newRow("route label blank") << withRoute(good, 0, "revenue_label", "") << false;
        // Routes 0 and 1 share their revenue code and differ by currency. Giving route 1 the
        // currency of route 0 makes the pair appear twice.
        QTest::newRow("same code and currency twice") << withRoute(good, 1, "currency", "USD") << false;
        QJsonObject longReason = good;
        // The reason may be absent or null, but once present it must be a text that is not blank,
        // holds no control and stays within its length; 1001 is already too long.
        longReason.insert("reason", QString(1001, u'r'));
        QTest::newRow("reason of 1001") << longReason << false;
        QJsonObject numberReason = good;
        numberReason.insert("reason", 3);
        QTest::newRow("reason not a text") << numberReason << false;
        // An unknown revenue code on both its account and its routes.
        QJsonObject unknown = withAccount(good, 0, "purpose_code", "lottery");
        // The account and its two routes are changed together so that they still agree with each
        // other. What is left to refuse is the code itself.
        unknown = withRoute(withRoute(unknown, 0, "revenue_code", "lottery"), 1, "revenue_code", "lottery");
        QTest::newRow("unknown revenue code") << unknown << false;
        // The text rule counts UTF-16 units and refuses every C0 control,
        // tab and line break included; versions are integers or digits.
        QTest::newRow("label with a tab") << withAccount(good, 3, "label", "Recettes\tinternes") << false;
        QTest::newRow("label with a line break") << withAccount(good, 3, "label", "Recettes\ninternes") << false;
        // The character takes four bytes in UTF-8 and a surrogate pair in UTF-16. Eighty of them
        // make 160 units and pass, eighty-one make 162 and fail, although a count of characters
        // would see 81 and accept.
        const auto coins = [](int n) { return QString::fromUtf8("\xF0\x9F\x92\xB0").repeated(n); };
        QTest::newRow("label of 80 coins (160 units)") << withAccount(good, 3, "label", coins(80)) << true;
        QTest::newRow("label of 81 coins (162 units)") << withAccount(good, 3, "label", coins(81)) << false;
        // Leading zeros are accepted in a digit text: "007" reads as 7, and 8 is one more.
        QTest::newRow("versions as texts 007 and 8")
            << withRoute(withRoute(good, 0, "previous_version", "007"), 0, "new_version", "8") << true;
        // The whole text must be digits. Reading only the leading 7 would make 7 then 8 look
        // valid.
        QTest::newRow("version 7a") << withRoute(withRoute(good, 0, "previous_version", "7a"), 0, "new_version", 8) << false;
        QTest::newRow("version as text -1") << withRoute(withRoute(good, 0, "previous_version", "-1"), 0, "new_version", "0")
                                            << false;
        QTest::newRow("version two more") << withRoute(withRoute(good, 0, "previous_version", 7), 0, "new_version", 9) << false;
        // A reason of spaces is not treated as a missing one: leaving the key out passes, sending
        // blanks does not.
        QJsonObject blankReason = good;
        blankReason.insert("reason", "   ");
        QTest::newRow("reason of spaces") << blankReason << false;
        QJsonObject tabReason = good;
        tabReason.insert("reason", "Ouverture\tdes recettes");
        QTest::newRow("reason with a tab") << tabReason << false;
        QJsonObject nullReason = good;
        nullReason.insert("reason", QJsonValue::Null);
        QTest::newRow("reason null") << nullReason << true;
    }
    void reviewable()
    {
        QFETCH(QJsonObject, preview);
        QFETCH(bool, accepted);
        QCOMPARE(RevenueActivation::isReviewable(map(preview)), accepted);
    }

    // The plan as the service's text reads it: a version written 1.0 or
    // 1e0 is no integer, though Qt's JSON would read it as 1; a number
    // written -0 keeps its sign.
    void exactNumbersOfTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("accepted");
        // The literal goes into the JSON text as it stands, so the quotes of the next row belong
        // to the value and make it a text.
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("1.0") << QByteArray("1.0") << false;
        QTest::newRow("1e0") << QByteArray("1e0") << false;
        QTest::newRow("1.5") << QByteArray("1.5") << false;
    }
    void exactNumbersOfTheAnswer()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, accepted);
        // Qt's JSON writer cannot be made to write 1.0, 1e0 or -0, so the plan is serialised with
        // marker texts and the literals are put in afterwards.
        QJsonObject preview = withRoute(plan(), 0, "new_version", QStringLiteral("@version@"));
        preview.insert("signed", QStringLiteral("@zero@"));
        QByteArray text = QJsonDocument(preview).toJson(QJsonDocument::Compact);
        // The quotes around each marker are replaced with it, which turns the text into a bare
        // JSON number. Both replacements act on the same buffer, since QByteArray::replace returns
        // a reference to it.
        text.replace("\"@version@\"", version).replace("\"@zero@\"", "-0");
        const std::optional<OrderedJson> answer = OrderedJson::parse(text);
        QVERIFY(answer);
        const QVariantMap read = payload(*answer);
        // The extra "signed" key is no part of a plan, and the accepted rows show that it does not
        // stop the review.
        QCOMPARE(RevenueActivation::isReviewable(read), accepted);
        // The sign has to survive both steps, the reading of the answer and the writing of the
        // amount. An integer type would already have lost it, having no negative zero.
        QCOMPARE(RevenueRules::text(read.value("signed")), QStringLiteral("-0"));
        QCOMPARE(revenueMoney(read.value("signed"), QVariant("USD")), QStringLiteral("-0,00 USD"));
    }

    // The root revenue pages' amounts: exact texts, grouped, at least two
    // decimals and every significant one, "FC" for CDF, never a double.
    void money_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("currency");
        QTest::addColumn<QString>("shown");
        const QVariant none;
        // The whole part is grouped by three from the right and the decimals are filled up to two:
        // 1234567.5 gives 1 234 567 and then 50.
        QTest::newRow("grouped with two decimals") << QVariant("1234567.5") << QVariant("USD") << "1 234 567,50 USD";
        // Trailing zeros go until two decimals are left or a significant digit is met: 0.1250
        // becomes 0,125, while 12.3400 two rows below stops at 12,34.
        QTest::newRow("CDF is FC, trailing zeros dropped") << QVariant("-0.1250") << QVariant("CDF") << "-0,125 FC";
        QTest::newRow("whole, no currency") << QVariant("1000") << none << "1 000,00";
        QTest::newRow("fraction trimmed to two") << QVariant("12.3400") << none << "12,34";
        QTest::newRow("tiny kept") << QVariant("0.0001") << none << "0,0001";
        QTest::newRow("every significant decimal") << QVariant("5.123456") << none << "5,123456";
        QTest::newRow("negative zero keeps its sign") << QVariant("-0") << none << "-0,00";
        QTest::newRow("other currency as sent") << QVariant("12.5") << QVariant("EUR") << "12,50 EUR";
        // Grouping works on the digits as written and not on the value: 0012 is cut into 0 and
        // 012.
        QTest::newRow("leading zeros stay") << QVariant("0012") << none << "0 012,00";
        // Twenty-four digits before the point, where a signed 64-bit integer holds nineteen at
        // most. Going through a number type would change the amount.
        QTest::newRow("long amount, no 64-bit limit") << QVariant("123456789012345678901234.5") << QVariant("USD")
                                                      << "123 456 789 012 345 678 901 234,50 USD";
        QTest::newRow("a JSON integer") << QVariant(qint64(250)) << QVariant("CDF") << "250,00 FC";
        QTest::newRow("null") << none << QVariant("USD") << "Indisponible";
        // From here on the texts are close to an amount but not in the expected form. They are
        // shown as unavailable and not repaired, so a doubtful amount is not displayed as a
        // certain one.
        QTest::newRow("grouping space") << QVariant("1 000") << none << "Indisponible";
        QTest::newRow("comma") << QVariant("12,5") << none << "Indisponible";
        QTest::newRow("exponent") << QVariant("1e3") << none << "Indisponible";
        QTest::newRow("plus sign") << QVariant("+5") << none << "Indisponible";
        QTest::newRow("trailing point") << QVariant("5.") << none << "Indisponible";
        QTest::newRow("untrimmed") << QVariant(" 5") << none << "Indisponible";
        // In a regular expression a bare $ also matches before a final line break; the form has to
        // be anchored at the very end to refuse this one.
        QTest::newRow("trailing newline") << QVariant("5\n") << none << "Indisponible";
    }
    void money()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, currency);
        QFETCH(QString, shown);
        QCOMPARE(revenueMoney(value, currency), shown);
    }

    // An amount the service sent as a JSON number, read from the answer's
    // text: its value as written, a -0 with its sign, no digit lost to a
    // double; a whole number stays an integer, 7.0 a real number.
    void answerNumbers_data()
    {
        QTest::addColumn<QByteArray>("literal");
        // The type is part of the contract: it tells whether the number was kept as an integer, as
        // a double or, when neither can hold it, as text.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << QByteArray("157.50") << int(QMetaType::Double) << "157,50 USD";
        // A double because a 64-bit integer has no negative zero; read as an integer it would be
        // shown without its sign.
        QTest::newRow("negative zero") << QByteArray("-0") << int(QMetaType::Double) << "-0,00 USD";
        QTest::newRow("negative zero with decimals") << QByteArray("-0.00") << int(QMetaType::Double) << "-0,00 USD";
        QTest::newRow("whole") << QByteArray("30") << int(QMetaType::LongLong) << "30,00 USD";
        QTest::newRow("whole written with a point") << QByteArray("7.0") << int(QMetaType::Double) << "7,00 USD";
        // An exponent is accepted here although money() refuses the text "1e3": the JSON number is
        // already a double of 1500 when it reaches revenueMoney.
        QTest::newRow("exponent") << QByteArray("1.5e3") << int(QMetaType::Double) << "1 500,00 USD";
        // Around 12 million billion, neighbouring doubles are 2 apart, so the .25 would vanish.
        // The literal is kept as text instead.
        QTest::newRow("more digits than a double holds") << QByteArray("12345678901234567.25") << int(QMetaType::QString)
                                                         << "12 345 678 901 234 567,25 USD";
        // Above the 64-bit maximum of about 9.2 billion billion, so this whole number is kept as
        // text too.
        QTest::newRow("beyond 64 bits") << QByteArray("123456789012345678901") << int(QMetaType::QString)
                                        << "123 456 789 012 345 678 901,00 USD";
        QTest::newRow("text") << QByteArray("\"149957.2900\"") << int(QMetaType::QString) << "149 957,29 USD";
    }
    void answerNumbers()
    {
        QFETCH(QByteArray, literal);
        QFETCH(int, type);
        QFETCH(QString, shown);
        // The number sits in a map within a list within a map, to show that the exact reading goes
        // down through nested values.
        const std::optional<OrderedJson> answer = OrderedJson::parse("{\"data\":{\"rows\":[{\"balance\":" + literal + "}]}}");
        QVERIFY(answer);
        const QVariantMap read = revenueBody(*answer);
        const QVariant value = read.value("data").toMap().value("rows").toList().at(0).toMap().value("balance");
        QCOMPARE(value.typeId(), type);
        QCOMPARE(revenueMoney(value, QVariant("USD")), shown);
    }

    void dates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // revenueDate rearranges the characters it is given and converts no zone: 14:05Z stays
        // 14:05, where revenueTime shows 15:05 for the same instant.
        QTest::newRow("instant with seconds and zone") << QVariant("2025-03-09T14:05:33.120Z") << "09/03/2025 à 14:05";
        QTest::newRow("day alone") << QVariant("2025-03-09") << "09/03/2025";
        QTest::newRow("space separator") << QVariant("2025-03-09 08:00:00") << "09/03/2025 à 08:00";
        // The time is found by its position after the ten characters of the day, so a missing
        // separator changes nothing.
        QTest::newRow("no separator") << QVariant("2025-03-0908:00") << "09/03/2025 à 08:00";
        // A text that does not start with a day in year-month-day form is shown as received.
        QTest::newRow("already written") << QVariant("09/03/2025") << "09/03/2025";
        QTest::newRow("empty") << QVariant(QString()) << "Date non disponible";
        QTest::newRow("null") << QVariant() << "Date non disponible";
    }
    void dates()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(revenueDate(value), shown);
    }

    void times_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // Kinshasa is one hour ahead of UTC all year, so 14:05 UTC reads 15:05.
        QTest::newRow("UTC instant") << QVariant("2025-03-09T14:05:33.120Z") << "09/03/2025 à 15:05 (Kinshasa)";
        // The added hour can change the day: 23:30 on the 9th becomes 00:30 on the 10th. The date
        // must be written after the conversion, not before.
        QTest::newRow("without zone, read as UTC") << QVariant("2025-03-09 23:30:00") << "10/03/2025 à 00:30 (Kinshasa)";
        // 14:05 at +02:00 is 12:05 UTC, hence 13:05 in Kinshasa.
        QTest::newRow("with an offset") << QVariant("2025-03-09T14:05:00+02:00") << "09/03/2025 à 13:05 (Kinshasa)";
        // A day without a time is not an instant: it is not shifted, and no city is named after
        // it.
        QTest::newRow("day alone") << QVariant("2025-03-09") << "09/03/2025";
        QTest::newRow("empty") << QVariant(QString()) << "Date non disponible";
    }
    void times()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(revenueTime(value), shown);
    }

    void assignmentStatus_data()
    {
        QTest::addColumn<QJsonObject>("assignment");
        QTest::addColumn<QString>("shown");
        QTest::newRow("current wins over retired") << QJsonObject{{"is_current", true}, {"status", "retired"}} << "Affectation actuelle";
        // The flag must be a real bool. As a text it is ignored and the status decides.
        QTest::newRow("current as text is not current") << QJsonObject{{"is_current", "true"}, {"status", "retired"}}
                                                        << "Ancienne affectation";
        QTest::newRow("active, no bounds") << QJsonObject{{"is_current", false}, {"status", "active"}} << "Affectation non courante";
        // The bounds are compared with the reference of the test slot, 1 May 2025 at 12:00 UTC; 1
        // June is still to come.
        QTest::newRow("starts later") << QJsonObject{{"status", "active"}, {"effective_from", "2025-06-01T00:00:00Z"}}
                                      << "Affectation planifiée";
        // The end is exclusive: at the very instant of effective_until the assignment has already
        // expired.
        QTest::newRow("ends exactly now") << QJsonObject{{"status", "active"}, {"effective_until", "2025-05-01T12:00:00Z"}}
                                          << "Affectation expirée";
        QTest::newRow("end without zone is UTC") << QJsonObject{{"status", "active"}, {"effective_until", "2025-05-01 12:00:00"}}
                                                 << "Affectation expirée";
        // 13:30 at +0100 is 12:30 UTC, half an hour after the reference, so the assignment has not
        // expired. The offset is read without its colon too.
        QTest::newRow("end with an offset") << QJsonObject{{"status", "active"}, {"effective_until", "2025-05-01T13:30:00+0100"}}
                                            << "Affectation non courante";
        // Midnight of 2 May falls twelve hours after the reference, so the assignment has not
        // started yet.
        QTest::newRow("day alone is its midnight") << QJsonObject{{"status", "active"}, {"effective_from", "2025-05-02"}}
                                                   << "Affectation planifiée";
        QTest::newRow("unparsable bound ignored") << QJsonObject{{"status", "active"}, {"effective_from", "bientôt"}}
                                                  << "Affectation non courante";
        QTest::newRow("status is case-sensitive") << QJsonObject{{"status", "Active"}} << "État à vérifier";
        QTest::newRow("disabled") << QJsonObject{{"status", "disabled"}} << "Affectation désactivée";
    }
    void assignmentStatus()
    {
        QFETCH(QJsonObject, assignment);
        QFETCH(QString, shown);
        // A fixed instant is passed in so that the rows give the same result whatever the
        // machine's clock says.
        const QDateTime reference(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(revenueAssignmentStatus(map(assignment), reference), shown);
    }

    void movementLabel_data()
    {
        QTest::addColumn<QJsonObject>("movement");
        QTest::addColumn<QString>("shown");
        // The order of the checks matters: a code on a movement not flagged as revenue is a
        // contradiction, and it is reported before the reversal is looked at.
        QTest::newRow("revenue code without revenue flag, even a reversal")
            << QJsonObject{{"is_revenue", false}, {"is_reversal", true}, {"revenue_code", "transfer"}} << "Recette à vérifier";
        QTest::newRow("reversal") << QJsonObject{{"is_revenue", true}, {"is_reversal", true}, {"revenue_code", "transfer"}}
                                  << "Annulation de commission";
        QTest::newRow("not revenue") << QJsonObject{{"is_revenue", false}} << "Mouvement comptable hors recette";
        // The label sent by the service comes before the one derived from the code, which here
        // would have been "Remboursement".
        QTest::newRow("service's label") << QJsonObject{{"is_revenue", true}, {"revenue_label", "Frais de relevé"}, {"revenue_code", "refund"}}
                                         << "Frais de relevé";
        QTest::newRow("code's label") << QJsonObject{{"is_revenue", true}, {"revenue_code", "refund"}} << "Remboursement";
        QTest::newRow("revenue flag as text") << QJsonObject{{"is_revenue", "true"}} << "Mouvement comptable hors recette";
    }
    void movementLabel()
    {
        QFETCH(QJsonObject, movement);
        QFETCH(QString, shown);
        QCOMPARE(revenueMovementLabel(map(movement)), shown);
    }

    // Only `success` exactly true with an object `data` is an answer.
    void envelope_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("valid") << QJsonObject{{"success", true}, {"data", QJsonObject{{"a", 1}}}} << true;
        QTest::newRow("success as text") << QJsonObject{{"success", "true"}, {"data", QJsonObject{}}} << false;
        QTest::newRow("success as 1") << QJsonObject{{"success", 1}, {"data", QJsonObject{}}} << false;
        QTest::newRow("data a list") << QJsonObject{{"success", true}, {"data", QJsonArray{}}} << false;
        // A list beside the envelope does not stand in for data, even though success is true.
        QTest::newRow("no data") << QJsonObject{{"success", true}, {"accounts", QJsonArray{}}} << false;
        // The object in data does not rescue an answer whose success is false.
        QTest::newRow("refused with a message") << QJsonObject{{"success", false}, {"message", "Non"}, {"data", QJsonObject{}}} << false;
    }
    void envelope()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, accepted);
        QCOMPARE(revenueData(map(body)).has_value(), accepted);
    }

    void tolerantReaders()
    {
        // Of the four entries, 5 and the null are dropped and the two maps keep their order, so b
        // is found at index 1.
        const QVariantList raw{QVariantMap{{"a", 1}}, 5, QVariant(), QVariantMap{{"b", 2}}};
        const QVariantList rows = revenueRows(raw);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).toMap().value("b").toInt(), 2);
        // A container of the wrong kind gives an empty result: a lone map is not wrapped into a
        // list, and a list is not searched for a map.
        QVERIFY(revenueRows(QVariantMap{{"a", 1}}).isEmpty());
        QVERIFY(revenueMap(raw).isEmpty());
        QCOMPARE(revenueAccountNumber(QVariant()), QStringLiteral("Numéro indisponible"));
        QCOMPARE(revenueAccountNumber(QVariant(QString())), QStringLiteral("Numéro indisponible"));
    }

    void fxAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("12.5") << "12.5" << true;
        QTest::newRow("0.0001") << "0.0001" << true;
        // The whole part holds fourteen digits at most and the decimals four, as the rows of
        // fifteen digits and of five decimals show.
        QTest::newRow("14 digits") << "12345678901234" << true;
        QTest::newRow("15 digits") << "123456789012345" << false;
        QTest::newRow("0") << "0" << false;
        // The form is right but the value is nil. Looking at the form alone would let it through;
        // 0.0001 above is the smallest amount accepted.
        QTest::newRow("0.0000") << "0.0000" << false;
        QTest::newRow("012") << "012" << false;
        QTest::newRow("five decimals") << "1.23456" << false;
        QTest::newRow("minus") << "-5" << false;
        QTest::newRow("comma") << "1,5" << false;
        QTest::newRow("trailing point") << "5." << false;
        QTest::newRow("newline") << "5\n" << false;
    }
    void fxAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QCOMPARE(isFxAmount(amount), accepted);
    }

    void fxKeys()
    {
        // anchoredPattern ties both ends, so nothing may come before or after the key, not even a
        // line break.
        const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("fx-([0-9]{16,})-([0-9]+)")));
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString key = fxKeyForm().draw();
            const QRegularExpressionMatch m = shape.match(key);
            QVERIFY2(m.hasMatch(), qPrintable(key));
            // The last part stays below 2^30, that is 1073741824.
            QVERIFY(m.captured(2).toLongLong() < (qint64(1) << 30));
            seen.insert(key);
        }
        // The keys are drawn at random, so a rare repeat is tolerated: more than 45 different keys
        // out of 50 pass, while a constant or barely varying key fails.
        QVERIFY(seen.size() > 45);
    }

    void pendingRecords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        // A record is kept when its actor is the operator asking and its payload is an object. The
        // rows below break one of these conditions at a time, or the JSON itself.
        const QString mine = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"actor_id", rootId}, {"payload", QJsonObject{{"amount", "5"}}}}).toJson());
        QTest::newRow("mine") << mine << true;
        QTest::newRow("not JSON") << QStringLiteral("{actor_id:") << false;
        QTest::newRow("a list") << QStringLiteral("[1,2]") << false;
        // The record of another operator on the same device must not be offered to this one,
        // though it is otherwise well formed.
        QTest::newRow("another operator")
            << QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", "someone"}, {"payload", QJsonObject{}}}).toJson())
            << false;
        QTest::newRow("payload a text")
            << QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", rootId}, {"payload", "x"}}).toJson()) << false;
        QTest::newRow("no payload") << QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", rootId}}).toJson()) << false;
    }
    void pendingRecords()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QCOMPARE(pendingRecord(stored, rootId).has_value(), kept);
    }

    void settled_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<bool>("removed");
        // A success or a firm refusal settles the movement, and its pending record can go.
        for (const int s : {200, 201, 202})
            QTest::addRow("%d", s) << s << true;
        for (const int s : {400, 403, 404, 422})
            QTest::addRow("%d", s) << s << true;
        // After these the movement may still have gone through, or may yet do so: a timeout, a
        // conflict, too many requests, a server error or no answer. The record is kept so that the
        // operator can verify it.
        for (const int s : {408, 409, 425, 429, 500, 502, 503, 0})
            QTest::addRow("%d", s) << s << false;
    }
    void settled()
    {
        QFETCH(int, status);
        QFETCH(bool, removed);
        // The 0 of the table becomes an empty optional, the form in which fxSettled receives the
        // lack of an answer.
        QCOMPARE(fxSettled(status ? std::optional<int>(status) : std::nullopt), removed);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QString>("error");
        QTest::newRow("pin of 3") << "123" << true << 0 << "Saisissez votre PIN à 4 chiffres.";
        // The required check comes first, so an empty PIN is reported as missing and not as too
        // short.
        QTest::newRow("empty pin") << "" << true << 0 << "Champ requis";
        QTest::newRow("pin letters") << "12ab" << true << 0 << "Saisissez votre PIN à 4 chiffres.";
        // Four digits in the Unicode sense, but not 0 to 9. A test with QChar::isDigit would
        // accept them.
        QTest::newRow("arabic digits") << "١٢٣٤" << true << 0 << "Saisissez votre PIN à 4 chiffres.";
        // The PIN is handled as text; as a number, 0412 would lose its first digit.
        QTest::newRow("pin") << "0412" << true << 0 << "";
        // Eleven characters as typed but seven once trimmed, so the surrounding spaces do not help
        // to reach the minimum of eight.
        QTest::newRow("reason of 7") << "  abcdefg  " << false << 8 << "Précisez le motif en 8 caractères minimum";
        QTest::newRow("reason of 8") << "abcdefgh" << false << 8 << "";
        QTest::newRow("blank reason") << "   " << false << 8 << "Champ requis";
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(bool, pin);
        QFETCH(int, minLength);
        QFETCH(QString, error);
        QCOMPARE(fieldError(text, true, pin, minLength), error);
    }

    void candidates()
    {
        // The expected counts below depend on the accounts that the fixture lists. Adding one
        // there with a matching purpose or status changes them.
        const QVariantList accounts = companyAccounts().toVariantList();
        // Statement fees go to the statement targets only, whatever their purpose.
        QVariantList statement = routeCandidates("account_statement_fee", accounts, {"acc-39"});
        QCOMPARE(statement.size(), 1);
        QCOMPARE(statement.first().toMap().value("account_id").toString(), "acc-39");
        // Other codes are matched through the purpose of the accounts, so the empty list of
        // statement targets does not matter here.
        QCOMPARE(routeCandidates("transfer_internal", accounts, {}).size(), 1);
        QCOMPARE(routeCandidates("bill_payment", accounts, {}).size(), 0);

        // Reserves: candidates whoever owns them, converted company accounts.
        QVariantList rows = accounts;
        // A converted account that does not belong to the company, added to prove that it is left
        // out: acc-x must be missing from the ids expected below, whereas acc-person stays in as a
        // candidate.
        rows.append(map(account("acc-x", "243000000000099", "Converti privé", "converted", "bill_payment", false)));
        QStringList ids;
        for (const QVariant &row : matchingReserves(rows, QString()))
            ids.append(row.toMap().value("account_id").toString());
        QCOMPARE(ids, (QStringList{"acc-21", "acc-27", "acc-39", "acc-person"}));
        // The search ignores spaces and hyphens and accepts part of a number: this one is compared
        // as 001000000000039.
        QCOMPARE(matchingReserves(rows, "001 000-000000039").size(), 1);
        // Purpose codes are found whatever the case, and the next line finds an account by the
        // words of its label.
        QCOMPARE(matchingReserves(rows, "TRANSFER_INTERNAL").size(), 1);
        QCOMPARE(matchingReserves(rows, "relevés").size(), 1);
        QCOMPARE(matchingReserves(rows, "nothing").size(), 0);

        // Commission beneficiaries.
        const QVariantMap data = payload(map(revenue()));
        const QVariantList commission = data.value("commission_accounts").toList();
        const QVariantList banks = data.value("bank_commissions").toList();
        const QVariantList agencies = data.value("agency_commissions").toList();
        // The first argument chooses between a bank (true) and an agency (false), and the row must
        // come from the list of that kind.
        QCOMPARE(commissionCandidates(true, banks.at(0).toMap(), commission).size(), 1);
        QCOMPARE(commissionCandidates(true, banks.at(1).toMap(), commission).size(), 0);
        QCOMPARE(commissionCandidates(false, agencies.at(0).toMap(), commission).size(), 1);
        // The same bank as three lines above, but with the ordinary company accounts: none of them
        // qualifies as a commission account.
        QCOMPARE(commissionCandidates(true, banks.at(0).toMap(), accounts).size(), 0);

        // FX accounts: company accounts and the operator's own.
        QCOMPARE(fxAccounts(accounts, rootId).size(), 4);
        // One account fewer than for rootId: the root's personal account is offered to its owner
        // and not to another operator.
        QCOMPARE(fxAccounts(accounts, "other").size(), 3);
    }

    void agents_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<bool>("kept");
        QTest::newRow("admin") << QJsonObject{{"user_type", "admin"}} << true;
        QTest::newRow("superadmin") << QJsonObject{{"user_type", "superadmin"}} << true;
        QTest::newRow("root") << QJsonObject{{"user_type", "root"}} << false;
        // An agency admin needs a mark to be kept, either professional_agent or
        // is_zorvane_agent_identity; admins and superadmins pass without one.
        QTest::newRow("agency admin agent") << QJsonObject{{"user_type", "agency_admin"}, {"professional_agent", true}} << true;
        QTest::newRow("agency admin identity") << QJsonObject{{"user_type", "agency_admin"}, {"is_zorvane_agent_identity", "1"}}
                                               << true;
        // The two marks are not read alike: "1" is enough for the identity flag above, while
        // professional_agent must be a real bool.
        QTest::newRow("agency admin unmarked") << QJsonObject{{"user_type", "agency_admin"}, {"professional_agent", "1"}}
                                               << false;
        // The mark does not help a user of another type; the type is a condition of its own.
        QTest::newRow("individual") << QJsonObject{{"user_type", "individual"}, {"professional_agent", true}} << false;
    }
    void agents()
    {
        QFETCH(QJsonObject, user);
        QFETCH(bool, kept);
        QCOMPARE(mandateAgents({map(user)}).size(), kept ? 1 : 0);
    }

    void mandates()
    {
        // Permissions sent as true or as "1" count and 0 does not, so two of the three labels are
        // joined, in a fixed order.
        QCOMPARE(mandatePermissions(map({{"can_view", true}, {"can_spend", "1"}, {"can_approve", 0}})),
                 "Consultation · Opérations");
        QCOMPARE(mandatePermissions(map({{"can_approve", true}})), "Validation");
        QCOMPARE(mandatePermissions(map({})), "");
        const QVariantMap manager = mandateAccess("spend_approve");
        QCOMPARE(manager.value("role").toString(), "manager");
        QVERIFY(manager.value("can_spend").toBool() && manager.value("can_approve").toBool());
        // Spending and approving do not bring the management of members with them, even under the
        // role named manager.
        QCOMPARE(manager.value("can_manage_members").toBool(), false);
        QCOMPARE(mandateAccess("approve").value("can_spend").toBool(), false);
        // An unknown choice gives an empty map and not a default set of rights.
        QVERIFY(mandateAccess("owner").isEmpty());
    }
};

// No window is needed here, so the guiless main starts a plain QCoreApplication and the tests run
// without a display.
QTEST_GUILESS_MAIN(TestRevenueRules)
#include "tst_revenue_rules.moc"
