// The history page's state against the fake wallet service: what a scope
// change resets and reloads, the filters over loaded rows, paging once at a
// time, the offline copy, and the detail's receipt, quick cancellation and
// dispute as they reach the service.

#include "history_fixture.h"

#include "foundation/moneystep/money_step.h"
#include "personal/history/history_rules.h"

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace HistoryFixture;

namespace {

// Keeps the order of the rows, so comparing the result with a list of ids checks both which rows
// are present and how they are sorted.
QStringList shownIdsOf(const QList<Transaction> &rows)
{
    QStringList ids;
    for (const Transaction &row : rows)
        ids.append(row.id());
    return ids;
}

// Builds a Transaction by the same fromJson path that takes parsed service text, not by setting
// fields. The parse result is dereferenced unchecked, which holds because a QJsonObject written in
// compact form is well-formed JSON.
Transaction entry(const QJsonObject &json)
{
    return Transaction::fromJson(*OrderedJson::parse(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

// Six rows chosen so that each tab or status under test picks a known subset. Other tests rely on
// the count and order too: row 0 is the sent transfer s1, row 1 the received transfer r1, and six
// loaded rows make the next page start at offset 6. Adding or moving a row changes those
// expectations.
QJsonArray mixedRows()
{
    return QJsonArray{row("s1", "debit", "transfer", "10", "Transfert envoyé — Bintou Kalala"),
                      row("r1", "credit", "transfer", "4.5", "Transfert reçu — Amani Mukendi"),
                      row("d1", "credit", "deposit", "50", "Dépôt agence Gombe"),
                      row("w1", "credit", "withdrawal", "7", "Retrait annulé", "USD", "reversed"),
                      row("w2", "debit", "withdrawal", "20", "Retrait agence"),
                      row("p1", "debit", "payment", "3", "Facture SNEL", "USD", "pending")};
}

// Cuts one field's content out of a raw multipart body: it finds name="reason", skips to just past
// the blank line that ends the part's headers, and stops at the line break before the next
// boundary. A part that is absent gives an empty array. Content holding a line break followed by
// two dashes would be cut short, so test values must not contain it.
QByteArray multipartPart(const QByteArray &body, const QByteArray &name)
{
    const QByteArray marker = "name=\"" + name + "\"";
    const qsizetype at = body.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = body.indexOf("\r\n--", start);
    return body.mid(start, end - start);
}

} // namespace

// Each test slot creates its own Page, so requests, queued replies and filters don't carry over
// from one test to the next. A slot whose name has a twin ending in _data runs once per row that
// the twin adds.
class TestTransactionsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Redirects the standard data and cache folders to test locations before the first Page
    // exists, so nothing written by a run lands in the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A switch from USD to CDF clears search, tab, status and range, and
    // reloads page one in CDF without the old dates.
    void currencySwitchResetsTheScope()
    {
        Page p;
        // The second argument of page() tells the state that more rows follow; the tests that page
        // further depend on it.
        p.service().on("GET", "/wallet/transactions", page(mixedRows(), true));
        QVERIFY(p.open());
        QCOMPARE(p.reads().at(0).query().queryItemValue("currency"), QStringLiteral("USD"));
        TransactionsScreenState &s = *p.state;
        // These three filters work on the loaded rows and send nothing. The second read awaited
        // below therefore belongs to the date range alone.
        s.setSearchText(QStringLiteral("bintou"));
        s.setTabValue(int(HistoryRules::Tab::sent));
        s.setStatusFilter(QStringLiteral("success"));
        s.openDateRange();
        QVERIFY(s.applyDateRange(QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")));
        QTRY_COMPARE(p.reads().size(), 2);
        QCOMPARE(p.reads().at(1).query().queryItemValue("from_date"), QStringLiteral("2026-11-01"));
        // The ranged load has to finish before the switch, so that the third read can be counted
        // as the reload for the new currency.
        QTRY_VERIFY(!p.history.isLoading());

        runTask(p.f.wallet->setCurrency(QStringLiteral("CDF")));
        // The resets are checked without waiting: they must be done by the time setCurrency has
        // finished. Only the reload is given time, because it goes through the service.
        QVERIFY(s.searchText().isEmpty());
        QCOMPARE(s.tab(), HistoryRules::Tab::recent);
        QCOMPARE(s.statusFilter(), QStringLiteral("all"));
        QVERIFY(!s.hasDateRange());
        QTRY_COMPARE(p.reads().size(), 3);
        const QUrlQuery reload = p.reads().at(2).query();
        QCOMPARE(reload.queryItemValue("currency"), QStringLiteral("CDF"));
        // Paging starts over with the scope: an offset kept from the USD list would skip the first
        // CDF rows.
        QCOMPARE(reload.queryItemValue("offset"), QStringLiteral("0"));
        QVERIFY(!reload.hasQueryItem("from_date"));
        QVERIFY(!reload.hasQueryItem("to_date"));
    }

    void filters_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        const QStringList all{"s1", "r1", "d1", "w1", "w2", "p1"};
        QTest::newRow("recent") << int(HistoryRules::Tab::recent) << "all" << "" << all;
        QTest::newRow("sent: debit transfers") << int(HistoryRules::Tab::sent) << "all" << "" << QStringList{"s1"};
        QTest::newRow("received: credit transfers") << int(HistoryRules::Tab::received) << "all" << ""
                                                    << QStringList{"r1"};
        QTest::newRow("deposits") << int(HistoryRules::Tab::deposits) << "all" << "" << QStringList{"d1"};
        // Unlike the two transfer tabs, this one ignores the direction: w1 is a credit and w2 a
        // debit, and both are expected.
        QTest::newRow("withdrawals either way") << int(HistoryRules::Tab::withdrawals) << "all" << ""
                                                << QStringList{"w1", "w2"};
        QTest::newRow("payments") << int(HistoryRules::Tab::payments) << "all" << "" << QStringList{"p1"};
        // The filter's value is not the status the row carries: w1 is sent as "reversed" and is
        // found under "cancelled".
        QTest::newRow("cancelled") << int(HistoryRules::Tab::recent) << "cancelled" << "" << QStringList{"w1"};
        QTest::newRow("pending") << int(HistoryRules::Tab::recent) << "pending" << "" << QStringList{"p1"};
        // The search text is trimmed and compared without regard to case, so the padded lower-case
        // reference still finds r1.
        QTest::newRow("reference in any case") << int(HistoryRules::Tab::recent) << "all" << "  uni-20261201-r1 "
                                               << QStringList{"r1"};
        QTest::newRow("counterparty name") << int(HistoryRules::Tab::recent) << "all" << "BINTOU"
                                           << QStringList{"s1"};
        // The currency code is searched as well. The six rows are in USD, so "usd" keeps the whole
        // list.
        QTest::newRow("currency") << int(HistoryRules::Tab::recent) << "all" << "usd" << all;
        // Search and tab must both match: "bintou" finds s1, which is a debit, while the received
        // tab wants credits, so nothing is left.
        QTest::newRow("search and tab together") << int(HistoryRules::Tab::received) << "all" << "bintou"
                                                 << QStringList{};
    }
    // Filters apply to loaded rows only: none of them reaches the service.
    void filters()
    {
        QFETCH(int, tab);
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        Page p;
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        QVERIFY(p.open());
        p.state->setTabValue(tab);
        p.state->setStatusFilter(status);
        p.state->setSearchText(search);
        // Read straight after the setters, with no wait: the filters take effect within the call.
        // The ids also confirm that filtering keeps the order of the loaded rows.
        QCOMPARE(shownIdsOf(p.state->shownEntries()), ids);
        QCOMPARE(p.state->body(), ids.isEmpty() ? TransactionsScreenState::Body::Empty
                                                : TransactionsScreenState::Body::List);
        // Gives an unwanted request time to arrive before the count. The single read expected is
        // the one made by open().
        QTest::qWait(50);
        QCOMPARE(p.reads().size(), 1);
    }

    // Covers the wording of the empty panel in three situations: no match yet while further pages
    // exist, no transaction at all, and nothing found with a filter set.
    void emptyPanelTexts()
    {
        Page p;
        p.service().on("GET", "/wallet/transactions", page(mixedRows(), true));
        QVERIFY(p.open());
        TransactionsScreenState &s = *p.state;
        // The search sees loaded rows only, and the service has announced more. A match may still
        // be on a later page, hence the title that says "not yet" and the offer to load more.
        s.setSearchText(QStringLiteral("introuvable"));
        QCOMPARE(s.body(), TransactionsScreenState::Body::Empty);
        QCOMPARE(s.emptyTitle(), QStringLiteral("Pas encore de résultat"));
        QVERIFY(s.moreAvailable());
        s.loadMore();
        QTRY_COMPARE(p.reads().size(), 2);
        // The offset counts the rows loaded, not the rows shown: the search shows none, yet the
        // next page is asked from 6. Counting shown rows would fetch the first page again.
        QCOMPARE(p.reads().at(1).query().queryItemValue("offset"), QStringLiteral("6"));
        QTRY_VERIFY(!p.history.isLoading());

        Page none;
        none.service().on("GET", "/wallet/transactions", page({}));
        QVERIFY(none.open());
        QCOMPARE(none.state->body(), TransactionsScreenState::Body::Empty);
        QCOMPARE(none.state->emptyTitle(), QStringLiteral("Aucune transaction"));
        // With nothing loaded, it is the active filter that changes the title from "no
        // transaction" to "no result". resetFilters() then puts the status back to "all".
        none.state->setStatusFilter(QStringLiteral("failed"));
        QCOMPARE(none.state->emptyTitle(), QStringLiteral("Aucun résultat"));
        none.state->resetFilters();
        QCOMPARE(none.state->statusFilter(), QStringLiteral("all"));
    }

    // Replies that arrive with status 200 but can't be read as a page: a row whose date isn't one,
    // a row whose type is a number, an object where the list belongs, and text that isn't JSON.
    void malformedPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("date not a date") << QByteArray(R"({"transactions":[{"entry_id":"x","entry_type":"debit",)"
                                                       R"("amount":"1","currency":"USD","created_at":"hier"}]})");
        QTest::newRow("entry type a number") << QByteArray(R"({"transactions":[{"entry_id":"x","entry_type":12}]})");
        QTest::newRow("rows not a list") << QByteArray(R"({"transactions":{"entry_id":"x"}})");
        QTest::newRow("html instead of json") << QByteArray("<html><body>Erreur</body></html>");
    }
    // A page that cannot be read shows the error panel with a French text,
    // and the retry loads the good page.
    void malformedPage()
    {
        QFETCH(QByteArray, body);
        Page p;
        // The queued reply is used up by the first load; the standing one set below answers the
        // refresh. Swapping their roles would leave nothing unreadable to recover from.
        p.service().enqueue("GET", "/wallet/transactions", FakeResponse::raw(200, body));
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        // open() succeeds here although the page is unreadable, so its result says nothing about
        // rows having loaded. The body has to be checked separately.
        QVERIFY(p.open());
        QCOMPARE(p.state->body(), TransactionsScreenState::Body::Error);
        QVERIFY(!p.state->errorText().isEmpty());
        p.state->refresh();
        QTRY_COMPARE(p.state->body(), TransactionsScreenState::Body::List);
        QCOMPARE(p.state->shownEntries().size(), 6);
    }

    // Near the end the next page loads once; scrolling on while it runs
    // starts nothing more.
    void oneLoadMoreAtATime()
    {
        Page p;
        p.service().enqueue("GET", "/wallet/transactions", page(mixedRows(), true));
        FakeResponse slow = page(QJsonArray{row("s9", "debit", "transfer", "1", "Plus ancien")}, false);
        // The delay holds page two in flight while the scroll and load calls below arrive, which
        // is the situation under test.
        slow.withDelay(400);
        p.service().enqueue("GET", "/wallet/transactions", slow);
        QVERIFY(p.open());
        // The argument is the distance left to the end of the list. One pixel beyond the threshold
        // must not load anything, so the count stays at the first page's read.
        p.state->listScrolled(TransactionsScreenState::nearEndPixels + 1);
        QTest::qWait(30);
        QCOMPARE(p.reads().size(), 1);
        // Three triggers in a row, two by scrolling and one explicit. The first to start a load
        // must block the others, which the total of two reads confirms.
        p.state->listScrolled(180);
        p.state->listScrolled(40);
        p.state->loadMore();
        QTRY_VERIFY(!p.history.isLoading());
        QCOMPARE(p.reads().size(), 2);
        // Six rows from the first page and one from the second. A page loaded twice would show up
        // here or in the read count above.
        QCOMPARE(p.state->shownEntries().size(), 7);
        QVERIFY(!p.state->showFooter());
        // At the very end of the list, but the last page said nothing follows, so scrolling there
        // must not ask again.
        p.state->listScrolled(0);
        QTest::qWait(50);
        QCOMPARE(p.reads().size(), 2);
    }

    // The list's model holds the shown rows in order: the next page is
    // inserted at the end (the view keeps its place and rows), a filter
    // resets it, a change that leaves the rows as they were says nothing.
    void rowsModelFollowsTheShownRows()
    {
        Page p;
        p.service().enqueue("GET", "/wallet/transactions", page(mixedRows(), true));
        p.service().enqueue("GET", "/wallet/transactions",
                            page(QJsonArray{row("s9", "debit", "transfer", "1", "Plus ancien")}, false));
        QVERIFY(p.open());
        QAbstractItemModel *model = p.state->rowsModel();
        QVERIFY(model);
        // Reads the rows through the model's role name, as a view's delegate would. If the
        // "modelData" role were missing, the key would be -1 and the ids would not match the shown
        // rows.
        auto ids = [model] {
            QStringList out;
            const int role = model->roleNames().key("modelData", -1);
            for (int i = 0; i < model->rowCount(); ++i)
                out << model->data(model->index(i, 0), role).value<Transaction>().id();
            return out;
        };
        QCOMPARE(ids(), shownIdsOf(p.state->shownEntries()));
        QCOMPARE(model->rowCount(), 6);

        // The spies are attached after the first page is in, so its arrival isn't counted and the
        // numbers below belong to the steps that follow.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        p.state->loadMore();
        QTRY_VERIFY(!p.history.isLoading());
        QCOMPARE(ids(), shownIdsOf(p.state->shownEntries()));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new index. Rows 0 to 5 were
        // there, so a single added row gives 6 and 6.
        QCOMPARE(inserted.at(0).at(1).toInt(), 6);
        QCOMPARE(inserted.at(0).at(2).toInt(), 6);

        p.state->listScrolled(400);
        // The signal is emitted by hand while the rows are the same. The model must compare before
        // it acts: a reset here would make a view drop its delegates and scroll position for
        // nothing.
        Q_EMIT p.state->changed();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);

        // Both withdrawals have "Retrait" in their label. The four or more rows between the old
        // and new lists are not removed one by one: the change comes as a single reset.
        p.state->setSearchText(QStringLiteral("retrait"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(ids(), (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));
        p.state->setSearchText(QStringLiteral("aucune ligne"));
        QCOMPARE(p.state->body(), TransactionsScreenState::Body::Empty);
        // The model must be emptied along with the panel, not left holding the rows of the
        // previous search.
        QCOMPARE(model->rowCount(), 0);
    }

    // Offline with a cached copy: the cached rows of the currency only, not
    // tappable, no paging; a day range never shows cached rows.
    void offlineCopyRules()
    {
        Page p;
        QJsonArray rows = mixedRows();
        // The one CDF row among the cached ones. The page is in USD, so it must be missing from
        // the list shown offline.
        rows.append(row("c1", "credit", "deposit", "2500", "Dépôt en francs", "CDF"));
        QList<Transaction> cached;
        for (const QJsonValue &value : rows)
            cached.append(entry(value.toObject()));
        // One ticket stands for one read: it is taken first, then handed over with the rows and
        // with the note that the service answered. The flush completes before the page opens, so
        // the saved copy is there when the load fails.
        const std::optional<OfflineWalletProvider::ReadTicket> saved = p.offline.beginRead();
        p.offline.saveMovements(saved, cached);
        p.offline.noteResponse(saved);
        runTask(p.offline.flush());

        p.service().on("GET", "/wallet/transactions", FakeResponse::json(503, {{"message", "Maintenance"}}));
        QVERIFY(p.open());
        // The failure is reported under a ticket of its own, as a new read. The provider turns
        // offline on the 503, and the cached rows can then stand in for the list.
        const std::optional<OfflineWalletProvider::ReadTicket> failed = p.offline.beginRead();
        p.offline.noteFailure(failed, std::make_exception_ptr(WalletException(QStringLiteral("Maintenance"), 503)));
        QVERIFY(p.offline.isOffline());
        TransactionsScreenState &s = *p.state;
        QVERIFY(s.cachedMode());
        QCOMPARE(s.freshnessTitle(), QStringLiteral("Connexion indisponible"));
        QVERIFY(s.freshnessText().startsWith(QStringLiteral("Derniers mouvements enregistrés le ")));
        QCOMPARE(shownIdsOf(s.shownEntries()), (QStringList{"s1", "r1", "d1", "w1", "w2", "p1"}));
        QVERIFY(!s.rowsTappable());
        QVERIFY(!s.showFooter());
        QVERIFY(!s.moreAvailable());
        // While cached rows are shown, the failed load is told by the freshness title and text,
        // not by an error as well.
        QVERIFY(s.errorText().isEmpty());
        // The count is taken here and not assumed, since opening has already read from the
        // service. What matters is that scrolling, loading more and tapping add nothing to it.
        const int before = p.reads().size();
        s.listScrolled(0);
        s.loadMore();
        s.openDetail(0);
        QVERIFY(!s.detailOpen());
        QTest::qWait(50);
        QCOMPARE(p.reads().size(), before);

        s.openDateRange();
        QVERIFY(s.applyDateRange(QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")));
        QVERIFY(!s.cachedMode());
        // A range leaves the cached mode and asks the service, which still answers 503. The result
        // is an empty list with the error panel: showing saved rows would pass off an old, partial
        // copy as the whole period.
        QTRY_VERIFY(!p.history.isLoading());
        QVERIFY(s.shownEntries().isEmpty());
        QCOMPARE(s.body(), TransactionsScreenState::Body::Error);
    }

    void dateRangeInput_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a month") << "01/11/2026" << "30/11/2026" << true;
        QTest::newRow("reversed") << "30/11/2026" << "01/11/2026" << false;
        // Only the start breaks the rule here; the end, in January 2024, is inside the accepted
        // years.
        QTest::newRow("before 2024") << "31/12/2023" << "05/01/2024" << false;
        // The start lies before the fixed clock of 15 December 2026, so the refusal comes from the
        // end date.
        QTest::newRow("in the future") << "01/12/2026" << "01/01/2099" << false;
        // 31 February has the right shape but doesn't exist; it must be refused, not rolled over
        // into March.
        QTest::newRow("not a date") << "31/02/2026" << "01/03/2026" << false;
        QTest::newRow("mask left blank") << "__/__/____" << "01/03/2026" << false;
    }
    void dateRangeInput()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, accepted);
        Page p;
        // The clock is fixed before the page opens, so what counts as the future doesn't depend on
        // the day the test runs.
        p.now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        QVERIFY(p.open());
        p.state->openDateRange();
        // The four outcomes go together: an accepted range is set, leaves no error and closes the
        // dialog; a refused one sets nothing, explains why and keeps the dialog open for
        // correction.
        QCOMPARE(p.state->applyDateRange(start, end), accepted);
        QCOMPARE(p.state->hasDateRange(), accepted);
        QCOMPARE(p.state->dateRangeError().isEmpty(), accepted);
        QCOMPARE(p.state->dateRangeOpen(), !accepted);
    }

    // An account switch while the period dialog or the detail sheet is open
    // applies nothing and closes them.
    void scopeChangeClosesWhatIsOpen()
    {
        Page p;
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        p.service().on("GET", "/wallet/transfer/receipt", FakeResponse::json({{"receipt", QJsonObject{{"status", "completed"}}}}));
        QVERIFY(p.open());
        TransactionsScreenState &s = *p.state;
        s.openDateRange();
        s.openDetail(0);
        QVERIFY(s.detailOpen());
        // Both the dialog and the sheet are open at this point, and both must be closed as soon as
        // activate() returns, since they belong to the previous account.
        p.f.accounts.activate(QStringLiteral("acc-2"));
        QVERIFY(!s.detailOpen());
        QVERIFY(!s.dateRangeOpen());
        // A confirmation that comes after the dialog was closed is refused even with well-formed
        // dates, so a period picked for one account can't end up on another.
        QVERIFY(!s.applyDateRange(QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")));
        QVERIFY(!s.hasDateRange());
        // The new account's page one.
        QTRY_COMPARE(p.reads().size(), 2);
    }

    void quickCancelWindow_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("allowed");
        const QJsonObject sent = row("s1", "debit", "transfer", "10", "Transfert envoyé");
        // The window is eleven minutes with the end excluded: 659 seconds is still allowed, 660 is
        // not.
        QTest::newRow("10 min 59 s") << sent << 659 << true;
        QTest::newRow("11 min") << sent << 660 << false;
        QTest::newRow("just sent") << sent << 5 << true;
        // This row and the two after it are 60 seconds old, well inside the window. They are
        // refused for what they are: a credit, a transfer still pending, a payment.
        QTest::newRow("received") << row("r1", "credit", "transfer", "10", "Reçu") << 60 << false;
        QTest::newRow("pending") << row("s2", "debit", "transfer", "10", "x", "USD", "pending") << 60 << false;
        QTest::newRow("payment") << row("p1", "debit", "payment", "10", "x") << 60 << false;
    }
    void quickCancelWindow()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, ageSeconds);
        QFETCH(bool, allowed);
        const Transaction e = entry(json);
        // The current time is derived from the entry's own creation time, so the age is exact and
        // the one-second boundary doesn't depend on the real clock.
        const QDateTime now = e.createdAt().addSecs(ageSeconds);
        QCOMPARE(HistoryRules::quickCancelAllowed(e, TransactionUiMeta::resolve(e), now), allowed);
    }

    void receiptLines_data()
    {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QStringList>("lines");
        // The name and the code are trimmed, and the account number goes on a second line when
        // there is one. Amounts may come as numbers or as strings: the fee 0.5 becomes 0,50. The
        // order of the lines is part of the expectation.
        QTest::newRow("full") << QByteArray(R"({"sender":{"name":" Amani ","zorvane_account_number":"243000000000001"},)"
                                            R"("recipient":{"name":"Bintou Kalala"},"currency":"USD","amount":"10",)"
                                            R"("fee":0.5,"total_amount":"10.50","verification_code":" 4821 "})")
                              << QStringList{"Expéditeur=Amani\n243000000000001", "Destinataire=Bintou Kalala",
                                             "Montant transféré=10,00 USD", "Frais=0,50 USD",
                                             "Total débité=10,50 USD", "Code de vérification=4821"};
        // The receipt names no currency, so the one passed by the caller is used.
        QTest::newRow("CDF from the entry") << QByteArray(R"({"amount":2500})") << QStringList{"Montant transféré=2 500,00 CDF"};
        // An amount that can't be read loses its line. It is not shown as zero, which would claim
        // that no fee was taken.
        QTest::newRow("fee not a number") << QByteArray(R"({"amount":"1","fee":"abc","total_amount":"NaN"})")
                                          << QStringList{"Montant transféré=1,00 CDF"};
        // Between two and four decimals are shown: 1234.56789 rounds to 1234,5679, while whole
        // amounts elsewhere keep ",00".
        QTest::newRow("rounded to four decimals") << QByteArray(R"({"amount":"1234.56789","currency":"USD"})")
                                                  << QStringList{"Montant transféré=1 234,5679 USD"};
        QTest::newRow("exponent") << QByteArray(R"({"amount":1.5e3,"currency":"USD"})")
                                  << QStringList{"Montant transféré=1 500,00 USD"};
        // Valid JSON with the wrong types: a party must be an object, and a boolean isn't an
        // amount. Each such field is skipped and the list ends up empty.
        QTest::newRow("parties not objects") << QByteArray(R"({"sender":"Amani","recipient":[1],"amount":true})")
                                             << QStringList{};
        // The name is returned exactly as received, neither stripped nor escaped, so whatever
        // displays it must treat it as plain text.
        QTest::newRow("markup stays text") << QByteArray(R"({"recipient":{"name":"<b>Bintou</b>"}})")
                                           << QStringList{"Destinataire=<b>Bintou</b>"};
    }
    void receiptLines()
    {
        QFETCH(QByteArray, receipt);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const auto &[label, value] : HistoryRules::receiptLines(*OrderedJson::parse(receipt), QStringLiteral("CDF")))
            got.append(label + u'=' + value);
        QCOMPARE(got, lines);
    }

    // The recipient reads what reached them: never the sender's fee nor
    // "Total débité"; a shop reads what its customer paid, what it received
    // and the fee kept from it.
    void receiptLinesForTheRecipient_data()
    {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QStringList>("lines");
        // The fee and the total are in the receipt but have no line, because they concern the
        // sender. The amount is labelled as received, not as transferred.
        QTest::newRow("transfer")
            << QByteArray(R"({"sender":{"name":"Amani Mukendi"},"recipient":{"name":"Bintou Kalala"},)"
                          R"("currency":"USD","amount":"10","fee":"0.5","total_amount":"10.5"})")
            << QStringList{"Expéditeur=Amani Mukendi", "Destinataire=Bintou Kalala", "Montant reçu=10,00 USD"};
        // The merchant kind switches the labels and adds the shop's own figures: 15 000 paid less
        // 150 kept gives the 14 850 received.
        QTest::newRow("shop payment")
            << QByteArray(R"({"kind":"merchant_payment","sender":{"name":"Amani Mukendi"},"recipient":{"name":"Boutique Kivu"},)"
                          R"("currency":"CDF","amount":"14850.0000","paid_amount":"15000.0000","merchant_fee":"150.0000"})")
            << QStringList{"Payé par=Amani Mukendi", "Commerce=Boutique Kivu", "Montant payé par le client=15 000,00 CDF",
                           "Montant reçu=14 850,00 CDF", "Frais retenus=150,00 CDF"};
        // The paid amount isn't worked out from the other two: 12,37 and 0,13 would give 12,50,
        // but without the field the line is left out.
        QTest::newRow("shop payment, paid amount not sent")
            << QByteArray(R"({"kind":"merchant_payment","currency":"USD","amount":"12.37","merchant_fee":"0.13"})")
            << QStringList{"Montant reçu=12,37 USD", "Frais retenus=0,13 USD"};
    }
    void receiptLinesForTheRecipient()
    {
        QFETCH(QByteArray, receipt);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const auto &[label, value] :
             HistoryRules::receiptLines(*OrderedJson::parse(receipt), QStringLiteral("USD"), true))
            got.append(label + u'=' + value);
        QCOMPARE(got, lines);
    }

    // The sheet's receipt: the live status replaces the ledger's, a pending
    // receipt shows no receipt actions; a reply without a receipt object
    // shows no lines and "Reçu" reports it.
    void detailReceipt()
    {
        Page p;
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        // The first sheet opened gets the queued pending receipt; the second falls back to the
        // standing reply, where the receipt is a string.
        p.service().enqueue("GET", "/wallet/transfer/receipt",
                            FakeResponse::json({{"receipt", QJsonObject{{"status", "pending"},
                                                                        {"reference", "UNI-20261201-S1"},
                                                                        {"amount", "10"}}}}));
        p.service().on("GET", "/wallet/transfer/receipt", FakeResponse::json({{"receipt", "pas un objet"}}));
        QVERIFY(p.open());
        TransactionsScreenState &s = *p.state;
        s.openDetail(0);
        // Checked without a wait: the loading flag must already be up when openDetail() returns,
        // otherwise the wait on the next line would pass before the receipt arrived.
        QVERIFY(s.receiptLoading());
        QTRY_VERIFY(!s.receiptLoading());
        const QUrlQuery query = p.service().requestsTo("GET", "/wallet/transfer/receipt").at(0).query();
        QCOMPARE(query.queryItemValue("operation_id"), QStringLiteral("op-s1"));
        QCOMPARE(query.queryItemValue("reference"), QStringLiteral("UNI-20261201-S1"));
        // Index 1 is the status line. The ledger row s1 isn't pending, so "En attente" can only
        // come from the receipt just read.
        QCOMPARE(s.detailLines().at(1).toMap().value("value").toString(), QStringLiteral("En attente"));
        QVERIFY(!s.showReceiptActions());
        // The reply has an amount but no parties, fee or code, hence a single line. The sign and
        // decimals of the detail amount below come from the entry being a debit of 10.
        QCOMPARE(s.receiptLines().size(), 1);
        QCOMPARE(s.detailAmountText(), QStringLiteral("-10,00 USD"));

        s.closeDetail();
        QSignalSpy notices(&s, &TransactionsScreenState::notice);
        s.openDetail(1);
        QTRY_VERIFY(!s.receiptLoading());
        QVERIFY(s.receiptLines().isEmpty());
        // The unreadable receipt stays quiet when the sheet opens. The notice comes when the user
        // asks for the receipt, and the dialog must stay shut.
        s.showReceipt();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Reçu introuvable."));
        QVERIFY(!s.receiptDialogOpen());
    }

    // A transfer receipt as the service gives it: its parties, amount and
    // status.
    static QJsonObject transferReceipt(const QString &status)
    {
        // The status is the one thing that varies between callers. The sender's name matters as
        // well: it is looked for on the PIN card as the place the money goes back to.
        return QJsonObject{
            {"status", status},
            {"reference", "UNI-20261201-S1"},
            {"currency", "USD"},
            {"amount", "10.0000"},
            {"fee", "0.0000"},
            {"sender", QJsonObject{{"name", "Amani Mukendi"}, {"zorvane_account_number", "ZRV0000000101"}}},
            {"recipient", QJsonObject{{"name", "Bintou Kalala"}, {"zorvane_account_number", "ZRV0000000102"}}}};
    }

    void quickCancellation_data()
    {
        // The last column is the expected result: whether the cancellation reaches the service. A
        // user without a PIN isn't blocked, while a dismissed dialog or a locked session stops the
        // request.
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("sent");
        QTest::newRow("with the PIN") << true << false << false << true;
        QTest::newRow("PIN dialog dismissed") << true << true << false << false;
        QTest::newRow("locked while the PIN dialog is open") << true << false << true << false;
        QTest::newRow("no PIN set") << false << false << false << true;
    }
    // The quick cancellation on the shared money step: the transfer read
    // again, what comes back reviewed and restated on the PIN card, sent
    // once, told once by the page with its receipt.
    void quickCancellation()
    {
        QFETCH(bool, hasPin);
        QFETCH(bool, dismiss);
        QFETCH(bool, lock);
        QFETCH(bool, sent);
        Page p;
        // Two minutes old by the real clock, which leaves the transfer well inside the
        // eleven-minute window while the test runs.
        const QString createdAt = QDateTime::currentDateTimeUtc().addSecs(-120).toString(Qt::ISODate);
        p.service().on("GET", "/wallet/transactions",
                       page(QJsonArray{row("s1", "debit", "transfer", "10", "Transfert envoyé — Bintou Kalala", "USD",
                                           "completed", createdAt)}));
        p.service().on("GET", "/wallet/transfer/receipt",
                       FakeResponse::json({{"receipt", transferReceipt(QStringLiteral("completed"))}}));
        p.service().on("POST", "/wallet/transfer/cancel",
                       FakeResponse::json({{"success", true}, {"operation_id", "op-c1"}, {"reference", "UNI-20261201-C0FFEE"},
                                           {"amount", "10.0000"}, {"currency", "USD"}}));
        p.service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        // The session starts out with a PIN. For the case without one, the status must be read
        // again before the page opens, or the step would still ask for it.
        if (!hasPin) {
            p.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
            runTask(p.f.session.auth->refreshTransactionPinStatus());
        }
        // An empty answer stands for a dialog the user closed. In the lock case the answer is left
        // in place and the session locks while the dialog is open, so a PIN being entered isn't
        // enough to send.
        if (dismiss)
            p.f.pin.answer.reset();
        if (lock)
            p.f.pin.whileOpen = [&p] { p.f.session.auth->lock(); };
        QVERIFY(p.open());
        TransactionsScreenState &s = *p.state;
        QSignalSpy notices(&s, &TransactionsScreenState::notice);
        s.openDetail(0);
        QTRY_VERIFY(!s.receiptLoading());
        QVERIFY(s.canQuickCancel());
        // The sheet has read the receipt already. Counting here lets the check further down show
        // that the cancellation adds exactly one more read.
        const qsizetype receiptsRead = p.service().requestsTo("GET", "/wallet/transfer/receipt").size();
        s.requestCancel();
        QVERIFY(!s.detailOpen());
        QTRY_VERIFY(!s.outcome()->busy());
        // Read again before the review.
        QCOMPARE(p.service().requestsTo("GET", "/wallet/transfer/receipt").size(), receiptsRead + 1);
        QCOMPARE(p.f.pin.asked, hasPin ? 1 : 0);
        if (hasPin) {
            QCOMPARE(p.f.pin.title, QStringLiteral("PIN annulation transfert"));
            // What comes back and where, restated on the PIN card.
            QVERIFY2(p.f.pin.subtitle.contains(QStringLiteral("Montant remboursé")), qPrintable(p.f.pin.subtitle));
            QVERIFY2(p.f.pin.subtitle.contains(QStringLiteral("Amani Mukendi")), qPrintable(p.f.pin.subtitle));
        }
        const QList<RecordedRequest> posts = p.service().requestsTo("POST", "/wallet/transfer/cancel");
        QCOMPARE(posts.size(), sent ? 1 : 0);
        // The result is shown through outcome(), not through a notice as well, so the user is told
        // once.
        QCOMPARE(notices.size(), 0);
        if (!sent) {
            // Stopping at the PIN is silent: after a short wait there is still no outcome on
            // screen, neither success nor refusal.
            QTest::qWait(50);
            QVERIFY(!s.outcome()->shown());
            return;
        }
        const QJsonObject body = posts.at(0).json();
        QCOMPARE(body.value("operation_id").toString(), QStringLiteral("op-s1"));
        QCOMPARE(body.value("reference").toString(), QStringLiteral("UNI-20261201-S1"));
        // Nothing in this test enters a reason, so the text is supplied by the page itself.
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Mauvais destinataire"));
        // Without a PIN the field is absent from the request, not sent empty.
        QCOMPARE(body.contains("transaction_pin"), hasPin);
        if (hasPin)
            QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(s.outcome()->actionText(), QStringLiteral("Transfert annule et montant rembourse."));
        QCOMPARE(s.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(s.outcome()->hasReceipt());
        // One read came from opening the page, so a second means the list was reloaded after the
        // cancellation. The check uses "at least" because further reloads are acceptable.
        QTRY_VERIFY(p.reads().size() >= 2);
    }

    void cancellationRefused_data()
    {
        // The status is what the second receipt read returns, and the answer is the code of the
        // cancel request. In the first row that request isn't made, so its 409 goes unused.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("pinAsked");
        // Cancelled meanwhile (read again before the review): no PIN.
        QTest::newRow("already cancelled") << "cancelled" << 409 << "Ce transfert ne peut plus être annulé." << false;
        // The service's own reason, after the PIN, in the refusal tone.
        QTest::newRow("refused by the service") << "completed" << 409 << "Le destinataire a déjà utilisé les fonds." << true;
    }
    void cancellationRefused()
    {
        QFETCH(QString, status);
        QFETCH(int, answer);
        QFETCH(QString, told);
        QFETCH(bool, pinAsked);
        Page p;
        const QString createdAt = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate);
        p.service().on("GET", "/wallet/transactions",
                       page(QJsonArray{row("s1", "debit", "transfer", "10", "x", "USD", "completed", createdAt)}));
        // The sheet reads the transfer while it can still be cancelled; the
        // step reads it again.
        p.service().enqueue("GET", "/wallet/transfer/receipt",
                            FakeResponse::json({{"receipt", transferReceipt(QStringLiteral("completed"))}}));
        p.service().on("GET", "/wallet/transfer/receipt", FakeResponse::json({{"receipt", transferReceipt(status)}}));
        p.service().on("POST", "/wallet/transfer/cancel",
                       FakeResponse::json(answer, {{"success", false}, {"error", "Le destinataire a déjà utilisé les fonds."}}));
        QVERIFY(p.open());
        QSignalSpy notices(p.state.get(), &TransactionsScreenState::notice);
        p.state->openDetail(0);
        QTRY_VERIFY(!p.state->receiptLoading());
        QVERIFY(p.state->canQuickCancel());
        p.state->requestCancel();
        // The refusal is awaited first and the end of the step after it, so the text and the
        // counts below are read once everything has settled.
        QTRY_VERIFY(p.state->outcome()->refused());
        QTRY_VERIFY(!p.state->outcome()->busy());
        // The text has two sources: the page's own wording when the second read shows the transfer
        // is no longer cancellable, and the "error" field of the reply when the service refuses.
        QCOMPARE(p.state->outcome()->actionText(), told);
        QCOMPARE(p.f.pin.asked, pinAsked ? 1 : 0);
        QCOMPARE(p.service().requestsTo("POST", "/wallet/transfer/cancel").size(), pinAsked ? 1 : 0);
        QCOMPARE(notices.size(), 0);
        // Told once: the next entry opened no longer shows it.
        p.state->openDetail(0);
        QVERIFY(!p.state->outcome()->shown());
    }

    void disputeProof_data()
    {
        QTest::addColumn<QString>("fileName");
        // A size of -1 means the file isn't created at all, so the chosen path leads nowhere. An
        // empty name means the file chooser isn't opened.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("attached");
        QTest::newRow("no file") << QString() << qint64(0) << false;
        QTest::newRow("a photo") << "capture.png" << qint64(2048) << true;
        // The limit is inclusive: a file of exactly proofLimitBytes is attached, one byte more is
        // refused.
        QTest::newRow("at the limit") << "releve.pdf" << HistoryRules::proofLimitBytes << true;
        QTest::newRow("over the limit") << "scan.jpg" << HistoryRules::proofLimitBytes + 1 << false;
        QTest::newRow("empty file") << "vide.jpg" << qint64(0) << false;
        // Twenty bytes is neither empty nor too large, so the type is the only ground for refusing
        // it.
        QTest::newRow("not an accepted type") << "script.sh" << qint64(20) << false;
        QTest::newRow("missing file") << "absent.docx" << qint64(-1) << false;
    }
    // A dispute is multipart; the proof part only for a chosen, non-empty
    // file within the limit; a blank reason keeps the dialog open.
    void disputeProof()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(bool, attached);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Page p;
        p.service().on("GET", "/wallet/transactions", page(mixedRows()));
        p.service().on("GET", "/wallet/transfer/receipt", FakeResponse::json({{"receipt", QJsonObject{}}}));
        p.service().on("POST", "/wallet/transfer/dispute", FakeResponse::json(201, {{"success", true}}));
        QVERIFY(p.open());
        TransactionsScreenState &s = *p.state;
        QSignalSpy notices(&s, &TransactionsScreenState::notice);
        s.openDetail(0);
        s.openDispute();
        QVERIFY(s.disputeOpen());
        QByteArray content;
        if (!fileName.isEmpty()) {
            const QString path = dir.filePath(fileName);
            if (size >= 0) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                content = QByteArray(size, 'x');
                QVERIFY(file.write(content) == size);
            }
            // The answer is queued before the chooser is opened, since the fake takes the chosen
            // path from this list.
            p.files.openAnswers.append(path);
            s.chooseProof();
            QTRY_COMPARE(p.files.openRequests.size(), 1);
            // The file is examined asynchronously, and the wait ends either way: the button takes
            // the file's name, or an error appears. Waiting for the name alone would time out on
            // refused files.
            QTRY_VERIFY(s.proofButtonText() != QStringLiteral("Joindre une preuve") || !s.proofError().isEmpty());
            QCOMPARE(s.proofButtonText(), attached ? fileName : QStringLiteral("Joindre une preuve"));
        }
        // Spaces alone count as no reason. The single request counted further down also shows that
        // this attempt sent nothing.
        s.setDisputeReason(QStringLiteral("   "));
        s.sendDispute();
        QVERIFY(s.disputeOpen());
        s.setDisputeReason(QStringLiteral("  Mauvais destinataire, erreur de numéro  "));
        s.sendDispute();
        QVERIFY(!s.disputeOpen());
        // A refused or missing proof doesn't stop the dispute: it is sent without the file, and
        // the notice reads the same in every row.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Litige ouvert avec le recu joint."));
        const QList<RecordedRequest> posts = p.service().requestsTo("POST", "/wallet/transfer/dispute");
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.at(0).header("content-type").startsWith("multipart/form-data"));
        const QByteArray body = posts.at(0).body;
        // The reason arrives trimmed at both ends, with its comma and accent intact as UTF-8.
        QCOMPARE(multipartPart(body, "reason"), QByteArray("Mauvais destinataire, erreur de numéro"));
        // The test doesn't choose a type, so this is the value sent by default.
        QCOMPARE(multipartPart(body, "dispute_type"), QByteArray("wrong_recipient"));
        QCOMPARE(multipartPart(body, "operation_id"), QByteArray("op-s1"));
        QCOMPARE(body.contains("name=\"proof\""), attached);
        if (attached) {
            QVERIFY(body.contains("filename=\"" + fileName.toUtf8() + "\""));
            // The file holds nothing but the letter x, so the helper can't mistake its content for
            // a boundary, and the length is enough to show that the whole file was sent.
            QCOMPARE(multipartPart(body, "proof").size(), content.size());
        }
    }
};

// Supplies main() with the application object that the event loop, timers and signal spies need.
// The class is declared in a .cpp file, so its generated meta-object code has to be included
// below; without it the Q_OBJECT class would not link.
QTEST_MAIN(TestTransactionsScreenState)
#include "tst_transactions_screen_state.moc"
