// The transactions page over the fake wallet service: the filters sent only
// when chosen, the summary strip only for a list of summary objects, the
// amounts read as the service writes them, and the card fallbacks.

#include "admin_fixture.h"

#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_transactions_screen_state.h"

#include <QStandardPaths>
#include <QTest>

using namespace AdminFixture;

// The single scenario drives one page object from start to end, so its steps depend on their
// order: a mixed answer is read field by field, a currency change fetches again, and a replaced
// answer then empties both list and summary.
class TestAdminTransactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this slot before the tests. Test mode points QStandardPaths at separate
    // locations, so the run leaves the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void filtersAndSummary()
    {
        Fixture f;
        QVERIFY(f.started);
        // The answer mixes forms on purpose: an amount as text with a comma, a fee as a number, a
        // second row without status, user or id, and a bare 7 among the summary objects.
        f.service().on("GET", "/v1/admin/transactions",
                       FakeResponse::json({{"transactions", QJsonArray{QJsonObject{{"operation_type", "transfer"},
                                                                                   {"status", "reversed"},
                                                                                   {"amount", "12,5"},
                                                                                   {"fee_amount", 0.25},
                                                                                   {"currency", "USD"},
                                                                                   {"user_phone", "+243810000002"},
                                                                                   {"transaction_id", "tx-9"}},
                                                                       QJsonObject{{"operation_type", "lottery"},
                                                                                   {"amount", "abc"},
                                                                                   {"currency", "CDF"}}}},
                                           {"summary", QJsonArray{QJsonObject{{"currency", "CDF"}, {"status", "completed"},
                                                                              {"volume", "1500000"}, {"fees", "1500.5"}},
                                                                  7}}}));
        AdminTransactionsScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        // The load finishes through the event loop, so the rows can be read only once this wait
        // has seen both of them.
        QTRY_COMPARE(page.list()->count(), 2);
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery), QStringLiteral("limit=50&offset=0"));

        const QVariantMap first = page.rows().at(0).toMap();
        QCOMPARE(first.value("type").toString(), QStringLiteral("Transfert local"));
        // A kind the page's own words do not name reads in French too.
        QCOMPARE(AdminTransactionsScreenState::typeLabel(QStringLiteral("ticket_purchase")), QStringLiteral("Achat de billets"));
        // An unknown kind falls back to its own word, with the underscore turned into a space and
        // a capital first: new_kind gives "New kind".
        QCOMPARE(AdminTransactionsScreenState::typeLabel(QStringLiteral("new_kind")), QStringLiteral("New kind"));
        QCOMPARE(first.value("amount").toString(), QStringLiteral("12,50 USD"));
        QCOMPARE(first.value("statusLabel").toString(), QStringLiteral("Extourné"));
        QCOMPARE(first.value("statusTone").toString(), QStringLiteral("danger"));
        QCOMPARE(first.value("user").toString(), QStringLiteral("+243810000002"));
        const QVariantList details = first.value("details").toList();
        // The checks below go by position: the fee at 1, the short reference at 2, the whole id at
        // 3. A line added before them shifts these indexes.
        QCOMPARE(details.size(), 4); // no date
        // The fee carries no currency of its own and takes the row's, so 0.25 reads "0,25 USD".
        QCOMPARE(details.at(1).toMap().value("value").toString(), QStringLiteral("0,25 USD"));
        // The reference a person reads, then the whole id in small print.
        QCOMPARE(details.at(2).toMap().value("value").toString(), QStringLiteral("TX9"));
        QVERIFY(!details.at(2).toMap().value("technical").toBool());
        QCOMPARE(details.at(3).toMap().value("value").toString(), QStringLiteral("tx-9"));
        QVERIFY(details.at(3).toMap().value("technical").toBool());
        const QVariantMap second = page.rows().at(1).toMap();
        QCOMPARE(second.value("type").toString(), QStringLiteral("Lottery"));
        // An unreadable amount shows as zero in the row's currency, and the row stays in the list.
        QCOMPARE(second.value("amount").toString(), QStringLiteral("0,00 CDF"));
        QCOMPARE(second.value("statusLabel").toString(), QStringLiteral("-"));
        QCOMPARE(second.value("user").toString(), QStringLiteral("-"));
        QCOMPARE(second.value("details").toList().size(), 2);

        const QVariantList summary = page.summary();
        // The bare 7 is skipped, which leaves one card from the two entries.
        QCOMPARE(summary.size(), 1);
        QCOMPARE(summary.at(0).toMap().value("title").toString(), QStringLiteral("CDF · Terminé"));
        QCOMPARE(summary.at(0).toMap().value("volume").toString(), QStringLiteral("Volume 1 500 000,00 CDF"));

        page.setCurrency(QStringLiteral("CDF"));
        // Changing the filter empties the list at once, before the answer arrives, so rows of the
        // former filter don't stand under the new one. This check has to come before the next line
        // lets events run.
        QCOMPARE(page.list()->count(), 0);
        QTRY_VERIFY(!page.list()->isLoading());
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery), QStringLiteral("limit=50&offset=0&currency=CDF"));
        // The word is a valid row status, as the first row shows, but the filter keeps "all" when
        // given a value outside its options.
        page.setStatus(QStringLiteral("reversed")); // no filter option for it
        QCOMPARE(page.status(), QStringLiteral("all"));

        f.service().on("GET", "/v1/admin/transactions", FakeResponse::json({{"transactions", QJsonArray{}}, {"summary", "x"}}));
        page.load();
        // An empty list looks the same during and after a load, so the wait is on the loading flag
        // and not on the count.
        QTRY_VERIFY(!page.list()->isLoading());
        // A summary sent as text instead of a list gives no cards, and the earlier ones are gone.
        QVERIFY(page.summary().isEmpty());
        QVERIFY(page.emptyShown());
    }
};

QTEST_MAIN(TestAdminTransactions)
#include "tst_admin_transactions.moc"
