// The family pages loaded offscreen in light and dark with no QML warning,
// with screenshots under the build folder: the households tabs (and the
// empty tabs), the creation dialog, the household as owner and as member,
// a request paid and told on the page, the shared review of leaving and
// what follows it once the context moved, the owner's limits and invitation dialogs, and a household that is no
// longer the user's.

#include "family_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "personal/family/family_create_state.h"
#include "personal/family/family_detail_screen_state.h"
#include "personal/family/family_request_state.h"
#include "personal/family/family_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace FamilyFixture;

namespace {

// Takes the bare name of a screen, so "FamilyScreen" resolves to FamilyScreen.qml among the Family
// module's compiled resources. A wrong name is not caught here: it shows up in the test as a page
// that harness.load() could not return.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Family/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Joins the service fixture to a WalletApp, so that a page loaded through QML works on the very
// holders the test drives by hand. The member order matters: `f` is declared first, so it is built
// before the app that points into it and destroyed after it. The provider lambdas capture `this`,
// so an AppFixture has to stay where it was built; the tests keep it as a local variable.
struct AppFixture {
    AppFixture()
    {
        // Built in the constructor body because it needs the address of the fixture's client. The
        // three providers hand out raw pointers taken from the fixture's smart pointers, which is
        // why a test that refreshes `f.accounts` or locks `f.session.auth` changes what the page
        // sees.
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return f.accounts.get(); });
    }
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

// Renders at a width of 460 and saves the picture. An empty path from saveScreenshot() counts as a
// failure, so wrapping the call in QVERIFY covers both the rendering and the writing of the file.
bool shoot(QmlHarness &harness, const QString &name, int height = 1100)
{
    if (!harness.render(460, height))
        return false;
    return !harness.saveScreenshot(name).isEmpty();
}

// The dialog `name` of `page` has finished opening.
bool opened(QQuickItem *page, const char *name)
{
    // The dialog is looked up again on each poll because it may not exist yet when the wait
    // begins; a missing one reads as not opened. The search is for a QObject since a Qt Quick
    // popup is not an item, and its `opened` property turns true once the enter transition is
    // over, so a screenshot taken afterwards does not catch it half faded in.
    return QTest::qWaitFor([page, name] {
        QObject *dialog = page->findChild<QObject *>(QLatin1String(name));
        return dialog && dialog->property("opened").toBool();
    }, zorvane::testing::waitBudget(15000));
}

} // namespace

class TestFamilyQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to its test locations, so a run does not touch the settings and data of
    // the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Crosses the two themes with filled and empty lists. The "empty" rows also carry a failing
    // receipts read, so they cover the error feedback as well as the empty tabs.
    void householdsScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("empty");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light, empty") << false << true;
        QTest::newRow("dark, empty") << true << true;
    }

    // Serves the three lists, draws each tab, then takes the creation dialog from its opening to
    // the state it has once the active account has moved. The routes are registered before the
    // page is loaded, because the page starts reading on its own.
    void householdsScreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, empty);
        // Keeps the screenshots of the four rows apart: with empty true and dark false, tab 0 is
        // saved as "family-households-tab0-empty-light".
        const QString suffix = QString(empty ? "-empty" : "") + (dark ? "-dark" : "-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        QJsonObject invitation = household(QStringLiteral("f-inv"), false);
        invitation.insert("name", "Foyer Kabila");
        invitation.insert("membership_id", "m-1");
        // Copied after the name is set, so both invitations show the same household; the second
        // differs by its membership and by the consent it still requires.
        QJsonObject renewed = invitation;
        renewed.insert("membership_id", "m-2");
        renewed.insert("consent_required", true);
        QJsonObject member = household(QStringLiteral("f-2"), false);
        member.insert("name", "Foyer de Maman Josée");
        // Leaves this household without a masked source account, so the card is also drawn with
        // that field absent.
        member.remove("source_account_masked");
        service.on("GET", "/v1/families/mine",
                   ok(QJsonObject{{"families", empty ? QJsonArray{} : QJsonArray{household(), member}}, {"has_more", !empty}}));
        service.on("GET", "/v1/families/invitations",
                   ok(QJsonObject{{"invitations", empty ? QJsonArray{} : QJsonArray{invitation, renewed}}}));
        // In the empty rows two reads succeed with nothing in them and this one is refused with a
        // 409. That refusal is what hasFeedback() looks for after the tabs have been drawn.
        service.on("GET", "/v1/families/receipts",
                   empty ? FakeResponse::json(409, {{"success", false}, {"error", "Service Famille indisponible."}})
                         : ok(QJsonObject{{"receipts", QJsonArray{receiptItem()}}}));
        // Declared after the fixture, so the harness and its page are destroyed while the holders
        // they use still exist.
        QmlHarness harness;
        // Set before the page is loaded, so its first bindings are already evaluated in the theme
        // under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("FamilyScreen"));
        // When the page cannot be created the QML warnings become the failure message, which is
        // where the reason is written.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FamilyScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        // The warnings are checked after each tab is rendered, so a failure points at the tab that
        // raised it.
        for (int tab = 0; tab < 3; ++tab) {
            page->setProperty("tab", tab);
            QVERIFY(shoot(harness, QStringLiteral("family-households-tab%1").arg(tab) + suffix));
            QML_VERIFY_NO_WARNINGS(harness);
        }
        if (empty) {
            QVERIFY(state->guard()->hasFeedback());
            return;
        }

        // The creation dialog, filled.
        QQuickItem *create = QmlHarness::findNamed(page, QStringLiteral("family-create"));
        // invokeMethod() below emits the signal whether or not the button is enabled, so the
        // enabled state has to be checked separately.
        QVERIFY(create && create->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(create, "clicked"));
        QTRY_VERIFY(state->creation()->isOpen());
        // The name goes in before the rules are confirmed: editing the name withdraws an earlier
        // confirmation, and canSubmit() would then be false.
        state->creation()->setName(QStringLiteral("Foyer Mukendi"));
        state->creation()->setRulesConfirmed(true);
        QVERIFY(state->creation()->canSubmit());
        QVERIFY(opened(page, "family-create-dialog"));
        QVERIFY(shoot(harness, QStringLiteral("family-create") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        // The active account moves: the dialog only closes.
        fixture.f.serveAccounts(QStringLiteral("acc-02"), 4);
        // The fake service first gets its new accounts and the holder is then refreshed to learn
        // of them. runTask() runs the refresh to its end, so isCurrent() can be read at once.
        runTask(fixture.f.accounts->refresh(false));
        QVERIFY(!state->creation()->isCurrent());
        QVERIFY(shoot(harness, QStringLiteral("family-create-stale") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        state->creation()->close();
    }

    void householdScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner, light") << false << true;
        QTest::newRow("owner, dark") << true << true;
        QTest::newRow("member, light") << false << false;
        QTest::newRow("member, dark") << true << false;
    }

    // Loads the household page in both roles, then follows a different path in each: the owner
    // pays a request to its receipt, the member opens the review of leaving and confirms it too
    // late.
    void householdScreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, owner);
        const QString suffix = QString(owner ? "-owner" : "-member") + (dark ? "-dark" : "-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        Fixture &f = fixture.f;
        // Three requests in three situations: one that can be paid, one that needs its member's
        // consent, one already paid. The first is the one pay(0) targets, and its quote route is
        // served just below.
        serveHousehold(f.service(), detail(owner), QJsonArray{request(), request("r-consent", true), request("r-paid", false, "paid")},
                       QJsonArray{receiptItem()});
        f.service().on("POST", "/v1/families/" + familyId.toUtf8() + "/requests/" + requestId.toUtf8() + "/payment/quote",
                       ok(quote()));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("FamilyDetailScreen"), {{QStringLiteral("familyId"), familyId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FamilyDetailScreenState *>();
        QVERIFY(state);
        // Routes the PIN question to the fixture, whose pinAsked counter is what later shows that
        // the member's stale confirmation asked for none.
        state->guard()->setPinAsk(f.pinAsk());
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->hasDetail());
        // Twice the default height, since the household page stacks its sections in one column.
        QVERIFY(shoot(harness, QStringLiteral("family-household") + suffix, 2200));
        QML_VERIFY_NO_WARNINGS(harness);

        if (owner) {
            // The payment takes the shared step: reviewed, then under the
            // PIN, told on the page under the requests with its "Reçu".
            QString reviewed;
            // Stands in for both dialogs: the first notes the title it was given and confirms, the
            // second answers with a PIN. `reviewed` is captured by reference, so it must outlive
            // the payment; the wait after pay(0) sees to that.
            state->setStepDialogs(
                [&reviewed](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
                    reviewed = review.title;
                    co_return true;
                },
                [](QObject *, QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                    std::optional<QString> pin = QStringLiteral("9173");
                    co_return pin;
                });
            state->pay(0);
            // Both halves are needed. Right after pay() the outcome may not be busy yet, so
            // waiting for the end of "busy" alone could succeed before anything had happened.
            QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
            QCOMPARE(reviewed, QStringLiteral("Vérifier le versement au membre"));
            QVERIFY2(state->outcome()->hasReceipt(), qPrintable(state->outcome()->text()));
            QQuickItem *told = QmlHarness::findNamed(page, QStringLiteral("family-detail-outcome"));
            QQuickItem *offer = QmlHarness::findNamed(page, QStringLiteral("family-detail-receipt"));
            QVERIFY(told && offer);
            // Visibility follows the state through bindings, hence a wait where a single look
            // could come too early.
            QTRY_VERIFY(told->isVisible() && offer->isVisible());
            QVERIFY(shoot(harness, QStringLiteral("family-paid") + suffix));
            QML_VERIFY_NO_WARNINGS(harness);
            // Told by the page: acknowledged, nothing left to follow up.
            QTRY_COMPARE(f.intents->followUpCount(), 0);
            return;
        }

        // The review of leaving, for a member: the shared review, its
        // confirmation under the focus.
        state->leave();
        // Asks the harness again at each use, since there is no review until the dialog has
        // opened. The member's path keeps the page's own review dialog, which the owner's path
        // replaced.
        const auto review = [&harness] { return harness.openReview(); };
        QVERIFY(QTest::qWaitFor([&] { return review() != nullptr; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(review()->property("summaryText").toString().contains(
                     QStringLiteral("Les demandes en attente seront annulées.")),
                 qPrintable(review()->property("summaryText").toString()));
        QVERIFY(shoot(harness, QStringLiteral("family-review") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        // The active account moves while it is open: confirmed after, it
        // asks no PIN, sends nothing and tells nothing.
        f.serveAccounts(QStringLiteral("acc-02"), 4);
        runTask(f.accounts->refresh(false));
        // Confirms with true, as the button would. The account has moved in the meantime, so the
        // confirmation must be dropped.
        QMetaObject::invokeMethod(review(), "answer", Q_ARG(QVariant, true));
        QTRY_VERIFY(!state->outcome()->busy());
        QCOMPARE(f.pinAsked, 0);
        QVERIFY(!state->outcome()->shown());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(f.desk.sent.isEmpty());
    }

    void fundsRequestDialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Submits the member's request form twice: once with an amount refused in the form itself,
    // once with a valid one that the service refuses. The single request counted at the end
    // belongs to the second.
    void fundsRequestDialog()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        serveHousehold(fixture.f.service(), detail(false));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("FamilyDetailScreen"), {{QStringLiteral("familyId"), familyId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FamilyDetailScreenState *>();
        QTRY_VERIFY(!state->guard()->loading() && state->hasDetail());
        QQuickItem *ask = QmlHarness::findNamed(page, QStringLiteral("family-detail-request"));
        QVERIFY(ask && ask->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(ask, "clicked"));
        QVERIFY(opened(page, "family-request-dialog"));
        FamilyRequestState *form = state->fundsRequest();
        // Three decimals, one more than FamilyTexts::amount() accepts, so submit() leaves the form
        // open and nothing reaches the service.
        form->setAmountText(QStringLiteral("12.345"));
        form->submit();
        QVERIFY(form->isOpen());
        QVERIFY(shoot(harness, QStringLiteral("family-request-invalid") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(fixture.f.desk.sent.isEmpty());

        // Refused by the service: the form opens again as typed, the
        // refusal told under it once, the page's banner behind it silent.
        Fixture &f = fixture.f;
        f.desk.refusal = qMakePair(422, QJsonObject{{"success", false}, {"error", "Plafond du mois atteint."},
                                                    {"error_code", "family_limit"}});
        // Replaces the dialogs with the fixture's own, which answer by themselves. The first
        // submit stopped before needing them.
        state->setStepDialogs(f.stepReview(), f.stepPin());
        form->setAmountText(QStringLiteral("12,5"));
        form->setReason(QStringLiteral("Courses"));
        form->submit();
        // An open form alone would prove nothing, as it was open before the submit too; the
        // refusal text shows that the service has answered and the form is back.
        QTRY_VERIFY_WITH_TIMEOUT(form->isOpen() && form->refusalText() == u"Plafond du mois atteint.",
                                 zorvane::testing::waitBudget(10000));
        QCOMPARE(form->amountText(), QStringLiteral("12,5"));
        // Searched from the window's content item and not from the page: an open popup's content
        // is placed in the window's overlay, outside the page's tree of items.
        QQuickItem *refusal = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("family-request-refusal"));
        QVERIFY(refusal);
        QTRY_VERIFY(refusal->isVisible());
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("family-detail-outcome"))->isVisible());
        QVERIFY(shoot(harness, QStringLiteral("family-request-refused") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        form->close();
        QTRY_VERIFY(!form->isOpen());
        QCOMPARE(f.desk.sent.size(), 1);
    }

    // The owner's two dialogs: the month's limits with an invalid field,
    // the invitation with its identified holder, then both once the
    // session locked (only "Annuler" still works).
    void ownerDialogs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("budgets");
        QTest::newRow("budgets, light") << false << true;
        QTest::newRow("budgets, dark") << true << true;
        QTest::newRow("invitation, light") << false << false;
        QTest::newRow("invitation, dark") << true << false;
    }

    // Opens one of the owner's two dialogs, brings it to a state worth a picture, then locks the
    // session under it.
    void ownerDialogs()
    {
        QFETCH(bool, dark);
        QFETCH(bool, budgets);
        const QString name = QString(budgets ? "family-budgets" : "family-invite") + (dark ? "-dark" : "-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        serveHousehold(fixture.f.service(), detail(true));
        // Serves the invitation rows, whose lookup must name a person before the dialog counts as
        // identified. The budget rows do not ask for it.
        fixture.f.service().on("GET", "/v1/families/participant",
                               ok(QJsonObject{{"account_id", "acc-joel"}, {"account_number", "243000000000777"},
                                              {"display_name", "Joël Tshimanga"}, {"account_masked", "243•••777"},
                                              {"account_label", "Compte principal"}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("FamilyDetailScreen"), {{QStringLiteral("familyId"), familyId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FamilyDetailScreenState *>();
        QTRY_VERIFY(!state->guard()->loading() && state->hasDetail());
        QQuickItem *button =
            QmlHarness::findNamed(page, budgets ? QStringLiteral("family-detail-budgets") : QStringLiteral("family-detail-invite"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        if (budgets) {
            QVERIFY(opened(page, "family-budget-dialog"));
            FamilyBudgetState *form = state->budgetForm();
            // The first argument picks the list, false for categories and true for members, and 2
            // is the third category. The error is then read back from the same position.
            form->setFieldText(false, 2, QStringLiteral("12.345"));
            form->submit();
            QVERIFY(form->isOpen());
            QCOMPARE(form->categoryFields().at(2).toMap().value("error").toString(), FamilyBudgetState::invalidText);
        } else {
            QVERIFY(opened(page, "family-invite-dialog"));
            FamilyInviteState *form = state->invitation();
            form->setReference(QStringLiteral("243000000000777"));
            form->lookup();
            QTRY_VERIFY(form->identified());
        }
        QVERIFY(shoot(harness, name));
        QML_VERIFY_NO_WARNINGS(harness);
        // Locked with the dialog still open: the submit button must go dead while cancel keeps
        // working, so the user is not stuck in front of it.
        fixture.f.session.auth->lock();
        const char *submit = budgets ? "family-budget-submit" : "family-invite-submit";
        QQuickItem *confirm = QmlHarness::findNamed(harness.window().contentItem(), QLatin1String(submit));
        QVERIFY(confirm && !confirm->isEnabled());
        QVERIFY(shoot(harness, name + QStringLiteral("-stale")));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *cancel = QmlHarness::findNamed(harness.window().contentItem(),
                                                   budgets ? QStringLiteral("family-budget-cancel") : QStringLiteral("family-invite-cancel"));
        QVERIFY(cancel && cancel->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(cancel, "clicked"));
        // One check serves both kinds of row, because the dialog that was not opened is already
        // closed.
        QTRY_VERIFY(!state->budgetForm()->isOpen() && !state->invitation()->isOpen());
        QVERIFY(fixture.f.desk.sent.isEmpty());
    }

    // A household the service no longer knows: the page still has to load without warnings and
    // offer its way to the receipts.
    void householdNotFound()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        serveHousehold(fixture.f.service(), detail(true));
        // Registered after serveHousehold(), so that this 404 takes the place of the household
        // served for the same path.
        fixture.f.service().on("GET", "/v1/families/" + familyId.toUtf8(),
                               FakeResponse::json(404, {{"success", false}, {"error", "Foyer introuvable."}}));
        QmlHarness harness;
        QQuickItem *page = harness.load(screen("FamilyDetailScreen"), {{QStringLiteral("familyId"), familyId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FamilyDetailScreenState *>();
        QTRY_VERIFY(!state->guard()->loading());
        QQuickItem *back = QmlHarness::findNamed(page, QStringLiteral("family-detail-open-receipts"));
        QVERIFY(back && back->isVisible());
        QVERIFY(shoot(harness, QStringLiteral("family-household-not-found-light")));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestFamilyQml)
#include "tst_family_qml.moc"
