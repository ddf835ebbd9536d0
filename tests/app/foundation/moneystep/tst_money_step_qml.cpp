// A money step through the real dialogs, offscreen: the review opens with
// the keys on its confirmation (Return confirms at once) and says the whole
// summary with it; the PIN card restates amount, fee, total and who and
// names its step; a refusal after the PIN brings the keys back to the
// control that started the step; a second press while the step runs opens
// nothing; the PIN pad types nothing from the click that opened it.

#include "foundation/auth/pin_dialog.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/moneystep/money_step.h"
#include "support/qml_harness.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>

namespace money_step_qml_test {

const char *const stepPage = R"(
import QtQuick
import QtQuick.Controls
Column {
    property alias first: first
    property alias opener: opener
    Button { id: first; text: "Compte"; focusPolicy: Qt.StrongFocus }
    Button { id: opener; text: "Continuer"; focusPolicy: Qt.StrongFocus }
})";

QObject *openReview(QQuickWindow *window)
{
    const QList<QObject *> found = window->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
    for (QObject *dialog : found)
        if (dialog->property("opened").toBool())
            return dialog;
    return nullptr;
}

PinDialogState *openPin(QQuickWindow *window)
{
    PinDialogState *state = window->contentItem()->findChild<PinDialogState *>();
    return state && state->shown() ? state : nullptr;
}

QQuickItem *keyLabelled(QQuickItem *root, const QString &label)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->property("label").toString() == label && child->inherits("QQuickAbstractButton"))
            return child;
        if (QQuickItem *found = keyLabelled(child, label))
            return found;
    }
    return nullptr;
}

MoneyStep transferStep(int *sends)
{
    MoneyStep step(MoneyStepNames::personalTransfer);
    step.review = MoneyStepReview(QStringLiteral("Vérifier le transfert"))
                      .recipient(QStringLiteral("Bintou Kanku"))
                      .debited(QStringLiteral("Compte Zorvane · 243000000000017"))
                      .amount(QStringLiteral("100"), QStringLiteral("USD"))
                      .fee(QStringLiteral("1.5"));
    step.send = [sends](QString pin) -> QCoro::Task<WriteOutcome> {
        ++*sends;
        if (pin != u"1234")
            co_return WriteOutcome::refused(QStringLiteral("PIN de transaction incorrect."), 403,
                                            QStringLiteral("invalid_pin"), true);
        co_return WriteOutcome::applied(OrderedJson::object(), QStringLiteral("Transfert effectué."));
    };
    step.clear = [] {};
    return step;
}

// One run of the transfer step from `where`, and what it ended with.
struct StepRun {
    MoneyStepOutcome outcome;
    int sends = 0;
    std::optional<MoneyStepOutcome::Result> result;
    std::optional<QCoro::Task<>> task;

    StepRun() { outcome.setContext(MoneyStepContext{}); }
    void start(QObject *where) { task.emplace(go(where)); }
    QCoro::Task<> go(QObject *where)
    {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome.run(where, transferStep(&sends));
        const MoneyStepOutcome::Result ended = co_await std::move(running);
        result = ended;
    }
};

} // namespace money_step_qml_test
using namespace money_step_qml_test;

class tst_money_step_qml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reviewThenPinThenTheKeysComeBack()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(stepPage);
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        auto *opener = page->property("opener").value<QQuickItem *>();
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(window->activeFocusItem(), opener);
        StepRun step;
        step.start(page);

        // The review: the keys on its confirmation, the summary with it.
        QObject *review = nullptr;
        QTRY_VERIFY((review = openReview(window)));
        QTRY_COMPARE(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(),
                     QStringLiteral("company-summary-confirm"));
        const QString summary = review->property("toldSummary").toString();
        for (const QString &part : {QStringLiteral("Bénéficiaire : Bintou Kanku"), QStringLiteral("Frais : 1,50"),
                                    QStringLiteral("Total débité : 101,50"), QStringLiteral("Compte débité : Compte Zorvane")})
            QVERIFY2(summary.contains(part), qPrintable(summary));
        harness.saveScreenshot(QStringLiteral("money-step-review"));
        QTest::keyClick(window, Qt::Key_Return);

        // The PIN card of the step, restating the review.
        PinDialogState *pin = nullptr;
        QTRY_VERIFY((pin = openPin(window)));
        QCOMPARE(pin->property("stepName").toString(), MoneyStepNames::personalTransfer);
        const QString subtitle = pin->property("subtitle").toString();
        for (const QString &part : {QStringLiteral("Montant 100,00"), QStringLiteral("Frais 1,50"),
                                    QStringLiteral("Total débité 101,50"), QStringLiteral("Bénéficiaire Bintou Kanku")})
            QVERIFY2(subtitle.contains(part), qPrintable(subtitle));
        QTest::qWait(400); // the card fades in
        harness.saveScreenshot(QStringLiteral("money-step-pin"));
        for (const Qt::Key key : {Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0})
            QTest::keyClick(window, key);

        // Refused: said once at the action, the keys back on "Continuer".
        QTRY_VERIFY(step.result.has_value());
        QCOMPARE(*step.result, MoneyStepOutcome::Result::Refused);
        QCOMPARE(step.sends, 1);
        QCOMPARE(step.outcome.actionText(), QStringLiteral("PIN de transaction incorrect."));
        QTRY_COMPARE(window->activeFocusItem(), opener);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Escape at the review or at the PIN: nothing is sent, nothing told,
    // and the keys are back on the control that started the step.
    void abandonedGivesTheKeysBack_data()
    {
        QTest::addColumn<bool>("atPin");
        QTest::newRow("review") << false;
        QTest::newRow("PIN") << true;
    }
    void abandonedGivesTheKeysBack()
    {
        QFETCH(bool, atPin);
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(stepPage);
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        auto *opener = page->property("opener").value<QQuickItem *>();
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(window->activeFocusItem(), opener);
        StepRun step;
        step.start(page);
        QTRY_VERIFY(openReview(window));
        QTRY_COMPARE(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(),
                     QStringLiteral("company-summary-confirm"));
        if (atPin) {
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY(openPin(window));
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(step.result.has_value());
        QCOMPARE(*step.result, MoneyStepOutcome::Result::Abandoned);
        QCOMPARE(step.sends, 0);
        QVERIFY(!step.outcome.shown());
        QTRY_COMPARE(window->activeFocusItem(), opener);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A double click on the control that opens the review: one review, one
    // PIN, one send.
    void aDoublePressOpensOneReview()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(stepPage);
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        MoneyStepOutcome outcome;
        outcome.setContext(MoneyStepContext{});
        int sends = 0;
        std::optional<MoneyStepOutcome::Result> first;
        std::optional<MoneyStepOutcome::Result> second;
        auto run = [&](std::optional<MoneyStepOutcome::Result> *into) -> QCoro::Task<> {
            QCoro::Task<MoneyStepOutcome::Result> running = outcome.run(page, transferStep(&sends));
            const MoneyStepOutcome::Result ended = co_await std::move(running);
            *into = ended;
        };
        QCoro::Task<> one = run(&first);
        QCoro::Task<> two = run(&second);
        QVERIFY(second.has_value());
        QCOMPARE(*second, MoneyStepOutcome::Result::Busy);
        QTRY_VERIFY(openReview(window));
        QCOMPARE(window->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")).size(), 1);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(openPin(window));
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
            QTest::keyClick(window, key);
        QTRY_VERIFY(first.has_value());
        QCOMPARE(*first, MoneyStepOutcome::Result::Applied);
        QCOMPARE(sends, 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The second click of the double click that opened the review lands on
    // its confirmation (or on "Revenir"): it confirms nothing and leaves the
    // review open; a click after the double-click interval confirms, and the
    // keyboard confirms at once.
    void theReviewIgnoresTheClickThatOpenedIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("confirmation") << QStringLiteral("company-summary-confirm");
        QTest::newRow("back") << QStringLiteral("company-funding-summary-back");
    }
    void theReviewIgnoresTheClickThatOpenedIt()
    {
        QFETCH(QString, button);
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(stepPage);
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        StepRun step;
        step.start(page);
        QObject *review = nullptr;
        QTRY_VERIFY((review = openReview(window)));
        QQuickItem *pressed = QmlHarness::findNamed(window->contentItem(), button);
        QVERIFY(pressed && pressed->isVisible());
        const QPoint at = pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::qWait(50);
        QVERIFY(review->property("opened").toBool());
        QVERIFY(!openPin(window));
        QVERIFY(!step.result.has_value());
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        if (button == u"company-summary-confirm") {
            PinDialogState *pin = nullptr;
            QTRY_VERIFY((pin = openPin(window)));
            pin->cancel();
        }
        QTRY_VERIFY(step.result.has_value());
        QCOMPARE(*step.result, MoneyStepOutcome::Result::Abandoned);
        QCOMPARE(step.sends, 0);
        // The keys are not held back: Return confirms a review just shown.
        StepRun again;
        again.start(page);
        QTRY_VERIFY(openReview(window));
        QTest::keyClick(window, Qt::Key_Return);
        PinDialogState *pin = nullptr;
        QTRY_VERIFY((pin = openPin(window)));
        pin->cancel();
        QTRY_VERIFY(again.result.has_value());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The second click of the double click that asked the PIN lands on a
    // key of the pad opening under it: it types nothing. A press after the
    // double-click interval types its digit.
    void thePadIgnoresTheClickThatOpenedIt()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline("import QtQuick\nItem {}");
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        std::optional<std::optional<QString>> typed;
        auto run = [&]() -> QCoro::Task<> {
            QCoro::Task<std::optional<QString>> asking =
                askTransactionPin(page, QStringLiteral("PIN"), QStringLiteral("Montant 10,00 USD"), {});
            typed = co_await std::move(asking);
        };
        QCoro::Task<> task = run();
        PinDialogState *pin = nullptr;
        QTRY_VERIFY((pin = openPin(window)));
        QQuickItem *nine = nullptr;
        QTRY_VERIFY((nine = keyLabelled(window->contentItem(), QStringLiteral("9"))) && nine->isVisible());
        const QPoint at = nine->mapToScene(QPointF(nine->width() / 2, nine->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(pin->digitCount(), 0);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(pin->digitCount(), 1);
        pin->cancel();
        QTRY_VERIFY(typed.has_value());
        QVERIFY(!typed->has_value());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(tst_money_step_qml)
#include "tst_money_step_qml.moc"
