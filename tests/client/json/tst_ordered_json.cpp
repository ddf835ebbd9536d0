// Stored records and canonical bodies are compared byte for byte after a
// restart, and receipt amounts are proven digit for digit: the ordered JSON
// value must keep member order and number text through a round trip.

#include "client/json/ordered_json.h"
#include "large_json.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {

// The shortest of three parses, in microseconds: a busy machine only ever
// makes one longer.
qint64 fastestParse(const QByteArray &json)
{
    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<OrderedJson> parsed = OrderedJson::parse(json);
        const qint64 spent = timer.nsecsElapsed() / 1000;
        if (!parsed)
            return -1;
        best = best < 0 ? spent : std::min(best, spent);
    }
    return best;
}

} // namespace

class TestOrderedJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripIsByteIdentical_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("order kept") << QByteArray(R"({"z":1,"a":2,"m":{"y":true,"b":null}})");
        QTest::newRow("exact numbers") << QByteArray(R"([12.0,1e15,0.1,12345678901234567890.1234,-0,1E-7])");
        // moc cannot read a backslash inside a raw string: plain literal here.
        QTest::newRow("escapes") << QByteArray("{\"t\":\"a\\\"b\\\\c\\nd\\u0001\",\"é\":\"💶\"}");
        QTest::newRow("nested arrays") << QByteArray(R"([[],[{}],[[1]]])");
    }
    void roundTripIsByteIdentical()
    {
        QFETCH(QByteArray, json);
        QString error;
        const std::optional<OrderedJson> parsed = OrderedJson::parse(json, &error);
        QVERIFY2(parsed.has_value(), qPrintable(error));
        QCOMPARE(parsed->serialize(), json);
        QCOMPARE(OrderedJson::parse(parsed->serialize()), parsed);
    }

    void numbersKeepTheirText()
    {
        const auto parsed = OrderedJson::parse(R"({"a":12.0,"b":1e15,"c":0.1,"d":99999999999999999999})");
        QVERIFY(parsed);
        QCOMPARE(parsed->value(u"a").numberText(), QStringLiteral("12.0"));
        QCOMPARE(parsed->value(u"b").numberText(), QStringLiteral("1e15"));
        QCOMPARE(parsed->value(u"c").numberText(), QStringLiteral("0.1"));
        QCOMPARE(parsed->value(u"d").numberText(), QStringLiteral("99999999999999999999"));
        QVERIFY(parsed->value(u"a").toString().isEmpty());
    }

    void rejectsMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("truncated") << QByteArray(R"({"a":1)");
        QTest::newRow("trailing comma") << QByteArray(R"([1,])");
        QTest::newRow("trailing text") << QByteArray(R"({} x)");
        QTest::newRow("leading zero") << QByteArray("012");
        QTest::newRow("bare dot") << QByteArray("1.");
        QTest::newRow("plus sign") << QByteArray("+1");
        QTest::newRow("raw control char") << QByteArray("\"a\x01\"");
        QTest::newRow("bad escape") << QByteArray(R"("\x")");
        QTest::newRow("single quotes") << QByteArray("{'a':1}");
        QTest::newRow("too deep") << QByteArray(1000, '[');
    }
    void rejectsMalformedInput()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!OrderedJson::parse(json, &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void editingKeepsPlaces()
    {
        OrderedJson o = OrderedJson::object();
        o.set(QStringLiteral("b"), OrderedJson::integer(1));
        o.set(QStringLiteral("a"), OrderedJson(QStringLiteral("x")));
        o.set(QStringLiteral("b"), OrderedJson(true));
        QCOMPARE(o.serialize(), QByteArray(R"({"b":true,"a":"x"})"));
        QVERIFY(o.remove(u"b"));
        QVERIFY(!o.contains(u"b"));
        QVERIFY(o.value(u"missing").isNull());
        // A repeated member name keeps its first place and its last value.
        QCOMPARE(OrderedJson::parse(R"({"k":1,"j":2,"k":3})")->serialize(), QByteArray(R"({"k":3,"j":2})"));
    }

    // An answer of many names costs what a list of as many values costs:
    // the reader once walked every member so far for each new name.
    void manyMembersParseLikeAList()
    {
        constexpr int count = 100000;
        const QByteArray object = largeJsonObject(count);
        const QByteArray array = largeJsonArray(count);
        const std::optional<OrderedJson> parsed = OrderedJson::parse(object);
        QVERIFY(parsed && parsed->members().size() == size_t(count));
        QCOMPARE(parsed->members().front().first, QStringLiteral("k0"));
        QCOMPARE(parsed->members().back().first, QStringLiteral("k99999"));
        QCOMPARE(parsed->serialize(), object);

        const qint64 arrayTime = fastestParse(array);
        const qint64 objectTime = fastestParse(object);
        QVERIFY(arrayTime >= 0 && objectTime >= 0);
        // A name is a longer text than a small number: a few times the list,
        // where walking the members made it about a thousand times.
        QVERIFY2(objectTime <= 10 * std::max<qint64>(arrayTime, 1000),
                 qPrintable(QStringLiteral("object %1 us, array %2 us").arg(objectTime).arg(arrayTime)));

        // Looking every name up is as cheap.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            if (parsed->value(QStringLiteral("k%1").arg(i)).numberText() != QString::number(i))
                QFAIL(qPrintable(QStringLiteral("k%1 not found").arg(i)));
        }
        const qint64 lookups = timer.nsecsElapsed() / 1000;
        QVERIFY2(lookups <= 10 * std::max<qint64>(arrayTime, 1000),
                 qPrintable(QStringLiteral("lookups %1 us, array %2 us").arg(lookups).arg(arrayTime)));
    }

    // Whatever the size of the object, a repeated name keeps its first place
    // and its last value, and an edit keeps every name found.
    void repeatedNamesAndEditsInLargeObjects_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("few members") << 3;
        // Read as 17 members, 15 once the repeated names are merged, and as
        // 18 and 16: both sides of the size from which names are indexed.
        QTest::newRow("just under the indexed size") << 15;
        QTest::newRow("the indexed size") << 16;
        QTest::newRow("many members") << 1000;
    }
    void repeatedNamesAndEditsInLargeObjects()
    {
        QFETCH(int, count);
        QByteArray json = largeJsonObject(count);
        json.chop(1);
        json += ",\"k1\":\"again\",\"k0\":null}";
        std::optional<OrderedJson> parsed = OrderedJson::parse(json);
        QVERIFY(parsed);
        QCOMPARE(parsed->members().size(), size_t(count));
        QCOMPARE(parsed->members()[0].first, QStringLiteral("k0"));
        QVERIFY(parsed->value(u"k0").isNull() && parsed->contains(u"k0"));
        QCOMPARE(parsed->members()[1].second.toString(), QStringLiteral("again"));

        const QString last = QStringLiteral("k%1").arg(count - 1);
        QVERIFY(parsed->remove(u"k1"));
        QVERIFY(!parsed->contains(u"k1"));
        QCOMPARE(parsed->value(last).numberText(), QString::number(count - 1));
        // A member renamed through the writable members() is found under its new name.
        parsed->members()[0].first = QStringLiteral("renamed");
        QVERIFY(parsed->contains(u"renamed") && !parsed->contains(u"k0"));
        parsed->set(QStringLiteral("k0"), OrderedJson(true));
        QCOMPARE(parsed->members().back().first, QStringLiteral("k0"));
        QCOMPARE(parsed->value(last).numberText(), QString::number(count - 1));
        const OrderedJson copy = *parsed;
        parsed->set(last, OrderedJson(false));
        QCOMPARE(copy.value(last).numberText(), QString::number(count - 1));
        QVERIFY(!parsed->value(last).toBool(true));

        // Names added one by one, the object growing to four times its size
        // and more: every name is found, old and new, in the object and in
        // its copy, and a name set again keeps its place.
        const size_t before = parsed->members().size();
        for (int i = 0; i < 4 * count + 20; ++i)
            parsed->set(QStringLiteral("added%1").arg(i), OrderedJson::integer(i));
        parsed->set(QStringLiteral("added0"), OrderedJson(QStringLiteral("again")));
        const OrderedJson grown = *parsed;
        QCOMPARE(grown.members().size(), before + size_t(4 * count + 20));
        QCOMPARE(grown.members()[before].first, QStringLiteral("added0"));
        QCOMPARE(grown.value(u"added0").toString(), QStringLiteral("again"));
        for (int i = 1; i < 4 * count + 20; ++i)
            QCOMPARE(grown.value(QStringLiteral("added%1").arg(i)).numberText(), QString::number(i));
        for (int i = 2; i < count; ++i)
            QCOMPARE(grown.value(QStringLiteral("k%1").arg(i)), parsed->members()[size_t(i - 1)].second);
        QVERIFY(grown.contains(u"renamed") && !grown.contains(u"k1"));
    }

    // Members given as name and value pairs, read as an object and built
    // as one: a repeated name keeps its first place and its last value, and
    // every name is found with its last value, whatever the size.
    void repeatedNamesKeepFirstPlaceLastValue_data()
    {
        QTest::addColumn<QByteArray>("pairs");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("twice") << QByteArray(R"([["k",1],["j",2],["k",3]])") << QByteArray(R"({"k":3,"j":2})");
        QTest::newRow("three times") << QByteArray(R"([["a",1],["b",2],["a",3],["a",{"x":[1]}]])")
                                     << QByteArray(R"({"a":{"x":[1]},"b":2})");
        QTest::newRow("in nested objects") << QByteArray(R"([["o",{"a":1,"a":2}],["p",{"b":1,"c":2,"b":[3]}]])")
                                           << QByteArray(R"({"o":{"a":2},"p":{"b":[3],"c":2}})");
        QTest::newRow("empty name") << QByteArray(R"([["",1],["x",2],["",null]])") << QByteArray(R"({"":null,"x":2})");
        // Names read one after another share their text: an escape, a NUL
        // inside a name and an object read between two names keep each its own.
        QTest::newRow("escaped, NUL and nested names")
            << QByteArray("[[\"a\\u0000b\",1],[\"n\",{\"\\\"q\\\"é\":{\"\":[{\"a\":0}]}}],[\"a\\u0000\",3],[\"\\n\",4],[\"a\\u0000b\",5]]")
            << QByteArray("{\"a\\u0000b\":5,\"n\":{\"\\\"q\\\"é\":{\"\":[{\"a\":0}]}},\"a\\u0000\":3,\"\\n\":4}");
        QTest::newRow("names equal once unescaped") << QByteArray("[[\"\\u00e9\",1],[\"é\",2]]") << QByteArray(R"({"é":2})");
        // Many names: the last one repeats the first and a middle one, twice.
        QByteArray pairs = "[";
        QByteArray expected = "{";
        for (int i = 0; i < 40; ++i) {
            const QByteArray name = "\"n" + QByteArray::number(i) + "\"";
            const QByteArray value = i == 0 ? "\"last\"" : i == 20 ? "[20]" : QByteArray::number(i);
            pairs += (i ? ",[" : "[") + name + "," + QByteArray::number(i) + "]";
            expected += (i ? "," : "") + name + ":" + value;
        }
        pairs += R"(,["n20",true],["n0",false],["n20",[20]],["n0","last"]])";
        expected += "}";
        QTest::newRow("many names") << pairs << expected;
    }
    void repeatedNamesKeepFirstPlaceLastValue()
    {
        QFETCH(QByteArray, pairs);
        QFETCH(QByteArray, expected);
        const std::optional<OrderedJson> list = OrderedJson::parse(pairs);
        QVERIFY(list && list->isArray());
        std::vector<OrderedJson::Member> members;
        QByteArray text = "{";
        for (const OrderedJson &pair : list->elements()) {
            QCOMPARE(pair.elements().size(), size_t(2));
            text += (members.empty() ? "" : ",") + pair.elements()[0].serialize() + ":" + pair.elements()[1].serialize();
            members.emplace_back(pair.elements()[0].toString(), pair.elements()[1]);
        }
        text += "}";
        const std::optional<OrderedJson> read = OrderedJson::parse(text);
        QVERIFY(read);
        const OrderedJson built = OrderedJson::object(members);
        QCOMPARE(read->serialize(), expected);
        QCOMPARE(built.serialize(), expected);
        const OrderedJson wanted = *OrderedJson::parse(expected);
        for (const OrderedJson::Member &m : wanted.members()) {
            QVERIFY2(read->find(m.first) && *read->find(m.first) == m.second, qPrintable(m.first));
            QVERIFY2(built.find(m.first) && *built.find(m.first) == m.second, qPrintable(m.first));
        }
        QVERIFY(!read->contains(u"absent") && !built.contains(u"absent"));
    }

    // An object's names share one block of text: each stays whole and ends
    // at a NUL when the object and the other names are gone, and each
    // changes alone.
    void namesStandAlone()
    {
        std::optional<OrderedJson> parsed = OrderedJson::parse(R"({"ab":1,"cd":{"ef":2},"gh":3})");
        QVERIFY(parsed);
        QString first = parsed->members()[0].first;
        const QString inner = parsed->value(u"cd").members()[0].first;
        parsed->members()[2].first += QStringLiteral("!");
        QCOMPARE(parsed->members()[1].first, QStringLiteral("cd"));
        QCOMPARE(parsed->members()[2].first, QStringLiteral("gh!"));
        QVERIFY(parsed->contains(u"gh!") && !parsed->contains(u"gh"));
        parsed.reset();
        QCOMPARE(first, QStringLiteral("ab"));
        QCOMPARE(QStringView(first.utf16()), u"ab");
        first += QStringLiteral("yz");
        QCOMPARE(first, QStringLiteral("abyz"));
        QCOMPARE(QStringView(first.utf16()), u"abyz");
        QCOMPARE(inner, QStringLiteral("ef"));
    }

    // An answer's envelope is unwrapped in place (`result = *result.find(u"data")`):
    // the value given is one the target holds, and must be read whole before
    // the target lets its old value go. Under the sanitizers the old way read
    // freed memory; here the unwrapped value must be the inner one, intact.
    void aValueTakesOneOfItsOwnParts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("moved");
        QTest::newRow("small object, copied") << 3 << false;
        QTest::newRow("small object, moved") << 3 << true;
        QTest::newRow("indexed object, copied") << 200 << false;
        QTest::newRow("indexed object, moved") << 200 << true;
    }
    void aValueTakesOneOfItsOwnParts()
    {
        QFETCH(int, count);
        QFETCH(bool, moved);
        const QByteArray inner = largeJsonObject(count);
        std::optional<OrderedJson> envelope =
            OrderedJson::parse("{\"success\":true,\"data\":" + inner + ",\"list\":[" + inner + "]}");
        QVERIFY(envelope);
        OrderedJson result = *envelope;
        const QString last = QStringLiteral("k%1").arg(count - 1);

        // Taken through find(), which leaves the large object its index.
        const OrderedJson *data = result.find(u"data");
        QVERIFY(data);
        if (moved)
            result = std::move(*const_cast<OrderedJson *>(data));
        else
            result = *data;
        QCOMPARE(result.serialize(), inner);
        QCOMPARE(result.value(last).numberText(), QString::number(count - 1));
        QVERIFY(!result.contains(u"data"));

        OrderedJson list = envelope->value(u"list");
        if (moved)
            list = std::move(list.elements().front());
        else
            list = list.elements().front();
        QCOMPARE(list.serialize(), inner);
        QCOMPARE(list.value(last).numberText(), QString::number(count - 1));
        list = list;
        QCOMPARE(list.serialize(), inner);
    }

    void fromQtJsonWritesExactDecimals_data()
    {
        QTest::addColumn<QByteArray>("qtJson");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("integral double") << QByteArray(R"({"v":12.0})") << QByteArray(R"({"v":12})");
        QTest::newRow("large") << QByteArray(R"({"v":1e15})") << QByteArray(R"({"v":1000000000000000})");
        QTest::newRow("tenth") << QByteArray(R"({"v":0.1})") << QByteArray(R"({"v":0.1})");
        QTest::newRow("sum noise") << QByteArray(R"({"v":0.30000000000000004})") << QByteArray(R"({"v":0.30000000000000004})");
        QTest::newRow("tiny") << QByteArray(R"({"v":1e-7})") << QByteArray(R"({"v":0.0000001})");
    }
    void fromQtJsonWritesExactDecimals()
    {
        QFETCH(QByteArray, qtJson);
        QFETCH(QByteArray, expected);
        const QJsonObject object = QJsonDocument::fromJson(qtJson).object();
        QCOMPARE(OrderedJson::fromQJson(object).serialize(), expected);
    }

    void numberLiteralCheck()
    {
        QVERIFY(OrderedJson::number(u"-12.50e+3").has_value());
        QVERIFY(!OrderedJson::number(u"12,5").has_value());
        QVERIFY(!OrderedJson::number(u"NaN").has_value());
        QVERIFY(!OrderedJson::number(u" 1").has_value());
    }
};

QTEST_GUILESS_MAIN(TestOrderedJson)
#include "tst_ordered_json.moc"
