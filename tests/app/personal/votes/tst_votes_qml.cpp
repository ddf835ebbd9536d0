// The vote pages loaded offscreen in light and dark with no QML warning,
// with screenshots: the list, a paid vote's overview with its prizes, the
// voter mode with its candidates and the amount sheet, the candidature mode
// with the user's pending candidature, the live results; the root votes
// administration with the accounting sheet of a vote open, and with the
// prize tiers editor open, its errors shown.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/votes/root_vote_finalists_state.h"
#include "personal/votes/root_votes_screen_state.h"
#include "personal/votes/vote_round_fields_state.h"
#include "personal/votes/vote_schedule_state.h"
#include "personal/votes/vote_detail_screen_state.h"
#include "personal/votes/vote_finance_sheet_state.h"
#include "personal/votes/vote_prize_fields_state.h"
#include "personal/votes/vote_provider.h"
#include "personal/votes/vote_results_screen_state.h"
#include "personal/votes/votes_screen_state.h"

#include <QBuffer>
#include <QSignalSpy>
#include <algorithm>
#include <QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>

namespace {

// Turns a bare page name into its address in the Zorvane/Votes QML module: "VoteCastScreen" gives
// qrc:/qt/qml/Zorvane/Votes/VoteCastScreen.qml. The name is read as Latin-1 and must match the QML
// file name exactly, without its extension.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Votes/") + QLatin1String(name) + QStringLiteral(".qml"));
}

QJsonObject paidVote()
{
    // Amounts travel as text with four decimals. Each prize is 45 percent of its threshold, in
    // step with the "net_45_percent" rule below: 100 gives 45, 1000 gives 450 and 10000 gives
    // 4500.
    const QJsonArray tiers{QJsonObject{{"title", "Smartphone"}, {"threshold_usd", "100.0000"}, {"prize_usd", "45.0000"}},
                           QJsonObject{{"title", "Moto"}, {"threshold_usd", "1000.0000"}, {"prize_usd", "450.0000"}},
                           QJsonObject{{"title", "Voiture"}, {"threshold_usd", "10000.0000"}, {"prize_usd", "4500.0000"}}};
    // Two approved candidates and one pending. The results page is expected to show two rows out
    // of these three, and the pending one, marked is_mine, is reused below as my_candidate, so its
    // position at index 2 matters.
    const QJsonArray candidates{
        QJsonObject{{"candidate_id", "c1"}, {"display_name", "Fally Kabeya"}, {"status", "approved"}, {"total_points", 640},
                    {"city", "Kinshasa"}, {"tiktok_handle", "@fally"}},
        QJsonObject{{"candidate_id", "c2"}, {"display_name", "Merveille Nsimba"}, {"status", "approved"}, {"total_points", 420},
                    {"city", "Matadi"}},
        QJsonObject{{"candidate_id", "c3"}, {"display_name", "Bintou Kalala"}, {"status", "pending"}, {"total_points", 0},
                    {"is_mine", true}}};
    // The figures agree with each other: 1200 points out of 5000 is a progress of 0.24, and at 10
    // points per dollar 1200 points make 120 USD, past the first threshold of 100 and short of
    // 1000, hence active_index 0.
    return QJsonObject{{"vote_id", "v-paid"}, {"title", "Voix d’or 2026"}, {"status", "open"}, {"computed_status", "open"},
                       {"description", "Le concours de chant : chaque dollar donne 10 points à votre candidat."},
                       {"pricing_mode", "paid"}, {"currency", "USD"}, {"points_per_usd", 10}, {"min_paid_amount", "1.0000"},
                       {"total_points", 1200}, {"max_total_points", 5000}, {"points_progress", 0.24},
                       {"competition_stage", "provincial"},
                       {"geographic_scope", QJsonObject{{"level", "province"}, {"country_code", "CD"}, {"province", "Kinshasa"}}},
                       {"criteria", QJsonArray{QJsonObject{{"label", "Talent"}, {"percent", 60}}}},
                       {"prizes", QJsonObject{{"rule", "net_45_percent"}, {"tiers", tiers}, {"active_index", 0}, {"finalized", false}}},
                       {"candidate_submissions_open", true},
                       {"my_candidate", candidates.at(2)}, {"candidates", candidates}};
}

// The contrasting second vote: free, still in countdown, at country level and without a candidates
// field, so the lists are drawn with a sparse entry too. The console test turns it into a draft
// final and gives it a competition_key.
QJsonObject finalVote()
{
    return QJsonObject{{"vote_id", "v-final"}, {"title", "Finale nationale des talents"}, {"status", "countdown"},
                       {"computed_status", "countdown"}, {"pricing_mode", "free"}, {"free_points_per_vote", 1},
                       {"competition_stage", "national_final"}, {"total_points", 0},
                       {"geographic_scope", QJsonObject{{"level", "country"}, {"country_code", "CD"}}}};
}

// A ballot page's holders over the fixture's session, wallet and PIN.
VoteDetailScreenState::Holders ballotHolders(PaymentsFixture &f, VoteProvider &votes)
{
    // These are plain borrowed pointers, so the fixture and the provider have to outlive the state
    // built from them. askReview is left unset, and each ballot test puts in its own answer before
    // it builds the state.
    VoteDetailScreenState::Holders holders;
    holders.votes = &votes;
    holders.auth = f.session.auth.get();
    holders.wallet = f.wallet.get();
    holders.intents = f.intents.get();
    holders.askPin = f.pinAsk();
    return holders;
}

// Ties a WalletApp to the payments fixture: its auth, intents, wallet and votes slots answer with
// the objects the test holds, so a test can change the session or a service answer and see the
// loaded page react. The lambdas capture this, so the fixture must stay where it was built.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        // The provider is created when this slot's function runs, and its address is kept in votes
        // so the destructor can release it. The three slots above hand out objects that the
        // payments fixture already owns.
        app->provide(HolderSlot::votes, [this](WalletApp &) -> QObject * {
            votes = new VoteProvider(f.intents.get(), f.session.client);
            return votes;
        });
        // One revision of 64 characters is shared by the list and both detail answers, so the list
        // and the detail of a vote never differ on it.
        const QString rev(64, u'a');
        f.service().on("GET", "/v1/public/votes",
                       FakeResponse::json(QJsonObject{{"votes", QJsonArray{paidVote(), finalVote()}}, {"revision", rev}}));
        // The detail is answered on the public route and on the signed-in one with the same body,
        // whichever a page asks for. Only "v-paid" has a detail here; "v-final" is known from the
        // list alone, so a test opening its ballot page must add a route.
        f.service().on("GET", "/v1/public/votes/v-paid", FakeResponse::json(QJsonObject{{"vote", paidVote()}, {"revision", rev}}));
        f.service().on("GET", "/v1/votes/v-paid", FakeResponse::json(QJsonObject{{"vote", paidVote()}, {"revision", rev}}));
    }
    // The provider goes first, before the members are destroyed, because it was built on the
    // fixture's intents and client. If no page ever asked for the slot, the pointer is still null
    // and delete does nothing.
    ~AppFixture() { delete votes; }
    // Declared before app on purpose: members are destroyed in reverse order, so the app is gone
    // before the session and the client it was given.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
    VoteProvider *votes = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows of the
// slot it is named after. Every test builds its own fixture, so routes and request counts start
// afresh. The page tests share one order: set the theme, load, wait for the data, render, check
// the warnings, then save the screenshot.
class TestVotesQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to separate test locations before any test runs, so nothing here reads
    // or writes the real user's settings and files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Five pages in two themes make ten rows. The theme is part of the row name, as in
    // "voter-dark", so one case can be run alone from the command line.
    void screens_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            const char *suffix = dark ? "-dark" : "-light";
            QTest::addRow("list%s", suffix) << "VotesScreen" << "votes-list" << dark;
            QTest::addRow("overview%s", suffix) << "VoteDetailScreen" << "vote-overview" << dark;
            QTest::addRow("voter%s", suffix) << "VoteCastScreen" << "vote-voter" << dark;
            QTest::addRow("candidature%s", suffix) << "VoteCandidateScreen" << "vote-candidature" << dark;
            QTest::addRow("results%s", suffix) << "VoteResultsScreen" << "vote-results" << dark;
        }
    }

    void screens()
    {
        QFETCH(QString, file);
        QFETCH(QString, shot);
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        // The mode is set on the engine before the page is loaded, so the page's bindings start
        // out in the tested theme instead of switching to it afterwards.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QVariantMap properties;
        // The list page takes no vote, and the four others open on "v-paid", the one vote with a
        // detail route.
        if (file != u"VotesScreen")
            properties.insert(QStringLiteral("voteId"), QStringLiteral("v-paid"));
        QQuickItem *page = harness.load(screen(file.toLatin1().constData()), properties);
        // A page that fails to load comes back null, and the QML warnings collected so far become
        // the failure message, which is where the reason is found.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // Each page exposes its own state type through screenState. The typed value is null when
        // the property is absent or holds another type, so the check on state also catches a page
        // wired to the wrong one. The data arrives through the event loop, hence the QTRY waits.
        if (file == u"VotesScreen") {
            auto *state = page->property("screenState").value<VotesScreenState *>();
            QVERIFY(state);
            QTRY_COMPARE(state->cards().size(), 2);
        } else if (file == u"VoteResultsScreen") {
            auto *state = page->property("screenState").value<VoteResultsScreenState *>();
            QVERIFY(state);
            QTRY_VERIFY(state->hasVote());
            QCOMPARE(state->rows().size(), 2);
        } else {
            // The overview, voter and candidature pages all run on this one state type, so a
            // single check serves the three.
            auto *state = page->property("screenState").value<VoteDetailScreenState *>();
            QVERIFY(state);
            QTRY_VERIFY(state->hasVote());
        }
        QVERIFY(harness.render(520, 1500));
        // Checked after the render, so warnings raised while the filled page is laid out and drawn
        // count as well as those from loading.
        QML_VERIFY_NO_WARNINGS(harness);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(shot + suffix).isEmpty());
    }

    void amountSheet()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        QQuickItem *page = harness.load(screen("VoteCastScreen"), {{QStringLiteral("voteId"), QStringLiteral("v-paid")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<VoteDetailScreenState *>();
        QTRY_VERIFY(state->hasVote());
        QVERIFY(harness.render(520, 1100));
        // Asking to vote for a candidate opens the amount sheet, which proposes the vote's
        // min_paid_amount, here "1.0000".
        state->voteFor(QStringLiteral("c1"));
        QTRY_COMPARE(state->amountSheet().value("initial").toString(), QStringLiteral("1.0000"));
        // The comma is accepted as decimal sign, so "0,5" is half a dollar, under the minimum of
        // 1. The error is compared at once, without waiting: the refusal is local and needs no
        // answer from the service.
        state->confirmAmount(QStringLiteral("0,5"));
        QCOMPARE(state->amountSheet().value("error").toString(), QStringLiteral("Minimum 1.0 USD"));
        // Leaves the event loop running so the sheet can finish opening before it is captured.
        QTest::qWait(400);
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("vote-amount-sheet")).isEmpty());
        // Dismissing must not send the ballot. The short wait gives a request posted late the time
        // to show up in the count.
        state->dismissSheet();
        QTest::qWait(100);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/votes/cast"), 0);
    }

    // The paid ballot weighs the balance the service wrote against the
    // amount typed, digit for digit: a balance a real number would round
    // up to the amount does not cover it, an equal one does (the PIN is
    // then asked; refused here, nothing is sent).
    void paidBallotComparesTheExactBalance_data()
    {
        // The balance column holds raw JSON text, not a number, so each row controls the exact
        // characters the service writes, quotes and exponent included.
        QTest::addColumn<QByteArray>("balance");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("covered");
        // Rounded to four decimals, 1.99995 would become 2.0000 and seem to cover the 2 typed.
        // Compared exactly, it falls short by 0.00005.
        QTest::newRow("just below") << QByteArray("1.99995") << "2" << false;
        // At this size neighbouring doubles lie about 0.002 apart, so .5678 and .5679 become the
        // same double. Only a comparison of the decimal digits sees the missing 0.0001.
        QTest::newRow("long, one unit below") << QByteArray("12345678901234.5678") << "12345678901234,5679" << false;
        QTest::newRow("long, equal") << QByteArray("12345678901234.5679") << "12345678901234.5679" << true;
        // Here the balance is a JSON string, quotes included, which must be read as well as a bare
        // number. In the next row 2e0 and "2,0000" are two spellings of the same amount, and
        // equality is enough to cover.
        QTest::newRow("text, more") << QByteArray("\"2.0001\"") << "2" << true;
        QTest::newRow("exponent, equal") << QByteArray("2e0") << "2,0000" << true;
    }
    void paidBallotComparesTheExactBalance()
    {
        QFETCH(QByteArray, balance);
        QFETCH(QString, typed);
        QFETCH(bool, covered);
        AppFixture fixture;
        PaymentsFixture &f = fixture.f;
        QVERIFY(f.started);
        // The body is pasted together as text because a QJsonObject would store the balance as a
        // double and lose the very digits under test.
        f.service().on("GET", "/wallet/balance",
                       FakeResponse::raw(200, R"({"success": true, "usd_balance": )" + balance + R"(, "cdf_balance": 0})"));
        // Runs the event loop until the balance is loaded. The ballot state must start with a
        // known balance, otherwise the comparison would have nothing to work on.
        QCoro::waitFor(f.wallet->loadBalance(false));
        QVERIFY(f.wallet->hasBalance());
        VoteProvider votes(f.intents.get(), f.session.client);
        // With its answer cleared the PIN prompt counts as refused, while f.pin.asked still
        // records that it was reached. That is how a covered amount is recognised without a ballot
        // being sent.
        f.pin.answer.reset();
        VoteDetailScreenState::Holders holders = ballotHolders(f, votes);
        // Declared before the state, so it outlives it: the review callback writes into this list
        // by reference.
        QList<OperationReview> reviews;
        // Accepts every review and keeps a copy, so the test can read what the user would have
        // been shown and go on to the PIN.
        holders.askReview = [&reviews](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            reviews.append(review);
            co_return true;
        };
        VoteDetailScreenState state(holders, std::chrono::seconds(30));
        // The state is driven directly, with no page. The vote and the mode are set before start,
        // as a page would do with its properties, and voteFor waits until the vote is loaded.
        state.setVoteId(QStringLiteral("v-paid"));
        state.setMode(QStringLiteral("voter"));
        state.start();
        QTRY_VERIFY(state.hasVote());
        state.voteFor(QStringLiteral("c1"));
        // A title in the sheet's map is the sign that the sheet is open and ready to take an
        // amount.
        QTRY_VERIFY(!state.amountSheet().value("title").toString().isEmpty());
        state.confirmAmount(typed);
        QTest::qWait(100);
        const QString shortfall = QStringLiteral("Solde insuffisant. Rechargez votre compte Zorvane avant de voter.");
        if (covered) {
            // The review comes first, then the PIN (refused here: nothing is sent).
            QTRY_COMPARE(f.pin.asked, 1);
            // Exactly one review, checked before first() is called, which must not be used on an
            // empty list.
            QCOMPARE(reviews.size(), 1);
            // Review lines are pairs of label and text. The fee line must exist and start with
            // "0,00": a ballot costs the amount typed and nothing more.
            const auto fee = std::find_if(reviews.first().lines.cbegin(), reviews.first().lines.cend(),
                                          [](const auto &line) { return line.first == QStringLiteral("Frais"); });
            QVERIFY(fee != reviews.first().lines.cend() && fee->second.startsWith(QStringLiteral("0,00")));
            QVERIFY(state.outcome()->text() != shortfall);
        } else {
            // Told at the amount, which stays typed in its open sheet.
            QTRY_COMPARE(state.outcome()->amountText(), shortfall);
            QVERIFY(reviews.isEmpty());
            QCOMPARE(f.pin.asked, 0);
        }
        // Holds for both outcomes: a short balance stops before the review, and a covered one
        // stops at the refused PIN.
        QCOMPARE(f.service().countOf("POST", "/v1/votes/cast"), 0);
    }

    // A paid ballot that goes through: sent once, told once as the vote
    // recorded, its sheet closed, its receipt naming the vote, the candidate
    // and the points beside the amount.
    void paidBallotGoesThroughWithItsReceipt()
    {
        AppFixture fixture;
        PaymentsFixture &f = fixture.f;
        QVERIFY(f.started);
        f.service().on("GET", "/wallet/balance",
                       FakeResponse::raw(200, R"({"success": true, "usd_balance": 10, "cdf_balance": 0})"));
        QCoro::waitFor(f.wallet->loadBalance(false));
        // The answer matches the ballot typed below: 2.0000 USD at 10 points per dollar gives 20
        // points, the figure the receipt must show.
        f.service().on("POST", "/v1/votes/cast",
                       FakeResponse::json(QJsonObject{{"success", true},
                                                      {"ballot_id", "b0110000-0001-4a00-8000-000000000001"},
                                                      {"points", 20}, {"vote", QJsonObject{{"vote_id", "v-paid"}}},
                                                      {"transaction_id", "0a110000-0002-4a00-8000-000000000002"}, {"amount", "2.0000"},
                                                      {"currency", "USD"}}));
        VoteProvider votes(f.intents.get(), f.session.client);
        VoteDetailScreenState::Holders holders = ballotHolders(f, votes);
        // The review is accepted and, unlike in the test above, the PIN's answer is left as the
        // fixture sets it, so the ballot reaches the service.
        holders.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
        VoteDetailScreenState state(holders, std::chrono::seconds(30));
        state.setVoteId(QStringLiteral("v-paid"));
        state.setMode(QStringLiteral("voter"));
        state.start();
        QTRY_VERIFY(state.hasVote());
        // The spy is in place before the vote starts, so no closing signal can be missed; exactly
        // one is expected.
        QSignalSpy closed(&state, &VoteDetailScreenState::sheetFinished);
        state.voteFor(QStringLiteral("c1"));
        QTRY_VERIFY(!state.amountSheet().value("title").toString().isEmpty());
        state.confirmAmount(QStringLiteral("2"));
        // Both conditions are needed: an outcome that has not begun is not busy either, and only
        // shown tells that the result has arrived.
        QTRY_VERIFY(!state.outcome()->busy() && state.outcome()->shown());
        QCOMPARE(state.outcome()->text(), QStringLiteral("Vote enregistré."));
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(f.service().countOf("POST", "/v1/votes/cast"), 1);
        QCOMPARE(closed.size(), 1);
        QVERIFY(state.outcome()->hasReceipt());
        const QString receipt = state.outcome()->receiptView()->detailText;
        // The cast answer carries the vote's id but neither its title nor the candidate's name, so
        // these lines have to come from the vote loaded earlier. On failure the message gives the
        // expected line and the whole receipt.
        for (const QString &line : {QStringLiteral("Scrutin · Voix d’or 2026"), QStringLiteral("Candidat · Fally Kabeya"),
                                    QStringLiteral("Points pour le candidat · 20 pts")})
            QVERIFY2(receipt.contains(line), qPrintable(line + u'\n' + receipt));
    }

    void rootVotesWithFinanceSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rootVotesWithFinanceSheet()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QVERIFY(fixture.f.session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        fixture.f.service().on("GET", "/v1/root/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{paidVote(), finalVote()}}}));
        // The totals add up: 120 collected less 10 refunded leaves 110 net, and all 12 paid
        // ballots are reconciled, so the unreconciled amount is zero. The 2 free ballots bring in
        // no money.
        const QJsonObject usd{{"currency", "USD"}, {"gross_collected", "120.0000"}, {"refunded", "10.0000"},
                              {"net_collected", "110.0000"}, {"unreconciled_amount", "0.0000"},
                              {"reconciled_ballots", 12}, {"paid_ballots", 12}, {"free_ballots", 2}};
        // One receipt of each kind. The refunded one has no account_label and no credit_entry_id,
        // so the sheet is also drawn with those fields absent and must give no warning.
        const QJsonArray receipts{
            QJsonObject{{"reconciliation_status", "collected"}, {"amount", "10.0000"}, {"currency", "USD"},
                        {"created_at", "2026-12-13T09:30:00Z"}, {"reference", "ZV-VOTE-1051"},
                        {"account_label", "Bintou Kalala · 00020002"}, {"credit_entry_id", "ENT-0012"}},
            QJsonObject{{"reconciliation_status", "refunded"}, {"amount", "10.0000"}, {"currency", "USD"},
                        {"created_at", "2026-12-13T08:30:00Z"}, {"reference", "ZV-VOTE-1043"},
                        {"refunded_amount", "10.0000"}}};
        // has_next is true, so the sheet is shown as having further receipts to fetch.
        fixture.f.service().on(
            "GET", "/v1/root/votes/v-paid/finance",
            FakeResponse::json(QJsonObject{
                {"success", true},
                {"finance", QJsonObject{{"vote_id", "v-paid"}, {"title", "Voix d’or 2026"}, {"currencies", QJsonArray{usd}},
                                        {"receipts", receipts}, {"pagination", QJsonObject{{"has_next", true}}}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("RootVotesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootVotesScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->rows().size(), 2);
        QVERIFY(harness.render(520, 1100));
        // The number in the name is the row's position: row 0 is the paid vote, first in the
        // answer. The check on voteId below confirms that the sheet opened on that vote.
        QQuickItem *open = QmlHarness::findNamed(page, QStringLiteral("root-vote-finance-0"));
        QVERIFY(open && open->isVisible());
        // Emits the button's clicked signal by name, without a mouse event, so its place in the
        // window does not matter. The call returns false if the item has no such signal.
        QVERIFY(QMetaObject::invokeMethod(open, "clicked"));
        auto *sheet = page->findChild<VoteFinanceSheetState *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->hasFinance());
        QCOMPARE(sheet->voteId(), QStringLiteral("v-paid"));
        QTest::qWait(400);
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(dark ? QStringLiteral("root-votes-finance-dark")
                                             : QStringLiteral("root-votes-finance-light")).isEmpty());

        // Signed out with the sheet open: only the sign-in text is left.
        fixture.f.session.signOut();
        // The sheet object stays alive through the sign-out and empties itself. The second render
        // makes every binding run again without data, where a missing guard would show up as a
        // warning.
        QTRY_VERIFY(!sheet->canRead());
        QVERIFY(sheet->currencies().isEmpty());
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void rootPrizeSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rootPrizeSheet()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QVERIFY(fixture.f.session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        QJsonObject vote = paidVote();
        vote.insert("prize_tiers_editable", true);
        // The editor reads prize_tiers, two entries here, not the three under prizes. The second
        // repeats the threshold of the first and has an empty title, which gives the validation
        // something to refuse.
        vote.insert("prize_tiers", QJsonArray{QJsonObject{{"threshold_usd", "100.0000"}, {"title", "Smartphone"},
                                                          {"image_url", "/uploads/vote_prizes/absent.png"}},
                                              QJsonObject{{"threshold_usd", "100.0000"}, {"title", ""}}});
        fixture.f.service().on("GET", "/v1/root/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{vote}}}));
        // A small plain picture is encoded to PNG in memory and served at the first tier's
        // image_url. Despite the "absent" in its path the image does load, so the warning check is
        // not upset by a failed download.
        QImage stored(48, 48, QImage::Format_RGB32);
        stored.fill(QColor(0xf5, 0x9e, 0x0b));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        stored.save(&buffer, "PNG");
        fixture.f.service().on("GET", "/uploads/vote_prizes/absent.png", FakeResponse::raw(200, png, "image/png"));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("RootVotesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootVotesScreenState *>();
        QTRY_COMPARE(state->rows().size(), 1);
        // The tiers are edited from the vote's detail.
        state->select(QStringLiteral("v-paid"));
        QVERIFY(state->hasDetail());
        QVERIFY(harness.render(520, 1300));
        QQuickItem *open = QmlHarness::findNamed(page, QStringLiteral("root-vote-prizes"));
        QVERIFY(open);
        QVERIFY(QMetaObject::invokeMethod(open, "clicked"));
        auto *fields = page->findChild<VotePrizeFieldsState *>();
        QVERIFY(fields);
        // Waits for both tiers to reach the editor, since validating sooner would judge an empty
        // list.
        QTRY_COMPARE(fields->tiers().size(), 2);
        // validate returns false and leaves its messages in the tiers themselves. Thresholds must
        // strictly increase, so a second 100.0000 after 100.0000 is refused, and the error sits on
        // the later tier, index 1.
        QVERIFY(!fields->validate());
        QCOMPARE(fields->tiers().at(1).toMap().value("thresholdError").toString(), QStringLiteral("Le seuil doit augmenter."));
        QTest::qWait(400);
        QVERIFY(harness.render(520, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(dark ? QStringLiteral("root-vote-prizes-dark")
                                             : QStringLiteral("root-vote-prizes-light")).isEmpty());
        // Invalid tiers are never sent.
        state->savePrizes(QStringLiteral("v-paid"), fields);
        QTest::qWait(100);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/create"), 0);
    }

    // The votes console offscreen: the list with the creation form, a
    // vote's detail, a final's detail with the finalists import, the dates
    // dialog and the admin route, each in light and dark.
    void rootVotesConsole_data()
    {
        // Seven views in two themes make fourteen rows. The view name picks the branch taken in
        // the test and ends up in the screenshot's name.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("view");
        for (const char *view : {"list-create", "detail", "final-import", "schedule", "reset", "round", "admin"}) {
            QTest::newRow((QByteArray(view) + "-light").constData()) << false << QString::fromLatin1(view);
            QTest::newRow((QByteArray(view) + "-dark").constData()) << true << QString::fromLatin1(view);
        }
    }
    void rootVotesConsole()
    {
        QFETCH(bool, dark);
        QFETCH(QString, view);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QVERIFY(fixture.f.session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        QJsonObject paid = paidVote();
        paid.insert("scope_editable", true);
        paid.insert("prize_tiers_editable", true);
        // The two dates are written differently on purpose, one with a space and no zone, the
        // other in ISO form with Z. The schedule view expects both to come out in the same
        // "2026-12-01 18:00:00" form.
        paid.insert("starts_at", "2026-12-01 18:00:00");
        paid.insert("ends_at", "2026-12-20T18:00:00Z");
        // The counts follow the candidates served: c1 and c2 are approved, and c4, added below,
        // brings the total to 4.
        paid.insert("approved_candidates", 2);
        paid.insert("total_candidates", 4);
        paid.insert("ballot_count", 57);
        // toArray returns a copy, so the extended list has to be put back into the vote
        // afterwards. The added candidate is the rejected one, the status that paidVote does not
        // have.
        QJsonArray candidates = paid.value("candidates").toArray();
        candidates.append(QJsonObject{{"candidate_id", "c4"}, {"vote_id", "v-paid"}, {"display_name", "Jonathan Mwamba"},
                                      {"status", "rejected"}, {"total_points", 0}, {"city", "Goma"},
                                      {"user", QJsonObject{{"email", "jonathan@demo.zorvane.cd"}}}});
        paid.insert("candidates", candidates);
        // Two closed provincial rounds, this one and its copy for Haut-Katanga, share the
        // competition_key "talents-rdc" with the final. They are the rounds the finalists import
        // is expected to offer.
        const QJsonObject kin{{"vote_id", "r-kin"}, {"title", "Talents RDC · Kinshasa"}, {"status", "closed"},
                              {"computed_status", "closed"}, {"competition_stage", "provincial"}, {"competition_key", "talents-rdc"},
                              {"geographic_scope", QJsonObject{{"level", "province"}, {"country_code", "CD"}, {"province", "Kinshasa"}}}};
        QJsonObject kat = kin;
        kat.insert("vote_id", "r-kat");
        kat.insert("title", "Talents RDC · Haut-Katanga");
        kat.insert("geographic_scope", QJsonObject{{"level", "province"}, {"country_code", "CD"}, {"province", "Haut-Katanga"}});
        // As a draft the final is not yet published, the situation in which the page explains what
        // is still needed before publishing.
        QJsonObject final = finalVote();
        final.insert("status", "draft");
        final.insert("computed_status", "draft");
        final.insert("competition_key", "talents-rdc");
        const bool admin = view == u"admin";
        // Only the route of the tested role is answered with the four votes, so a page calling the
        // other one would never reach the row count below.
        fixture.f.service().on("GET", admin ? "/v1/admin/votes" : "/v1/root/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{paid, final, kin, kat}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("RootVotesScreen"), {{"adminApi", admin}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootVotesScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->rows().size(), 4);
        // The height of the last render and its screenshot. Branches with more to show raise it.
        int height = 1400;
        // Presses a control found by its object name. Visibility is required first because
        // emitting the signal would work on a hidden item too, and the test would then pass on a
        // button nobody can reach.
        const auto press = [&](const char *name) {
            QQuickItem *item = QmlHarness::findNamed(page, QString::fromLatin1(name));
            QVERIFY2(item && item->isVisible(), name);
            QVERIFY(QMetaObject::invokeMethod(item, "clicked"));
        };
        if (view == u"list-create") {
            press("root-votes-create-toggle");
            QTRY_VERIFY(state->createOpen());
            height = 2400;
            // The list's header keeps no empty slot for the detail's back.
            QVERIFY(harness.render(520, height));
            QQuickItem *back = QmlHarness::findNamed(page, QStringLiteral("root-votes-back"));
            QQuickItem *reload = QmlHarness::findNamed(page, QStringLiteral("root-votes-reload"));
            QVERIFY(back && reload);
            // The back button's slot must shrink to nothing in the list, and the reload button's
            // slot must start at the same place, give or take 2 pixels.
            QCOMPARE(back->parentItem()->width(), 0.0);
            QVERIFY2(reload->parentItem()->x() <= back->parentItem()->x() + 2,
                     qPrintable(QString::number(reload->parentItem()->x())));
        } else if (view == u"final-import") {
            state->select(QStringLiteral("v-final"));
            QVERIFY(harness.render(520, height));
            QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("root-vote-finalists-line"))->property("text").toString(),
                     QStringLiteral("Un Root doit importer au moins deux gagnants provinciaux avant de publier la finale."));
            press("root-vote-import-finalists");
            auto *dialog = page->findChild<RootVoteFinalistsState *>();
            QVERIFY(dialog);
            // Two of the four votes qualify, r-kin and r-kat. The paid vote is provincial too, but
            // it is open and has no competition_key.
            QCOMPARE(dialog->rounds().size(), 2);
            // Both rounds are ticked for the screenshot and the import is not confirmed, so no
            // request is expected.
            dialog->toggle(QStringLiteral("r-kin"), true);
            dialog->toggle(QStringLiteral("r-kat"), true);
        } else if (view == u"admin") {
            state->select(QStringLiteral("v-final"));
            QVERIFY(harness.render(520, height));
            // In the admin view both controls must exist but stay hidden: importing finalists and
            // the accounting are left to the root view.
            QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("root-vote-import-finalists"))->isVisible());
            QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("root-vote-detail-finance"))->isVisible());
        } else {
            state->select(QStringLiteral("v-paid"));
            QVERIFY(harness.render(520, height));
            if (view == u"schedule") {
                press("root-vote-calendar-schedule");
                auto *schedule = page->findChild<VoteScheduleState *>();
                QVERIFY(schedule);
                QCOMPARE(schedule->startText(), QStringLiteral("2026-12-01 18:00:00"));
                QCOMPARE(schedule->endText(), QStringLiteral("2026-12-20 18:00:00"));
                // The end is set equal to the start, an empty period, and apply must refuse it.
                // The dialog is then captured in that refused state.
                schedule->setEndText(schedule->startText());
                QVERIFY(!schedule->apply());
            } else if (view == u"reset") {
                press("root-vote-calendar-reset");
            } else if (view == u"round") {
                press("root-vote-round");
                // Searched by type alone, whatever its name, at any depth under the page. Finding
                // it shows that the button opened the round fields.
                auto *round = page->findChild<VoteRoundFieldsState *>(QString(), Qt::FindChildrenRecursively);
                QVERIFY(round);
            } else {
                height = 2000;
            }
        }
        // Gives dialogs and transitions time to settle before the last render, whichever view was
        // opened.
        QTest::qWait(700);
        QVERIFY(harness.render(520, height));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-votes-") + view + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                     .isEmpty());
        // Adding both counts lets one check serve the root and admin views: opening, ticking or
        // refusing must never create or save a vote.
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/create") + fixture.f.service().countOf("POST", "/v1/admin/votes/create"), 0);
    }
};
// Generates the main function that runs the class. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestVotesQml)
#include "tst_votes_qml.moc"
