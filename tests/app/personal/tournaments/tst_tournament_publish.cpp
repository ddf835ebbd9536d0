// Publishing a tournament over the fake wallet service: the checks of the
// form (prices, bounds, a start in the past), the beneficiary account in
// effect, the period's choices, the body as sent, a time-out that freezes
// the form until the very same body goes again under the same key (one
// tournament), a definite refusal that thaws it with a new key next time,
// an answer without a version-4 id that freezes it; and the dialog
// offscreen in light and dark without a QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/tournaments/tournament_forms.h"
#include "personal/tournaments/tournament_publish_state.h"
#include "personal/tournaments/tournament_screen_state.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// The fixed "now" of the page, noon UTC or 13:00 in Kinshasa. The dates below are chosen around
// it: 2026-12-24 is a week ahead, 2026-12-17T11:00:00Z an hour past. Moving it means moving them
// too.
const QDateTime publish_now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
// The id given by the default answer to a POST. It has to stay a version-4 UUID (its third group
// starts with 4), since an answer with another kind of id freezes the form instead of publishing.
const QString publish_newId = QStringLiteral("9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d");

// The accounts differ only by id, label, number and holder; all are active and may spend, so it is
// the holder that decides whether one can be the beneficiary. The number ends with the last two
// characters of the id: "acc-01" gives 243000000000101.
QJsonObject publish_account(const QString &id, const QString &label, const QString &holder)
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", holder},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

// The list page of `accounts` (the active one first), and its form.
struct PublishFixture {
    // Brings the page to the point where a form can be submitted. A failed step does not stop the
    // test from here: it leaves `started` false, which the tests check right after construction.
    explicit PublishFixture(const QJsonArray &accounts = {publish_account("acc-01", "Compte principal", "user-1"),
                                                          publish_account("acc-02", "Épargne", "user-1")})
    {
        started = session.startUnlocked(QStringLiteral("user-1"));
        // The first account is the active one even when another user holds it; theAccountInEffect
        // relies on this to get an active account that is not eligible.
        const QJsonObject active = accounts.first().toObject();
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(QJsonObject{
                               {"success", true},
                               {"data", QJsonObject{{"accounts", accounts},
                                                    {"context", QJsonObject{{"active_account_id", active.value("account_id")},
                                                                            {"context_version", 1},
                                                                            {"account", active}}}}}}));
        session.service.on("GET", "/v1/tournaments",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"tournaments", QJsonArray{}}, {"has_more", false}}}}));
        // Requests are recorded before their answer is picked, so one whose answer is dropped
        // still counts in `sent`. The lambda holds `this`: the fixture must stay where it was
        // built.
        session.service.on("POST", "/v1/tournaments", [this](const RecordedRequest &request) {
            sent.append(request);
            // Queued answers go first, one per request, then the success below. With a single
            // dropped() queued, the first press loses its answer and the second one publishes.
            if (!answers.isEmpty())
                return answers.takeFirst();
            return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"event_id", publish_newId}}}});
        });
        accounts_ = std::make_unique<MoneyAccountsProvider>(session.client);
        // Bound after the session has started, so that the epoch read here is the running
        // session's, and after the bootstrap answer is in place for the loading that follows.
        accounts_->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Waits for a source account as well as the end of loading. This must also hold when the
        // single account belongs to user-2: having a source does not mean having a beneficiary.
        // Once `started` is false, the remaining waits are skipped.
        started = started && QTest::qWaitFor([this] { return !accounts_->isLoading() && accounts_->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
        page = std::make_unique<TournamentScreenState>(session.auth.get(), &session.client);
        TicketingMoney money;
        // A plain pointer: the fixture keeps ownership, and accounts_ has to outlive the page.
        money.accounts = accounts_.get();
        page->setMoney(money);
        page->setClock([] { return publish_now; });
        // The guard loads on its own once the money is set; a form submitted before it is done
        // would not be tested in its normal state.
        started = started && QTest::qWaitFor([this] { return !page->guard()->loading(); }, zorvane::testing::waitBudget(5000));
        form.setPage(page.get());
    }

    // Every field valid, a period in a week.
    void fill()
    {
        // The spaces around the title are there to be trimmed: the body expected in
        // aLostAnswerThenTheSameRequest has none. setProperty reports an unknown name only by its
        // return value, not read here, so a misspelt one would show up later as a missing field.
        form.setProperty("title", QStringLiteral("  Coupe de Bandal  "));
        form.setProperty("discipline", QStringLiteral("Football"));
        form.setProperty("venue", QStringLiteral("Terrain Saint-Joseph"));
        form.setProperty("city", QStringLiteral("Kinshasa"));
        // Typed with a decimal comma, sent as "12.5".
        form.setProperty("price", QStringLiteral("12,5"));
        // The start goes before the end, because a start later than the end already chosen clears
        // that end. Currency, teams and players keep their defaults: USD, 8 teams, 2 to 5 players.
        form.choose(true, QStringLiteral("2026-12-24T08:00:00Z"));
        form.choose(false, QStringLiteral("2026-12-24T17:00:00Z"));
    }

    // Members are destroyed in reverse order, so the form goes before the page it points to, the
    // page before the accounts, and the session last. Keep this order when adding one.
    SessionHolderFixture session;
    std::unique_ptr<MoneyAccountsProvider> accounts_;
    std::unique_ptr<TournamentScreenState> page;
    TournamentPublishState form;
    // The POSTs received, in order, including those whose answer was lost.
    QList<RecordedRequest> sent;
    QList<FakeResponse> answers;
    bool started = false;
};

} // namespace

// Each test builds its own PublishFixture, so no request, key or frozen form passes from one to
// the next. A slot ending in _data supplies the rows of the slot with the same name without the
// suffix.
class TestTournamentPublish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test directories, so that a run neither reads nor changes the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One field changed from a valid form: the message under it, or the
    // one under the form, and nothing sent.
    void refusedForms_data()
    {
        // Serves both as the name of the form's property and as the key of its message in
        // errors(). The period's rows leave "error" empty, as their message goes under the form,
        // in errorText().
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        const QString price = TournamentForms::priceText;
        // Zero is refused however it is written: bare, with a comma or with a point.
        QTest::newRow("price 0") << "price" << "0" << price << QString();
        QTest::newRow("price 0,00") << "price" << "0,00" << price << QString();
        QTest::newRow("price 0.00") << "price" << "0.00" << price << QString();
        QTest::newRow("price of 15 digits") << "price" << "123456789012345" << price << QString();
        QTest::newRow("price of 3 decimals") << "price" << "12,505" << price << QString();
        QTest::newRow("price with a sign") << "price" << "-5" << price << QString();
        // Trimming leaves nothing, so this counts as an empty field.
        QTest::newRow("a name of spaces") << "title" << "   " << "Ce champ est requis." << QString();
        // One character over the limit of 120.
        QTest::newRow("a name too long") << "title" << QString(121, u'a') << "120 caractères au plus." << QString();
        QTest::newRow("one team") << "teamCapacity" << "1" << "Entrez un nombre de 2 à 32." << QString();
        QTest::newRow("teams not a number") << "teamCapacity" << "huit" << "Entrez un nombre de 2 à 32." << QString();
        // 3 is refused only because refusedForms types 4 as the minimum for this field; with the
        // default minimum of 2 it would be in range.
        QTest::newRow("maximum below the minimum of 4")
            << "maxPlayers" << "3" << "Entrez un nombre de 4 à 20." << QString();
        // One hour before publish_now. The end chosen by fill() is still later than this start, so
        // it is kept and the past start is the only fault.
        QTest::newRow("a start in the past") << "startsAt" << "2026-12-17T11:00:00Z" << QString()
                                             << TournamentForms::periodText;
        // One hour before the start of 08:00 that fill() chose.
        QTest::newRow("an end before the start") << "endsAt" << "2026-12-24T07:00:00Z" << QString()
                                                 << TournamentForms::periodText;
    }

    void refusedForms()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QString, message);
        PublishFixture fx;
        QVERIFY(fx.started);
        fx.fill();
        if (field == u"maxPlayers")
            fx.form.setProperty("minPlayers", QStringLiteral("4"));
        // Dates go through choose(), which applies the rules linking start and end; the other
        // fields are set as typed text.
        if (field == u"startsAt") {
            fx.form.choose(true, value);
        } else if (field == u"endsAt") {
            fx.form.choose(false, value);
        } else {
            fx.form.setProperty(field.toLatin1(), value);
        }
        fx.form.submit();
        // The checks run within submit(), so the messages can be read at once, without waiting.
        if (!error.isEmpty())
            QCOMPARE(fx.form.errors().value(field).toString(), error);
        QCOMPARE(fx.form.errorText(), message);
        QVERIFY(!fx.form.frozen());
        QVERIFY(fx.sent.isEmpty());
    }

    // With 25 typed as the minimum, the maximum's lower bound is 20 and
    // the minimum itself is refused.
    void theMaximumFollowsTheMinimum()
    {
        PublishFixture fx;
        QVERIFY(fx.started);
        fx.fill();
        fx.form.setProperty("minPlayers", QStringLiteral("25"));
        // 19 would fit the default range of 2 to 20. It fails because the minimum of 25 is first
        // brought down to 20, which leaves 20 as the one value accepted. Both fields are reported
        // by the same press.
        fx.form.setProperty("maxPlayers", QStringLiteral("19"));
        fx.form.submit();
        QCOMPARE(fx.form.errors().value("minPlayers").toString(), QStringLiteral("Entrez un nombre de 2 à 20."));
        QCOMPARE(fx.form.errors().value("maxPlayers").toString(), QStringLiteral("Entrez un nombre de 20 à 20."));
        QVERIFY(fx.sent.isEmpty());
    }

    // The period: the end proposed two hours after the start; a new start
    // after the chosen end clears it.
    void thePeriodsChoices()
    {
        PublishFixture fx;
        QVERIFY(fx.started);
        // Without a start there is nothing to propose an end from.
        QCOMPARE(fx.form.proposal(false), QString());
        fx.form.choose(true, QStringLiteral("2026-12-24T08:00:00Z"));
        QCOMPARE(fx.form.proposal(false), QStringLiteral("2026-12-24T10:00:00Z"));
        // Times are kept in UTC and shown in Kinshasa time, one hour ahead: 08:00Z reads 09:00.
        QCOMPARE(fx.form.startText(), QStringLiteral("24/12/2026 à 09:00"));
        fx.form.choose(false, QStringLiteral("2026-12-24T17:00:00Z"));
        // Once an end is chosen, it is proposed again in place of start plus two hours.
        QCOMPARE(fx.form.proposal(false), QStringLiteral("2026-12-24T17:00:00Z"));
        // This start falls after the end of 24 December at 17:00Z, so the end is emptied and its
        // text goes back to the invitation to choose.
        fx.form.choose(true, QStringLiteral("2026-12-25T08:00:00Z"));
        QVERIFY(fx.form.endsAt().isEmpty());
        QCOMPARE(fx.form.endText(), QStringLiteral("Choisir une date et une heure"));
        // The choice starts at the given time in Kinshasa, or now.
        const QVariantMap from = fx.page->pickerStart(QStringLiteral("2026-12-24T08:30:00Z"));
        QCOMPARE(from.value("day").toDate(), QDate(2026, 12, 24));
        // 08:30Z is 09:30 in Kinshasa.
        QCOMPARE(from.value("hour").toInt(), 9);
        QCOMPARE(from.value("minute").toInt(), 30);
        // The last day offered is the end of the fifth year after 2026.
        QCOMPARE(from.value("lastDay").toDate(), QDate(2031, 12, 31));
        const QVariantMap past = fx.page->pickerStart(QStringLiteral("2026-12-01T08:30:00Z"));
        QCOMPARE(past.value("day").toDate(), QDate(2026, 12, 17));
        // A date already past gives way to the clock: noon UTC is 13:00 in Kinshasa, on 17
        // December.
        QCOMPARE(past.value("hour").toInt(), 13);
    }

    // The beneficiary account in effect: the active one when eligible;
    // the single eligible one otherwise; none blocks the form.
    void theAccountInEffect_data()
    {
        QTest::addColumn<QJsonArray>("accounts");
        QTest::addColumn<QString>("inEffect");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("the active one")
            << QJsonArray{publish_account("acc-01", "Compte principal", "user-1"), publish_account("acc-02", "Épargne", "user-1")}
            << "acc-01" << QStringList{"Compte principal · 243000000000101", "Épargne · 243000000000102"};
        // The active account belongs to user-2, so it is left out of the choices and the remaining
        // one is taken without being chosen.
        QTest::newRow("the only one of his own")
            << QJsonArray{publish_account("acc-09", "Compte de Bintou", "user-2"), publish_account("acc-02", "Épargne", "user-1")}
            << "acc-02" << QStringList{"Épargne · 243000000000102"};
        QTest::newRow("none of his own") << QJsonArray{publish_account("acc-09", "Compte de Bintou", "user-2")} << QString()
                                         << QStringList{};
    }

    void theAccountInEffect()
    {
        QFETCH(QJsonArray, accounts);
        QFETCH(QString, inEffect);
        QFETCH(QStringList, choices);
        PublishFixture fx(accounts);
        QVERIFY(fx.started);
        QCOMPARE(fx.form.accountInEffect(), inEffect);
        QCOMPARE(fx.form.accountChoices(), choices);
        fx.fill();
        fx.form.submit();
        // Here the rest of the form is valid, so the missing account alone holds back the request.
        if (inEffect.isEmpty()) {
            QCOMPARE(fx.form.errors().value("account").toString(), TournamentPublishState::chooseAccountText);
            QVERIFY(fx.sent.isEmpty());
        } else {
            // The request must have been answered before `sent` is read: first() needs at least
            // one entry.
            QTRY_VERIFY(!fx.form.submitting());
            QCOMPARE(fx.sent.first().json().value("organizer_account_id").toString(), inEffect);
        }
    }

    // A time-out after sending keeps the body and key: the form freezes,
    // "Vérifier la publication" sends the same bytes again, and the new
    // tournament opens. The body's keys are in their order.
    void aLostAnswerThenTheSameRequest()
    {
        PublishFixture fx;
        QVERIFY(fx.started);
        // The service receives the request but its answer is lost, so the form cannot know whether
        // the tournament exists.
        fx.answers = {FakeResponse::dropped()};
        fx.fill();
        QSignalSpy published(&fx.form, &TournamentPublishState::published);
        fx.form.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!fx.form.submitting(), 10000);
        QVERIFY(fx.form.frozen());
        QVERIFY(!fx.form.errorText().isEmpty());
        QCOMPARE(fx.sent.size(), 1);
        // The key changes from run to run, so it is read from the request and put back into the
        // expected body below.
        const QString key = fx.sent.first().json().value("idempotency_key").toString();
        QCOMPARE(key.size(), 48);
        // Compared as text, since QJsonObject sorts its keys and a parsed body would not show
        // their order. It also shows the trimmed title, the price with a point and the counts sent
        // as numbers.
        QCOMPARE(QString::fromUtf8(fx.sent.first().body),
                 QStringLiteral("{\"organizer_account_id\":\"acc-01\",\"title\":\"Coupe de Bandal\",\"discipline\":\"Football\","
                                "\"venue\":\"Terrain Saint-Joseph\",\"city\":\"Kinshasa\",\"description\":\"\","
                                "\"entry_price\":\"12.5\",\"currency\":\"USD\",\"team_capacity\":8,\"min_players\":2,"
                                "\"max_players\":5,\"starts_at\":\"2026-12-24T08:00:00Z\",\"ends_at\":\"2026-12-24T17:00:00Z\","
                                "\"idempotency_key\":\"")
                     + key + QStringLiteral("\"}"));
        // Frozen: the inputs do not move the body.
        fx.form.setCurrencyIndex(1);
        // The change to index 1 was ignored; 0 is the USD of the body already sent.
        QCOMPARE(fx.form.currencyIndex(), 0);
        // On a frozen form, the same press sends the kept body again instead of building one from
        // the fields.
        fx.form.submit();
        QTRY_VERIFY_WITH_TIMEOUT(published.size() == 1, 10000);
        QCOMPARE(published.first().first().toString(), publish_newId);
        QCOMPARE(fx.sent.size(), 2);
        // Equal bytes include the key, by which the two requests stand for one tournament.
        QCOMPARE(fx.sent.at(1).body, fx.sent.first().body);
        QVERIFY(!fx.form.frozen());
        QCOMPARE(fx.page->routeOfTournament(publish_newId), QStringLiteral("/ticket-events/tournaments/") + publish_newId);
    }

    // What each answer does to the form: a definite refusal thaws it (the
    // next press is a new key), the rest keeps the body and key.
    void answers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<QString>("error");
        // The service has decided and nothing was created, so the form can be corrected. Its own
        // message is shown.
        QTest::newRow("refused for its input")
            << FakeResponse::json(422, {{"success", false}, {"error", "Choisissez un début futur."}, {"error_code", "invalid"}})
            << false << "Choisissez un début futur.";
        // Frozen, yet with the service's message, unlike the 503 below, whose text is replaced.
        QTest::newRow("too many requests") << FakeResponse::json(429, {{"success", false}, {"error", "Réessayez plus tard."}})
                                           << true << "Réessayez plus tard.";
        // A 503 says nothing of what was done: the result is to check.
        QTest::newRow("a 503") << FakeResponse::json(503, {{"success", false}, {"error", "Service indisponible"}}) << true
                               << TournamentService::checkResultText;
        // A success without an id may have created the tournament, so the same request has to go
        // again rather than a new one.
        QTest::newRow("no event id") << FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}) << true
                                     << TournamentPublishState::toVerifyText;
        // The id becomes the end of the tournament's route, so text of another shape is not taken
        // as one.
        QTest::newRow("an id that is not a v4 UUID")
            << FakeResponse::json({{"success", true}, {"data", QJsonObject{{"event_id", "../mine"}}}}) << true
            << TournamentPublishState::toVerifyText;
    }

    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, frozen);
        QFETCH(QString, error);
        PublishFixture fx;
        QVERIFY(fx.started);
        // Only the first press gets this answer; the second finds the queue empty and succeeds.
        fx.answers = {answer};
        fx.fill();
        QSignalSpy published(&fx.form, &TournamentPublishState::published);
        fx.form.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!fx.form.submitting(), 10000);
        QCOMPARE(fx.form.frozen(), frozen);
        QCOMPARE(fx.form.errorText(), error);
        QVERIFY(published.isEmpty());
        const QString first = fx.sent.first().json().value("idempotency_key").toString();
        fx.form.submit();
        QTRY_VERIFY_WITH_TIMEOUT(published.size() == 1, 10000);
        // Checks both ways: a frozen form must repeat its key, and a thawed one must use another.
        // A repeated key after a refusal would fail here as well.
        QCOMPARE(fx.sent.at(1).json().value("idempotency_key").toString() == first, frozen);
    }

    void dialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The dialog opened from the list, its messages after a refused press,
    // then frozen after a lost answer.
    void dialog()
    {
        QFETCH(bool, dark);
        PublishFixture fx;
        QVERIFY(fx.started);
        fx.answers = {FakeResponse::dropped()};
        WalletApp app(nullptr, &fx.session.client);
        // The app is handed the fixture's own objects, which the fixture still owns; `fx` is
        // declared before the app and the harness so that it outlives them.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&fx](WalletApp &) -> QObject * { return fx.accounts_.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tournaments/TournamentScreen.qml")), {});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The screen works with its own state, not fx.page, so the fixture's clock does not reach
        // it and has to be set again.
        auto *state = page->property("screenState").value<TournamentScreenState *>();
        QVERIFY(state);
        // The period filled below is a week after this clock's day.
        state->setClock([] { return publish_now; });
        QTRY_VERIFY(!state->guard()->loading());
        QQuickItem *publish = QmlHarness::findNamed(page, QStringLiteral("tournament-publish"));
        // Invoking "clicked" emits the signal directly, even on a hidden or disabled button, so
        // both are checked first.
        QVERIFY(publish && publish->isVisible() && publish->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(publish, "clicked"));
        QObject *dialog = nullptr;
        // The dialog is looked up again at each try, as it may not exist yet, and is used only
        // once fully opened.
        QTRY_VERIFY((dialog = page->findChild<QObject *>(QStringLiteral("tournament-publish-dialog")))
                    && dialog->property("opened").toBool());
        auto *form = dialog->property("form").value<TournamentPublishState *>();
        QVERIFY(form);
        // The dialog's items are drawn in the window, outside the page's item tree, so they are
        // searched from the window's content item.
        QQuickItem *overlay = harness.window().contentItem();
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-submit")),
                                          "clicked"));
        QCOMPARE(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-title"))->property("errorText").toString(),
                 QStringLiteral("Ce champ est requis."));
        // The active account is preselected without any choice made.
        QCOMPARE(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-account"))->property("currentIndex").toInt(), 0);
        QVERIFY(harness.render(440, 1400));
        // Checked after rendering, so that warnings raised by layout and drawing are counted too.
        QML_VERIFY_NO_WARNINGS(harness);
        // Keeps the screenshots of the two modes apart.
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tournament-publish") + mode).isEmpty());
        QVERIFY(fx.sent.isEmpty());

        // Filled, sent, its answer lost: frozen, offering the same request.
        form->setProperty("title", QStringLiteral("Coupe de Bandal"));
        // The dialog has its own form, so fx.fill(), which acts on fx.form, would not fill it.
        form->setProperty("discipline", QStringLiteral("Football"));
        form->setProperty("venue", QStringLiteral("Terrain Saint-Joseph"));
        form->setProperty("city", QStringLiteral("Kinshasa"));
        form->setProperty("price", QStringLiteral("12,5"));
        form->choose(true, QStringLiteral("2026-12-24T08:00:00Z"));
        form->choose(false, QStringLiteral("2026-12-24T17:00:00Z"));
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-submit")),
                                          "clicked"));
        // The fixture's single queued answer is the dropped one. Waiting for both conditions makes
        // sure the button and fields below are read in their settled state.
        QTRY_VERIFY_WITH_TIMEOUT(form->frozen() && !form->submitting(), 10000);
        QCOMPARE(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-submit"))->property("text").toString(),
                 QStringLiteral("Vérifier la publication"));
        // The fields are disabled, so what is shown stays what was sent.
        QVERIFY(!QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-title"))->isEnabled());
        QVERIFY(harness.render(440, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tournament-publish-frozen") + mode).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("tournament-publish-close")),
                                          "clicked"));
        // Closing must remove the dialog, not just hide it, and it is allowed while the form is
        // frozen.
        QTRY_VERIFY(!page->findChild<QObject *>(QStringLiteral("tournament-publish-dialog")));
    }
};

// Provides the application object that the QML scene needs. The .moc is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTournamentPublish)
#include "tst_tournament_publish.moc"
