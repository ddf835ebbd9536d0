// Standing orders over the fake wallet service: the scope's account (only
// the user's own active personal money account open to spending), the
// cards and their actions by status, the history's words, a failed reload
// that keeps the orders, the form's checks (nothing sent), the quote's
// echo checks and the mandate submitted as a financial intent keyed by
// its quote; and the page offscreen in light and dark.

#include "app/personal/trust/trust_app_fixture.h"

#include "client/json/ordered_json.h"
#include "foundation/shell/holder_interfaces.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "personal/trust/standing_orders_screen_state.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// The money-accounts holder with one active account.
class StandingAccounts : public QObject, public MoneyAccountsHolder
{
public:
    // Meets the conditions tried by scopeAccount, so a test needs to spoil just one key. It is
    // public for that purpose, and activeAccount() hands out a copy, so a change has to be made
    // before the account is asked for.
    QJsonObject account{{"account_id", "acc-1"},
                        {"holder_type", "user"},
                        {"holder_id", "user-1"},
                        {"product", "money"},
                        {"status", "active"},
                        {"permissions", QJsonObject{{"spend", true}}}};
    // The callback is dropped and the connection is empty: a state built on this holder is never
    // told of a change, so the account has to be set up beforehand.
    QMetaObject::Connection listen(QObject *, std::function<void()>) override { return {}; }
    // Same id as the account above and as "source_account_id" in quoteAnswer() and in the
    // mandate's answer; the tests rely on the three being equal.
    std::optional<QString> sourceAccountId() const override { return QStringLiteral("acc-1"); }
    qint64 contextVersion() const override { return 1; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return account; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { co_return; }
};

// Just the id, the status and the flag for a new authorization vary; the other values are fixed
// because the card texts are compared to the letter. The amount is text, as in the quote.
QJsonObject order(const QString &id, const QString &status, bool again = false)
{
    return QJsonObject{{"order_id", id},
                       {"status", status},
                       {"recipient_name", "Bintou Kalala"},
                       {"recipient_account_number", "243000000000025"},
                       {"amount", "25.50"},
                       {"currency", "USD"},
                       {"frequency", "weekly"},
                       {"next_execution_date", "2027-01-04"},
                       {"requires_authorization", again}};
}

// The envelope of the list answer. The "available" flag stands beside the rows, so an empty list
// can still say that the service is open, as formQuoteAndMandate needs.
FakeResponse orders(const QJsonArray &rows, bool available = true)
{
    return FakeResponse::json({{"success", true}, {"data", rows}, {"available", available}});
}

// Used as the quote's id and then expected back as the mandate's idempotency key.
const QString quoteHex = QString(64, u'a');

// The amounts add up: 25.50 plus a fee of at most 0.25 makes 25.75. There is no "order_id", which
// suits a new mandate; a test about an existing order adds it. The other values stay the same
// whatever the form sent: lostMandateAnswer asks for 10.00 and still gets its quote from here.
QJsonObject quoteAnswer()
{
    return QJsonObject{{"success", true},
                       {"quote_id", quoteHex},
                       {"source_account_id", "acc-1"},
                       {"source_account_label", "Money"},
                       {"source_account_number", "243000000000017"},
                       {"recipient_label", "Bintou Kalala"},
                       {"recipient_account_number", "243000000000025"},
                       {"amount", "25.50"},
                       {"max_fee", "0.25"},
                       {"total_max", "25.75"},
                       {"currency", "USD"},
                       {"frequency", "weekly"},
                       {"first_date", "2027-01-04"}};
}

} // namespace

class StandingOrdersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scopeAccount_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("kept");
        // An empty key leaves the account as it is. The rows below change one key each, so a
        // failing row names the condition that went wrong.
        QTest::newRow("own active account") << QString() << QJsonValue() << true;
        QTest::newRow("an organization's") << "holder_type" << QJsonValue("organization") << false;
        QTest::newRow("another user's") << "holder_id" << QJsonValue("user-2") << false;
        // This key and the hold below are not in the base account, so the first row also shows
        // that an account without them is accepted.
        QTest::newRow("the platform's") << "is_zorvane_owned" << QJsonValue(true) << false;
        QTest::newRow("under hold") << "administrative_hold" << QJsonValue(true) << false;
        QTest::newRow("not active") << "status" << QJsonValue("frozen") << false;
        QTest::newRow("no spending") << "permissions" << QJsonValue(QJsonObject{{"spend", false}}) << false;
        // The permission has to be the JSON value true; the text "true" does not open spending.
        QTest::newRow("spending as text") << "permissions" << QJsonValue(QJsonObject{{"spend", "true"}}) << false;
    }
    void scopeAccount()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, kept);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        StandingAccounts accounts;
        if (!key.isEmpty())
            accounts.account.insert(key, value);
        const auto scope = StandingOrdersScreenState::scopeOf(fixture.f.session.auth.get(), &accounts);
        // The scope exists even when its account is turned down: the account inside it is what
        // goes empty, and canAuthorize then answers no.
        QVERIFY(scope);
        QCOMPARE(scope->account.has_value(), kept);
        QCOMPARE(StandingOrdersScreenState::canAuthorize(scope, fixture.f.intents.get(), std::nullopt), kept);
    }

    void words_data()
    {
        QTest::addColumn<QVariantMap>("execution");
        QTest::addColumn<QString>("label");
        // The operation's own status goes before the execution's: a transfer that succeeded and
        // was then cancelled reads as compensated, not as done.
        QTest::newRow("compensated") << QVariantMap{{"status", "success"}, {"operation_status", "cancelled"}}
                                     << "Virement compensé";
        // A success wins over an error message still in the record, so the message is looked at
        // for executions that did not succeed.
        QTest::newRow("done") << QVariantMap{{"status", "success"}, {"error_message", "insufficient_balance"}}
                              << "Virement effectué";
        QTest::newRow("balance") << QVariantMap{{"status", "failed"}, {"error_message", "insufficient_balance"}}
                                 << "Solde insuffisant";
        // With no status at all the error message alone picks the words. A failure without a known
        // message falls to the general text of the last row.
        QTest::newRow("missed") << QVariantMap{{"error_message", "missed_occurrence"}} << "Échéance passée sans débit";
        QTest::newRow("fee") << QVariantMap{{"error_message", "standing_order_fee_changed"}}
                             << "Frais modifiés, autorisation requise";
        QTest::newRow("route") << QVariantMap{{"error_message", "standing_order_fee_route_unavailable"}}
                               << "Service indisponible à cette échéance. Aucun débit.";
        QTest::newRow("other") << QVariantMap{{"status", "failed"}} << "Virement non effectué";
    }
    void words()
    {
        QFETCH(QVariantMap, execution);
        QFETCH(QString, label);
        QCOMPARE(StandingOrdersScreenState::executionLabel(execution), label);
    }

    // Cards and actions by status; the history; a failed reload keeps the
    // orders under its text; the cancellation names its actor.
    void listAndActions()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // Declared before the state, which is given a bare pointer to it: locals are destroyed in
        // reverse order, so the account holder outlives the state.
        StandingAccounts accounts;
        // Four entries go out and three cards are expected: the number 7 is not an object and is
        // skipped without failing the list. The completed order carries the authorization flag on
        // purpose, to show that the flag is ignored there.
        fixture.f.service().on("GET", "/v1/standing-orders",
                               orders({order("o-1", "active"), order("o-2", "paused", true), order("o-3", "completed", true), 7}));
        StandingOrdersScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), &accounts,
                                        fixture.f.intents.get());
        // Nothing here asks for the list, so the state reads it by itself once built. The answer
        // arrives through the event loop, hence the wait.
        QTRY_COMPARE(state.cards().size(), 3);
        QVERIFY(state.canAuthorizeNew());
        // Reads the cards afresh at each call and keeps their order, so the comparisons below
        // check the sequence of the actions as well as their presence.
        const auto actionsOf = [&](int i) {
            QStringList texts;
            for (const QVariant &a : state.cards()[i].toMap().value("actions").toList())
                texts.append(a.toMap().value("text").toString());
            return texts;
        };
        QCOMPARE(actionsOf(0), (QStringList{"Historique", "Modifier", "Suspendre", "Annuler"}));
        // The flag puts the new authorization where an active order has its edit and suspend
        // actions; cancelling stays possible. A completed order keeps nothing but its history.
        QCOMPARE(actionsOf(1), (QStringList{"Historique", "Autoriser de nouveau", "Annuler"}));
        QCOMPARE(actionsOf(2), (QStringList{"Historique"}));
        // Traces the formats: "25.50" becomes "25,50", "weekly" becomes "Chaque semaine" and
        // "2027-01-04" becomes "04/01/2027".
        QCOMPARE(state.cards()[0].toMap().value("subtitle").toString(),
                 QStringLiteral("25,50 USD · Actif\nChaque semaine · 04/01/2027"));
        QVERIFY(state.cards()[1].toMap().value("subtitle").toString().endsWith("\nNouvelle autorisation requise"));
        QVERIFY(!state.cards()[2].toMap().value("subtitle").toString().contains("Nouvelle autorisation"));

        fixture.f.service().on("GET", "/v1/standing-orders/o-1/executions",
                               FakeResponse::json({{"success", true},
                                                   {"data", QJsonArray{QJsonObject{{"executed_at", "2026-12-07"},
                                                                                   {"status", "success"},
                                                                                   {"reference", "UNI-1"}}}}}));
        state.choose("o-1", "history");
        // The text is compared as soon as the history is open, so it has to be ready by then and
        // not filled in later.
        QTRY_VERIFY(state.historyOpen());
        QCOMPARE(state.historyText(), QStringLiteral("07/12/2026 · Virement effectué\nRéf. UNI-1"));
        state.closeHistory();

        // The list's answer is replaced before the cancellation, so that the reload after it meets
        // text where an array is due. A success flag over data of the wrong type has to count as a
        // failed load.
        fixture.f.service().on("GET", "/v1/standing-orders", FakeResponse::json({{"success", true}, {"data", "none"}}));
        fixture.f.service().on("DELETE", "/v1/standing-orders/o-1", FakeResponse::json({{"success", true}}));
        state.choose("o-1", "cancel");
        // Choosing the action just opens the question; the DELETE goes out once it is answered
        // with true.
        QTRY_VERIFY(state.stopOpen());
        QVERIFY(state.stopCancels());
        state.answerStop(true);
        // The error is awaited before the end of loading: the other way round, the wait could pass
        // before the reload had begun. The three cards are then the ones from the first load, the
        // cancelled order included.
        QTRY_COMPARE(state.errorText(), StandingOrdersScreenState::verificationText());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.cards().size(), 3);
        QCOMPARE(fixture.f.service().countOf("DELETE", "/v1/standing-orders/o-1"), 1);
    }

    // The form's checks send nothing; the quote goes exact; a quote naming
    // an order for a new mandate is refused; the mandate goes as one
    // financial intent under the quote's id.
    void formQuoteAndMandate()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        StandingAccounts accounts;
        fixture.f.service().on("GET", "/v1/standing-orders", orders({}));
        StandingOrdersScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), &accounts,
                                        fixture.f.intents.get());
        // The pin function gets a pointer to the fixture's script, so the title it was asked with
        // can be read back at the end of the test.
        PinScript *script = &fixture.f.pin;
        state.setPinAsk([script](QString title, QString) { return scriptedPin(script, title, QString()); });
        // Both are needed: the form is opened on a finished load which also said that the service
        // is available.
        QTRY_VERIFY(state.available() && !state.loading());
        state.openForm(QString());
        QVERIFY(state.formOpen());
        QCOMPARE(state.frequencyIndex(), 3);
        // The number has 17 digits where the accepted one below has 15, and the amount has three
        // decimals. Both errors are set by the same review, so the user sees them together.
        state.review(QStringLiteral("2430 0000 0000 0025 1"), QStringLiteral("25,555"));
        QCOMPARE(state.recipientError(), QStringLiteral("Numéro de compte requis."));
        QCOMPARE(state.amountError(), QStringLiteral("Montant requis, deux décimales au maximum."));
        // Spaces in the number and a comma in the amount are accepted. With both fields right the
        // review gets as far as the date, whose absence is told for the whole form.
        state.review(QStringLiteral("243 000 000 000 025"), QStringLiteral("25,5"));
        QCOMPARE(state.formError(), QStringLiteral("Choisissez la première échéance."));
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/standing-orders/quote"), 0);

        // The state's own day is used and not the machine's, because the two can differ around
        // midnight and the picked dates have to count from the day the form goes by.
        const QDate today = state.kinshasaToday();
        state.openPicker("end");
        state.pickDate(today.addDays(10));
        state.openPicker("first");
        // The end was set ten days ahead and the first date now falls on the eleventh, after it.
        // The end is cleared, and its text goes back to the prompt.
        state.pickDate(today.addDays(11));
        QCOMPARE(state.endDateText(), QStringLiteral("Choisir une date de fin (facultatif)"));
        QJsonObject stray = quoteAnswer();
        // A new mandate has no order yet, so an answer that names one can't belong to this
        // request; the state keeps no quote from it.
        stray.insert("order_id", "o-9");
        fixture.f.service().enqueue("POST", "/v1/standing-orders/quote", FakeResponse::json(stray));
        state.review(QStringLiteral("243 000 000 000 025"), QStringLiteral("25,5"));
        QTRY_COMPARE(state.formError(), StandingOrdersScreenState::verificationText());
        QVERIFY(!state.formQuoted());
        // The fields go out normalized: the spaces are gone and "25,5" becomes "25.5", without a
        // zero added to fill the second decimal.
        const QJsonObject sent = fixture.f.service().requestsTo("POST", "/v1/standing-orders/quote").first().json();
        QCOMPARE(sent.value("recipient_account_number").toString(), QStringLiteral("243000000000025"));
        QCOMPARE(sent.value("amount").toString(), QStringLiteral("25.5"));
        QCOMPARE(sent.value("next_execution_date").toString(), today.addDays(11).toString(Qt::ISODate));
        QCOMPARE(sent.value("source_account_id").toString(), QStringLiteral("acc-1"));

        fixture.f.service().on("POST", "/v1/standing-orders/quote", FakeResponse::json(quoteAnswer()));
        // The date is not picked again: a refused quote leaves the form's choices in place.
        state.review(QStringLiteral("243 000 000 000 025"), QStringLiteral("25,5"));
        QTRY_VERIFY(state.formQuoted());
        // value() gives an empty string past the end, so a review with too few lines fails the
        // comparison instead of stopping the program.
        QCOMPARE(state.reviewLines().value(0), QStringLiteral("Compte débité · Money · 243000000000017"));
        // These words come from the quote and not from the form, whose frequency still has index 3
        // while weekly is index 1, and whose first date is eleven days from today.
        QCOMPARE(state.reviewLines().value(5), QStringLiteral("Chaque semaine · à partir du 04/01/2027"));
        // The end date cleared above shows here: without one, the mandate runs until it is
        // stopped.
        QCOMPARE(state.reviewLines().value(6), QStringLiteral("Jusqu’à suspension ou annulation."));

        // The answer repeats the quote's id, account, amount and currency, and gives the same
        // order id at the top and inside "data".
        fixture.f.service().on(
            "POST", "/v1/standing-orders",
            FakeResponse::json({{"success", true},
                                {"quote_id", quoteHex},
                                {"order_id", "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
                                {"data", QJsonObject{{"order_id", "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
                                                     {"source_account_id", "acc-1"},
                                                     {"amount", "25.50"},
                                                     {"currency", "USD"}}}}));
        state.authorize();
        QTRY_VERIFY(!state.formOpen());
        // The path is matched whole: the two quote requests, also POSTs under this prefix, are not
        // among the mandates.
        const QList<RecordedRequest> mandates = fixture.f.service().requestsTo("POST", "/v1/standing-orders");
        QCOMPARE(mandates.size(), 1);
        QCOMPARE(mandates[0].json().value("quote_id").toString(), quoteHex);
        // With the quote's id as its key, a mandate sent again for the same quote would carry the
        // same key, by which the service can tell it from a new one.
        QCOMPARE(mandates[0].json().value("idempotency_key").toString(), quoteHex);
        QCOMPARE(script->title, QStringLiteral("Autoriser le virement programmé"));
    }

    // A mandate whose answer is lost stays to be verified: the review
    // keeps its quote with "Autoriser" off, the page offers the follow-up
    // screen instead of a new mandate, and nothing was sent twice.
    void lostMandateAnswer()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        StandingAccounts accounts;
        // The service writes its amounts with four decimals: the form shows
        // them as typed, and the quote sends that same amount.
        QJsonObject paused = order("o-1", "paused", true);
        paused.insert("amount", "10.0000");
        fixture.f.service().on("GET", "/v1/standing-orders", orders({paused}));
        // The connection ends without an answer, so the client can't know whether the mandate was
        // recorded. A change to an existing order is a PUT on its own path, not a POST on the
        // list.
        fixture.f.service().on("PUT", "/v1/standing-orders/o-1", FakeResponse::dropped());
        QJsonObject edited = quoteAnswer();
        // The quote names the order being edited. The same key gets a quote for a new mandate
        // refused in formQuoteAndMandate.
        edited.insert("order_id", "o-1");
        fixture.f.service().on("POST", "/v1/standing-orders/quote", FakeResponse::json(edited));
        StandingOrdersScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), &accounts,
                                        fixture.f.intents.get());
        PinScript *script = &fixture.f.pin;
        state.setPinAsk([script](QString title, QString) { return scriptedPin(script, title, QString()); });
        QTRY_COMPARE(state.cards().size(), 1);
        state.choose("o-1", "edit");
        // Checked without a wait: the form is filled from the order already in the list.
        QVERIFY(state.formOpen());
        QCOMPARE(state.recipient(), QStringLiteral("243000000000025"));
        QCOMPARE(state.frequencyIndex(), 1);
        QCOMPARE(state.amount(), QStringLiteral("10,00"));
        state.openPicker("first");
        state.pickDate(state.kinshasaToday().addDays(1));
        // The prefilled texts are sent back as they stand, so the amount makes the full trip:
        // "10.0000" from the service, "10,00" in the form, "10.00" in the quote.
        state.review(state.recipient(), state.amount());
        QTRY_VERIFY(state.formQuoted());
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/standing-orders/quote").first().json().value("order_id"),
                 QJsonValue("o-1"));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/standing-orders/quote").first().json().value("amount"),
                 QJsonValue("10.00"));
        state.authorize();
        QTRY_VERIFY(!state.formBusy());
        // Told once, as to verify: never a refusal.
        QCOMPARE(state.outcome()->text(),
                 QStringLiteral("Résultat à vérifier. Fermez cette fenêtre puis ouvrez Suivi des paiements."));
        QVERIFY(!state.outcome()->refused());
        QVERIFY(state.formError().isEmpty());
        // The quote is kept but can't be authorized again. A plain refusal, at the end of
        // screens(), drops the quote instead, because there the result is known.
        QVERIFY(state.formQuoted());
        QVERIFY(!state.formCanAuthorize());
        QVERIFY(!state.canAuthorizeNew());
        // The second call has to do nothing while the first result is unknown; the count below
        // would otherwise show two PUTs for one decision.
        state.authorize();
        QTRY_VERIFY(!state.formBusy());
        QCOMPARE(fixture.f.service().countOf("PUT", "/v1/standing-orders/o-1"), 1);
        state.closeForm();
        QTRY_VERIFY(!state.loading());
        QStringList texts;
        for (const QVariant &a : state.cards().first().toMap().value("actions").toList())
            texts.append(a.toMap().value("text").toString());
        // The order is still paused and flagged, yet "Autoriser de nouveau" is gone, unlike in
        // listAndActions: the mandate to be verified withholds it, while history and cancellation
        // stay.
        QCOMPARE(texts, (QStringList{"Historique", "Annuler"}));
    }

    // A failed load asks for a refresh, and the page offers it: in its bar
    // and under the error; pressing it reads the list again.
    void refreshAfterAFailedLoad()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        StandingAccounts accounts;
        // The page builds its own state, so the account holder reaches it through the app's slot
        // and has to be provided before the page is loaded. The lambda keeps a reference, which is
        // why the holder is declared before the harness.
        fixture.app->provide(HolderSlot::moneyAccounts, [&accounts](WalletApp &) -> QObject * { return &accounts; });
        // A refusal without an "error" text, so the page has to fall back on its own words.
        fixture.f.service().on("GET", "/v1/standing-orders", FakeResponse::json({{"success", false}}));
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/StandingOrdersScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<StandingOrdersScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->errorText(), QStringLiteral("Impossible de vérifier la demande. Actualisez avant de réessayer."));
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 800));
        QQuickItem *bar = QmlHarness::findNamed(page, QStringLiteral("standing-refresh"));
        QQuickItem *under = QmlHarness::findNamed(page, QStringLiteral("standing-error-refresh"));
        QVERIFY(bar && under);
        QVERIFY(bar->isVisible() && bar->isEnabled());
        QVERIFY(under->isVisible());
        QCOMPARE(under->property("text").toString(), QStringLiteral("Actualiser"));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-orders-failed")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        // The answer is changed before the button is pressed, because the press starts a new read
        // at once.
        fixture.f.service().on("GET", "/v1/standing-orders", orders({order("o-1", "active")}));
        // The signal is raised by name, so the button's handler runs without the test having to
        // know where the button lies on the page.
        QMetaObject::invokeMethod(under, "clicked");
        QTRY_COMPARE(state->cards().size(), 1);
        QVERIFY(state->errorText().isEmpty());
        QVERIFY(harness.render(440, 800));
        // The button under the error goes away with the error; the list read just now has cleared
        // its text.
        QVERIFY(!under->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        // Added to each image's name so that the dark row does not write over the images of the
        // light one.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        StandingAccounts accounts;
        fixture.app->provide(HolderSlot::moneyAccounts, [&accounts](WalletApp &) -> QObject * { return &accounts; });
        fixture.f.service().on("GET", "/v1/standing-orders",
                               orders({order("o-1", "active"), order("o-2", "paused", true)}));
        fixture.f.service().on("POST", "/v1/standing-orders/quote", FakeResponse::json(quoteAnswer()));
        QmlHarness harness;
        // Set before the page is loaded, so its items are created under the theme being tested.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/StandingOrdersScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<StandingOrdersScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 2);
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-orders") + suffix).isEmpty());

        state->openForm(QString());
        QTRY_VERIFY(state->formOpen());
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-order-form") + suffix).isEmpty());
        state->openPicker("first");
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-order-picker") + suffix).isEmpty());
        state->pickDate(state->kinshasaToday().addDays(3));
        // Digits without spaces and a decimal point pass as well as the spaced, comma form used in
        // formQuoteAndMandate.
        state->review(QStringLiteral("243000000000025"), QStringLiteral("25.50"));
        QTRY_VERIFY(state->formQuoted());
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-order-review") + suffix).isEmpty());

        // Refused by the service: the form comes back as it was, the
        // service's reason told once in the dialog, for a new quote.
        PinScript *script = &fixture.f.pin;
        state->setPinAsk([script](QString title, QString) { return scriptedPin(script, title, QString()); });
        // Here the refusal comes with an HTTP error status, and the service's words have to reach
        // the dialog all the same.
        fixture.f.service().on("POST", "/v1/standing-orders",
                               FakeResponse::json(400, {{"success", false}, {"error", "PIN de transaction incorrect."}}));
        state->authorize();
        // Both are awaited together: the checks that follow need the refusal told and the form
        // free again.
        QTRY_VERIFY(state->outcome()->refused() && !state->formBusy());
        QVERIFY(state->formOpen());
        QVERIFY(!state->formQuoted());
        QCOMPARE(state->outcome()->text(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        // The search starts from the window's content item and not from the page, so it also takes
        // in items that are not children of the page.
        auto *told = harness.findNamed(harness.window().contentItem(), QStringLiteral("standing-form-outcome"));
        QVERIFY(told && told->isVisible());
        QCOMPARE(told->property("message").toString(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("standing-order-refused") + suffix).isEmpty());
    }
};

QTEST_MAIN(StandingOrdersTest)
#include "tst_standing_orders.moc"
