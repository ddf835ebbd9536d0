#pragma once

#include <functional>

// The real program's screens against the real sandbox, for a test of its
// own: the sandbox program on a free port behind a relay that can drop one
// answer, the app library started offscreen with the real platform plug-ins
// (the keyring of the test's private session), and the steps a user takes
// (signing in through the sign-in screen, opening a page, reading and
// pressing what the screen shows, answering the PIN dialog). Any QML
// warning is collected; each screenshot lands under the build folder
// (screenshots/e2e-*.png).
//
// A feature walks its screens in its own file:
//
//   class TestSandboxTontines : public QObject
//   {
//       Q_OBJECT
//       SandboxScreens screens_{QStringLiteral("tontines")};
//   private Q_SLOTS:
//       void initTestCase() { QVERIFY(screens_.start()); QVERIFY(screens_.signIn(sandbox_demo::amani)); }
//       void cleanupTestCase() { screens_.stop(); }
//       void joinATontine()
//       {
//           TontineScreenState *page = screens_.open<TontineScreenState>(QStringLiteral("/tontines"));
//           QVERIFY(page);
//           ...
//           QVERIFY(screens_.typePin(sandbox_demo::pin));
//           QVERIFY2(screens_.waitForText(QStringLiteral("Tontine rejointe")), qPrintable(screens_.screenText()));
//           screens_.screenshot(QStringLiteral("joined"));
//           QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
//       }
//   };
//   ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTontines)
//   #include "tst_sandbox_tontines.moc"
//
// and registers it in tests/sandbox/CMakeLists.txt with
// zorvane_add_sandbox_screens_test(tst_sandbox_tontines).

#include "sandbox/dropping_proxy.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "engine/engine_interface.h"
#include "platform/plugin_registry.h"
#include "sandbox/in_process_app.h"
#include "support/wait_budget.h"

#include <QApplication>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class AppRouter;
class WalletApp;
class ZorvaneQrPayload;

namespace sandbox_demo {
// Bintou's receiving QR, with the holder as the sandbox's QR check names her.
ZorvaneQrPayload bintouQr();
} // namespace sandbox_demo

class SandboxScreens
{
public:
    // `name` prefixes this test's screenshots.
    explicit SandboxScreens(QString name);
    ~SandboxScreens();

    // Starts the sandbox, the relay and the app at the sign-in screen.
    bool start();
    void stop();
    // Closes the app and starts it again against the same sandbox and
    // keyring, as a returning user starts the program again: a saved
    // session opens on the lock screen.
    bool restart();

    SandboxProcess &sandbox() { return sandbox_; }
    DroppingProxy &proxy() { return *proxy_; }
    QQuickWindow *window() const { return window_.get(); }
    WalletApp *app() const;
    AppRouter *router() const;
    QString location() const;
    // The QML warnings seen since the program started.
    static const QStringList &warnings();

    // Signs `who` in through the sign-in screen and waits for its home route.
    bool signIn(const sandbox_demo::Demo &who, const QString &home = QStringLiteral("/dashboard"));
    // Goes to `route` and waits for its screen's state object.
    template<typename T>
    T *open(const QString &route, int timeoutMs = 15000);

    // The state object of a screen the user sees now: a visible item's
    // child or the object one of its properties holds (screens keep their
    // state in a property); hidden pages of other branches keep theirs.
    template<typename T>
    T *shown() const;
    template<typename T>
    T *waitForShown(int timeoutMs = 15000) const;

    // Every visible text, one a line.
    QString screenText() const;
    // Whether the screen shows `expected`, every kind of space ignored
    // ("1 250,00 $" with narrow or no-break spaces matches "1250,00$").
    bool showsText(const QString &expected) const;
    // How many times the screen shows `text`, whatever its spaces (a sum
    // is shown with unbreakable ones).
    int timesShown(const QString &text) const;
    bool waitForText(const QString &expected, int timeoutMs = 15000) const;
    // Presses the visible, enabled button that shows `label`.
    bool click(const QString &label);
    // Clicks the visible, enabled item named `objectName` with the mouse at
    // its centre, as the person does (a check box toggles).
    bool clickNamed(const QString &objectName);
    // Brings the keys to the control `find` finds once it is shown and
    // enabled, waits until it has them (a page still placing its controls
    // takes them back), and presses `key` there, as a person who moved to
    // it with Tab does. What went wrong, else empty.
    QString pressWithKey(const std::function<QQuickItem *()> &find, Qt::Key key, const QString &what);
    // Answers the real PIN dialog, as the user types the four digits.
    bool typePin(const QString &digits);
    // The review a money step shows before its PIN: it must be the first
    // dialog (no PIN dialog shown before it), its lines must hold every text
    // of `expected` ("Montant : 25,00 USD" reads the line labelled
    // "Montant"), and "Continuer avec mon PIN" is pressed. Empty when all
    // held, else what went wrong.
    QString continueReview(const QStringList &expected);
    // The review of a desk's money step, in a dialog or on the page: every
    // text of `expected` shows (spaces ignored) while no PIN dialog is open,
    // then `confirm` is pressed. Empty when all held, else what went wrong
    // ("the PIN was asked before the review").
    QString reviewBeforePin(const QStringList &expected, const QString &confirm);
    // After a control that promised the PIN ("Continuer avec mon PIN" on
    // the page's own review): the PIN card opens with no review shown
    // before it, and restates every text of `restated` (spaces ignored).
    // Empty when it holds, else what went wrong.
    QString pinAtOnce(const QStringList &restated);
    void screenshot(const QString &step);
    // What runs past the window's right edge, one a line: every item shown
    // with a text whose right side is beyond the window (rows that scroll
    // sideways aside), on the whole window or on the page named `pageName`
    // (its objectName). Empty when everything stands inside. Asked once a
    // dialog's opening has settled.
    QString pastTheRightEdge(const QString &pageName = QString()) const;
    // What the person sees of a refusal told beside a field: `text` once on
    // the whole window, as the error line of the field named `field`, right
    // under that field and in the window's view (no banner over the page, no
    // notice of the window).
    // Empty when so, else what is seen instead.
    QString saidOnceAtField(const QString &field, const QString &text) const;
    // How far apart, in pixels of the page, the visible texts `one` and
    // `other` are told (0 when they touch; their nearest occurrences); -1
    // when either is not shown. What is told "beside" a control is near it.
    qreal gapBetween(const QString &one, const QString &other) const;
    // The visible item named `name` nearest to the visible text `text` (a
    // row's button, by a line of its row), else null.
    QQuickItem *namedNear(const QString &name, const QString &text) const;
    // Where the page stops being seen: the top of what the shell shows at
    // the window's foot (the profile's strip, its progress line, the bar
    // of spaces), else the window's foot.
    qreal pageFoot() const;
    // Empty when `item` is seen whole (inside the window, above the
    // shell's foot unless it stands in a dialog or a sheet), else where it
    // stands; `text` is a visible text of
    // which one showing must be seen whole.
    QString outOfSight(const QQuickItem *item) const;
    QString outOfSight(const QString &text) const;

    static QString squeezed(QString text);

    // The first visible item named `name` (its objectName) under `root`,
    // and every one of them.
    static QQuickItem *itemNamed(QQuickItem *root, const QString &name);
    static void collectNamed(QQuickItem *root, const QString &name, QList<QQuickItem *> &out);
    // Scrolls every scrolling area shown under `root` from its top to its
    // end and back, as a user does to see a long list whole: the rows a
    // list builds as they come into view are all there then.
    static void scrollThrough(QQuickItem *root);
    // Brings `field` to the middle of the page it stands on, then turns the
    // mouse wheel one notch over it, down (or up where the page is at its
    // end), as a person does: whether the page moved.
    static bool wheelMovesPage(QQuickItem *field);

private:
    bool startApp();
    void go(const QString &route);
    static QObject *findShownIn(QQuickItem *item, const QMetaObject &type);

    QString name_;
    SandboxProcess sandbox_;
    std::unique_ptr<DroppingProxy> proxy_;
    InProcessApp app_;
    std::unique_ptr<QQuickWindow> &window_ = app_.window;
    int shot_ = 0;
};

template<typename T>
T *SandboxScreens::shown() const
{
    return window_ ? qobject_cast<T *>(findShownIn(window_->contentItem(), T::staticMetaObject)) : nullptr;
}

template<typename T>
T *SandboxScreens::waitForShown(int timeoutMs) const
{
    T *found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = shown<T>()) != nullptr; }, zorvane::testing::waitBudget(timeoutMs)))
        return nullptr;
    return found;
}

template<typename T>
T *SandboxScreens::open(const QString &route, int timeoutMs)
{
    go(route);
    return waitForShown<T>(timeoutMs);
}

// Points HOME and the XDG folders at `folder`: the preferences and caches
// of this run only.
void useOwnHome(const QString &folder);

// A small photo of a bank's exit ticket (PNG), for a payout's proof.
QByteArray bankExitTicketPng();

// The main of a screens test: a home of its own (the preferences and
// caches of this run only) and the QApplication the app runs under.
int sandboxScreensMain(int argc, char **argv, QObject *(*makeTest)());

#define ZORVANE_SANDBOX_SCREENS_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        return sandboxScreensMain(argc, argv, [] { return static_cast<QObject *>(new TestClass); });   \
    }
