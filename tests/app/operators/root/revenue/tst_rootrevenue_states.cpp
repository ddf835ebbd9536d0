// The revenue pages against the fake wallet service: the register's and the
// file's checks (any failure refuses the whole answer), the search pause,
// late answers after a change of viewer, failed refreshes over shown data,
// the journal's confirmed filters and paging, and the revenue report.

#include "root_revenue_fixture.h"

#include "operators/root/revenue/revenue_cards.h"
#include "operators/root/revenue/root_revenue_accounts_screen_state.h"
#include "operators/root/revenue/root_revenue_management_screen_state.h"
#include "operators/root/revenue/root_zorvane_revenue_screen_state.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace RootRevenueFixture;

namespace {

// The checks and card builders take variant maps. The conversion is deep: nested objects become
// maps and arrays become lists.
QVariantMap map(const QJsonObject &object)
{
    return object.toVariantMap();
}

// Changes one value inside a nested object. The object is taken by value, so the caller's copy
// stays intact and calls can be nested to change two values.
QJsonObject with(QJsonObject object, const QString &group, const QString &key, const QJsonValue &value)
{
    QJsonObject inner = object.value(group).toObject();
    inner.insert(key, value);
    object.insert(group, inner);
    return object;
}

// The same for one row of the accounts list. Index 0 is slot 21, so index i is slot 21 + i and
// index 29 is the placeholder of slot 50.
QJsonObject withRow(QJsonObject page, int index, const QString &key, const QJsonValue &value)
{
    QJsonArray rows = page.value("accounts").toArray();
    QJsonObject row = rows.at(index).toObject();
    // An undefined value takes the key out of the row, whereas a JSON null would be stored as a
    // value.
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    rows.replace(index, row);
    page.insert("accounts", rows);
    return page;
}

// The empty query has no lifecycle, so the answer holds the 30 rows.
QJsonObject fullRegister()
{
    return registerPage(QUrlQuery());
}

} // namespace

// Two kinds of tests: the checks and card texts call static functions on plain maps and need no
// app, while the page states run against a World. A state reads asynchronously, so those tests
// wait with QTRY macros or runTask before they compare.
class TestRootRevenueStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every invariant of a register page, each broken once.
    void registerChecks_data()
    {
        // Each row changes a register that passes, so a refusal comes from that change. The
        // neighbouring value is adjusted where a second rule would otherwise hide the one meant.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        const QJsonObject good = fullRegister();
        QTest::newRow("the register") << good << true;
        // The reserved count goes down as well, so 18 + 11 = 29 still agrees with the total; the
        // sum is not what refuses this answer.
        QTest::newRow("total 29") << with(with(good, "counts", "total", 29), "counts", "reserved", 11) << false;
        // Likewise 18 + 13 = 31. More than 30 accounts is refused just as fewer is.
        QTest::newRow("total 31") << with(with(good, "counts", "total", 31), "counts", "reserved", 13) << false;
        // The range 1 to 30 also spans 30 numbers, so its length alone is not enough: the bounds
        // must be 21 and 50.
        QTest::newRow("scope 1 to 30") << with(with(good, "scope", "min_sequence", 1), "scope", "max_sequence", 30) << false;
        // Numbers have to be JSON numbers; the text "21" is not converted.
        QTest::newRow("scope as texts") << with(good, "scope", "min_sequence", "21") << false;
        // 18 + 11 = 29, against a total that is still 30.
        QTest::newRow("assigned and reserved miss one") << with(good, "counts", "reserved", 11) << false;
        // Requests that wait while no account is pending contradict each other; the next row tries
        // the opposite case.
        QTest::newRow("pending 0 with 2 requests") << with(with(good, "counts", "pending", 0), "counts", "pending_requests", 2) << false;
        QTest::newRow("pending 3 with 0 requests") << with(with(good, "counts", "pending", 3), "counts", "pending_requests", 0) << false;
        QTest::newRow("issues as text") << with(good, "counts", "issues", "1") << false;
        // Pages are counted from 1.
        QTest::newRow("page number 0") << with(good, "page", "number", 0) << false;
        // The filtered result cannot be larger than the register: 31 items against 30 accounts.
        QTest::newRow("more items than accounts") << with(good, "page", "total_items", 31) << false;
        // 29 items on page 1 with a size of 30 mean 29 rows, but 30 were sent.
        QTest::newRow("one row missing") << with(good, "page", "total_items", 29) << false;
        // total_pages is not held against the number of rows, so a 0 here does not refuse the
        // answer.
        QTest::newRow("total_pages 0 is fine") << with(good, "page", "total_pages", 0) << true;
        QJsonObject list = good;
        QJsonArray rows = list.value("accounts").toArray();
        // Puts the number 5 in the place of the fourth row. One bad element refuses the whole list
        // instead of being skipped.
        rows.replace(3, 5);
        list.insert("accounts", rows);
        QTest::newRow("an element not an object") << list << false;
        // 20 and 51 lie just outside the scope on either side; 21 and 50 themselves occur in the
        // accepted register.
        QTest::newRow("sequence 20") << withRow(good, 0, "financial_sequence", 20) << false;
        QTest::newRow("sequence 51") << withRow(good, 0, "financial_sequence", 51) << false;
        // Index 1 is slot 22, which now repeats the sequence of the row before it.
        QTest::newRow("sequence repeated") << withRow(good, 1, "financial_sequence", 21) << false;
        // "active" is a status of accounts elsewhere in these answers, but not a lifecycle of the
        // register.
        QTest::newRow("lifecycle active") << withRow(good, 0, "lifecycle", "active") << false;
        QTest::newRow("negative mandates") << withRow(good, 0, "active_mandates_count", -1) << false;
        QTest::newRow("count as text") << withRow(good, 0, "revenue_routes_count", "2") << false;
        QTest::newRow("issues not a list") << withRow(good, 0, "issues", "none") << false;
        // Index 2 is slot 23, a row without issues, which needs the full 15 digits.
        QTest::newRow("number of 14 digits") << withRow(good, 2, "zorvane_account_number", "00100000000002") << false;
        QTest::newRow("id as a number") << withRow(good, 2, "account_id", 23) << false;
        // The number is well formed in itself; it is refused because the row of slot 21, also
        // without issues, already has it.
        QTest::newRow("clean rows share a number")
            << withRow(good, 1, "zorvane_account_number", number(21)) << false;
        // Ids must differ between clean rows as well, here with the number left distinct.
        QTest::newRow("clean rows share an id") << withRow(good, 1, "account_id", account21) << false;
        // Two rows with issues may share a number; a row with issues and no
        // account is a placeholder.
        QJsonObject twoFaulty = withRow(withRow(good, 1, "issues", QJsonArray{"x"}), 2, "issues", QJsonArray{"y"});
        // Rows 1 and 2 are slots 22 and 23. Both now carry the number of slot 22, and both have
        // issues, which lifts the rule of distinct numbers.
        QTest::newRow("rows with issues share a number")
            << withRow(twoFaulty, 2, "zorvane_account_number", number(22)) << true;
        // Index 29 has neither id nor number. Once its issues are emptied it counts as a clean row
        // and its missing account refuses the answer.
        QTest::newRow("placeholder without issues")
            << withRow(good, 29, "issues", QJsonArray{}) << false;
        // The three other groups are unchanged, so the absent list is what is refused.
        QTest::newRow("no accounts list") << QJsonObject{{"counts", good.value("counts")}, {"scope", good.value("scope")}, {"page", good.value("page")}}
                                          << false;
    }
    void registerChecks()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        QCOMPARE(RevenueManagement::validRegister(map(answer)), accepted);
    }

    // A page beyond the rows holds none; page 2 of 25 by 20 holds 5.
    void registerPaging_data()
    {
        // The expected count is what remains after the earlier pages, between 0 and the size: on
        // page 2, 25 - 20 = 5; on page 3, 25 - 40 is below zero and so 0.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("page 2 with 5") << 2 << 5 << true;
        QTest::newRow("page 2 with 6") << 2 << 6 << false;
        QTest::newRow("page 3 with 0") << 3 << 0 << true;
        QTest::newRow("page 3 with 1") << 3 << 1 << false;
    }
    void registerPaging()
    {
        QFETCH(int, page);
        QFETCH(int, rows);
        QFETCH(bool, accepted);
        QJsonObject answer = fullRegister();
        // Replaces the page group alone. The counts still say 30 accounts, and 25 items stay
        // within that.
        answer.insert("page", QJsonObject{{"number", page}, {"size", 20}, {"total_items", 25}, {"total_pages", 2}, {"has_more", false}});
        QJsonArray list;
        // The slots start at 21 and reach 26 at most, so the rows are distinct and clean and the
        // number of rows decides.
        for (int i = 0; i < rows; ++i)
            list.append(registerRow(21 + i));
        answer.insert("accounts", list);
        QCOMPARE(RevenueManagement::validRegister(map(answer)), accepted);
    }

    // "route" is the account id the page was opened with; the file must be the one of that id.
    void fileChecks_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("its file") << file() << account21 << true;
        QTest::newRow("another id") << file("acc-22") << account21 << false;
        // The ids are compared exactly, with no folding of case.
        QTest::newRow("the id in another case") << file("ACC-21") << account21 << false;
        // Keeps the right id, so the refusal comes from the missing number and the issue. The
        // register may list such a row, but it cannot be opened as a file.
        QJsonObject placeholder = file();
        QJsonObject account = placeholder.value("account").toObject();
        account.remove("zorvane_account_number");
        account.insert("issues", QJsonArray{"pending_request_integrity"});
        placeholder.insert("account", account);
        QTest::newRow("a faulty account is never a file") << placeholder << account21 << false;
        // An absent list is refused rather than read as "no mandates".
        QJsonObject noMandates = file();
        noMandates.remove("mandates");
        QTest::newRow("no mandates list") << noMandates << account21 << false;
    }
    void fileChecks()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, route);
        QFETCH(bool, accepted);
        QCOMPARE(RevenueManagement::validFile(map(answer), route), accepted);
    }

    void projections_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QStringList>("lines");
        // can_spend is 1 and not true, so "Opérations" is missing from the rights line. Without an
        // operation the proposal reads as a grant.
        QTest::newRow("mandate: only a boolean grants")
            << QJsonObject{{"current", QJsonObject{{"profile_status", "active"}}},
                           {"proposed", QJsonObject{{"kind", "mandate"}, {"can_view", true}, {"can_spend", 1}, {"can_approve", true}}}}
            << QStringList{"Aujourd’hui : Actif", "Proposition : attribution d’un mandat", "Consultation · Validation",
                           "Vérifiez l’agent et les conditions complètes dans Double validation."};
        // With no current values the "Aujourd’hui" line is left out, and with no rights proposed
        // there is no rights line either.
        QTest::newRow("revocation, no current")
            << QJsonObject{{"proposed", QJsonObject{{"kind", "mandate"}, {"operation", "revoke"}}}}
            << QStringList{"Proposition : retrait d’un mandat", "Vérifiez l’agent et les conditions complètes dans Double validation."};
        // Each route gives its own line of label and currency, with CDF written FC.
        QTest::newRow("activation")
            << QJsonObject{{"current", QJsonObject{{"profile_status", "reserved"}}},
                           {"proposed", QJsonObject{{"kind", "revenue_activation"}, {"profile_status", "active"},
                                                    {"currency_position_status", "active"},
                                                    {"routes", QJsonArray{QJsonObject{{"revenue_label", "Retraits"}, {"currency", "CDF"}}}}}}}
            << QStringList{"Aujourd’hui : Réservé", "Proposition : Actif · positions USD/FC actif", "Retraits · FC",
                           "L’activation proposée ne crée aucun fonds ni mandat."};
        // A kind that is not known yields the one general line instead of a guess at the values.
        QTest::newRow("other kind") << QJsonObject{{"proposed", QJsonObject{{"kind", "closure"}}}}
                                    << QStringList{"Les valeurs proposées sont consultables dans la demande de Double validation."};
    }
    void projections()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QStringList, lines);
        // The lists are compared whole, so order and number of lines count too.
        QCOMPARE(RevenueManagement::projection(map(request)), lines);
    }

    // The cards' texts where a fact is missing or unknown.
    void cards()
    {
        // An unavailable position hides its balance even though "10" was sent. The count of
        // entries and the integrity status are missing, and each has its own fallback text. A
        // currency other than the two known ones takes the dollar title.
        const QVariantMap position = RevenueCards::position(map(QJsonObject{{"currency", "EUR"}, {"available", false}, {"balance", "10"}}));
        QCOMPARE(position.value("title").toString(), QStringLiteral("Dollar américain · USD"));
        QCOMPARE(position.value("balance").toString(), QStringLiteral("Indisponible"));
        QCOMPARE(position.value("entries").toString(), QStringLiteral("— écriture(s) · Aucun mouvement confirmé"));
        QCOMPARE(position.value("integrity").toString(), QStringLiteral("Vérification comptable indisponible."));
        // "bientôt" is not a date and is shown as it came; the absent end date gets a text of its
        // own.
        const QVariantMap assignment = RevenueCards::assignment(map(QJsonObject{{"revenue_code", "deposit"}, {"currency", "CDF"},
                                                                                 {"version", 4}, {"effective_from", "bientôt"}}),
                                                                std::nullopt);
        QCOMPARE(assignment.value("line").toString(), QStringLiteral("FC · version 4"));
        QCOMPARE(assignment.value("start").toString(), QStringLiteral("Début : bientôt"));
        QCOMPARE(assignment.value("end").toString(), QStringLiteral("Fin : non définie"));
        // There is no entry_type, and what is not a credit is shown as a debit. The amount gets
        // the minus sign U+2212 rather than a hyphen, and "1000.5" is filled up to two decimals.
        const QVariantMap movement = RevenueCards::movement(map(QJsonObject{{"entry_id", "e1"}, {"amount", "1000.5"}, {"currency", "CDF"},
                                                                             {"description", ""}}));
        QCOMPARE(movement.value("amount").toString(), QStringLiteral("\u2212 1 000,50 FC"));
        QCOMPARE(movement.value("direction").toString(), QStringLiteral("Sortie · débit"));
        // An empty description stays empty and gets no fallback text.
        QCOMPARE(movement.value("description").toString(), QString());
        // The three reference lines are present even though the entry sends no references.
        QCOMPARE(movement.value("references").toList().size(), 3);
        // recentRow renames the fields of a recent line to those that amounts() reads, so
        // fee_amount arrives as the second fact. With no currency sent, the value has no code
        // after it.
        const QVariantMap recent = RevenueCards::recentRow(map(QJsonObject{{"fee_amount", "12.5"}}));
        QCOMPARE(RevenueCards::amounts(recent, QString(), QString(), "k").value("facts").toList().at(1).toMap().value("value").toString(),
                 QStringLiteral("12,50"));
    }

    void overviewLoadsAndKeepsDataOnFailure()
    {
        World world;
        QVERIFY(world.app.started);
        RootRevenueAccountsScreenState state;
        // Creating the state is enough to start the read; no call to load is made.
        QTRY_VERIFY(state.hasOverview());
        QCOMPARE(state.countsLine(), QStringLiteral("2 comptes · 1 actif · 1 à vérifier"));
        const QVariantList totals = state.totals();
        QCOMPARE(totals.at(1).toMap().value("title").toString(), QStringLiteral("Total FC"));
        // The third decimal is kept because it is not zero.
        QCOMPARE(totals.at(1).toMap().value("net").toString(), QStringLiteral("2 500 000,125 FC"));
        // The CDF total has one missing position and says so. The USD total is "ok" and has no
        // control text, as the next line expects.
        QVERIFY(!totals.at(1).toMap().value("missing").toString().isEmpty());
        QVERIFY(totals.at(0).toMap().value("control").toString().isEmpty());
        const QVariantMap card = state.accounts().at(0).toMap();
        // The service sent "9" for this position, but with available set to false.
        QCOMPARE(card.value("positions").toList().at(1).toMap().value("value").toString(), QStringLiteral("Indisponible"));
        QCOMPARE(card.value("pending").toString(), QStringLiteral("1 affectation(s) en préparation"));

        // Search with the number's grouping spaces, upper case; filters.
        state.setSearch(QStringLiteral("001 000 000 000 022"));
        // The stored number has no spaces, so the search has to ignore the ones typed.
        QCOMPARE(state.shownLine(), QStringLiteral("1 compte(s) affiché(s)"));
        // Matches "Retraits au guichet", the purpose label of the second account, whatever the
        // case.
        state.setSearch(QStringLiteral("RETRAITS AU"));
        QCOMPARE(state.accounts().size(), 1);
        // The search is cleared first, because search and filter work together and the filter is
        // to be seen alone.
        state.setSearch(QString());
        state.setFilter(QStringLiteral("historical"));
        // The second account has 2 historical assignments and the first has 0.
        QCOMPARE(state.accounts().at(0).toMap().value("id").toString(), QStringLiteral("acc/22 b"));
        state.setFilter(QStringLiteral("issues"));
        QCOMPARE(state.accounts().size(), 1);
        state.setSearch(QStringLiteral("introuvable"));
        QCOMPARE(state.shownLine(), QStringLiteral("0 compte(s) affiché(s)"));
        // Nothing matches, yet the account has accounts to show: an empty result of a search is
        // not the same as an empty overview.
        QVERIFY(!state.noAccounts());

        // A refresh the operator started fails: the data stays, marked, and told.
        world.app.service().on("GET", "/v1/root/revenue-accounts/overview",
                               FakeResponse::json(wrapped(QJsonObject{{"accounts", QJsonArray{}}, {"totals", QJsonArray{}}})));
        // The new answer says success but has neither counts nor generated_at, and that makes it a
        // failed refresh.
        state.reload();
        QTRY_VERIFY(state.failed());
        QVERIFY(state.hasOverview());
        QCOMPARE(state.notice(), QStringLiteral("Actualisation impossible. Les derniers soldes consultés restent affichés."));
        QCOMPARE(state.accounts().size(), 0); // the filter and search stay as they were
        QCOMPARE(state.search(), QStringLiteral("introuvable"));
    }

    // Amounts the service wrote as JSON numbers are shown as written: a -0
    // keeps its sign, 157.50 reads in the French form, and no digit of a
    // long amount is lost to a double.
    void overviewAmountsAsWritten()
    {
        World world;
        QVERIFY(world.app.started);
        // Sent as raw text because building the body from QJsonObject would already turn the
        // numbers into doubles and lose how they were written, such as the last zero of 157.50.
        world.app.service().on("GET", "/v1/root/revenue-accounts/overview",
                               FakeResponse::raw(200, R"({"success":true,"data":{"generated_at":"2026-12-17T08:30:00Z",
              "counts":{"accounts":1,"active_accounts":1,"accounts_with_issues":0},
              "totals":[{"currency":"USD","balance":157.50,"net_revenue":-0,"integrity_status":"ok"},
                        {"currency":"CDF","balance":12345678901234567.25,"net_revenue":-0.00,"integrity_status":"ok"}],
              "accounts":[{"account_id":"acc-21","zorvane_account_number":"001000000000021","purpose_code":"transfer_internal",
                           "status":"active","integrity_status":"ok",
                           "positions":[{"currency":"USD","available":true,"balance":-0}]}]}})"));
        RootRevenueAccountsScreenState state;
        QTRY_VERIFY(state.hasOverview());
        const QVariantList totals = state.totals();
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals.at(0).toMap().value("balance").toString(), QStringLiteral("157,50 USD"));
        // The sign is kept although the value is zero, and the two decimals are filled in.
        QCOMPARE(totals.at(0).toMap().value("net").toString(), QStringLiteral("-0,00 USD"));
        // Doubles of this size are 2 apart, so a conversion would give 12345678901234568 and drop
        // the ,25. The expected text proves that the digits were carried over as text.
        QCOMPARE(totals.at(1).toMap().value("balance").toString(), QStringLiteral("12 345 678 901 234 567,25 FC"));
        QCOMPARE(totals.at(1).toMap().value("net").toString(), QStringLiteral("-0,00 FC"));
        QCOMPARE(state.accounts().at(0).toMap().value("positions").toList().at(0).toMap().value("value").toString(),
                 QStringLiteral("-0,00 USD"));
    }

    void backgroundFailureIsSilent()
    {
        World world;
        QVERIFY(world.app.started);
        RootRevenueAccountsScreenState state;
        QTRY_VERIFY(state.hasOverview());
        // Replaced after the first answer has arrived, so that there is data to keep.
        world.app.service().on("GET", "/v1/root/revenue-accounts/overview", FakeResponse::json(500, {{"error", "Panne"}}));
        // runTask waits for the refresh to end, so the result can be checked directly.
        runTask(state.refreshPageInBackground());
        QVERIFY(state.failed());
        QVERIFY(state.hasOverview());
        // The same failure after reload() gives a notice. Here the operator asked for nothing, so
        // just the failed flag is set.
        QVERIFY(state.notice().isEmpty());
    }

    // A sign-out while the overview is read: the answer is dropped and the
    // page holds nothing; a non-root viewer sends nothing.
    void lateAnswerAfterSignOut()
    {
        World world;
        QVERIFY(world.app.started);
        // The delay leaves time to sign out while the answer is still on its way.
        world.app.service().on("GET", "/v1/root/revenue-accounts/overview", FakeResponse::json(wrapped(overview())).withDelay(400));
        RootRevenueAccountsScreenState state;
        // The request must have reached the service before the sign-out; otherwise the test would
        // show a read that never began, not a late answer.
        QVERIFY(world.app.service().waitForRequests(1));
        QTRY_VERIFY(state.loading());
        world.app.session.signOut();
        // The right to read is gone at once, without waiting for the event loop.
        QVERIFY(!state.canRead());
        // Longer than the delay of 400 ms, so the answer has had time to arrive and be dropped.
        QTest::qWait(700);
        QVERIFY(!state.hasOverview());
        QVERIFY(!state.loading());
        world.app.service().clearRequests();
        // The first state is still alive here, so the count of 0 below covers both: neither it nor
        // the new one may read for this viewer.
        QVERIFY(world.app.session.signInAs(QStringLiteral("u-2"), QStringLiteral("individual")));
        RootRevenueAccountsScreenState other;
        QTest::qWait(100);
        QVERIFY(!other.canRead());
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/overview"), 0);
    }

    void registerSearchPausesAndEnterSends()
    {
        World world;
        QVERIFY(world.app.started);
        RootRevenueAccountManagementScreenState state;
        QTRY_VERIFY(state.hasAnswer());
        // The placeholder counts as a tile, so the 30 rows give 30 tiles.
        QCOMPARE(state.tiles().size(), 30);
        // The placeholder shows, with its danger line, and never opens.
        const QVariantMap placeholder = state.tiles().at(29).toMap();
        QCOMPARE(placeholder.value("statusLine").toString(), QStringLiteral("Demande à contrôler dans Double validation"));
        QVERIFY(!placeholder.value("enabled").toBool());
        QVERIFY(state.tiles().at(0).toMap().value("enabled").toBool());
        QCOMPARE(state.footer(), QStringLiteral("30 résultat(s) · page 1 / 1"));
        // The chip takes its number from the counts of the register, not from the rows shown.
        QCOMPARE(state.chips().at(3).toMap().value("text").toString(), QStringLiteral("En validation · 1"));

        world.app.service().clearRequests();
        // Three changes in quick succession stand for typing; each one starts the pause again.
        state.searchChanged(QStringLiteral("r"));
        state.searchChanged(QStringLiteral("re"));
        state.searchChanged(QStringLiteral("rec"));
        // The old rows belong to another search, so they go at the first change and not when the
        // new answer comes.
        QVERIFY(!state.hasAnswer());
        // Shorter than the search pause, so nothing may have been sent yet.
        QTest::qWait(150);
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management"), 0);
        QTRY_COMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management"), 1);
        QTRY_VERIFY(state.hasAnswer());
        // Waits beyond the pause once more to catch a second request left over from "r" or "re".
        QTest::qWait(400);
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management"), 1);
        // The one request carries the final text along with the default page size and filter.
        const QUrlQuery sent = world.app.service().requestsTo("GET", "/v1/root/revenue-accounts/management").at(0).query();
        QCOMPARE(sent.queryItemValue("q"), QStringLiteral("rec"));
        QCOMPARE(sent.queryItemValue("page_size"), QStringLiteral("30"));
        QCOMPARE(sent.queryItemValue("lifecycle"), QStringLiteral("all"));

        // The spaces around the word test the trimming; the service must receive "compte".
        state.searchChanged(QStringLiteral("  compte "));
        // Sends without waiting for the pause. The pause that was already running must end with
        // it, or a third request would follow, which the wait of 400 ms would reveal.
        state.submitSearch();
        QTRY_COMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management"), 2);
        QTest::qWait(400);
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management"), 2);
        QCOMPARE(world.app.service().last()->query().queryItemValue("q"), QStringLiteral("compte"));

        state.setFilter(QStringLiteral("pending"));
        // The fixture answers this filter with the single row of slot 21, so one tile shows that
        // the new answer has been taken over.
        QTRY_COMPARE(state.tiles().size(), 1);
        QCOMPARE(world.app.service().last()->query().queryItemValue("lifecycle"), QStringLiteral("pending"));
    }

    // A refused register over shown rows: rows stay, the amber line shows
    // and every tile is disabled; a first refusal shows no rows at all.
    void registerRefusals_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("29 accounts") << with(with(fullRegister(), "counts", "total", 29), "counts", "reserved", 11);
        // Index 4 is slot 25, which now repeats the sequence 24 of the row before it.
        QTest::newRow("a sequence twice") << withRow(fullRegister(), 4, "financial_sequence", 24);
        // The empty object is a marker: the test body then sends a good register under a wrong
        // envelope.
        QTest::newRow("success as text") << QJsonObject{};
    }
    void registerRefusals()
    {
        QFETCH(QJsonObject, answer);
        World world;
        QVERIFY(world.app.started);
        // Here "success" is the text "true". Just the boolean is accepted, even though the data
        // itself would pass the checks.
        const FakeResponse refused = answer.isEmpty() ? FakeResponse::json({{"success", "true"}, {"data", fullRegister()}})
                                                      : FakeResponse::json(wrapped(answer));
        {
            // The block ends the first state before the service is given a good answer, so the two
            // situations do not mix.
            world.app.service().on("GET", "/v1/root/revenue-accounts/management", refused);
            RootRevenueAccountManagementScreenState first;
            QTRY_VERIFY(first.failed());
            QVERIFY(!first.hasAnswer());
            QVERIFY(first.tiles().isEmpty());
        }
        // A good register first, to have rows that the refused refresh can leave standing.
        world.app.service().on("GET", "/v1/root/revenue-accounts/management", FakeResponse::json(wrapped(fullRegister())));
        RootRevenueAccountManagementScreenState state;
        QTRY_VERIFY(state.hasAnswer());
        world.app.service().on("GET", "/v1/root/revenue-accounts/management", refused);
        runTask(state.refreshPageInBackground());
        QVERIFY(state.failed());
        // stale is what marks the rows as old and takes away the right to open them.
        QVERIFY(state.stale());
        QCOMPARE(state.tiles().size(), 30);
        // Includes the 29 rows with an account, of which the first is enabled while the register
        // is fresh.
        for (const QVariant &tile : state.tiles())
            QVERIFY(!tile.toMap().value("enabled").toBool());
    }

    void lockEmptiesTheFile()
    {
        World world;
        QVERIFY(world.app.started);
        RootRevenueAccountManagementDetailScreenState state;
        // The read starts when the account id is set, since the path depends on it.
        state.setAccountId(account21);
        QTRY_VERIFY(state.hasAnswer());
        QCOMPARE(world.app.service().last()->path, QByteArray("/v1/root/revenue-accounts/management/acc-21"));
        QVERIFY(!state.canConfigure()); // next_action "none"
        QVERIFY(state.canManageMandates());
        QVERIFY(state.showsBalances());
        QVERIFY(state.showsReview());
        // The route carries the account id, so the mandates page can open on the same account.
        QCOMPARE(state.mandatesRoute(), QStringLiteral("/root/enterprise-accounts?tab=mandates&account=acc-21"));
        // The mandate was sent with can_view and can_spend as 1. Rights already held accept it,
        // unlike a proposal, where 1 grants nothing.
        QCOMPARE(state.mandates().at(0).toMap().value("rights").toString(), QStringLiteral("Consultation · Opérations · Validation"));
        // A mandate with a user number shows it after the name.
        QCOMPARE(state.mandates().at(1).toMap().value("title").toString(), QStringLiteral("Admin Demo · utilisateur 243000000000099"));
        QCOMPARE(state.requests().at(0).toMap().value("stage").toString(), QStringLiteral("En attente d’un autre Root · non appliquée"));
        QCOMPARE(state.positions().at(1).toMap().value("label").toString(), QStringLiteral("FC"));
        world.app.session.auth->lock();
        // No waiting here: the data must be gone as soon as the lock is set.
        QVERIFY(!state.canRead());
        QVERIFY(!state.hasAnswer());
        // Cleared while locked, so that the count below holds just what the unlock has caused.
        world.app.service().clearRequests();
        world.app.session.auth->unlock();
        QTRY_VERIFY(state.hasAnswer());
        // One request: unlocking reads the file again, and does so once.
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/management/acc-21"), 1);
    }

    void fileOfAnotherIdIsRefused()
    {
        World world;
        QVERIFY(world.app.started);
        // The path is that of acc-21, but the file inside names itself "ACC-21".
        world.app.service().on("GET", "/v1/root/revenue-accounts/management/acc-21", FakeResponse::json(wrapped(file("ACC-21"))));
        RootRevenueAccountManagementDetailScreenState state;
        state.setAccountId(account21);
        QTRY_VERIFY(state.failed());
        // There was no earlier answer to keep, so the refusal leaves the page without data.
        QVERIFY(!state.hasAnswer());
    }

    // The journal: filters apply only when confirmed, paging keeps them,
    // a refused page keeps the last one.
    void journalFiltersAndPaging()
    {
        World world;
        QVERIFY(world.app.started);
        RootRevenueAccountDetailScreenState state;
        state.setAccountId(account21);
        // The sheet and the journal are two separate reads, and both have to be in before the
        // comparisons.
        QTRY_VERIFY(state.hasSheet() && state.hasPage());
        // An issue without a message gets a general sentence after its currency; one with a
        // message shows it as sent.
        QCOMPARE(state.account().value("issues").toStringList(),
                 (QStringList{"CDF · Un contrôle comptable est nécessaire.", "Écart de 0,01."}));
        QCOMPARE(state.assignments().at(0).toMap().value("status").toString(), QStringLiteral("Affectation actuelle"));
        // Judged at the sheet's time: ended on 1 January 2026.
        QCOMPARE(state.assignments().at(1).toMap().value("status").toString(), QStringLiteral("Affectation expirée"));
        // The status "missing_position" has its own sentence, which says that the balance is
        // unknown instead of showing the "9" that was sent.
        QCOMPARE(state.positions().at(1).toMap().value("integrity").toString(),
                 QStringLiteral("La position de cette devise est absente. Son solde n’est pas connu."));
        QCOMPARE(state.rangeLine(), QStringLiteral("1 à 30 sur 45 mouvement(s)"));
        // Offset 0 has no page before it, and 30 < 45 leaves one after it.
        QVERIFY(!state.canPrevious());
        QVERIFY(state.canNext());
        // With no filter confirmed, the line names both currencies and both directions.
        QCOMPARE(state.confirmedLine(), QStringLiteral("Résultats confirmés : USD et FC · Entrées et sorties"));

        // A choice without "Appliquer" changes no request.
        state.setPendingCurrency(QStringLiteral("CDF"));
        state.next();
        // Offset 30 of 45 leaves 15 movements, numbered from 31.
        QTRY_COMPARE(state.rangeLine(), QStringLiteral("31 à 45 sur 45 mouvement(s)"));
        QUrlQuery sent = world.app.service().last()->query();
        QVERIFY(!sent.hasQueryItem("currency"));
        QCOMPARE(sent.queryItemValue("offset"), QStringLiteral("30"));

        // A start after the end is refused before any request.
        world.app.service().clearRequests();
        // The first argument chooses the end that is set: true is the start, false the end of the
        // period.
        state.chooseDay(true, 2026, 12, 10);
        state.chooseDay(false, 2026, 12, 9);
        state.applyFilters();
        QCOMPARE(state.notice(), QStringLiteral("La date de début doit précéder la date de fin."));
        // Compared straight after applyFilters(), so the refusal comes from the page itself and
        // not from the service.
        QCOMPARE(world.app.service().requests().size(), 0);

        // The same day on both ends is one day.
        state.chooseDay(false, 2026, 12, 10);
        // The currency CDF chosen before paging is still pending, so this confirmation sends it
        // together with the direction and the days.
        state.setPendingDirection(QStringLiteral("credit"));
        state.applyFilters();
        QTRY_COMPARE(world.app.service().countOf("GET", "/v1/root/revenue-accounts/acc-21/history"), 1);
        // The request counts as soon as it is recorded, before its answer has been taken over; the
        // lines below need the answer.
        QTRY_VERIFY(!state.journalLoading());
        sent = world.app.service().last()->query();
        QCOMPARE(sent.queryItemValue("currency"), QStringLiteral("CDF"));
        QCOMPARE(sent.queryItemValue("direction"), QStringLiteral("credit"));
        QCOMPARE(sent.queryItemValue("from"), QStringLiteral("2026-12-10"));
        QCOMPARE(sent.queryItemValue("to"), QStringLiteral("2026-12-10"));
        // The page stood at offset 30. New filters start from the beginning again, as the old
        // position means nothing in another result.
        QCOMPARE(sent.queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(sent.queryItemValue("limit"), QStringLiteral("30"));
        QCOMPARE(state.confirmedLine(), QStringLiteral("Résultats confirmés : FC · Entrées · du 10/12/2026 · au 10/12/2026"));

        // A refused page keeps the held one and its filters.
        world.app.service().on("GET", "/v1/root/revenue-accounts/acc-21/history",
                               FakeResponse::json(wrapped(QJsonObject{{"entries", QJsonArray{}}, {"offset", "0"}, {"total", 3}})));
        // The answer gives its offset as the text "0" and has no filters, so it cannot be taken as
        // the page that was asked for.
        state.next();
        QTRY_VERIFY(state.journalFailed());
        QCOMPARE(state.notice(), QStringLiteral("Historique non actualisé. Les résultats précédents sont conservés."));
        QCOMPARE(state.confirmedFilters().value("currency").toString(), QStringLiteral("CDF"));
        // Still the first page of the filtered result: the failed step forward has not moved the
        // position.
        QCOMPARE(state.rangeLine(), QStringLiteral("1 à 30 sur 45 mouvement(s)"));
    }

    void reportAcceptance_data()
    {
        // A report is judged by its "success" and by its lists being there.
        QTest::addColumn<QJsonObject>("report");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the report") << report() << true;
        QJsonObject refused = report();
        refused.insert("success", false);
        QTest::newRow("success false") << refused << false;
        // A missing list refuses the report; it is not read as an empty one.
        QJsonObject noRecent = report();
        noRecent.remove("recent");
        QTest::newRow("no recent lines") << noRecent << false;
        // An absent "success" is accepted, whereas an explicit false is refused.
        QJsonObject noSuccess = report();
        noSuccess.remove("success");
        QTest::newRow("success absent") << noSuccess << true;
    }
    void reportAcceptance()
    {
        // This local hides the fixture's function of the same name, so map(report) below converts
        // the value of the data row.
        QFETCH(QJsonObject, report);
        QFETCH(bool, accepted);
        QCOMPARE(RootZorvaneRevenueScreenState::acceptable(map(report)), accepted);
    }

    void reportCards()
    {
        World world;
        QVERIFY(world.app.started);
        RootZorvaneRevenueScreenState state;
        QTRY_VERIFY(state.hasReport());
        // The page asks for up to 120 lines; the fixture does not look at the limit.
        QCOMPARE(world.app.service().last()->query().queryItemValue("limit"), QStringLiteral("120"));
        QCOMPARE(state.summary().at(1).toMap().value("title").toString(), QStringLiteral("FC"));
        // The entity was sent with an id and no name or type, so the title falls back to a general
        // word and the currency.
        QCOMPARE(state.entities().at(0).toMap().value("title").toString(), QStringLiteral("Partenaire · FC"));
        const QVariantMap recent = state.recent().at(0).toMap();
        // Built from the share id and the currency; the QML test finds the card by the same key.
        QCOMPARE(recent.value("key").toString(), QStringLiteral("recent-sh-1-USD"));
        // The fee of 12.5 is the second fact. The recent line has a currency, so its code follows
        // the amount.
        QCOMPARE(recent.value("facts").toList().at(1).toMap().value("value").toString(), QStringLiteral("12,50 USD"));
        // Made from "2026-12-17T08:00:00Z", with the hour expected as it was sent.
        QCOMPARE(state.reportLine(), QStringLiteral("Rapport du 17/12/2026 à 08:00"));
        // A failed refresh keeps the report and tells the operator.
        world.app.service().on("GET", "/v1/root/revenue-report", FakeResponse::json({{"success", false}, {"error", "Panne"}}));
        state.reload();
        QTRY_VERIFY(state.failed());
        QVERIFY(state.hasReport());
        QCOMPARE(state.notice(), QStringLiteral("Rapport non actualisé. Les dernières données restent affichées."));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output is included after it.
QTEST_MAIN(TestRootRevenueStates)
#include "tst_rootrevenue_states.moc"
