// The agencies page over the fake wallet service: the filters sent only
// when not "all", the summary over the rows loaded so far (growing with the
// next page, reset by a filter), the compact volume, a missing type or
// status read as a pending cash point, and the status change (nothing for
// the current status, confirmed first, the list reloaded after it).

#include "admin_fixture.h"

#include "operators/admin/admin_agencies_screen_state.h"
#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_prompt.h"

#include <QStandardPaths>
#include <QTest>

using namespace AdminFixture;

namespace {

// A null type or status leaves the key out of the row altogether, which is how the tests get a
// structure with missing fields. The two volumes add up to 1500 per row, one sent as text and the
// other as a number, so a sum must read both forms.
QJsonObject structure(int i, const char *type, const char *status)
{
    QJsonObject row{{"agency_id", QStringLiteral("ag-%1").arg(i)},
                    {"agency_name", QStringLiteral("Structure %1").arg(i)},
                    {"owner_email", "owner@demo.zorvane.cd"},
                    {"transfer_volume", "1000.5"},
                    {"cash_volume", 499.5}};
    // Odd rows carry a deposit and even rows have none, so one page of rows covers both the
    // formatted amount and its zero fallback.
    if (i % 2)
        row.insert("security_deposit_amount", "1250.5000");
    if (type)
        row.insert("agency_type", type);
    if (status)
        row.insert("status", status);
    return row;
}

// Reads the displayed text of one summary tile. The index must exist, because at() does not accept
// a position outside the list.
QString tileValue(const AdminAgenciesScreenState &page, int index)
{
    return page.overview().at(index).toMap().value(QStringLiteral("value")).toString();
}

} // namespace

class TestAdminAgencies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects the standard paths to test locations, so a run does not touch the user's
    // own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void compactVolumes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The unit is picked before rounding: 999.6 is below 1000, so it stays in plain dollars
        // and then rounds to 1000 instead of turning into 1 k.
        QTest::newRow("below a thousand") << 999.6 << "1000 USD";
        QTest::newRow("thousands") << 1500.0 << "1,5 k USD";
        QTest::newRow("millions") << 2500000.0 << "2,5 M USD";
        QTest::newRow("zero") << 0.0 << "0 USD";
    }
    void compactVolumes()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(AdminAgenciesScreenState::compactVolume(value), text);
    }

    void listAndSummary()
    {
        Fixture f;
        QVERIFY(f.started);
        QJsonArray page;
        for (int i = 0; i < 50; ++i)
            page.append(structure(i, i % 5 == 0 ? "agency" : nullptr, i % 2 ? "active" : nullptr));
        // The answer depends on the offset alone: 50 gets the single closed row, anything else
        // gets the full page. Filters do not change the rows served, so they are checked on the
        // request that was sent.
        f.service().on("GET", "/v1/admin/agencies", [page](const RecordedRequest &request) {
            const bool next = request.query().queryItemValue(QStringLiteral("offset")) == u"50";
            return FakeResponse::json({{"agencies", next ? QJsonArray{structure(99, "cabine", "closed")} : page}});
        });
        AdminAgenciesScreenState screen(f.admin.get(), f.session.auth.get());
        screen.load();
        QTRY_COMPARE(screen.list()->count(), 50);
        // With both filters at their starting value, the query holds nothing but the paging; a
        // status or type key here would fail the comparison.
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery), QStringLiteral("limit=50&offset=0"));
        QCOMPARE(tileValue(screen, 0), QStringLiteral("10"));
        // The 40 rows without a type are counted as cash points.
        QCOMPARE(tileValue(screen, 1), QStringLiteral("40"));
        QCOMPARE(tileValue(screen, 2), QStringLiteral("25"));
        // 50 rows of 1000.5 + 499.5 make 75 000, shown as 75 k.
        QCOMPARE(tileValue(screen, 3), QStringLiteral("75 k USD"));
        QCOMPARE(screen.shownText(), QStringLiteral("50 structures affichées"));
        // Row 2 is even and not a multiple of 5, so it has no type, no status and no deposit. It
        // shows all three fallbacks at once.
        const QVariantMap pending = screen.rows().at(2).toMap();
        QCOMPARE(pending.value("statusLabel").toString(), QStringLiteral("Dépôt requis"));
        QCOMPARE(pending.value("statusTone").toString(), QStringLiteral("primary"));
        const QVariantList pills = pending.value("pills").toList();
        QCOMPARE(pills.at(0).toMap().value("text").toString(), QStringLiteral("Cabine nationale"));
        QCOMPARE(pills.at(1).toMap().value("text").toString(), QStringLiteral("Sans banque"));
        QCOMPARE(pills.at(2).toMap().value("text").toString(), QStringLiteral("0 ops cash"));
        QCOMPARE(pills.at(5).toMap().value("text").toString(), QStringLiteral("0,00 USD"));
        // The deposit the service sends with four decimals is shown in the French form.
        const QVariantList paid = screen.rows().at(1).toMap().value("pills").toList();
        QCOMPARE(paid.at(5).toMap().value("text").toString(), QStringLiteral("1 250,50 USD"));

        // A full page of 50 leaves room for another one; the next read asks for offset 50 and its
        // one row is added to those already shown.
        screen.list()->loadMore();
        QTRY_COMPARE(screen.list()->count(), 51);
        QCOMPARE(screen.shownText(), QStringLiteral("51 structures affichées"));

        screen.chooseStatus(QStringLiteral("suspended"));
        // Checked without waiting: the rows and the totals must drop as soon as the filter
        // changes, before the new answer arrives, so that figures for the old filter do not stay
        // on screen.
        QCOMPARE(screen.list()->count(), 0);
        QCOMPARE(tileValue(screen, 1), QStringLiteral("0"));
        QTRY_VERIFY(!screen.list()->isLoading());
        QCOMPARE(f.service().last()->query().queryItemValue("status"), QStringLiteral("suspended"));
        screen.chooseType(QStringLiteral("cabine"));
        QTRY_VERIFY(!screen.list()->isLoading());
        // The earlier status filter stays in force when a type is chosen, and the offset is back
        // to 0 although a second page had been read.
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery),
                 QStringLiteral("limit=50&offset=0&status=suspended&agency_type=cabine"));
        screen.chooseStatus(QStringLiteral("sleeping")); // not a status word
        QCOMPARE(screen.statusFilter(), QStringLiteral("suspended"));
    }

    void statusChange()
    {
        Fixture f;
        QVERIFY(f.started);
        // The second row has a status outside the known words, to show how the page labels it and
        // how it compares it with a choice.
        f.service().on("GET", "/v1/admin/agencies",
                       FakeResponse::json({{"agencies", QJsonArray{structure(1, "cabine", "active"), structure(2, nullptr, "odd")}}}));
        f.service().on("PUT", "/v1/admin/agencies/status", FakeResponse::json({{"success", true}}));
        AdminAgenciesScreenState screen(f.admin.get(), f.session.auth.get());
        screen.load();
        QTRY_COMPARE(screen.list()->count(), 2);

        // The current status, or a dismissed sheet: nothing asked, nothing sent.
        screen.changeStatus(QStringLiteral("ag-1"));
        QVERIFY(screen.statusSheet()->isOpen());
        screen.statusSheet()->accept(QStringLiteral("active"));
        // Nothing happening cannot be polled for, so the test lets the event loop run for a moment
        // before checking that no confirmation opened.
        QTest::qWait(30);
        QVERIFY(!screen.confirmation()->isOpen());
        screen.changeStatus(QStringLiteral("ag-1"));
        screen.statusSheet()->dismiss();
        QTest::qWait(30);
        QVERIFY(!screen.confirmation()->isOpen());

        // A word outside the four reads as a pending deposit; choosing it still asks.
        screen.changeStatus(QStringLiteral("ag-2"));
        bool markedPending = false;
        for (const QVariant &row : screen.sheetRows())
            markedPending = markedPending || (row.toMap().value("current").toBool() && row.toMap().value("word").toString() == u"pending_deposit");
        // No row of the sheet may be marked as current for this structure: its stored word is
        // "odd", even though its label is that of a pending deposit.
        QVERIFY(!markedPending);
        screen.statusSheet()->accept(QStringLiteral("pending_deposit"));
        QTRY_VERIFY(screen.confirmation()->isOpen());
        // Both sides show the same label because the unknown word falls back to it. The
        // confirmation still opens, so the choice is compared with the stored word and not with
        // the label.
        QCOMPARE(screen.confirmation()->change(), QStringLiteral("Dépôt requis → Dépôt requis"));
        screen.confirmation()->dismiss();
        QTest::qWait(30);
        // Covers all the attempts above: the same status, the dismissed sheet and the dismissed
        // confirmation must not have sent a change.
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/agencies/status"), 0);

        screen.changeStatus(QStringLiteral("ag-1"));
        screen.statusSheet()->accept(QStringLiteral("suspended"));
        QTRY_VERIFY(screen.confirmation()->isOpen());
        QCOMPARE(screen.confirmation()->change(), QStringLiteral("Active → Suspendue"));
        QCOMPARE(screen.confirmation()->subject(), QStringLiteral("Structure 1"));
        // Forgets the first read of the list, so that the single GET counted below can only be the
        // reload after the change.
        f.service().clearRequests();
        screen.confirmation()->accept();
        QTRY_COMPARE(screen.snackText(), QStringLiteral("Statut de l’agence mis à jour."));
        QCOMPARE(f.service().requestsTo("PUT", "/v1/admin/agencies/status").first().json(),
                 (QJsonObject{{"agency_id", "ag-1"}, {"status", "suspended"}}));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/agencies"), 1);

        // Registering the same route again replaces its answer, so the next change is refused.
        f.service().on("PUT", "/v1/admin/agencies/status", FakeResponse::json(400, {{"error", "Statut inconnu."}}));
        // The reload from the successful change must end first; the next change needs the row to
        // be back in the list.
        QTRY_VERIFY(!screen.list()->isLoading());
        screen.changeStatus(QStringLiteral("ag-1"));
        screen.statusSheet()->accept(QStringLiteral("closed"));
        QTRY_VERIFY(screen.confirmation()->isOpen());
        screen.confirmation()->accept();
        // Refused: the service's own text.
        QTRY_COMPARE(screen.snackText(), QStringLiteral("Statut inconnu."));
    }
};

QTEST_MAIN(TestAdminAgencies)
#include "tst_admin_agencies.moc"
