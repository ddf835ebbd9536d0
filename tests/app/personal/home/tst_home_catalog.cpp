// The service catalog for every role, the tile label height, and the
// choice of the priority tiles from a stored order (wrong types, unknown
// and repeated ids, more than eight) with the editor's moves and limits.

#include "personal/home/dashboard_service_editor_state.h"
#include "personal/home/home_priorities.h"
#include "personal/home/service_catalog.h"
#include "platform/preferences_store.h"

#include <QTest>

namespace {

// Both this list and homeHead are compared with QCOMPARE, so order counts as much as content:
// moving a service in the catalog fails the tests. "exchange" is listed here although the home
// page leaves it out, and "wallet" is absent because it exists only as a home tile.
const QStringList personServices = {
    "bills",   "contacts",  "exchange",  "mobile-money", "airtime",    "escrow",  "debts",   "rentals", "reservations",
    "group-purchases", "savings", "cagnottes", "ticketing", "transport", "gift_cards", "loyalty", "sharemix", "family",
    "tontines", "tirages", "votes", "cabines", "agences", "banks", "organizations"};

// The sixteen tiles that open the home page for each role with a catalog. The first eight also
// serve as the default priority tiles in storedOrder_data(), so reordering them changes what a
// user without a stored order is expected to see.
const QStringList homeHead = {"wallet",   "escrow",     "contacts",  "tontines", "savings",  "cagnottes",
                              "group-purchases", "sharemix", "family", "bills",  "airtime",  "gift_cards",
                              "ticketing", "votes",     "tirages",   "mobile-money"};

// Reduces entries to their ids in the same order, so a failed comparison prints readable strings
// instead of opaque entries.
QStringList ids(const QList<ZorvaneServiceEntry> &entries)
{
    QStringList out;
    for (const ZorvaneServiceEntry &entry : entries)
        out.append(entry.id());
    return out;
}

// Works on its own copy of the list, so the caller's list stays as it was and calls can be nested.
QStringList withAfter(QStringList list, const QString &after, const QStringList &inserted)
{
    // The anchor must be in the list: for a missing one indexOf() gives -1, the position becomes 0
    // and the ids land at the front with no error.
    const qsizetype at = list.indexOf(after) + 1;
    // Adding i to the position keeps the inserted ids in their given order; a fixed position would
    // reverse them.
    for (qsizetype i = 0; i < inserted.size(); ++i)
        list.insert(at + i, inserted.at(i));
    return list;
}

// The role-specific tiles go between homeHead and this tail, so catalogPerRole_data() joins three
// parts. Only merchant_extras sits inside the tail, right after "loyalty".
QStringList homeTail(bool merchant)
{
    QStringList tail = {"debts", "rentals", "reservations", "transport", "loyalty", "cabines", "agences", "banks",
                        "organizations"};
    return merchant ? withAfter(tail, "loyalty", {"merchant_extras"}) : tail;
}

// Picks real catalog entries in the order of the wanted ids, not in catalog order. An id that the
// individual's home does not offer, such as "exchange", is dropped silently, so a misspelt id
// shows up only as a shorter list.
QList<ZorvaneServiceEntry> offeredOf(const QStringList &wanted)
{
    QList<ZorvaneServiceEntry> all = ZorvaneServiceCatalog::forHome(AppRole::individual);
    QList<ZorvaneServiceEntry> out;
    for (const QString &id : wanted) {
        for (const ZorvaneServiceEntry &entry : all) {
            if (entry.id() == id)
                out.append(entry);
        }
    }
    return out;
}

} // namespace

// The tests go from the catalog to its use: first the lists, colours and label height, then
// HomePriorities reading and choosing from a stored order, then the editor that changes such an
// order. Expected values are spelled out above rather than taken from the catalog, apart from the
// places where entries are only needed as input.
class TestHomeCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogPerRole_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QStringList>("forRole");
        QTest::addColumn<QStringList>("forHome");

        const QStringList person = personServices;
        // Built from the inside out: "encaissement" goes in front, "integrations" after
        // "exchange", then "merchant_extras" after "loyalty".
        const QStringList merchantRole =
            withAfter(withAfter(QStringList{"encaissement"} + person, "exchange", {"integrations"}), "loyalty",
                      {"merchant_extras"});
        const QStringList bankRole = withAfter(person, "exchange", {"bank-desk"});
        // Anchored on "integrations", which only the merchant list has, so the root order reads
        // exchange, integrations, bank-desk.
        const QStringList rootRole = withAfter(merchantRole, "integrations", {"bank-desk"});

        const QStringList personHome = homeHead + homeTail(false);
        const QStringList merchantHome = homeHead + QStringList{"encaissement", "integrations"} + homeTail(true);
        const QStringList bankHome = homeHead + QStringList{"bank-desk"} + homeTail(false);
        const QStringList rootHome =
            homeHead + QStringList{"encaissement", "integrations", "bank-desk"} + homeTail(true);

        QTest::newRow("individual") << "individual" << person << personHome;
        QTest::newRow("agency") << "agency" << person << personHome;
        QTest::newRow("agency_admin") << "agency_admin" << person << personHome;
        QTest::newRow("merchant") << "merchant" << merchantRole << merchantHome;
        QTest::newRow("bank_staff") << "bank_staff" << bankRole << bankHome;
        QTest::newRow("bank_admin") << "bank_admin" << bankRole << bankHome;
        QTest::newRow("superuser") << "superuser" << rootRole << rootHome;
        QTest::newRow("root") << "root" << rootRole << rootHome;
        // These two roles get empty lists, unlike an unparsable role, which falls back to the
        // person's lists. For them the per-entry loop in catalogPerRole() has nothing to visit.
        QTest::newRow("admin") << "admin" << QStringList() << QStringList();
        QTest::newRow("superadmin") << "superadmin" << QStringList() << QStringList();
        QTest::newRow("unparsable role reads as a person") << "pilote-d'essai" << person << personHome;
    }

    void catalogPerRole()
    {
        QFETCH(QString, userType);
        QFETCH(QStringList, forRole);
        QFETCH(QStringList, forHome);
        const AppRole role = AppPermissions::parseRole(userType);
        const QList<ZorvaneServiceEntry> services = ZorvaneServiceCatalog::forRole(role);
        const QList<ZorvaneServiceEntry> home = ZorvaneServiceCatalog::forHome(role);
        QCOMPARE(ids(services), forRole);
        QCOMPARE(ids(home), forHome);
        // The two lists are not subsets of each other: "exchange" is missing from the home page
        // and "wallet" from the role's services.
        QVERIFY(!ids(home).contains("exchange"));
        QVERIFY(!ids(services).contains("wallet"));
        for (const ZorvaneServiceEntry &entry : services + home) {
            QVERIFY(entry.enabled());
            QVERIFY(entry.color().isValid());
            QCOMPARE(entry.color().alpha(), 255);
        }
        // The same role always gives the same lists.
        QCOMPARE(ZorvaneServiceCatalog::forHome(role), home);
    }

    // A colour passed to forHome() replaces the shared accent on "bills" and "contacts", while
    // "wallet" and "escrow" keep their own fixed colours.
    void colours()
    {
        const QColor passed(0x12, 0x34, 0x56);
        const auto colourOf = [](const QList<ZorvaneServiceEntry> &list, const QString &id) {
            for (const ZorvaneServiceEntry &entry : list) {
                if (entry.id() == id)
                    return entry.color();
            }
            // An invalid colour for a missing id makes the comparison fail, since it equals none
            // of the expected colours.
            return QColor();
        };
        const auto plain = ZorvaneServiceCatalog::forRole(AppRole::individual);
        QCOMPARE(colourOf(plain, "bills"), QColor(0x8B, 0x5C, 0xF6));
        QCOMPARE(colourOf(plain, "contacts"), QColor(0x8B, 0x5C, 0xF6));
        const auto home = ZorvaneServiceCatalog::forHome(AppRole::individual, passed);
        QCOMPARE(colourOf(home, "bills"), passed);
        QCOMPARE(colourOf(home, "contacts"), passed);
        QCOMPARE(colourOf(home, "wallet"), QColor(0x8B, 0x5C, 0xF6));
        QCOMPARE(colourOf(home, "escrow"), QColor(0x93, 0x33, 0xEA));
        // The escrow label has no accent; the wallet tile opens the account.
        QCOMPARE(home.at(1).label(), QStringLiteral("Sequestre"));
        QCOMPARE(home.at(0).label(), QStringLiteral("Portefeuille"));
        QCOMPARE(home.at(0).route(), QStringLiteral("/profile/account"));
    }

    void labelHeight_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("height");
        QTest::newRow("no scaling: the floor") << 1.0 << 28.0;
        // 41.4 is less than 1.5 times 28, which would be 42: the floor is a lower bound and not
        // the base that gets scaled.
        QTest::newRow("1.5") << 1.5 << 41.4;
        QTest::newRow("smaller text keeps the floor") << 0.8 << 28.0;
    }
    void labelHeight()
    {
        QFETCH(double, scale);
        QFETCH(double, height);
        // The tolerance is there because 41.4 has no exact binary form.
        QVERIFY(qAbs(ZorvaneServiceCatalog::actionTileLabelHeight(scale) - height) < 1e-9);
    }

    void storedOrder_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("tiles");

        // An unreadable entry falls back to these eight, whereas a readable empty list means no
        // tile at all. The "readable" column keeps the two cases apart.
        const QStringList defaults = homeHead.mid(0, 8);
        QTest::newRow("no entry: the first eight") << QVariant() << false << defaults;
        QTest::newRow("a boolean") << QVariant(true) << false << defaults;
        QTest::newRow("a number") << QVariant(42) << false << defaults;
        QTest::newRow("broken JSON") << QVariant("[\"votes\"") << false << defaults;
        QTest::newRow("an object") << QVariant("{\"ids\":[\"votes\"]}") << false << defaults;
        // One element of the wrong type rejects the whole list; "votes" is not rescued from it.
        QTest::newRow("a list holding a number") << QVariant("[\"votes\",3]") << false << defaults;
        QTest::newRow("duplicates, unknown and not offered skipped")
            << QVariant("[\"votes\",\"votes\",\"wallet\",\"exchange\",\"teleportation\"]") << true
            << QStringList{"votes", "wallet"};
        QTest::newRow("empty list: no tile") << QVariant("[]") << true << QStringList();
        // Nine tail ids plus "votes" make ten, so "organizations" and "votes" fall off the end.
        QTest::newRow("ten ids: the first eight")
            << QVariant(HomePriorities::encode(homeTail(false) + QStringList{"votes"})) << true
            << homeTail(false).mid(0, 8);
    }

    void storedOrder()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, readable);
        QFETCH(QStringList, tiles);
        MemoryPreferencesStore store;
        // The row without an entry must leave the key out of the store, not store an invalid value
        // under it.
        if (stored.isValid())
            store.values.insert(HomePriorities::key("user-1"), stored);
        const std::optional<QStringList> order = HomePriorities::read(&store, "user-1");
        QCOMPARE(order.has_value(), readable);
        const auto offered = ZorvaneServiceCatalog::forHome(AppRole::individual);
        QCOMPARE(ids(HomePriorities::choose(offered, order)), tiles);
        // Reading never rewrites the entry.
        QCOMPARE(store.values.value(HomePriorities::key("user-1")), stored);
        // Another user's order is not this one's.
        QVERIFY(!HomePriorities::read(&store, "user-2").has_value());
        // The key format is pinned because orders are stored under it: with another key, read()
        // would find nothing and users would get the default tiles.
        QCOMPARE(HomePriorities::key("user-2"), QStringLiteral("zorvane_home_services_v1:user-2"));
    }

    void editorResultIsCleaned()
    {
        const QStringList offered = ids(ZorvaneServiceCatalog::forHome(AppRole::individual));
        // Skipped ids must not use up places. Cutting these twelve to eight before dropping
        // "exchange" and the second "votes" would leave six tiles; filtering first fills all eight
        // and cuts only "debts" and "rentals".
        const QStringList result = HomePriorities::clean(
            {"votes", "exchange", "votes", "wallet", "bills", "airtime", "savings", "family", "tontines", "escrow",
             "debts", "rentals"},
            offered);
        QCOMPARE(result, (QStringList{"votes", "wallet", "bills", "airtime", "savings", "family", "tontines", "escrow"}));
    }

    void editorMovesAndLimit()
    {
        // Ten services are offered and eight selected, which leaves "family" and "bills" as the
        // other rows.
        const auto offered = offeredOf({"wallet", "escrow", "contacts", "tontines", "savings", "cagnottes",
                                        "group-purchases", "sharemix", "family", "bills"});
        DashboardServiceEditorState editor(offered, {"wallet", "escrow", "contacts", "tontines", "savings", "cagnottes",
                                                     "group-purchases", "sharemix"});
        QVERIFY(editor.full());
        QCOMPARE(editor.countText(), QStringLiteral("Services prioritaires (8/8)"));
        // A ninth is refused.
        editor.add("family");
        QCOMPARE(editor.count(), 8);
        QVERIFY(!editor.selectedIds().contains("family"));
        QCOMPARE(editor.otherRows().size(), 2);

        // Removing "escrow" leaves seven, so "family" is now accepted at index 7, and the move by
        // -1 takes it to index 6.
        editor.remove("escrow");
        QVERIFY(!editor.full());
        editor.add("family");
        QCOMPARE(editor.selectedIds().last(), QStringLiteral("family"));
        editor.move("family", -1);
        QCOMPARE(editor.selectedIds().at(6), QStringLiteral("family"));
        editor.move("wallet", -1); // the first row cannot go up
        QCOMPARE(editor.selectedIds().first(), QStringLiteral("wallet"));
        // With "escrow" gone, "contacts" is the second row. Positions shown to the user count from
        // 1, so index 1 carries position 2.
        const QVariantMap second = editor.selectedRows().at(1).toMap();
        QCOMPARE(second.value("position").toInt(), 2);
        QCOMPARE(second.value("label").toString(), QStringLiteral("Contacts"));

        editor.restoreDefaults();
        // reset() holds only until the next change: restoring the defaults sets it and moving
        // "escrow" down one row clears it.
        QVERIFY(editor.reset());
        QCOMPARE(editor.selectedIds(), ids(offered.mid(0, 8)));
        editor.move("escrow", 1);
        QVERIFY(!editor.reset());
    }
};

// No window is needed here, so the test runs on a core application; QColor works without a GUI
// one.
QTEST_GUILESS_MAIN(TestHomeCatalog)
#include "tst_home_catalog.moc"
