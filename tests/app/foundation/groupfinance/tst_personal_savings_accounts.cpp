// Which money accounts a person pays from with his own money: exact types,
// exact texts, the input order kept.

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/personal_savings_accounts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "support/ordered_json_metatype.h"

namespace {

// A personal row of user "42" that passes, with one field changed (or
// removed when `value` is undefined).
OrderedJson personal(const QString &id, const QString &key = QString(), const QJsonValue &value = QJsonValue::Undefined)
{
    // The row passes as it stands, so a case that changes one field shows the effect of that field
    // alone.
    QJsonObject row{{"account_id", id},  {"product", "money"}, {"holder_type", "user"}, {"holder_id", "42"},
                    {"status", "active"}, {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
    if (!key.isEmpty()) {
        // Undefined stands for a missing key and is not the same as a JSON null, which would be
        // inserted as a value. So personal("a", "product") removes the product, while an empty key
        // leaves the whole row intact.
        if (value.isUndefined())
            row.remove(key);
        else
            row.insert(key, value);
    }
    return OrderedJson::fromQJson(row);
}

// Keeps order and duplicates, so the lists compared in the tests show exactly which rows came back
// and in which sequence.
QStringList idsOf(const QList<OrderedJson> &rows)
{
    QStringList ids;
    for (const OrderedJson &row : rows)
        ids.append(row.value(u"account_id").toString());
    return ids;
}

} // namespace

class TestPersonalSavingsAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts are compared with their case and type: "Money" and "Active" fail, and so does a holder
    // id given as the number 42 instead of the text "42".
    void oneRow_data()
    {
        QTest::addColumn<OrderedJson>("row");
        QTest::addColumn<bool>("passes");
        QTest::newRow("personal") << personal("a") << true;
        QTest::newRow("enterprise") << personal("a", "product", "enterprise") << false;
        QTest::newRow("product Money") << personal("a", "product", "Money") << false;
        QTest::newRow("product missing") << personal("a", "product") << false;
        QTest::newRow("holder organization") << personal("a", "holder_type", "organization") << false;
        QTest::newRow("holder_type missing") << personal("a", "holder_type") << false;
        QTest::newRow("other user") << personal("a", "holder_id", "43") << false;
        QTest::newRow("holder id as a number") << personal("a", "holder_id", 42) << false;
        QTest::newRow("platform owned") << personal("a", "is_zorvane_owned", true) << false;
        QTest::newRow("owned false") << personal("a", "is_zorvane_owned", false) << true;
        // Only a JSON true marks a row as platform owned. The number 1 and the text "true" do not
        // count, so these rows still pass.
        QTest::newRow("owned as the number 1") << personal("a", "is_zorvane_owned", 1) << true;
        QTest::newRow("owned as text") << personal("a", "is_zorvane_owned", "true") << true;
        QTest::newRow("frozen") << personal("a", "status", "frozen") << false;
        QTest::newRow("status Active") << personal("a", "status", "Active") << false;
        QTest::newRow("spend false") << personal("a", "permissions", QJsonObject{{"view", true}, {"spend", false}}) << false;
        QTest::newRow("spend missing") << personal("a", "permissions", QJsonObject{{"view", true}}) << false;
        // The same strictness works the other way for spend: it must be a JSON true, so 1 and
        // "true" give no right to pay.
        QTest::newRow("spend as the number 1") << personal("a", "permissions", QJsonObject{{"spend", 1}}) << false;
        QTest::newRow("spend as text") << personal("a", "permissions", QJsonObject{{"spend", "true"}}) << false;
        QTest::newRow("permissions missing") << personal("a", "permissions") << false;
        // Permissions that are not an object are read as granting nothing, even when a list holds
        // true or a text says "spend".
        QTest::newRow("permissions a list") << personal("a", "permissions", QJsonArray{true}) << false;
        QTest::newRow("permissions a text") << personal("a", "permissions", "spend") << false;
        QTest::newRow("not an object") << OrderedJson::fromQJson(QJsonArray{"money"}) << false;
    }

    void oneRow()
    {
        QFETCH(OrderedJson, row);
        QFETCH(bool, passes);
        const QList<OrderedJson> kept = personalSavingsAccounts({row}, QStringLiteral("42"));
        QCOMPARE(kept.size(), passes ? 1 : 0);
        // The serialized texts are compared because a kept row must come back unaltered, not
        // rebuilt from the fields that were examined.
        if (passes)
            QCOMPARE(kept.first().serialize(), row.serialize());
    }

    // The rows that fail stand between rows that pass, so stopping at the first bad one would lose
    // "a", "b" and the last "c". That second "c" also shows that duplicates are kept.
    void keepsOrderAndExaminesEveryRow()
    {
        const QList<OrderedJson> rows{(personal("c")), (personal("x", "permissions", QJsonArray{1})),
                                      (personal("a")), (personal("y", "holder_id", "7")),
                                      (personal("b")), (personal("c"))};
        QCOMPARE(idsOf(personalSavingsAccounts(rows, QStringLiteral("42"))),
                 (QStringList{"c", "a", "b", "c"}));
    }

    void nothingPasses()
    {
        QVERIFY(personalSavingsAccounts({}, QStringLiteral("42")).isEmpty());
        const QList<OrderedJson> rows{(personal("a", "status", "closed"))};
        QVERIFY(personalSavingsAccounts(rows, QStringLiteral("42")).isEmpty());
        // Nobody signed in: not even a row with an empty holder.
        const QList<OrderedJson> empty{(personal("a", "holder_id", ""))};
        // The empty holder id equals the empty user id, so a plain comparison would let this row
        // through. No user must mean no accounts, whatever the rows hold.
        QVERIFY(personalSavingsAccounts(empty, QString()).isEmpty());
    }
};

// The filter works on JSON values alone, so no graphical application is needed.
QTEST_GUILESS_MAIN(TestPersonalSavingsAccounts)
#include "tst_personal_savings_accounts.moc"
