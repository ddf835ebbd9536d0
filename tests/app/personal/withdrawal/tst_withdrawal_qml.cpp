// The withdrawal screens loaded offscreen in light and dark with no QML
// warning, with screenshots of their main states under the build folder:
// the withdraw page (form, review, ticket), the ticket list, one ticket,
// and the desks' review dialog.

#include "withdrawal_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "personal/withdrawal/withdraw_screen_state.h"
#include "personal/withdrawal/withdrawal_ticket_screen_state.h"
#include "personal/withdrawal/withdrawal_tickets_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>

using namespace WithdrawalFixture;

namespace {

// Takes the bare type name, since folder and extension are added here: screen("WithdrawScreen")
// gives qrc:/qt/qml/Zorvane/Cash/WithdrawScreen.qml. The name is read as Latin-1.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cash/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// The wallet app wired to the payments fixture's own objects, so that a screen and the test work
// on the same session, intents, wallet and accounts. The providers capture `this`, so a fixture
// has to stay where it was built.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The providers hand out plain pointers and ownership stays with `f`. They read `f` when
        // they are called, not when they are registered.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
    }
    // Declared before `app` on purpose: members are destroyed in reverse order, so the app goes
    // first, while the client and holders it points to still exist.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// One ticket as the service would list it, varied by `i` so that rows differ: i = 2 gives
// key-000002 and 50000.0000 CDF, with a time one hour ahead. With an empty `payout`, no payout
// kind or beneficiary name is added here.
QJsonObject listed(int i, const QString &status, const QString &payout = QString())
{
    QJsonObject t = ticket(QStringLiteral("key-%1").arg(i, 6, 10, QLatin1Char('0')),
                           QDateTime::currentDateTimeUtc().addSecs(3600));
    t.insert(QStringLiteral("status"), status);
    t.insert(QStringLiteral("amount"), QStringLiteral("%1.0000").arg(25000 * i));
    t.insert(QStringLiteral("currency"), QStringLiteral("CDF"));
    if (!payout.isEmpty()) {
        t.insert(QStringLiteral("payout_kind"), payout);
        t.insert(QStringLiteral("beneficiary_name"), QStringLiteral("Mbuyi Kalala"));
    }
    return t;
}

// The shown items under `root` whose text is `text` (buttons and labels).
int shownWithText(QQuickItem *root, const QString &text)
{
    // Counts buttons alone: a label inside a button that repeats its text adds nothing, so one
    // button counts as 1 and not 2. `root` itself is not tested, just what lies under it.
    int count = 0;
    for (QQuickItem *child : root->childItems()) {
        // A hidden item is skipped with everything under it, so buttons of a step that is loaded
        // but not shown do not count.
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickAbstractButton") && child->property("text").toString() == text)
            ++count;
        count += shownWithText(child, text);
    }
    return count;
}

// The desk, its options and a quote valid for ten minutes.
void serveQuotes(AppFixture &fixture, TicketDesk &desk)
{
    // Called before the page loads, so that the answers are in place when it asks for its points.
    // The ten minutes run from this call, not from the moment the quote is asked.
    desk.install(fixture.f.service());
    fixture.f.service().on("GET", optionsPath, FakeResponse::json(options()));
    fixture.f.service().on("POST", quotePath, FakeResponse::json(quote(QDateTime::currentDateTimeUtc().addSecs(600))));
}

// The withdraw page loaded in `harness`, once its points are listed: its
// state, none when it did not load.
WithdrawScreenState *listedWithdrawScreen(QmlHarness &harness)
{
    // None is returned both when the page fails to load and when its points do not arrive in time;
    // callers print the harness warnings to tell which. The state goes with its page, so take it
    // again after harness.clear().
    QQuickItem *page = harness.load(screen("WithdrawScreen"));
    auto *state = page ? page->property("screenState").value<WithdrawScreenState *>() : nullptr;
    // The null test comes first because the wait reads the state on every round.
    if (!state || !QTest::qWaitFor([state] { return !state->points().isEmpty(); }, zorvane::testing::waitBudget(10000)))
        return nullptr;
    return state;
}

} // namespace

// The tests that need an app declare the fixture first, then the desk, then the harness. Locals
// are destroyed in reverse order, so the QML engine and its page go before the app and the service
// they use; keep that order in a new test.
class TestWithdrawalQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so that whatever is stored through the standard paths lands
    // in test folders and not in the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Also the table of ticketScreens. The column's name and type have to match the QFETCH in both
    // tests.
    void withdrawScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One withdrawal taken through its steps in order: form, invalid amount, review, PIN, ticket.
    // Each part starts from the state the part before it left, so the blocks can't be reordered.
    void withdrawScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        TicketDesk desk;
        serveQuotes(fixture, desk);
        QmlHarness harness;
        // The theme belongs to this harness's engine, so it is set for each new harness, and
        // before the load so that the page is created in the mode under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("WithdrawScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<WithdrawScreenState *>();
        QVERIFY(state);
        // The points come from the service after the page has loaded; choosing ag-1 further down
        // needs them listed.
        QTRY_VERIFY(!state->points().isEmpty());
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-form") + suffix).isEmpty());
        // Each step's action shows once, in the bar under the page.
        QCOMPARE(shownWithText(harness.window().contentItem(), QStringLiteral("Valider le retrait")), 1);

        state->choosePoint(QStringLiteral("ag-1"));
        // Three decimals, one more than the 12,50 USD told later. This state is captured in a
        // screenshot, then replaced by a good amount.
        state->setAmountText(QStringLiteral("12,505"));
        QVERIFY(harness.render(440, 1200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-invalid") + suffix).isEmpty());

        // Typed with one decimal, this amount is expected back as "12,50 USD" on the PIN card.
        state->setAmountText(QStringLiteral("12,5"));
        // Asks the service for a quote. The answer comes later, which is why the phase is waited
        // for and not compared at once.
        state->prepare();
        QTRY_COMPARE(state->phase(), WithdrawScreenState::Phase::Review);
        QVERIFY(harness.render(440, 1200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-review") + suffix).isEmpty());
        QCOMPARE(shownWithText(harness.window().contentItem(), QStringLiteral("Confirmer le retrait avec mon PIN")), 1);

        // The quote on the page is the review: "Confirmer le retrait avec
        // mon PIN" opens the PIN over the page, with no second review, and
        // the card restates the quote's amount, fee and total, the cash
        // point and the account debited.
        state->confirm();
        // Looked up again on every round, as the dialog may not exist until the confirmation asks
        // for it. Being found is not enough: it also has to be shown before digits are typed.
        PinDialogState *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = harness.window().contentItem()->findChild<PinDialogState *>();
            return dialog && dialog->shown();
        }, zorvane::testing::waitBudget(5000)));
        const auto *review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review"));
        // Holds when there is no review dialog at all as well as when there is one that stayed
        // closed.
        QVERIFY(!review || !review->property("opened").toBool());
        const QString restated = dialog->property("subtitle").toString();
        // The amount and the cash point are checked with their values, the fee, total and account
        // by their labels alone. The accents need fromUtf8; a miss prints the whole subtitle.
        for (const char *part : {"Espèces à recevoir 12,50 USD", "Frais", "Total débité", "Point de retrait Cabine Gombe",
                                 "Compte débité"})
            QVERIFY2(restated.contains(QString::fromUtf8(part)), qPrintable(restated));
        QVERIFY(harness.render(440, 1200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-pin") + suffix).isEmpty());
        // Nothing is pressed after the fourth digit: the entry has to go through by itself for the
        // phase to reach Ticket.
        for (const char *digit : {"9", "1", "7", "3"})
            dialog->addDigit(QString::fromLatin1(digit));
        // Allows more than the default five seconds, as the PIN and the confirmation both have to
        // finish first.
        QTRY_COMPARE_WITH_TIMEOUT(state->phase(), WithdrawScreenState::Phase::Ticket, 8000);
        // The desk records confirmations and not quotes, as the double click test shows by finding
        // none after a quote. One entry means the withdrawal was sent once.
        QCOMPARE(desk.bodies.size(), 1);
        // Told once above the ticket, with its receipt offered.
        QTRY_VERIFY(state->outcome()->hasReceipt());
        auto *receipt = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-receipt"));
        QVERIFY(receipt && receipt->isVisible());
        auto *told = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-ticket-outcome"));
        QVERIFY(told && told->isVisible());
        QVERIFY(told->property("message").toString().contains(state->ticketBanner()));
        // The outcome shown under the quote, as in the refusal test, has to be gone or hidden
        // here; otherwise the result would be told twice.
        auto *before = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-outcome"));
        QVERIFY(!before || !before->isVisible());
        QVERIFY(harness.render(440, 1500));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-ticket") + suffix).isEmpty());
        // Checked again because the review, the PIN and the ticket appeared after the first check.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The service refuses the confirmation after the PIN (a short balance,
    // in its own words and code): the refusal is told under the quote, the
    // quote stays with "Modifier le montant", nothing is told as a
    // confirmation to recover, and the page opened again has none either.
    void aRefusalAfterThePinKeepsTheAmountWithinReach()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        TicketDesk desk;
        // Applies to the confirmation: the quote is still served, so the page reaches Review
        // before it is refused. The error text is expected on the page word for word.
        desk.refusal = FakeResponse::json(422, {{"success", false}, {"error", "Solde insuffisant pour ce retrait."},
                                                {"error_code", "insufficient_funds"}});
        serveQuotes(fixture, desk);
        QmlHarness harness;
        WithdrawScreenState *state = listedWithdrawScreen(harness);
        QVERIFY2(state, qPrintable(harness.warnings().join(u'\n')));
        state->choosePoint(QStringLiteral("ag-1"));
        state->setAmountText(QStringLiteral("12,5"));
        state->prepare();
        QTRY_COMPARE(state->phase(), WithdrawScreenState::Phase::Review);
        // The quote on the page is the review: its confirmation opens the PIN.
        state->confirm();
        PinDialogState *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = harness.window().contentItem()->findChild<PinDialogState *>();
            return dialog && dialog->shown();
        }, zorvane::testing::waitBudget(10000)));
        for (const char *digit : {"9", "1", "7", "3"})
            dialog->addDigit(QString::fromLatin1(digit));
        // Waits for both, so that the checks below see the page settled and not still finishing
        // the request.
        QTRY_VERIFY_WITH_TIMEOUT(state->outcome()->refused() && !state->busy(), 15000);
        // Still one confirmation: the refusal was not followed by a second attempt.
        QCOMPARE(desk.bodies.size(), 1);
        QVERIFY(harness.render(440, 1200));
        // A refusal leaves the page on the quote, neither back on the form nor on to a ticket.
        QCOMPARE(state->phase(), WithdrawScreenState::Phase::Review);
        auto *told = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-outcome"));
        QVERIFY(told && told->isVisible());
        QCOMPARE(told->property("message").toString(), QStringLiteral("Solde insuffisant pour ce retrait."));
        QCOMPARE(shownWithText(harness.window().contentItem(), QStringLiteral("Modifier le montant")), 1);
        // The recovery item may be missing or merely hidden; both mean nothing is offered to
        // recover.
        auto *recovery = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-recovery"));
        QVERIFY(!recovery || !recovery->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdraw-refused-after-pin")).isEmpty());
        // The refusal read, the outcome goes: still nothing to recover.
        state->outcome()->dismiss();
        QVERIFY(harness.render(440, 1200));
        // Looked up afresh after the render, since dismissing the outcome could have brought the
        // item into being.
        recovery = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-recovery"));
        QVERIFY(!recovery || !recovery->isVisible());
        QCOMPARE(shownWithText(harness.window().contentItem(), QStringLiteral("Modifier le montant")), 1);
        QML_VERIFY_NO_WARNINGS(harness);

        // Opened again.
        harness.clear();
        state = listedWithdrawScreen(harness);
        QVERIFY2(state, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 1200));
        // Asked of the state as well as of the page, so that a recovery kept but not drawn would
        // fail too.
        QVERIFY(!state->recovery());
        recovery = harness.findNamed(harness.window().contentItem(), QStringLiteral("withdraw-recovery"));
        QVERIFY(!recovery || !recovery->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A double click on "Valider le retrait", as a hurried person makes it:
    // the quote comes back between the two clicks and the button now
    // confirms, yet the second click opens no PIN; a press of its own
    // does.
    void aDoubleClickStopsAtTheQuote()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        TicketDesk desk;
        serveQuotes(fixture, desk);
        QmlHarness harness;
        WithdrawScreenState *state = listedWithdrawScreen(harness);
        QVERIFY2(state, qPrintable(harness.warnings().join(u'\n')));
        state->choosePoint(QStringLiteral("ag-1"));
        state->setAmountText(QStringLiteral("12,5"));
        // The clicks below need real positions, so the page is laid out first.
        QVERIFY(harness.render(440, 900));
        QQuickWindow *window = &harness.window();
        // The middle of a named item in window coordinates, or none while it is missing, hidden or
        // disabled, so that callers can wait until it can be clicked. An item of 200 by 48 at
        // (120, 840) gives (220, 864).
        const auto centre = [window](const char *name) -> std::optional<QPoint> {
            QQuickItem *item = QmlHarness::findNamed(window->contentItem(), QString::fromLatin1(name));
            if (!item || !item->isVisible() || !item->isEnabled())
                return std::nullopt;
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        const auto pinOpen = [window] {
            const auto *pin = window->contentItem()->findChild<PinDialogState *>();
            return pin && pin->shown();
        };
        std::optional<QPoint> at;
        // The assignment inside the condition is meant: each try looks the button up again, and
        // `at` keeps the position that succeeded.
        QTRY_VERIFY((at = centre("withdrawal-footer-submit")).has_value());
        QTest::mouseClick(window, Qt::LeftButton, {}, *at);
        std::optional<QPoint> confirm;
        // The confirm button is looked for once the phase is Review, and its position is kept for
        // the clicks below.
        QVERIFY(QTest::qWaitFor([&] {
            return state->phase() == WithdrawScreenState::Phase::Review && (confirm = centre("withdrawal-footer-confirm"));
        }, zorvane::testing::waitBudget(5000)));
        // Both buttons have to lie at the same spot. Were they apart, a hurried second click would
        // not land on the confirmation and the test would prove nothing.
        QCOMPARE(*confirm, *at);
        QTest::mouseClick(window, Qt::LeftButton, {}, *confirm);
        // Gives a PIN dialog time to open if the second click did confirm; checked at once, its
        // absence would say little.
        QTest::qWait(300);
        QVERIFY(!pinOpen());
        QCOMPARE(state->phase(), WithdrawScreenState::Phase::Review);
        QVERIFY(desk.bodies.isEmpty());
        // A press of its own, after the double click, confirms.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mouseClick(window, Qt::LeftButton, {}, *confirm);
        QTRY_VERIFY(pinOpen());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A withdrawal asked with no point chosen is refused beside the list of
    // points, in the hint's place, and nowhere else: the form's controls
    // under it stay where they were.
    void aMissingPointIsRefusedBesideThePoints()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        TicketDesk desk;
        serveQuotes(fixture, desk);
        QmlHarness harness;
        WithdrawScreenState *state = listedWithdrawScreen(harness);
        QVERIFY2(state, qPrintable(harness.warnings().join(u'\n')));
        // The amount is a good one, so the missing point is the one thing left to refuse.
        state->setAmountText(QStringLiteral("12,5"));
        QVERIFY(harness.render(440, 900));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *hint = QmlHarness::findNamed(content, QStringLiteral("withdraw-point-hint"));
        QQuickItem *currency = QmlHarness::findNamed(content, QStringLiteral("withdraw-currency"));
        QQuickItem *banner = QmlHarness::findNamed(content, QStringLiteral("withdraw-error"));
        // All three have to exist, the banner included: its being hidden is checked below, and a
        // lookup that found nothing must not pass for that.
        QVERIFY(hint && currency && banner);
        QTRY_VERIFY(hint->isVisible());
        // Where the currency control stands before the refusal. A message inserted above it would
        // push it down and change this rectangle.
        const QRectF before = QmlHarness::sceneRect(currency);
        state->prepare();
        QTRY_COMPARE(hint->property("text").toString(), WithdrawScreenState::choosePointText);
        // Lays the page out with the new text before positions are compared; without it the old
        // geometry could still match.
        QVERIFY(harness.render(440, 900));
        QVERIFY(!banner->isVisible());
        QCOMPARE(QmlHarness::sceneRect(currency), before);
        QVERIFY(desk.bodies.isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void ticketScreens_data() { withdrawScreen_data(); }
    void ticketScreens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // Still issued, but with its payout marked uncertain, so the list shows that state beside
        // a plain issued ticket and a paid one.
        QJsonObject claimed = listed(2, QStringLiteral("issued"));
        claimed.insert(QStringLiteral("payout_state"), QStringLiteral("uncertain"));
        // The total is 45 while three tickets are sent, so 42 remain and the list has to offer to
        // load more.
        fixture.f.service().on("GET", ticketsPath,
                               FakeResponse::json({{"success", true},
                                                   {"total", 45},
                                                   {"tickets", QJsonArray{listed(1, QStringLiteral("issued")), claimed,
                                                                          listed(3, QStringLiteral("paid"),
                                                                                 QStringLiteral("beneficiary"))}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *list = harness.load(screen("WithdrawalTicketsScreen"));
        QVERIFY2(list, qPrintable(harness.warnings().join(u'\n')));
        auto *listState = list->property("screenState").value<WithdrawalTicketsScreenState *>();
        QTRY_VERIFY(!listState->loading());
        QCOMPARE(listState->ticketCount(), 3);
        QVERIFY(listState->canLoadMore());
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdrawal-tickets") + suffix).isEmpty());
        // Takes the list down before the same harness loads the single ticket.
        harness.clear();

        // A usable beneficiary ticket with its private code.
        QJsonObject sent = listed(4, QStringLiteral("issued"), QStringLiteral("beneficiary"));
        sent.insert(QStringLiteral("beneficiary_code"), QStringLiteral("482913"));
        sent.insert(QStringLiteral("agency_city"), QStringLiteral("Kinshasa"));
        sent.insert(QStringLiteral("agency_address"), QStringLiteral("Avenue du Commerce 12, Gombe"));
        // Read from the ticket itself, so that the address served and the id given to the screen
        // are the same.
        const QString id = sent.value(QStringLiteral("ticket_id")).toString();
        fixture.f.service().on("GET", ticketsPath + "/" + id.toUtf8(),
                               FakeResponse::json({{"success", true}, {"ticket", sent}}));
        QQuickItem *one = harness.load(screen("WithdrawalTicketScreen"), {{"ticketId", id}});
        QVERIFY2(one, qPrintable(harness.warnings().join(u'\n')));
        auto *oneState = one->property("screenState").value<WithdrawalTicketScreenState *>();
        QTRY_VERIFY(!oneState->loading());
        // Loading also ends when the request fails, so the ticket is checked for and the screen's
        // own error is printed.
        QVERIFY2(oneState->hasTicket(), qPrintable(oneState->errorText()));
        QCOMPARE(oneState->ticket().pickupCode(), QStringLiteral("482913"));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("withdrawal-ticket-beneficiary") + suffix).isEmpty());

        // The private code is no text control: a mouse drag selects nothing,
        // and Ctrl+C on it copies through the secret clipboard.
        QQuickItem *code = QmlHarness::findNamed(one, QStringLiteral("withdrawal-pickup-code"));
        QVERIFY(code);
        QVERIFY(!code->inherits("QQuickTextEdit") && !code->inherits("QQuickTextInput"));
        // Emptied first, so that the code found afterwards can come from this key press alone.
        QGuiApplication::clipboard()->clear();
        // Key events go to the item with active focus, so the code has to take it, as it would
        // when reached with Tab.
        code->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(code->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->text().contains(QStringLiteral("482913")));
        // A mark that clipboard managers honouring it read as a secret, to be kept out of their
        // history. Plain copied text would lack it.
        QVERIFY(copied->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
    }

    // Both themes for both roles, four rows in all, each with its own screenshot name.
    void reviewDialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("manager");
        QTest::newRow("manager light") << false << true;
        QTest::newRow("manager dark") << true << true;
        QTest::newRow("teller light") << false << false;
        QTest::newRow("teller dark") << true << false;
    }
    void reviewDialog()
    {
        QFETCH(bool, dark);
        QFETCH(bool, manager);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // No app fixture here: the dialog gets its values inline and nothing is asked of a
        // service.
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The harness returns an item, so the dialog sits inside one, and the alias lets the C++
        // side reach it as a property of that host.
        QQuickItem *host = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Cash
Item {
    property alias dialog: dialog
    CashWithdrawalReviewDialog {
        id: dialog
        ticketCode: "RT-7Q4K"
        amountLabel: "250 000,00 CDF"
        tellerNote: "Pièce vérifiée, bordereau 118"
    }
}
)");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(480, 600));
        auto *dialog = host->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        // The role is set before opening, so the dialog appears in the variant under test.
        dialog->setProperty("manager", manager);
        // The dialog's type exists in QML alone for this test, so its method is called by name.
        QMetaObject::invokeMethod(dialog, "open");
        QVERIFY(harness.render(480, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        const QString who = manager ? QStringLiteral("cash-review-manager") : QStringLiteral("cash-review-teller");
        QVERIFY(!harness.saveScreenshot(who + suffix).isEmpty());
    }
};

// Creates the application object before the tests run; the windows, the clipboard and the style
// hints used above depend on it.
QTEST_MAIN(TestWithdrawalQml)
#include "tst_withdrawal_qml.moc"
