// The shared controls (button, text field, text area, combo box, switch,
// check box)
// under the program's own style, light and dark: they load without a QML
// warning, every variant reads on its background, a busy button cannot be
// pressed by mouse or key, and the field's eye, amount keyboard and
// validator, the combo's list and the toggles behave as a user expects.

#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/button_accessible.h"
#include "widgets/later.h"
#include "widgets/secret_field_accessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Puts a QML body inside a root Item with the imports the tests share. The body lands directly in
// the root, so it can give the root an id and properties, and "parent" in its top-level children
// is that root. Handlers such as parent.presses++ rely on this to reach the counters that C++
// reads. The body must bring balanced braces.
QByteArray controlsWrap(const QByteArray &body)
{
    return "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Zorvane.Theme\nimport Zorvane.Widgets\n"
           "Item {\n" + body + "\n}\n";
}

// A harness whose mode is set in the constructor, before a page is loaded, so the first bindings
// already see it. It is light unless asked otherwise, which keeps the tests independent of the
// mode a provider starts in.
struct ControlsHarness : QmlHarness {
    explicit ControlsHarness(bool dark = false)
    {
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};


// Gives null when nothing has that name. Several tests rely on it to tell that a ring, a spinner
// or a row has not been built.
QQuickItem *controlsFindNamed(QQuickItem *root, const char *name)
{
    return QmlHarness::findNamed(root, QString::fromLatin1(name));
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The tests take 0.2 as
// the line between dark and light surfaces; the grey #808080 gives about 0.216 and falls just on
// the light side. Alpha is ignored, so a translucent colour has to go through over() first.
double luminance(const QColor &c)
{
    // Undoes the sRGB curve for a channel between 0 and 1: a straight line near black, a power
    // above it.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A colour drawn with its alpha over an opaque one.
QColor over(const QColor &top, const QColor &under)
{
    // Black at an alpha of 0.4 over white gives 0.6 in each channel. The result is opaque, and the
    // alpha of the colour beneath is ignored.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// The WCAG contrast ratio, from 1 for equal luminance to 21 for black on white (1.05 over 0.05).
// The lighter colour always goes on top of the fraction, so the order of the arguments does not
// matter. Only luminance counts: two different hues that are equally light give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sends one key click per character to the window, which passes it to the item with the focus, so
// the field must be focused first. toLatin1 gives 0 for a character outside Latin-1; the texts
// typed here are plain ASCII.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The middle of an item in scene coordinates, rounded to whole pixels, as the mouse functions want
// it. It holds only once render() has laid the item out, and must be taken again if the item
// moves.
QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The shared controls side by side in their different states: variants, danger, busy, disabled,
// with an error, read-only. A state added here is covered by the load and warning checks of both
// modes.
const QByteArray gallery = R"(
  Flow { anchors.fill: parent; anchors.margins: 12; spacing: 10
    ZorvaneButton { text: "Envoyer"; iconName: "arrow_forward" }
    ZorvaneButton { text: "Tonal"; variant: ZorvaneButton.Tonal }
    ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Outlined }
    ZorvaneButton { text: "Plus tard"; variant: ZorvaneButton.Text }
    ZorvaneButton { text: "Supprimer"; danger: true }
    ZorvaneButton { text: "Fermer la session"; danger: true; variant: ZorvaneButton.Outlined }
    ZorvaneButton { text: "Envoi…"; busy: true }
    ZorvaneButton { text: "Désactivé"; enabled: false }
    ZorvaneButton { text: "Désactivé"; enabled: false; variant: ZorvaneButton.Outlined }
    ZorvaneTextField { width: 300; label: "Montant"; text: "12,50"; amount: true; suffixText: "USD"; helperText: "Frais : 0,25 USD" }
    ZorvaneTextField { width: 300; label: "Téléphone"; prefixText: "+243"; placeholderText: "812345678" }
    ZorvaneTextField { width: 300; label: "Mot de passe"; text: "secret"; password: true; errorText: "Mot de passe incorrect." }
    ZorvaneTextField { width: 300; label: "Référence"; text: "ZRV-1"; readOnly: true }
    ZorvaneTextField { width: 300; label: "Bloqué"; text: "—"; enabled: false }
    ZorvaneTextArea { width: 300; label: "Message"; text: "Bonjour,\nle colis part demain."; helperText: "Quatre lignes au plus avant de défiler" }
    ZorvaneComboBox { width: 300; label: "Devise"; model: [ {label: "Dollar — USD", value: "USD"}, {label: "Franc — FC", value: "CDF"} ]; textRole: "label"; valueRole: "value" }
    ZorvaneComboBox { width: 300; label: "Langue"; model: ["Français"]; errorText: "Choisissez une langue."; enabled: false }
    ZorvaneSwitch { text: "Notifications"; checked: true }
    ZorvaneSwitch { text: "Désactivé"; enabled: false }
    ZorvaneCheckBox { text: "J’accepte les conditions"; checked: true }
    ZorvaneCheckBox { text: "Se souvenir de moi" } })";

} // namespace

// Each test loads a small page into its own harness and drives it with synthetic mouse and key
// events, property changes or invoked methods. What happened is read back through object names,
// counters on the root and the accessibility interfaces. The object names are therefore a contract
// between the controls and these tests, and so are the accessible names, which are in French.
class TestControlsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // As the program does before its first item.
        SecretFieldAccessible::install();
        ButtonAccessible::install();
        // Qt normally turns accessibility on when an assistive tool connects. None does in a test
        // run, so it is forced on for the controls to publish their names and states.
        QAccessible::setActive(true);
    }

    // Other tests' _data slots call this one for their rows, so a row or column added here reaches
    // them too.
    void galleryLoadsInBothModes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void galleryLoadsInBothModes()
    {
        QFETCH(bool, dark);
        ControlsHarness harness(dark);
        QQuickItem *root = harness.loadInline(controlsWrap(gallery));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(640, 760));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("controls-") + (dark ? "dark" : "light")).isEmpty());
    }

    // The harness draws the program's style in the theme's mode.
    void harnessDrawsMaterialInTheThemesMode_data() { galleryLoadsInBothModes_data(); }
    void harnessDrawsMaterialInTheThemesMode()
    {
        QFETCH(bool, dark);
        ControlsHarness harness(dark);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  Button { objectName: "stock"; text: "x" } )"));
        QVERIFY(root);
        QVERIFY(harness.render(200, 100));
        QQuickItem *stock = controlsFindNamed(root, "stock");
        QVERIFY(stock);
        // Checked first because the colour checks below mean something only under this style.
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Material"));
        // A stock control follows the theme's mode (the Basic style draws
        // the same light grey button in both), over the theme's background.
        auto *background = qvariant_cast<QQuickItem *>(stock->property("background"));
        QVERIFY(background);
        // This point is near the bottom left of the 200 by 100 window, away from the button at the
        // top, so it shows the page's own background.
        const QColor page = harness.window().grabWindow().pixelColor(2, 90);
        // Comparing with the flag checks both directions: below 0.2 is required in dark and
        // forbidden in light.
        QCOMPARE(luminance(page) < 0.2, dark);
        // A control's background may be translucent, so it is laid over the page's pixel before it
        // is measured.
        const QColor buttonColor = over(background->property("color").value<QColor>(), page);
        QVERIFY2((luminance(buttonColor) < 0.2) == dark, qPrintable(buttonColor.name(QColor::HexArgb)));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Every variant's label reads on what is drawn under it.
    void buttonLabelsReadOnTheirBackground_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("button");
        // Two modes, four variants and three states (plain, danger, disabled) make 24 rows, tagged
        // like "dark-Outlined-danger".
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            for (const char *variant : {"Filled", "Tonal", "Outlined", "Text"}) {
                for (const bool danger : {false, true}) {
                    QTest::addRow("%s-%s%s", mode, variant, danger ? "-danger" : "")
                        << dark << QByteArray("variant: ZorvaneButton.") + variant + (danger ? "; danger: true" : "");
                }
                QTest::addRow("%s-%s-disabled", mode, variant)
                    << dark << QByteArray("enabled: false; variant: ZorvaneButton.") + variant;
            }
        }
    }
    void buttonLabelsReadOnTheirBackground()
    {
        QFETCH(bool, dark);
        QFETCH(QByteArray, button);
        ControlsHarness harness(dark);
        // The row's text is pasted in as QML properties, so it has to be valid between two
        // semicolons.
        QQuickItem *root = harness.loadInline(controlsWrap("ZorvaneButton { objectName: \"b\"; text: \"Continuer\"; " + button + " }"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(240, 80));
        QQuickItem *b = controlsFindNamed(root, "b");
        auto *background = qvariant_cast<QQuickItem *>(b->property("background"));
        QVERIFY(background);
        // The page's colour comes from a drawn pixel: a variant with little or no fill of its own
        // lets it through, and over() needs to know what is beneath.
        const QColor page = harness.window().grabWindow().pixelColor(1, 1);
        const QColor fill = over(background->property("color").value<QColor>(), page);
        const QColor label = over(b->property("contentColor").value<QColor>(), fill);
        const double ratio = contrast(label, fill);
        // A usable button needs a contrast of 3 to 1. A disabled one may fade, but not below 1.6,
        // so that its label can still be made out.
        const double wanted = b->isEnabled() ? 3.0 : 1.6;
        QVERIFY2(ratio >= wanted, qPrintable(QStringLiteral("contrast %1 of %2 on %3").arg(ratio).arg(label.name(), fill.name())));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Busy: the spinner shows and neither a click nor a key presses it;
    // once done, both do.
    void busyButtonIgnoresPresses()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int presses: 0
  ZorvaneButton { objectName: "pay"; x: 10; y: 10; width: 200; text: "Payer"; busy: true; onClicked: parent.presses++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(240, 80));
        QQuickItem *pay = controlsFindNamed(root, "pay");
        // Checked before the presses, to be sure the button is busy when they come.
        QVERIFY(controlsFindNamed(pay, "zorvane-button-spinner")->isVisible());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(pay));
        // The focus is given by hand so that Space has somewhere to go; without it, a count of 0
        // would say nothing about the key. It also serves the second Space, after the work is
        // done.
        pay->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("presses").toInt(), 0);
        pay->setProperty("busy", false);
        // The spinner goes with the work (built only while busy).
        QQuickItem *spinner = controlsFindNamed(pay, "zorvane-button-spinner");
        QVERIFY(!spinner || !spinner->isVisible());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(pay));
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        // One click and one Space since busy was cleared. A count above 2 would mean that the
        // presses made while busy had been kept and played back.
        QCOMPARE(root->property("presses").toInt(), 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(pay);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Payer"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A call put off to the next turn is made once however often it was
    // asked in that turn, and not at all once its page went in between
    // (Qt.callLater made it there, and the widget's method failed with an
    // "invalid context" warning).
    void laterDropsTheCallsOfAPageThatWent()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: holder
  property int made: 0
  property int called: 0
  property bool keepPopup: false
  property QtObject kept: null
  Loader {
    id: page
    objectName: "page"
    active: false
    sourceComponent: Item {
      id: shown
      function count() { holder.made++ }
      Component { id: popupMaker; QtObject { property int made: 0; function count() { made++ } } }
      Component.onCompleted: {
        if (holder.keepPopup) {
          holder.kept = popupMaker.createObject(holder)
          return
        }
        Later.invoke(shown, "count")
        Later.invoke(shown, "count")
        Later.call(shown, () => holder.called++)
      }
    }
  })"));
        QVERIFY(root);
        QObject *page = root->findChild<QObject *>(QStringLiteral("page"));
        QVERIFY(page);
        // Activating the Loader completes the page, whose handler asks for "count" twice and for
        // the callback once. The two requests for the same method must merge, so made settles at 1
        // and not 2.
        page->setProperty("active", true);
        QTRY_COMPARE(root->property("made").toInt(), 1);
        QTRY_COMPARE(root->property("called").toInt(), 1);
        // The check above stops at the first 1 it sees; this wait gives a second, late call the
        // time to show itself.
        QTest::qWait(20);
        QCOMPARE(root->property("made").toInt(), 1);

        // A popup made by a page that went outlives it (made on the
        // window's overlay): its methods have no context any more. A
        // call asked of it then is dropped.
        page->setProperty("active", false);
        root->setProperty("keepPopup", true);
        // With keepPopup set, the completion handler takes its other branch: it creates an object
        // from the page's own Component but with the root as parent, so the object survives the
        // page while its context does not.
        page->setProperty("active", true);
        QTRY_VERIFY(root->property("kept").value<QObject *>());
        // A QPointer turns null when its object is destroyed. The check on it further down proves
        // that the popup outlived its page, so the dropped calls had a target that still existed.
        QPointer<QObject> kept = root->property("kept").value<QObject *>();
        page->setProperty("active", false);
        QTest::qWait(20);
        // Objects put aside with deleteLater go only when their event is handled; sending those
        // events here makes sure that the old page is gone before the next checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QVERIFY(!Later::stillThere(kept));
        Later later;
        later.invoke(kept, QStringLiteral("count"));
        // The function throws if it is ever run, so a call that was not dropped would not go by
        // quietly.
        later.call(kept, harness.engine().evaluate(QStringLiteral("(function () { throw new Error('called') })")));
        // Nothing is expected to happen, so there is no condition to wait for: the test leaves
        // time for a late call and then looks.
        QTest::qWait(50);
        QCOMPARE(kept->property("made").toInt(), 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A tip goes when the person presses or types anywhere, and when the
    // page is left (the root page's closeAll); it can show again after.
    void tipsCloseWhenThePersonActs_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("press") << "press";
        QTest::newRow("key") << "key";
        QTest::newRow("page left") << "leave";
    }
    void tipsCloseWhenThePersonActs()
    {
        QFETCH(QString, act);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page
  property alias own: ownTip
  property alias tips: overlayTips
  OverlayTips { id: overlayTips; overlay: page.Overlay.overlay }
  ZorvaneButton { objectName: "qr"; x: 10; y: 10; width: 120; text: "QR"
    ZorvaneToolTip { id: ownTip; text: "QR" } }
  ZorvaneButton { objectName: "scan"; x: 10; y: 80; width: 120; text: "Encaisser"
    ZorvaneToolTip { id: fadingTip; text: "Encaisser un paiement"
      exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 500 } } } }
  property alias fading: fadingTip)"));
        QVERIFY(root);
        QVERIFY(harness.render(300, 200));
        QObject *own = root->property("own").value<QObject *>();
        QVERIFY(own);
        // Opened by a call and not by hovering, so the test does not hang on a hover delay.
        QMetaObject::invokeMethod(own, "open");
        QTRY_VERIFY(own->property("visible").toBool());
        // One of three acts, chosen by the row. The pressed point (250, 180) is on neither button,
        // as both end at x = 130: a press anywhere must do. A QVERIFY that fails inside a lambda
        // returns from the lambda only, so the checks after each perform() still run.
        const auto perform = [&] {
            if (act == u"press")
                QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(250, 180));
            else if (act == u"key")
                QTest::keyClick(&harness.window(), Qt::Key_Tab);
            else
                QVERIFY(QMetaObject::invokeMethod(root->property("tips").value<QObject *>(), "closeAll"));
        };
        perform();
        QTRY_VERIFY(!own->property("visible").toBool());
        // Opened a second time to show that closing it did not switch the tip off for good.
        QMetaObject::invokeMethod(own, "open");
        QTRY_VERIFY(own->property("visible").toBool());
        // A tip that fades out when it closes by itself goes at once.
        QMetaObject::invokeMethod(own, "close");
        QObject *fading = root->property("fading").value<QObject *>();
        QVERIFY(fading);
        QMetaObject::invokeMethod(fading, "open");
        // "opened" turns true once the tip is fully in, while "visible" is already true on the
        // way.
        QTRY_VERIFY(fading->property("opened").toBool());
        perform();
        // Checked with no waiting. The tip's exit transition lasts 500 ms, so a tip that was
        // merely fading out would still be visible here.
        QVERIFY(!fading->property("visible").toBool());
        // The quick close may not be bought by throwing the transition away: it has to be there
        // again for an ordinary close.
        QVERIFY(fading->property("exit").value<QObject *>());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The ring shows for keyboard focus only.
    void focusRingFollowsKeyboardFocus()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  Row { ZorvaneButton { objectName: "a"; text: "A" } ZorvaneButton { objectName: "b"; text: "B" } })"));
        QVERIFY(root);
        QVERIFY(harness.render(240, 80));
        QQuickItem *a = controlsFindNamed(root, "a");
        QQuickItem *b = controlsFindNamed(root, "b");
        // The ring is built only while it shows.
        const auto ringShown = [](QQuickItem *button) {
            QQuickItem *ring = controlsFindNamed(button, "zorvane-button-focus-ring");
            return ring && ring->isVisible();
        };
        // The reason matters: TabFocusReason counts as keyboard focus, where a focus given by the
        // mouse would not bring the ring.
        a->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(ringShown(a));
        QVERIFY(!ringShown(b));
        // The second focus comes from a real Tab key, so the ring must leave one button and be
        // built on the other.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(b->hasActiveFocus());
        QVERIFY(ringShown(b));
        QVERIFY(!ringShown(a));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The bottom dock's destinations and a text button in a thin strip show
    // which one has the keyboard focus, inside the control itself (the
    // dock's slots drew no ring; the strip's plain button drew its focus
    // shade elsewhere in the window).
    void dockAndStripShowTheirFocus()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  Column {
    width: 400
    Rectangle {
      width: 400; height: 36
      ZorvaneButton { objectName: "strip"; variant: ZorvaneButton.Text; anchors.right: parent.right
                      anchors.verticalCenter: parent.verticalCenter; height: parent.height
                      topPadding: 4; bottomPadding: 4; text: "81 % · À renseigner" }
    }
    AnchoredNavigationBar {
      width: 400
      items: [{ label: "Accueil", icon: "home" }, { label: "Profil", icon: "person" }]
    }
  })"));
        QVERIFY(root);
        QVERIFY(harness.render(400, 120));
        // An item's whole rectangle in scene coordinates, so that a ring and its control can be
        // compared whatever their parents are.
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // The button and the dock's slots name their rings differently, so both names are tried.
        // Null means that no ring is showing.
        const auto ringOf = [](QQuickItem *control) -> QQuickItem * {
            for (const char *name : {"zorvane-button-focus-ring", "zorvane-focus-ring"}) {
                if (QQuickItem *ring = controlsFindNamed(control, name); ring && ring->isVisible())
                    return ring;
            }
            return nullptr;
        };
        QQuickItem *strip = controlsFindNamed(root, "strip");
        QQuickItem *home = controlsFindNamed(root, "anchored-navigation-slot-0");
        QQuickItem *profile = controlsFindNamed(root, "anchored-navigation-slot-1");
        QVERIFY(strip && home && profile);
        // Only the first focus is given by hand. The loop then presses Tab at the end of each
        // round, so its list is also the expected Tab order: strip, first slot, second slot.
        strip->forceActiveFocus(Qt::TabFocusReason);
        for (QQuickItem *expected : {strip, home, profile}) {
            QTRY_VERIFY(expected->hasActiveFocus());
            QQuickItem *ring = ringOf(expected);
            QVERIFY2(ring, qPrintable(expected->objectName()));
            // A ring may stand out by 4 px on each side. Anything further is drawn away from the
            // control that has the focus.
            QVERIFY2(sceneRect(expected).adjusted(-4, -4, 4, 4).contains(sceneRect(ring)), qPrintable(expected->objectName()));
            // The other controls are looked at as well, so a ring left behind by the previous stop
            // is caught.
            for (QQuickItem *other : {strip, home, profile}) {
                if (other != expected)
                    QVERIFY2(!ringOf(other), qPrintable(other->objectName()));
            }
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Every pressable control is a Tab stop that Return, Enter and Space
    // press once each, and a screen reader is told its name and role.
    void keyboardPressesEveryControl_data()
    {
        // The control's QML is left without its closing brace, because the test appends an object
        // name and a click handler before closing it. The role travels as an int, the type of its
        // column.
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const int button = int(QAccessible::Button);
        QTest::newRow("button") << QByteArray("ZorvaneButton { text: \"Payer\"") << u"Payer"_qs << button;
        QTest::newRow("tile") << QByteArray("ZorvaneTile { text: \"Transférer\"; width: 90; height: 80; tileColor: \"#12443E\"")
                              << u"Transférer"_qs << button;
        QTest::newRow("row") << QByteArray("ZorvaneItemDelegate { text: \"Sécurité\"; width: 200") << u"Sécurité"_qs
                             << int(QAccessible::ListItem);
        // The caption is part of what is said, joined to the text with a comma.
        QTest::newRow("choice") << QByteArray("ZorvaneSegmentButton { text: \"USD\"; caption: \"Dollars\"; width: 120")
                                << u"USD, Dollars"_qs << button;
        QTest::newRow("tab") << QByteArray("ZorvaneTabButton { text: \"Envoyées\"; width: 120") << u"Envoyées"_qs
                             << int(QAccessible::PageTab);
        // This row has no text of its own: its name is put together from the labels it contains,
        // and the icon adds nothing to it.
        QTest::newRow("row that shows more") << QByteArray("ZorvaneItemDelegate { contentItem: Row { "
                                                           "ZorvaneIcon { name: \"savings\" } Label { text: \"Loyer\" } "
                                                           "Label { text: \"120,00 USD\" } }\n width: 200")
                                             << u"Loyer, 120,00 USD"_qs << int(QAccessible::ListItem);
        QTest::newRow("icon") << QByteArray("ZorvaneIconButton { iconName: \"refresh\"; toolTipText: \"Actualiser\"")
                              << u"Actualiser"_qs << button;
        QTest::newRow("tool") << QByteArray("ZorvaneToolButton { text: \"Aide\"; Accessible.name: text") << u"Aide"_qs << button;
        // Months count from 0, as in JavaScript dates, so month 2 is March.
        QTest::newRow("day") << QByteArray("ZorvaneDayCell { year: 2027; month: 2; dayOfMonth: 12")
                             << u"12 mars 2027"_qs << button;
    }
    void keyboardPressesEveryControl()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int presses: 0
  Row { spacing: 8
    ZorvaneButton { objectName: "before"; text: "Avant" }
    )" + control + R"(; objectName: "pressed"; onClicked: root.presses++ } }
  id: root)"));
        QVERIFY(root);
        QVERIFY(harness.render(480, 120));
        QQuickItem *before = controlsFindNamed(root, "before");
        QQuickItem *pressed = controlsFindNamed(root, "pressed");
        // The focus starts on the button before and moves on with a real Tab. Forcing it on the
        // control would succeed even on an item that Tab skips.
        before->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(pressed->hasActiveFocus());
        QVERIFY(pressed->property("visualFocus").toBool());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // Counted after each key, so one that presses twice or not at all is named by the line
        // that fails.
        QCOMPARE(root->property("presses").toInt(), 1);
        QTest::keyClick(&harness.window(), Qt::Key_Enter);
        QCOMPARE(root->property("presses").toInt(), 2);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("presses").toInt(), 3);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(pressed);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), name);
        // The role is what a screen reader says after the name, so a row must be told as a list
        // item and a tab as a tab.
        QCOMPARE(int(reader->role()), role);
        QVERIFY(reader->state().focused);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A card that opens something is one Tab stop beneath its texts, named
    // by its title and pressed by a click, Return, Enter and Space, the
    // buttons it holds staying stops of their own; a card that opens nothing
    // is no stop at all.
    void pressableCardIsOneTabStop_data()
    {
        QTest::addColumn<bool>("tappable");
        QTest::newRow("opens") << true;
        QTest::newRow("opens nothing") << false;
    }
    void pressableCardIsOneTabStop()
    {
        QFETCH(bool, tappable);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int presses: 0
  property int shares: 0
  property alias tappable: card.tappable
  Column { spacing: 8
    ZorvaneButton { objectName: "before"; text: "Avant" }
    ZorvanePressableCard {
      id: card
      objectName: "card"
      width: 300; height: 120
      title: "Mariage de Grâce"
      onTapped: root.presses++
      Column { anchors.fill: parent; anchors.margins: 12
        Label { text: "Mariage de Grâce" }
        Label { text: "120,00 USD sur 500,00 USD" }
        ZorvaneButton { objectName: "share"; text: "Partager"; onClicked: root.shares++ } } }
  }
  id: root)"));
        QVERIFY(root);
        // Set before the render, so the card is laid out in the state under test.
        root->setProperty("tappable", tappable);
        QVERIFY(harness.render(360, 240));
        QQuickItem *before = controlsFindNamed(root, "before");
        QQuickItem *tile = controlsFindNamed(root, "pressable-card-tile");
        QQuickItem *share = controlsFindNamed(root, "share");
        QVERIFY(before && tile && share);
        before->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        // With nothing to open, the card is passed over: Tab goes from the button before it
        // straight to the one inside it, and a click on the card counts nothing.
        if (!tappable) {
            QTRY_VERIFY(share->hasActiveFocus());
            // The same point is clicked in the other row, where it must count as a press; that
            // shows this 0 is not just a click that fell beside the card.
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(250, 100));
            QCOMPARE(root->property("presses").toInt(), 0);
            QML_VERIFY_NO_WARNINGS(harness);
            return;
        }
        QTRY_VERIFY(tile->hasActiveFocus());
        QVERIFY(tile->property("visualFocus").toBool());
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), u"Mariage de Grâce"_qs);
        QCOMPARE(reader->role(), QAccessible::Button);
        // Three keys, one press each, so the count below is 3.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(&harness.window(), key);
        QCOMPARE(root->property("presses").toInt(), 3);
        // The button inside comes next, so the tile over the card does not swallow the stops of
        // what the card holds.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(share->hasActiveFocus());
        // A click on its texts opens it; its own button only does its own.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(250, 100));
        QCOMPARE(root->property("presses").toInt(), 4);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(share));
        QCOMPARE(root->property("shares").toInt(), 1);
        // Still 4: a press on the inner button does not go through to the card as well.
        QCOMPARE(root->property("presses").toInt(), 4);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A day of a calendar is told checked while it is the chosen one, and a
    // day that may not be chosen takes no press.
    void dayCellTellsTheChosenDay()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int chosen: 12
  Row {
    ZorvaneDayCell { objectName: "d12"; year: 2027; month: 0; dayOfMonth: 12; chosen: root.chosen === 12; onClicked: root.chosen = 12 }
    ZorvaneDayCell { objectName: "d13"; year: 2027; month: 0; dayOfMonth: 13; chosen: root.chosen === 13; onClicked: root.chosen = 13 }
    ZorvaneDayCell { objectName: "d14"; year: 2027; month: 0; dayOfMonth: 14; enabled: false; onClicked: root.chosen = 14 } }
  id: root)"));
        QVERIFY(root);
        QVERIFY(harness.render(300, 80));
        // The interfaces are fetched once and asked for their state again later: state() answers
        // for the moment it is called, so the same pointers show the change.
        QAccessibleInterface *d12 = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "d12"));
        QAccessibleInterface *d13 = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "d13"));
        QVERIFY(d12 && d13);
        QCOMPARE(d13->text(QAccessible::Name), u"13 janvier 2027"_qs);
        QVERIFY(d12->state().checked);
        QVERIFY(!d13->state().checked);
        // Chooses by key what the handler then writes to the root; both cells are bound to that
        // one value, so checking the new day must uncheck the old.
        controlsFindNamed(root, "d13")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(root->property("chosen").toInt(), 13);
        QTRY_VERIFY(d13->state().checked);
        QVERIFY(!d12->state().checked);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        // The next cell is disabled, so Tab must not stop on it. The click that follows must not
        // choose it either: chosen stays at 13.
        QVERIFY(!controlsFindNamed(root, "d14")->hasActiveFocus());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(controlsFindNamed(root, "d14")));
        QCOMPARE(root->property("chosen").toInt(), 13);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The date picker marks the day already chosen: filled with the theme's
    // accent, its number readable on it, and told checked and selected to a
    // screen reader; no other day is. Today is only ringed with the accent
    // and not told chosen. An invalid day marks none; opened with open() the
    // picker shows the month of its first day.
    void datePickerMarksTheChosenDay_data() { galleryLoadsInBothModes_data(); }
    void datePickerMarksTheChosenDay()
    {
        QFETCH(bool, dark);
        ControlsHarness harness(dark);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  readonly property color accent: ZorvaneTheme.accent
  Rectangle { anchors.fill: parent; color: ZorvaneTheme.palette.appBackground }
  ZorvaneDayCell { objectName: "today"; year: 2021; month: 4; dayOfMonth: 3; marked: true }
  ZorvaneDatePicker { objectName: "picker"; title: "Date de la clôture"
    firstDay: new Date(2021, 0, 1, 12); lastDay: new Date(2021, 11, 31, 12); initialDay: new Date(2021, 2, 12, 12) })"));
        QVERIFY(root);
        QVERIFY(harness.render(420, 640));
        QObject *picker = root->findChild<QObject *>(QStringLiteral("picker"));
        QVERIFY(picker);
        const QColor accent = root->property("accent").value<QColor>();
        // Walks the popup's item tree and keeps what has a dayOfMonth property, the mark of a day
        // cell. It goes by childItems() because the items made by a Repeater are found there, by
        // visual parent. A null item, the popup's content included, is passed over. The walk is
        // made afresh on each call, as the cells may change between two openings.
        const auto days = [picker] {
            QList<QQuickItem *> found;
            QList<QQuickItem *> pending{picker->property("contentItem").value<QQuickItem *>()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (!item)
                    continue;
                if (item->property("dayOfMonth").isValid())
                    found.append(item);
                pending.append(item->childItems());
            }
            return found;
        };
        // Finds a day by what a screen reader would say, so the same lookup checks the French
        // names. Null when no cell is called so.
        const auto named = [&days](const QString &name) -> QQuickItem * {
            for (QQuickItem *day : days()) {
                QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(day);
                if (reader && reader->text(QAccessible::Name) == name)
                    return day;
            }
            return nullptr;
        };
        // Below the number, inside the day's round fill.
        const auto fillOf = [&harness](QQuickItem *day) {
            const QImage image = harness.window().grabWindow();
            // The grabbed image counts device pixels and the scene logical ones. On a display with
            // a scale of 2 the image is twice as wide, so the point has to be multiplied by 2.
            const qreal ratio = image.width() / qreal(harness.window().width());
            // Down from the middle by 35 % of the height: in a cell 40 px high that is 34 px from
            // the top.
            const QPointF at = day->mapToScene(QPointF(day->width() / 2, day->height() / 2 + day->height() * 0.35));
            return image.pixelColor((at * ratio).toPoint());
        };

        QVERIFY(QMetaObject::invokeMethod(picker, "open"));
        QTRY_VERIFY(picker->property("opened").toBool());
        // Drawn again after opening, as the colours below are read from the window's pixels.
        QVERIFY(harness.render(420, 640));
        QCOMPARE(picker->property("year").toInt(), 2021);
        // Months count from 0: 2 is March, the month of initialDay.
        QCOMPARE(picker->property("month").toInt(), 2);
        QQuickItem *twelfth = named(u"12 mars 2021"_qs);
        QQuickItem *thirteenth = named(u"13 mars 2021"_qs);
        QVERIFY(twelfth && thirteenth);
        int chosen = 0;
        for (QQuickItem *day : days()) {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(day);
            QVERIFY(reader);
            chosen += reader->state().checked ? 1 : 0;
            // Each cell is compared with "is it the twelfth", so the test fails both when the
            // chosen day is not told and when another one is.
            QCOMPARE(bool(reader->state().checked), day == twelfth);
            QCOMPARE(bool(reader->state().selected), day == twelfth);
        }
        QCOMPARE(chosen, 1);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(twelfth);
        QVERIFY(reader->state().checkable && reader->state().selectable);
        const QColor fill = fillOf(twelfth);
        // A contrast close to 1 stands for "the same colour": an exact comparison would fail on a
        // small difference in drawing.
        QVERIFY2(contrast(fill, accent) < 1.1, qPrintable(fill.name() + u' ' + accent.name()));
        const QColor plain = fillOf(thirteenth);
        // An ordinary day must be plainly different from the accent; otherwise the check above
        // would prove nothing.
        QVERIFY2(contrast(plain, accent) > 1.5, qPrintable(plain.name()));
        auto *number = twelfth->property("contentItem").value<QQuickItem *>();
        QVERIFY(number);
        const QColor ink = number->property("color").value<QColor>();
        // 4.5 is the WCAG minimum for text of ordinary size.
        QVERIFY2(contrast(ink, accent) >= 4.5, qPrintable(ink.name() + u' ' + accent.name()));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("date-picker-chosen-") + (dark ? "dark" : "light")).isEmpty());

        // The picker shows a month in 2021, which the real today is not in. A separate cell with
        // marked set plays that part, so the test does not depend on the date it runs on.
        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "today"));
        QVERIFY(today && !today->state().checked && !today->state().selected);
        auto *ring = controlsFindNamed(root, "today")->property("background").value<QQuickItem *>();
        QVERIFY(ring);
        QCOMPARE(ring->property("border").value<QObject *>()->property("color").value<QColor>(), accent);
        // Only the ring is in the accent; a fill would make today look chosen.
        QCOMPARE(ring->property("color").value<QColor>().alpha(), 0);

        QVERIFY(QMetaObject::invokeMethod(picker, "close"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        // A default QDateTime is invalid, which stands for no day chosen. On opening again no cell
        // may be told checked, not even the one chosen before.
        picker->setProperty("selectedDay", QDateTime());
        QVERIFY(QMetaObject::invokeMethod(picker, "open"));
        QTRY_VERIFY(picker->property("opened").toBool());
        for (QQuickItem *day : days())
            QVERIFY(!QAccessible::queryAccessibleInterface(day)->state().checked);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The style names a dialog's standard buttons in English ("Cancel"):
    // the pickers' read "Annuler", on screen and to a screen reader.
    void pickersNameTheirButtonsInFrench()
    {
        ControlsHarness harness(false);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneDatePicker { objectName: "date"; title: "Date" }
  ZorvaneTimePicker { objectName: "time" })"));
        QVERIFY(root);
        for (const char *name : {"date", "time"}) {
            QObject *picker = root->findChild<QObject *>(QLatin1String(name));
            QVERIFY(picker);
            QVERIFY(QMetaObject::invokeMethod(picker, "open"));
            QTRY_VERIFY(picker->property("opened").toBool());
            QStringList texts;
            // Starts from the dialog's footer, where the standard buttons are, so texts elsewhere
            // in the picker do not count.
            QList<QQuickItem *> pending{picker->property("footer").value<QQuickItem *>()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (!item)
                    continue;
                // The class is private to Qt Quick, so it is asked for by name. It takes in the
                // style's own buttons as well as the shared ones.
                if (item->inherits("QQuickAbstractButton"))
                    texts << item->property("text").toString();
                pending.append(item->childItems());
            }
            QVERIFY2(texts.contains(u"Annuler"_qs), qPrintable(texts.join(u", ")));
            // Both halves are needed: a French button added beside the English one would pass the
            // check above.
            QVERIFY2(!texts.contains(u"Cancel"_qs), qPrintable(texts.join(u", ")));
            QVERIFY(QMetaObject::invokeMethod(picker, "close"));
        }
    }

    // The service's labels written without their accents keep their
    // letters on screen and are named with their accents, as a French
    // reader must say them; whole words only, other labels untouched.
    void controlsAreNamedAsTheyAreSaid_data()
    {
        // A row gives the QML of one control, the words it must still show, and the words a screen
        // reader must get. The last column is null where the description is not checked.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("said");
        // What it adds after its name (its value), where it tells one.
        QTest::addColumn<QString>("described");
        QTest::newRow("tile") << u"ZorvaneTile { text: \"Depot cash\" }"_qs << u"Depot cash"_qs << u"Dépôt cash"_qs << QString();
        QTest::newRow("button") << u"ZorvaneButton { text: \"Rafraichir\" }"_qs << u"Rafraichir"_qs << u"Rafraîchir"_qs << QString();
        QTest::newRow("field") << u"ZorvaneTextField { label: \"Code recu ou compte Zorvane\" }"_qs
                               << u"Code recu ou compte Zorvane"_qs << u"Code reçu ou compte Zorvane"_qs << QString();
        QTest::newRow("row") << u"ZorvaneItemDelegate { text: \"Scanner le QR du beneficiaire\" }"_qs
                             << u"Scanner le QR du beneficiaire"_qs << u"Scanner le QR du bénéficiaire"_qs << QString();
        QTest::newRow("participle") << u"ZorvaneItemDelegate { text: \"Beneficiaire scanne\" }"_qs
                                    << u"Beneficiaire scanne"_qs << u"Bénéficiaire scanné"_qs << QString();
        // "Depots" is not the whole word "Depot", so it keeps its letters in speech too.
        QTest::newRow("whole words only") << u"ZorvaneButton { text: \"Depots reçus\" }"_qs << u"Depots reçus"_qs
                                          << u"Depots reçus"_qs << QString();
        // A drop-down is named by what it sets and publishes what is chosen
        // (a settings choice was named by its value alone, a savings one
        // told no value at all).
        QTest::newRow("drop-down") << u"ZorvaneComboBox { label: \"Compte Money source\"; model: [\"Compte principal\", \"Épargne\"] }"_qs
                                   << u"Compte Money source"_qs << u"Compte Money source"_qs << u"Compte principal"_qs;
        // With no label there is nothing to show, so the name comes from "about"; the value told
        // is the entry at index 1, "CDF".
        QTest::newRow("drop-down without a label")
            << u"ZorvaneComboBox { about: \"Devise préférée\"; model: [\"USD\", \"CDF\"]; currentIndex: 1 }"_qs
            << QString() << u"Devise préférée"_qs << u"CDF"_qs;
        QTest::newRow("drop-down, nothing chosen")
            << u"ZorvaneComboBox { label: \"Période\"; model: [\"Mois\"]; currentIndex: -1; placeholderText: \"Choisir\" }"_qs
            << u"Période"_qs << u"Période"_qs << u"Choisir"_qs;
        // The chosen value and the error share the description, the value first.
        QTest::newRow("drop-down with its error")
            << u"ZorvaneComboBox { label: \"Langue\"; model: [\"Français\"]; errorText: \"Choisissez une langue.\" }"_qs
            << u"Langue"_qs << u"Langue"_qs << u"Français ; Choisissez une langue."_qs;
    }
    void controlsAreNamedAsTheyAreSaid()
    {
        QFETCH(QString, control);
        QFETCH(QString, shown);
        QFETCH(QString, said);
        QFETCH(QString, described);
        ControlsHarness harness(false);
        // Cuts off the final brace and puts an object name in before closing again, so each row's
        // text must end with that brace and nothing after it.
        const QString item = control.left(control.size() - 1) + u"; objectName: \"named\" }"_qs;
        QQuickItem *root = harness.loadInline(controlsWrap(item.toUtf8().constData()));
        QVERIFY(root);
        QVERIFY(harness.render(300, 120));
        QQuickItem *named = controlsFindNamed(root, "named");
        QVERIFY(named);
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(named);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), said);
        // isNull and not isEmpty: a null string means that the row does not check the description,
        // while an empty one would demand that there be none.
        if (!described.isNull())
            QCOMPARE(told->text(QAccessible::Description), described);
        const QString text = named->property("text").toString();
        // A field or a drop-down has no text to show as its name, so its label is compared
        // instead.
        QCOMPARE(text.isEmpty() ? named->property("label").toString() : text, shown);
    }

    // A choice among others is told checked only while it is the one made.
    void choiceTellsWhetherItIsMade()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property string currency: "USD"
  Row {
    ZorvaneSegmentButton { objectName: "usd"; text: "USD"; selected: root.currency === "USD"; onClicked: root.currency = "USD" }
    ZorvaneSegmentButton { objectName: "cdf"; text: "CDF"; selected: root.currency === "CDF"; onClicked: root.currency = "CDF" } }
  id: root)"));
        QVERIFY(root);
        QVERIFY(harness.render(300, 80));
        QAccessibleInterface *usd = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "usd"));
        QAccessibleInterface *cdf = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "cdf"));
        QVERIFY(usd && cdf);
        // checkable has to be told too: a reader that hears only "not checked" needs to know that
        // the button can be.
        QVERIFY(usd->state().checkable && usd->state().checked);
        QVERIFY(!cdf->state().checked);
        // Both buttons are bound to the one currency, so choosing the second must also clear the
        // first.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(controlsFindNamed(root, "cdf")));
        QTRY_VERIFY(cdf->state().checked);
        QVERIFY(!usd->state().checked);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A secret field tells its name, that it is protected, and never its
    // text, even while the eye shows it; an ordinary field reads as usual.
    void secretFieldNeverTellsItsText()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  Column {
    ZorvaneSecretField { objectName: "password"; width: 300; label: "Mot de passe"; text: "Demo2026!"; helperText: "Huit caractères au moins" }
    ZorvanePinField { objectName: "pin"; width: 300; label: "PIN"; text: "1234" }
    ZorvaneTextField { objectName: "email"; width: 300; label: "Adresse e-mail"; text: "amani@demo.zorvane.cd" } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 300));
        QQuickItem *password = controlsFindNamed(root, "password");
        for (const char *name : {"password", "pin"}) {
            QQuickItem *field = controlsFindNamed(root, name);
            // The password field and the PIN field go through the same checks, as a difference
            // between the two kinds would be easy to overlook.
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
            QVERIFY(reader);
            QCOMPARE(reader->role(), QAccessible::EditableText);
            QVERIFY(reader->state().passwordEdit);
            // Text and editable-text interfaces would let a screen reader fetch the characters one
            // by one, so a secret field must offer neither, even though its role is that of an
            // editable text.
            QVERIFY(!reader->textInterface());
            QVERIFY(!reader->editableTextInterface());
            for (QAccessible::Text kind : {QAccessible::Value, QAccessible::Help, QAccessible::Accelerator}) {
                QVERIFY(reader->text(kind).isEmpty());
            }
            // Nothing of the field is read but the password's eye, a
            // named button (a PIN has none).
            if (qstrcmp(name, "pin") == 0) {
                QCOMPARE(reader->childCount(), 0);
            } else {
                QCOMPARE(reader->childCount(), 1);
                QAccessibleInterface *eye = reader->child(0);
                QVERIFY(eye);
                QCOMPARE(eye->role(), QAccessible::Button);
                QCOMPARE(eye->text(QAccessible::Name), u"Afficher le mot de passe"_qs);
                // The tree has to agree with itself in both directions, from the field to its
                // button and back; a reader that walks up and down it would otherwise lose its
                // place.
                QCOMPARE(reader->indexOfChild(eye), 0);
                QCOMPARE(eye->parent()->object(), field);
            }
        }
        QAccessibleInterface *secret = QAccessible::queryAccessibleInterface(password);
        QCOMPARE(secret->text(QAccessible::Name), u"Mot de passe"_qs);
        QCOMPARE(secret->text(QAccessible::Description), u"Huit caractères au moins"_qs);
        QCOMPARE(QAccessible::queryAccessibleInterface(controlsFindNamed(root, "pin"))->text(QAccessible::Name), u"PIN"_qs);
        QVERIFY(secret->parent());
        // The same agreement one level up: the field must be found among its own parent's
        // children.
        QVERIFY(secret->parent()->indexOfChild(secret) >= 0);
        password->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(secret->state().focused);
        // The eye is the Tab stop after the field; Return shows the text,
        // and the field still tells none of it.
        QQuickItem *eye = controlsFindNamed(password, "password-visibility");
        QVERIFY(eye);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        // Tab leads from the field to the eye, so the text can be shown without a mouse.
        QTRY_VERIFY(eye->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(password->property("revealed").toBool());
        // The eye's name follows what a press would now do, so it changes from showing to hiding.
        QCOMPARE(secret->child(0)->text(QAccessible::Name), u"Masquer le mot de passe"_qs);
        QVERIFY(secret->text(QAccessible::Value).isEmpty());
        QVERIFY(!secret->textInterface());
        QAccessibleInterface *email = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "email"));
        QCOMPARE(email->text(QAccessible::Name), u"Adresse e-mail"_qs);
        // An ordinary field must keep its text interface: the special handling of secrets may not
        // spread to the rest.
        QVERIFY(email->textInterface());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A screen reader is told that a greyed-out button, or one in a disabled
    // part of the page, cannot be used, and its "Press" does nothing; an
    // enabled button reads as usable and "Press" presses it once.
    void disabledButtonsTellTheyAreUnavailable()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: root
  property int presses: 0
  Column {
    ZorvaneButton { objectName: "pay"; text: "Payer"; onClicked: root.presses++ }
    ZorvaneButton { objectName: "greyed"; text: "Valider"; enabled: false; onClicked: root.presses++ }
    Item { objectName: "part"; width: 200; height: 48; enabled: false
      ZorvaneIconButton { objectName: "inside"; iconName: "refresh"; toolTipText: "Actualiser"; onClicked: root.presses++ } }
    ZorvaneSegmentButton { objectName: "choice"; text: "USD"; caption: "Dollars"; width: 120; checkable: true; enabled: false }
    ZorvaneSwitch { objectName: "toggle"; text: "Notifications" } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 300));
        // What each button must be told as. "inside" is not disabled itself; it stands in a
        // disabled part of the page, which must count just the same.
        const struct {
            const char *name;
            bool usable;
        } buttons[] = {{"pay", true}, {"greyed", false}, {"inside", false}, {"choice", false}, {"toggle", true}};
        for (const auto &button : buttons) {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(controlsFindNamed(root, button.name));
            QVERIFY2(reader && reader->actionInterface(), button.name);
            QCOMPARE(reader->state().disabled, !button.usable);
            // The press action stays listed on a disabled button. The refusal comes when the
            // action is done, which is tried further down.
            QVERIFY(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        QAccessibleInterface *pay = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "pay"));
        QCOMPARE(pay->text(QAccessible::Name), u"Payer"_qs);
        QCOMPARE(pay->role(), QAccessible::Button);
        QVERIFY(pay->state().focusable);
        QVERIFY(pay->parent() && pay->parent()->indexOfChild(pay) >= 0);
        pay->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("presses").toInt(), 1);
        for (const char *name : {"greyed", "inside"}) {
            QAccessible::queryAccessibleInterface(controlsFindNamed(root, name))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        }
        // Still 1, from the enabled button: the two refused presses added nothing.
        QCOMPARE(root->property("presses").toInt(), 1);
        QAccessibleInterface *inside = QAccessible::queryAccessibleInterface(controlsFindNamed(root, "inside"));
        QCOMPARE(inside->text(QAccessible::Name), u"Actualiser"_qs);
        QVERIFY(!inside->state().focusable);
        // Once its part of the page is enabled again, the button is usable.
        controlsFindNamed(root, "part")->setEnabled(true);
        // Asked of the same interface as before. Only the surrounding item was enabled, so the
        // state must be worked out from the whole chain at the time of asking.
        QVERIFY(!inside->state().disabled);
        inside->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("presses").toInt(), 2);
        // A switch toggles as a click would.
        QQuickItem *toggle = controlsFindNamed(root, "toggle");
        QAccessibleInterface *toggler = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(toggler->state().checkable && !toggler->state().checked);
        // The switch is worked through its toggle action; both the control and what is told of it
        // must change.
        toggler->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(toggler->state().checked);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Tab and Shift+Tab leave a multi-line field: no tab character is typed.
    void textAreaLetsTabMoveOn()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"qml(
  Column {
    ZorvaneTextField { objectName: "amount"; width: 300; label: "Montant" }
    ZorvaneTextArea { objectName: "note"; width: 300; placeholderText: "Note (optionnel)" }
    ZorvaneButton { objectName: "send"; text: "Envoyer" } })qml"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 300));
        QQuickItem *note = controlsFindNamed(root, "note");
        // The control wraps an inner editor, and the focus lands on that editor, so the focus
        // checks look at it while the text is read from the outer control.
        QQuickItem *area = controlsFindNamed(note, "zorvane-text-area");
        QQuickItem *amount = controlsFindNamed(root, "amount");
        QQuickItem *send = controlsFindNamed(root, "send");
        amount->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(area->hasActiveFocus());
        // Typing first shows that the editor really takes keys, so the Tab after it is a key the
        // editor had the chance to keep.
        typeText(&harness.window(), QStringLiteral("loyer"));
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(send->hasActiveFocus());
        QCOMPARE(note->property("text").toString(), u"loyer"_qs);
        // Shift+Tab arrives as its own key, Backtab, with the Shift modifier set.
        QTest::keyClick(&harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(area->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(amount->hasActiveFocus());
        // Checked again after the way back: neither direction may have added a character.
        QCOMPARE(note->property("text").toString(), u"loyer"_qs);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(area);
        // This text area has no label, so its placeholder has to serve as its name.
        QCOMPARE(reader->text(QAccessible::Name), u"Note (optionnel)"_qs);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The eye switches the echo mode between 2, the hidden one, and 0, plain text. Two clicks
    // bring the field back to where it started.
    void passwordEyeShowsAndHides()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneTextField { objectName: "pw"; width: 300; label: "Mot de passe"; password: true; text: "s3cret" })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 120));
        QQuickItem *field = controlsFindNamed(root, "pw");
        QQuickItem *eye = controlsFindNamed(field, "password-visibility");
        QVERIFY(eye && eye->isVisible());
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(field->property("field").value<QObject *>(), field);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(eye));
        QCOMPARE(field->property("echoMode").toInt(), 0);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(eye));
        QCOMPARE(field->property("echoMode").toInt(), 2);
        // The hint asks the input method not to store what is typed. It is checked after the text
        // was shown and hidden, so the switching must not have dropped it.
        QVERIFY(field->property("inputMethodHints").toInt() & Qt::ImhSensitiveData);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A bearer code is shown as typed but never leaves through the
    // clipboard or the primary selection: a drag selects nothing, and the
    // copy and cut keys change neither the clipboard nor the field.
    void bearerCodeNeverLeavesTheField()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneBearerCodeField { objectName: "code"; width: 300; label: "Code de retrait"; text: "KIT-4821-B1D0" })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 120));
        QQuickItem *field = controlsFindNamed(root, "code");
        QVERIFY(field);
        // Echo mode 0 is plain text: the code is meant to be read on the screen.
        QCOMPARE(field->property("echoMode").toInt(), 0);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text to start from: if a copy or a cut went through, it would be replaced.
        clipboard->setText(QStringLiteral("avant"));
        // The drag runs from 20 px inside the left edge to 20 px inside the right one, at
        // mid-height, across the code.
        const QPoint from = field->mapToScene(QPointF(20, field->height() / 2)).toPoint();
        const QPoint to = field->mapToScene(QPointF(field->width() - 20, field->height() / 2)).toPoint();
        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&harness.window(), to);
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, to);
        QCOMPARE(field->property("selectedText").toString(), QString());
        field->forceActiveFocus();
        // Code can still select, and must here: with no selection the copy keys would have nothing
        // to take and the test would pass for the wrong reason.
        QMetaObject::invokeMethod(field, "selectAll");
        QVERIFY(!field->property("selectedText").toString().isEmpty());
        QTest::keyClick(&harness.window(), Qt::Key_C, Qt::ControlModifier);
        // Ctrl+Insert is another usual shortcut for copying, so it has to be stopped as well as
        // Ctrl+C.
        QTest::keyClick(&harness.window(), Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(&harness.window(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("avant"));
        // A cut both copies and deletes, so the field's text is compared as well as the clipboard.
        QCOMPARE(field->property("text").toString(), QStringLiteral("KIT-4821-B1D0"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // An amount field keeps digits, grouping spaces and one decimal
    // separator of what is typed, and a leading sign as typed (the form
    // refuses it; a dropped sign would turn -5 into 5), and asks for the
    // number keyboard.
    void amountFieldTakesADecimalNumber_data()
    {
        // What is typed and what must be left of it. In "1,2,3" the first comma is kept and the
        // second dropped, which leaves "1,23". In "5-0" the sign is not at the start, so it goes
        // and "50" stays, while "-5" keeps its sign.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("comma") << "12,50" << "12,50";
        QTest::newRow("point") << "7.25" << "7.25";
        QTest::newRow("letters") << "1a0b" << "10";
        QTest::newRow("two separators") << "1,2,3" << "1,23";
        QTest::newRow("sign kept for the form to refuse") << "-5" << "-5";
        QTest::newRow("plus sign kept") << "+5" << "+5";
        QTest::newRow("sign inside") << "5-0" << "50";
        QTest::newRow("grouped") << "1 500,25" << "1 500,25";
    }
    void amountFieldTakesADecimalNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int edits: 0
  property int accepts: 0
  ZorvaneTextField { objectName: "amount"; width: 300; label: "Montant"; amount: true; suffixText: "USD"
    onTextEdited: parent.edits++; onAccepted: parent.accepts++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 120));
        QQuickItem *field = controlsFindNamed(root, "amount");
        // A hint is one bit in a set of flags, so it is tested with "and" and not by equality.
        QVERIFY(field->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
        field->forceActiveFocus();
        typeText(&harness.window(), typed);
        QCOMPARE(field->property("text").toString(), kept);
        // Only that edits were reported is checked: their number depends on how many of the typed
        // characters were refused.
        QVERIFY(root->property("edits").toInt() > 0);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // Return must report the entry in each row, the ones with a leading sign included, as it
        // is the form that refuses those.
        QCOMPARE(root->property("accepts").toInt(), 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void errorLineReplacesTheHelper()
    {
        ControlsHarness harness(true);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneTextField { objectName: "f"; width: 300; label: "Téléphone"; helperText: "Neuf chiffres"; maximumLength: 9 })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 140));
        QQuickItem *field = controlsFindNamed(root, "f");
        // The helper has to be there first, so that the error is seen to arrive on a field that
        // had one.
        QVERIFY(controlsFindNamed(field, "zorvane-field-helper"));
        field->setProperty("errorText", QStringLiteral("Numéro invalide."));
        QQuickItem *error = controlsFindNamed(field, "zorvane-field-error");
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->property("text").toString(), QStringLiteral("Numéro invalide."));
        field->forceActiveFocus();
        // Ten digits are typed into a field that holds nine: the tenth is dropped, even while an
        // error is showing.
        typeText(&harness.window(), QStringLiteral("8123456789"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("812345678"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The text area grows line by line up to its limit, then scrolls;
    // Enter submits where asked and Shift+Enter breaks the line; the limit
    // of characters holds against typing.
    void textAreaGrowsToItsLimitAndSubmits()
    {
        ControlsHarness harness(false);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int submits: 0
  ZorvaneTextArea { objectName: "a"; width: 300; placeholderText: "Ecrire un message"; submitOnEnter: true
                    maximumLines: 4; maximumLength: 40; onSubmitted: parent.submits++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 300));
        QQuickItem *area = controlsFindNamed(root, "a");
        QCOMPARE(area->height(), 48.0); // one line in the field's least height
        area->forceActiveFocus();
        typeText(&harness.window(), QStringLiteral("un"));
        QCOMPARE(area->property("text").toString(), QStringLiteral("un"));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // Return alone submits and leaves the text in the field: clearing it is up to whoever
        // handles the signal.
        QCOMPARE(root->property("submits").toInt(), 1);
        // Each round breaks the line and types one letter. "un" and five such rounds make six
        // lines and 12 characters, two lines more than the four the area may show.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Return, Qt::ShiftModifier);
            typeText(&harness.window(), QStringLiteral("x"));
        }
        // Still 1: Shift+Return broke the line five times and submitted nothing.
        QCOMPARE(root->property("submits").toInt(), 1);
        QCOMPARE(area->property("text").toString(), QStringLiteral("un\nx\nx\nx\nx\nx"));
        QVERIFY(harness.render(320, 300));
        const qreal lineHeight = area->property("lineHeight").toReal();
        // Four lines tall (and their padding), never six.
        QVERIFY2(qAbs(area->height() - (4 * lineHeight + 24)) < 1, qPrintable(QString::number(area->height())));
        typeText(&harness.window(), QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghij"));
        // 12 characters were there and 36 more are typed, 48 in all, so the last 8 must be
        // refused.
        QCOMPARE(area->property("text").toString().size(), 40);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The list opens in the theme, and choosing reports the index.
    void comboListIsThemedAndReportsTheChoice_data() { galleryLoadsInBothModes_data(); }
    void comboListIsThemedAndReportsTheChoice()
    {
        QFETCH(bool, dark);
        ControlsHarness harness(dark);
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int chosen: -1
  ZorvaneComboBox { objectName: "c"; x: 10; y: 10; width: 300; label: "Devise"
    model: [ {label: "Dollar — USD", value: "USD"}, {label: "Franc — FC", value: "CDF"} ]
    textRole: "label"; valueRole: "value"; currentIndex: 1
    onActivated: index => parent.chosen = index })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 260));
        QQuickItem *combo = controlsFindNamed(root, "c");
        // The index set in the QML is 1, so the text comes from the second entry's textRole and
        // the value from its valueRole.
        QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Franc — FC"));
        QCOMPARE(combo->property("currentValue").toString(), QStringLiteral("CDF"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(combo) + QPoint(0, 8));
        QObject *popup = combo->property("popup").value<QObject *>();
        // The keys below go to the list, so it has to be fully open first.
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *background = qvariant_cast<QQuickItem *>(popup->property("background"));
        QColor surface = background->property("color").value<QColor>();
        QCOMPARE(luminance(surface) < 0.2, dark);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("controls-combo-open-") + (dark ? "dark" : "light")).isEmpty());
        // One step up from index 1 reaches index 0, and Return takes it. The root's property
        // started at -1, so a 0 there can only come from the activated signal.
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(root->property("chosen").toInt(), 0);
        QCOMPARE(combo->property("currentValue").toString(), QStringLiteral("USD"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The menu of a button at the window's right edge (the account menu's
    // place), with entries wider than the window: its card is drawn (the
    // page does not show through between the entries) and it stays inside
    // the window.
    void menuDrawsItsCardAndFitsTheWindow_data() { galleryLoadsInBothModes_data(); }
    void menuDrawsItsCardAndFitsTheWindow()
    {
        QFETCH(bool, dark);
        ControlsHarness harness(dark);
        // The page is plain red so that it can be recognised if it shows through the menu. The
        // second entry is far longer than the 320 px window is wide, and the menu is placed to end
        // at the button's right edge.
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  Rectangle { anchors.fill: parent; color: "red" }
  ToolButton { id: button; objectName: "b"; anchors.right: parent.right; width: 36; height: 36; text: "AK"
    onClicked: menu.open() }
  ZorvaneMenu { id: menu; objectName: "m"; parent: button; x: button.width - width; y: button.height
    MenuItem { text: "Mon profil" }
    MenuItem { text: "Administration de la plateforme Zorvane et de toutes ses structures" }
    MenuItem { text: "Se déconnecter" } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 400));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(controlsFindNamed(root, "b")));
        QObject *menu = root->findChild<QObject *>(QStringLiteral("m"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(harness.render(320, 400));
        auto *card = qvariant_cast<QQuickItem *>(menu->property("background"));
        QVERIFY(card);
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        // The card must keep 8 px clear on each side, so it lies between 8 and 312 in the 320 px
        // window.
        QVERIFY2(shown.left() >= 8 && shown.right() <= 320 - 8, qPrintable(QStringLiteral("menu at %1..%2")
                                                                         .arg(shown.left()).arg(shown.right())));
        const QImage image = harness.window().grabWindow();
        // Turns the window's logical pixels into those of the grabbed image, which differ on a
        // scaled display.
        const qreal ratio = image.width() / 320.0;
        // 12 px in from the card's left edge and 3 px up from its bottom, where no entry's text is
        // drawn.
        const QColor inside = image.pixelColor(QPointF(shown.left() + 12, shown.bottom() - 3).toPoint() * ratio);
        // The page's pure red has red at 255 and green at 0, so it fails both halves of this
        // condition. The check after it then asks for a card as dark or as light as the theme.
        QVERIFY2(inside.red() < 200 || inside.green() > 100, qPrintable(inside.name()));
        QCOMPARE(luminance(inside) < 0.2, dark);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("controls-menu-open-") + (dark ? "dark" : "light")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A tip says what a button does before it is pressed: once the button
    // has opened its menu the tip is gone, and it does not come back while
    // the menu is open, however the pointer moves over the button; once the
    // menu has closed, hovering the button shows it again.
    void tipStaysAwayWhileItsMenuIsOpen_data()
    {
        QTest::addColumn<QByteArray>("qml");
        // Both pages expose "tip" and "menu" on their root, so one test serves a tip and a menu
        // that are built in two different ways.
        QTest::newRow("tool button with the shared tip") << QByteArray(R"(
  id: page
  property var tip: button.ToolTip.toolTip
  property var menu: ownMenu
  OverlayTips { overlay: page.Overlay.overlay }
  ZorvaneToolButton { id: button; objectName: "b"; x: 240; y: 10; width: 36; height: 36; text: "AK"; hoverEnabled: true
    ToolTip.visible: hovered; ToolTip.text: "Compte et réglages"
    onClicked: ownMenu.open() }
  ZorvaneMenu { id: ownMenu; parent: button; x: button.width - width; y: button.height
    MenuItem { objectName: "entry"; text: "Mon profil" }
    MenuItem { text: "Se déconnecter" } })");
        QTest::newRow("menu button with its own tip") << QByteArray(R"(
  id: page
  property var tip: button.hoverTip
  property var menu: button.openedMenu
  OverlayTips { overlay: page.Overlay.overlay }
  ZorvaneMenuButton { id: button; objectName: "b"; x: 240; y: 10; toolTipText: "Plus d’actions"; hoverEnabled: true
    menu: ZorvaneMenu { MenuItem { objectName: "entry"; text: "Mon profil" } MenuItem { text: "Se déconnecter" } } })");
    }
    void tipStaysAwayWhileItsMenuIsOpen()
    {
        QFETCH(QByteArray, qml);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(qml));
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(320, 400));
        QQuickItem *button = controlsFindNamed(root, "b");
        const QPoint centre = centreOf(button);
        // The pointer goes away first, so that the next move enters the button and counts as
        // hovering.
        QTest::mouseMove(&harness.window(), QPoint(10, 300));
        QTest::mouseMove(&harness.window(), centre);
        // Read afresh each time, as the tip's object may not exist yet; tipShown then answers
        // false.
        const auto tip = [&] { return root->property("tip").value<QObject *>(); };
        const auto tipShown = [&] { return tip() && tip()->property("visible").toBool(); };
        QTRY_VERIFY(tipShown());

        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre);
        // Gone at once: fading out, it would be drawn under the menu.
        QVERIFY2(!tipShown(), "the tip still fades out");
        // (A menu button lets its menu go once closed.)
        QPointer<QObject> menu;
        // The menu may be built only when the button is pressed, so it is looked up on every try.
        // A QPointer holds it because it may be destroyed again once closed.
        QTRY_VERIFY((menu = root->property("menu").value<QObject *>()) && menu->property("opened").toBool());
        QVERIFY(!tipShown());
        // The pointer rests on the button, moves over it, into the menu
        // and back.
        QTest::qWait(100);
        QVERIFY(!tipShown());
        // Small moves with waits between them give a delayed tip the time to come back, which a
        // check right after each move would not see.
        QTest::mouseMove(&harness.window(), centre + QPoint(4, 3));
        QTest::qWait(100);
        QVERIFY(!tipShown());
        // Searched from the window's content item, since a popup is shown outside the page that
        // declares it.
        QQuickItem *entry = controlsFindNamed(harness.window().contentItem(), "entry");
        QVERIFY(entry);
        QTest::mouseMove(&harness.window(), centreOf(entry));
        QTest::qWait(50);
        QTest::mouseMove(&harness.window(), centre);
        QTest::qWait(100);
        // The menu must still be open at this point, or the check on the tip after it would say
        // nothing.
        QVERIFY(menu->property("opened").toBool());
        QVERIFY2(!tipShown(), "the tip came back over the open menu");
        QVERIFY(harness.render(320, 400));
        // The row's name goes into the file name, with hyphens for its spaces:
        // "menu-button-with-its-own-tip".
        const QString row = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(!harness.saveScreenshot(QStringLiteral("controls-menu-without-tip-") + row).isEmpty());

        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        // Either is right: one row keeps its closed menu, the other lets it go, which turns the
        // pointer null.
        QTRY_VERIFY(!menu || !menu->property("visible").toBool());
        // Leaves and enters again, since a pointer that rests where it was makes no new hover.
        QTest::mouseMove(&harness.window(), QPoint(10, 300));
        QTest::mouseMove(&harness.window(), centre);
        // The tip was only held back while the menu was open; it has to work again afterwards.
        QTRY_VERIFY(tipShown());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Opened from the keyboard, the menu is named and holds the keys; the
    // arrows walk its entries round both ends, past a hidden and a disabled
    // one; Escape gives the focus back to its button.
    void menuArrowsWalkRoundAndEscapeGivesTheFocusBack()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneMenuButton { id: button; objectName: "b"; toolTipText: "Compte et réglages"
    menu: ZorvaneMenu {
      MenuItem { objectName: "first"; text: "Mon profil" }
      MenuItem { objectName: "hidden"; text: "Caché"; visible: false; height: visible ? implicitHeight : 0 }
      MenuItem { objectName: "middle"; text: "Réglages" }
      MenuItem { objectName: "off"; text: "Indisponible"; enabled: false }
      MenuItem { objectName: "last"; text: "Se déconnecter" } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 400));
        QQuickItem *button = controlsFindNamed(root, "b");
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QObject *menu = nullptr;
        // The menu is made by the press, so the lookup and the assignment are repeated until it is
        // there.
        QTRY_VERIFY((menu = qvariant_cast<QObject *>(button->property("openedMenu"))));
        QTRY_VERIFY(menu->property("opened").toBool());
        // The menu has no title of its own in this page: it takes the button's tip text, and so
        // has a name for a screen reader.
        QCOMPARE(menu->property("title").toString(), QStringLiteral("Compte et réglages"));
        const auto focusedName = [&] {
            QQuickItem *focused = harness.window().activeFocusItem();
            return focused ? focused->objectName() : QString();
        };
        // Presses one key and tells which entry has the focus after it, so that each step below
        // reads as one move.
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(&harness.window(), key);
            return focusedName();
        };
        // The entries that can be reached are first, middle and last. Up from the first wraps to
        // the last, then passes the disabled entry to the middle one and the hidden entry to the
        // first. Down goes the same way back and wraps from the last to the first.
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("first"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("last"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("middle"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("first"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("middle"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("last"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("first"));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(button->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A row's menu button holds no menu until pressed; pressed, the menu
    // opens under it and its entry acts; closed, it is let go, and a
    // second press builds it again.
    void menuButtonBuildsItsMenuWhenPressed()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page; property int chosen: 0
  Column { anchors.fill: parent
    Repeater { objectName: "rows"; model: 3
      delegate: ZorvaneMenuButton { objectName: "more-" + index; toolTipText: "Actions"
        menu: ZorvaneMenu { MenuItem { objectName: "act"; text: "Approuver"; onTriggered: page.chosen++ }
          MenuItem { objectName: "long"; text: "Modifier le score de risque" } } } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 400));
        // Counts the buttons that hold a menu at this moment, among the three rows.
        const auto menus = [&] {
            int built = 0;
            for (const char *name : {"more-0", "more-1", "more-2"})
                built += qvariant_cast<QObject *>(controlsFindNamed(root, name)->property("openedMenu")) ? 1 : 0;
            return built;
        };
        QCOMPARE(menus(), 0);
        // The second round shows that a menu that was let go is built again and that its entry
        // still acts.
        for (int press = 0; press < 2; ++press) {
            QQuickItem *button = controlsFindNamed(root, "more-1");
            QVERIFY(button);
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(button));
            // Looked up with no waiting: the click itself must build the menu, even if its opening
            // takes longer.
            QObject *menu = qvariant_cast<QObject *>(button->property("openedMenu"));
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());
            // Only the row that was pressed builds one, which is the point of building on demand
            // in a long list.
            QCOMPARE(menus(), 1);
            QVERIFY(harness.render(320, 400));
            auto *entry = menu->findChild<QQuickItem *>(QStringLiteral("act"));
            QVERIFY(entry);
            // The entry must start at or below the button's lower edge; the 1 px allows for
            // rounding.
            QVERIFY(entry->mapToScene(QPointF(0, 0)).y() >= button->mapToScene(QPointF(0, button->height())).y() - 1);
            // As wide as its longest entry, which the card's width alone cut short.
            auto *longest = menu->findChild<QQuickItem *>(QStringLiteral("long"));
            QVERIFY(longest);
            // The first half makes sure that the entry really needs more than 220 px; for a short
            // one, the second half would hold in any case.
            QVERIFY2(longest->implicitWidth() > 220 && longest->width() >= longest->implicitWidth(),
                     qPrintable(QStringLiteral("%1 of %2").arg(longest->width()).arg(longest->implicitWidth())));
            if (press == 0)
                QVERIFY(!harness.saveScreenshot(QStringLiteral("controls-menu-button-open")).isEmpty());
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(entry));
            // One more choice per round, so an entry that acted twice would be caught.
            QTRY_COMPARE(root->property("chosen").toInt(), press + 1);
            QTRY_VERIFY(!qvariant_cast<QObject *>(button->property("openedMenu")));
            QTRY_COMPARE(menus(), 0);
        }
        // The rows go while a menu is open (the page left from elsewhere).
        QQuickItem *button = controlsFindNamed(root, "more-2");
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(button));
        QTRY_VERIFY(qvariant_cast<QObject *>(button->property("openedMenu")));
        // Emptying the model destroys the buttons while one menu is open. What is checked is that
        // the clean-up raises no QML warning, hence the render and the wait before the last line.
        QVERIFY(root->findChild<QObject *>(QStringLiteral("rows"))->setProperty("model", 0));
        QVERIFY(harness.render(320, 400));
        QTest::qWait(50);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A long list builds the rows in view and a screen around them; a
    // scroll builds the rows it reaches, which then stay (a row scrolled
    // away keeps its state); outside a scrolling page, every row at once;
    // hidden, none until shown.
    void lazyRowsBuildWhatComesIntoView()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page; property bool tabShown: false; property int rowCount: 0
  Flickable { objectName: "view"; anchors.fill: parent; contentHeight: rows.implicitHeight
    ColumnLayout { id: rows; width: parent.width
      Label { text: "En-tête"; Layout.fillWidth: true }
      Repeater { model: page.rowCount
        delegate: ZorvaneLazyRow { id: slot; required property int index; objectName: "slot-" + index
          placeholderHeight: 100; Layout.fillWidth: true
          row: Component { Rectangle { objectName: "row-" + slot.index; implicitHeight: 100
            property int presses: 0 } } } } } }
  Column { x: 0; y: 0; width: 10
    Repeater { model: 3
      delegate: ZorvaneLazyRow { id: plain; required property int index; objectName: "plain-" + index
        width: 10; row: Component { Item { implicitHeight: 5 } } } } }
  Flickable { visible: page.tabShown; width: 100; height: 300; contentHeight: 2000
    Column { width: 100
      Repeater { model: 3
        delegate: ZorvaneLazyRow { objectName: "hidden-" + index; width: 100
          row: Component { Item { implicitHeight: 50 } } } } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 400));
        // The rows arrive once the page shows (a list's answer).
        root->setProperty("rowCount", 50);
        // Counts the slots whose row has been built. The slots themselves exist from the start and
        // keep the room; only what they hold comes later.
        const auto built = [&](const QString &prefix, int count) {
            int rows = 0;
            for (int i = 0; i < count; ++i)
                rows += controlsFindNamed(root, qPrintable(prefix + QString::number(i)))->property("built").toBool() ? 1 : 0;
            return rows;
        };
        // 400 px shown, a screen above and two below: about twelve of fifty.
        QTRY_VERIFY(built(QStringLiteral("slot-"), 50) >= 4);
        // At the top there is nothing above, so 400 px in view and 800 below make 1200 px, or
        // twelve rows of 100 px, and one more that is only partly reached.
        QVERIFY2(built(QStringLiteral("slot-"), 50) <= 13, qPrintable(QString::number(built(QStringLiteral("slot-"), 50))));
        QVERIFY(controlsFindNamed(root, "row-0"));
        QVERIFY(!controlsFindNamed(root, "row-40"));
        // The pointer and the value set on it are both compared after the scroll, to tell a row
        // that was kept from one that was built again in the same place.
        QQuickItem *first = controlsFindNamed(root, "row-0");
        first->setProperty("presses", 3);
        QQuickItem *view = controlsFindNamed(root, "view");
        // Far enough down for row 40, which stands about 4000 px from the top with rows of 100 px
        // each.
        view->setProperty("contentY", 3900);
        QTRY_VERIFY(controlsFindNamed(root, "row-40"));
        view->setProperty("contentY", 0);
        QVERIFY(harness.render(320, 400));
        // The same object, not merely one of the same name.
        QCOMPARE(controlsFindNamed(root, "row-0"), first);
        QCOMPARE(first->property("presses").toInt(), 3);
        QTRY_COMPARE(built(QStringLiteral("plain-"), 3), 3);
        // These stand in a Flickable that is not visible, so none may have been built yet. Showing
        // it is enough to build the three.
        QCOMPARE(built(QStringLiteral("hidden-"), 3), 0);
        root->setProperty("tabShown", true);
        QTRY_COMPARE(built(QStringLiteral("hidden-"), 3), 3);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The dialog Qt draws itself (no platform dialog offscreen) belongs to
    // the window once shown: without the shared dialog's keeper each page
    // that showed one left it there, its folder list with it.
    void fileDialogGoesWithItsPage()
    {
        ControlsHarness harness;
        const QByteArray page = controlsWrap(R"qml(
  ZorvaneFileDialog { id: picker; objectName: "picker"; title: "Choisir une photo"
    nameFilters: ["Images (*.png)"] })qml");
        // Counts the dialogs that hang directly from the window. The class is private to Qt, so it
        // is recognised by its name.
        const auto drawnDialogs = [&] {
            int count = 0;
            for (QObject *child : harness.window().findChildren<QObject *>(Qt::FindDirectChildrenOnly))
                count += child->inherits("QQuickFileDialogImpl") ? 1 : 0;
            return count;
        };
        // Two visits, because what is left behind adds up: a dialog kept from the first would make
        // the count 2 in the second.
        for (int visit = 0; visit < 2; ++visit) {
            QQuickItem *root = harness.loadInline(page);
            QVERIFY(root);
            QVERIFY(harness.render(420, 640));
            QObject *picker = root->findChild<QObject *>(QStringLiteral("picker"));
            QVERIFY(picker);
            // (Loaded before the window took it, the page's dialog is told its window.)
            QVERIFY(picker->setProperty("parentWindow", QVariant::fromValue<QWindow *>(&harness.window())));
            QVERIFY(QMetaObject::invokeMethod(picker, "open"));
            QTRY_COMPARE(drawnDialogs(), 1);
            QVERIFY(QMetaObject::invokeMethod(picker, "close"));
            // Closing alone is not what is tested: the dialog must go when its page does, so the
            // page is cleared before counting.
            harness.clear();
            QTRY_COMPARE(drawnDialogs(), 0);
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // In a narrow window each file's size and date still read apart: Qt
    // draws that line as wide as the filter box, and the date fell over the
    // size.
    void fileDialogKeepsSizeAndDateApart()
    {
        QTemporaryDir folder;
        QFile photo(folder.filePath(QStringLiteral("statuts-ecole-amani.png")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        // A few thousand bytes give the file a size to show beside its date.
        photo.write(QByteArray(5000, 'x'));
        photo.close();
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"qml(
  ZorvaneFileDialog { id: picker; objectName: "picker"; title: "Choisir un document"
    nameFilters: ["Images (*.png)"] })qml"));
        QVERIFY(root);
        QVERIFY(harness.render(420, 640));
        QObject *picker = root->findChild<QObject *>(QStringLiteral("picker"));
        QVERIFY(picker);
        QVERIFY(picker->setProperty("parentWindow", QVariant::fromValue<QWindow *>(&harness.window())));
        // The folder is the test's own and holds one file, so the first row is known to be that
        // one.
        QVERIFY(picker->setProperty("currentFolder", QUrl::fromLocalFile(folder.path())));
        QVERIFY(QMetaObject::invokeMethod(picker, "open"));
        QQuickItem *row = nullptr;
        // The object name is the one Qt gives the rows of its dialog. The row appears once the
        // folder has been read, so the lookup is repeated.
        QTRY_VERIFY((row = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("fileDialogDelegate0"))) != nullptr);
        QVERIFY(harness.render(420, 640));
        // The row's size and date: the two small texts under the name.
        QList<QQuickItem *> details;
        // A std::function, because the lambda calls itself to go down the tree and needs a name to
        // do so. It keeps the labels that have a text, except the file's name.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                const QString text = child->property("text").toString();
                if (child->inherits("QQuickLabel") && !text.isEmpty() && text != u"statuts-ecole-amani.png")
                    details << child;
                collect(child);
            }
        };
        // The whole expression runs again on each try, so the list is emptied first; otherwise the
        // labels found by earlier tries would add up and the count would go past 2.
        QTRY_VERIFY((details.clear(), collect(row), details.size() == 2));
        // Relies on the order of the tree: the size comes before the date.
        const QRectF size = QmlHarness::sceneRect(details.at(0));
        const QRectF date = QmlHarness::sceneRect(details.at(1));
        QVERIFY2(!size.intersects(date), qPrintable(QStringLiteral("%1 (%2) over %3 (%4)")
                                                      .arg(details.at(1)->property("text").toString())
                                                      .arg(date.left())
                                                      .arg(details.at(0)->property("text").toString())
                                                      .arg(size.right())));
        // The date may not be pushed out of the row either, which would also keep the two apart.
        // Half a pixel is left for rounding.
        QVERIFY(date.right() <= QmlHarness::sceneRect(row).right() + 0.5);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("file-dialog-narrow")).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(picker, "close"));
    }

    void togglesReportTheirChange_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("switch") << QByteArray("ZorvaneSwitch");
        QTest::newRow("check box") << QByteArray("ZorvaneCheckBox");
    }
    void togglesReportTheirChange()
    {
        QFETCH(QByteArray, type);
        ControlsHarness harness;
        // The handler counts onToggled, which only the user's action raises, and not the change of
        // the property.
        QQuickItem *root = harness.loadInline(controlsWrap("property int toggles: 0\n  " + type
                                                   + R"( { objectName: "t"; text: "Notifications"; onToggled: parent.toggles++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(300, 80));
        QQuickItem *toggle = controlsFindNamed(root, "t");
        QVERIFY(!toggle->property("checked").toBool());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(toggle));
        QVERIFY(toggle->property("checked").toBool());
        toggle->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QVERIFY(!toggle->property("checked").toBool());
        // One click and one Space, each reported once.
        QCOMPARE(root->property("toggles").toInt(), 2);
        // Set from code, it reports nothing: only the user's change does.
        toggle->setProperty("checked", true);
        // Still 2 though checked has changed. A form that fills itself in from saved values must
        // not take that for a choice made by the person.
        QCOMPARE(root->property("toggles").toInt(), 2);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // An error that appears below the fold of a form is scrolled into view
    // (in a ScrollView, as the pages hold their forms), no further than
    // needed; one already in view moves nothing.
    void anErrorIsScrolledIntoView()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page
  width: 360; height: 300
  property bool failed: false
  property bool noticed: false
  ScrollView {
    objectName: "area"; anchors.fill: parent
    ColumnLayout {
      width: 340; spacing: 12
      Label { id: notice; text: "Rappel"; visible: page.noticed }
      readonly property ZorvaneScrollIntoView revealNotice: ZorvaneScrollIntoView { target: notice; shown: notice.visible }
      Repeater { model: 12; ZorvaneTextField { label: "Champ " + (index + 1); Layout.fillWidth: true } }
      Label { id: error; objectName: "error"; text: "Enregistrement impossible."; visible: page.failed }
      readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: error; shown: error.visible }
    }
  })"));
        QVERIFY(root);
        QVERIFY(harness.render(360, 300));
        QQuickItem *area = controlsFindNamed(root, "area");
        QQuickItem *error = controlsFindNamed(root, "error");
        QVERIFY(area && error);
        // The content item of a ScrollView is the Flickable that scrolls; its contentY is the
        // scroll position.
        QObject *flickable = area->property("contentItem").value<QObject *>();
        QVERIFY(flickable && flickable->property("contentY").isValid());
        // Making a hidden error must not scroll anything: the page starts at its top.
        QCOMPARE(flickable->property("contentY").toReal(), 0.0);

        // Shown, then drawn: the layout places it on the next frame.
        root->setProperty("failed", true);
        QVERIFY(harness.render(360, 300));
        QTRY_VERIFY(flickable->property("contentY").toReal() > 0);
        // Mapped into the scroll area, so 0 is its upper edge and its height the lower one,
        // wherever the content has been scrolled to.
        const QRectF seen = error->mapRectToItem(area, QRectF(0, 0, error->width(), error->height()));
        QVERIFY2(seen.top() >= 0 && seen.bottom() <= area->height(),
                 qPrintable(QStringLiteral("error at %1..%2 of %3").arg(seen.top()).arg(seen.bottom()).arg(area->height())));
        QVERIFY(harness.render(360, 300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("scroll-into-view")).isEmpty());

        // Back at the top, a notice shown in view leaves the scroll alone.
        root->setProperty("failed", false);
        flickable->setProperty("contentY", 0.0);
        root->setProperty("noticed", true);
        // A fixed wait, since no change is expected: a scroll that came late would show within it.
        QTest::qWait(50);
        QCOMPARE(flickable->property("contentY").toReal(), 0.0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // An operation's status banner brings itself into view when it appears
    // or changes its words (a refusal after the PIN at the foot of a
    // dialog's form); banners made with a list's rows move nothing.
    void aStatusBannerIsScrolledIntoView()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page
  width: 360; height: 300
  property bool failed: false
  property string reason: "PIN de transaction incorrect."
  ScrollView {
    objectName: "area"; width: 360; height: 300
    ColumnLayout {
      width: 340; spacing: 12
      Repeater { model: 10; ZorvaneTextField { label: "Champ " + (index + 1); Layout.fillWidth: true } }
      OperationStatusBanner {
        objectName: "banner"; Layout.fillWidth: true; visible: page.failed
        title: "Opération refusée"; message: page.reason; tone: OperationFeedbackTone.Error
      }
      Repeater { model: 4; ZorvaneTextField { label: "Note " + (index + 1); Layout.fillWidth: true } }
    }
  }
  ListView {
    objectName: "list"; x: 0; y: 300; width: 360; height: 200; model: 30
    delegate: OperationStatusBanner { width: 340; title: "Ligne " + (index + 1); message: "À vérifier" }
  })"));
        QVERIFY(root);
        QVERIFY(harness.render(360, 500));
        QQuickItem *area = controlsFindNamed(root, "area");
        QQuickItem *banner = controlsFindNamed(root, "banner");
        QQuickItem *list = controlsFindNamed(root, "list");
        QVERIFY(area && banner && list);
        // The Flickable inside the ScrollView, read below as the scroll position of the form.
        QObject *flickable = area->property("contentItem").value<QObject *>();
        QVERIFY(flickable && flickable->property("contentY").isValid());
        QCOMPARE(flickable->property("contentY").toReal(), 0.0);
        // The list's rows are banners too, and they are visible from the moment they are made.
        // None of them may have moved the list while the page loaded.
        QCOMPARE(list->property("contentY").toReal(), 0.0);

        // True when the whole banner lies within the area's visible part, measured in the area's
        // own coordinates.
        const auto inView = [&] {
            const QRectF seen = banner->mapRectToItem(area, QRectF(0, 0, banner->width(), banner->height()));
            return seen.top() >= 0 && seen.bottom() <= area->height();
        };
        root->setProperty("failed", true);
        QVERIFY(harness.render(360, 500));
        QTRY_VERIFY(flickable->property("contentY").toReal() > 0);
        QTRY_VERIFY(inView());

        // Scrolled away, then told again in other words: seen again.
        flickable->setProperty("contentY", 0.0);
        // The banner stays visible throughout and only its message changes, so this tries the
        // second trigger by itself.
        root->setProperty("reason", "Solde insuffisant.");
        QVERIFY(harness.render(360, 500));
        QTRY_VERIFY(inView());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("status-banner-into-view")).isEmpty());

        // Rows made while the list scrolls leave it where the person put it.
        list->setProperty("contentY", 600.0);
        // Drawing at the new position makes the rows that were out of view until now, the moment
        // at which a banner would try to show itself.
        QVERIFY(harness.render(360, 500));
        QTest::qWait(50);
        // Exactly where it was put: even a small correction by a new row would be a jump under the
        // person's finger.
        QCOMPARE(list->property("contentY").toReal(), 600.0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A page whose scrolling area keeps room above its content (a
    // collapsing header's top margin) rests above its origin: a control at
    // its top taking the focus leaves it there, where the content would
    // otherwise slide under the header.
    void aFocusedControlAtTheTopLeavesTheHeaderRoom()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  width: 360; height: 300
  Flickable {
    id: flick
    objectName: "flick"; anchors.fill: parent
    topMargin: 72; contentY: -72
    contentHeight: column.height
    readonly property ZorvaneFocusFollower follower: ZorvaneFocusFollower { area: flick }
    Column {
      id: column
      width: 340; spacing: 12
      ZorvaneButton { objectName: "first"; text: "Historique" }
      Repeater { model: 12; ZorvaneTextField { label: "Champ " + (index + 1); width: 340 } }
      ZorvaneButton { objectName: "last"; text: "Envoyer" }
    }
  })"));
        QVERIFY(root);
        QVERIFY(harness.render(360, 300));
        QObject *flick = controlsFindNamed(root, "flick");
        QQuickItem *first = controlsFindNamed(root, "first");
        QQuickItem *last = controlsFindNamed(root, "last");
        QVERIFY(flick && first && last);
        // The rest position is minus the top margin: 72 px of room above the content, with the
        // content's start at 0.
        QCOMPARE(flick->property("contentY").toReal(), -72.0);
        first->forceActiveFocus(Qt::TabFocusReason);
        // A fixed wait, as nothing should move. Scrolling the control only to the content's origin
        // would give 0 here and put it under the header.
        QTest::qWait(50);
        QCOMPARE(flick->property("contentY").toReal(), -72.0);
        // The last one is brought up from under the fold, and back again.
        last->forceActiveFocus(Qt::TabFocusReason);
        // The last button lies below the 300 px shown, so following the focus has to scroll down.
        QTRY_VERIFY(flick->property("contentY").toReal() > 0);
        first->forceActiveFocus(Qt::BacktabFocusReason);
        // At 0 or above it the first button is in view again; the full return to -72 is not asked
        // for.
        QTRY_VERIFY(flick->property("contentY").toReal() <= 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Return and Enter press every button the program holds, the style's
    // own included, once per press; a disabled one takes them and does
    // nothing.
    void returnPressesEveryButton_data()
    {
        QTest::addColumn<QByteArray>("button");
        // Each text is left open at the end, as the test adds the object name, the place and the
        // handler before it closes the brace.
        QTest::newRow("tool button") << QByteArray("ToolButton { text: \"Retour\"");
        QTest::newRow("abstract button") << QByteArray("AbstractButton { width: 80; height: 40");
        QTest::newRow("button") << QByteArray("Button { text: \"Échanger\"");
        QTest::newRow("tab button") << QByteArray("TabButton { text: \"Statut\"");
        QTest::newRow("icon button") << QByteArray("ZorvaneIconButton { iconName: \"close\"; toolTipText: \"Fermer\"");
    }
    void returnPressesEveryButton()
    {
        QFETCH(QByteArray, button);
        ControlsHarness harness;
        // A QML singleton is created when it is first used, so the binding on ButtonKeys makes
        // sure that it exists on this page before a key is pressed.
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  property int presses: 0
  readonly property bool keysPressButtons: ButtonKeys.pressesEveryButton
  )" + button + R"(; objectName: "b"; x: 10; y: 10; onClicked: parent.presses++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(240, 80));
        QQuickItem *pressed = controlsFindNamed(root, "b");
        pressed->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTest::keyClick(&harness.window(), Qt::Key_Enter);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        // Return, Enter and Space, once each. A button that already answered to one of them must
        // not count it twice.
        QCOMPARE(root->property("presses").toInt(), 3);
        pressed->setEnabled(false);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // Still 3: the key pressed after the button was disabled added nothing.
        QCOMPARE(root->property("presses").toInt(), 3);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A status shown is an alert named by its words. A field's error is an
    // alert while the focus is elsewhere; in the focused field it is its
    // description, not an alert.
    void statusesAndErrorsAreToldOnce()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  OperationStatusBanner { objectName: "banner"; width: 300; title: "Connexion refusée"; message: "E-mail ou mot de passe incorrect."; tone: OperationFeedbackTone.Error }
  ZorvaneTextField { objectName: "other"; y: 120; width: 200; label: "Montant" }
  ZorvaneTextField { objectName: "field"; y: 200; width: 200; label: "Destinataire" })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 320));
        QQuickItem *banner = controlsFindNamed(root, "banner");
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(banner);
        QVERIFY(told);
        QCOMPARE(told->role(), QAccessible::AlertMessage);
        // The title and the message are joined into one name, as an alert is read out in one go.
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Connexion refusée : E-mail ou mot de passe incorrect."));
        // (Whether it is told once as it changes is walked over AT-SPI:
        // an offscreen window has no accessibility bridge to tell.)
        banner->setProperty("message", QStringLiteral("Vérification requise."));
        // The interface fetched before the change gives the new words, so the name is worked out
        // when it is asked for.
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Connexion refusée : Vérification requise."));

        QQuickItem *field = controlsFindNamed(root, "field");
        QQuickItem *other = controlsFindNamed(root, "other");
        // The focus is put on another field first: the error then arrives where the person is not,
        // the case in which it has to be an alert.
        other->forceActiveFocus(Qt::TabFocusReason);
        field->setProperty("errorText", QStringLiteral("Saisissez le code reçu ou le compte Zorvane"));
        QQuickItem *line = controlsFindNamed(field, "zorvane-field-error-alert");
        QVERIFY(line && line->isVisible());
        QAccessibleInterface *error = QAccessible::queryAccessibleInterface(line);
        QCOMPARE(error->role(), QAccessible::AlertMessage);
        QCOMPARE(error->text(QAccessible::Name), QStringLiteral("Saisissez le code reçu ou le compte Zorvane"));
        field->forceActiveFocus(Qt::TabFocusReason);
        field->setProperty("errorText", QStringLiteral("Compte fermé"));
        // Now the field has the focus. The error is told with the field itself, so the alert line
        // has to disappear or the same words would be read twice.
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), QStringLiteral("Compte fermé"));
        QVERIFY(!line->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A choice drawn on a plain button (a chip, a currency tab) tells that
    // it is checkable and whether it is the one chosen, from its making on.
    void choiceButtonsPublishTheirState()
    {
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  id: page; property string chosen: "USD"
  Row {
    Button { id: usd; objectName: "usd"; text: "USD"; ZorvaneCheckedState { control: usd; checked: page.chosen === "USD" } }
    Button { id: cdf; objectName: "cdf"; text: "CDF"; ZorvaneCheckedState { control: cdf; checked: page.chosen === "CDF" } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(240, 80));
        // Asks for the interface again on each call, so that it always answers for the present
        // state.
        const auto state = [&](const char *name) {
            return QAccessible::queryAccessibleInterface(controlsFindNamed(root, name))->state();
        };
        QVERIFY(state("usd").checkable);
        // Read before anything has changed: the state must be published when the button is made,
        // not only at the first change.
        QVERIFY(state("usd").checked);
        QVERIFY(!state("cdf").checked);
        root->setProperty("chosen", QStringLiteral("CDF"));
        // The binding is followed at once, with no waiting; the two buttons change together
        // because both compare with the same value.
        QVERIFY(!state("usd").checked);
        QVERIFY(state("cdf").checked);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Shown, a popup holds the keyboard: the focus left behind on the page
    // goes to the control the popup names (`focus: true`), else to its
    // first one; closed, it comes back to the opener.
    void popupTakesTheKeyboardWhenShown_data()
    {
        // "named" is pasted into the second button and "more" adds a control after it; "expected"
        // is the object name of the item that must have the focus once the popup is shown.
        QTest::addColumn<QByteArray>("named");
        QTest::addColumn<QByteArray>("more");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named control") << QByteArray("focus: true") << QByteArray() << "confirm";
        QTest::newRow("first control") << QByteArray("") << QByteArray() << "cancel";
        // A text area's inner field is focused within its own box only: it
        // names nothing for the popup; but a field, wherever it stands,
        // takes what is typed at once, before the buttons.
        QTest::newRow("a text area further on")
            << QByteArray("") << QByteArray(R"(ZorvaneTextArea { objectName: "note"; width: 80; label: "Description" })")
            << "zorvane-text-area";
        QTest::newRow("a text area and a named control")
            << QByteArray("focus: true") << QByteArray(R"(ZorvaneTextArea { objectName: "note"; width: 80; label: "Description" })")
            << "confirm";
    }
    void popupTakesTheKeyboardWhenShown()
    {
        QFETCH(QByteArray, named);
        QFETCH(QByteArray, more);
        QFETCH(QString, expected);
        ControlsHarness harness;
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneButton { id: opener; objectName: "opener"; text: "Envoyer"; onClicked: sheet.open() }
  Popup { id: sheet; objectName: "sheet"; width: 200; height: 120; y: 60
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: sheet; name: "Vérifier" }
    Row { ZorvaneButton { objectName: "cancel"; text: "Annuler" }
          ZorvaneButton { objectName: "confirm"; text: "Confirmer"; )" + named + R"( }
          )" + more + R"( } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 240));
        QQuickItem *opener = controlsFindNamed(root, "opener");
        opener->forceActiveFocus(Qt::TabFocusReason);
        // Opened from the keyboard with the focus on the opener, so there is a focus to give back
        // at the end.
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        // There may be no focused item for a moment while the popup opens, so null is ruled out
        // before the name is read.
        QTRY_VERIFY(harness.window().activeFocusItem()
                    && harness.window().activeFocusItem()->objectName() == expected);
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        // Escape closes the popup, and the focus has to return without the page doing anything for
        // it.
        QTRY_VERIFY(opener->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A review that names no control starts on its accepting button (its
    // "Confirmer"), not on "Annuler" before it.
    void reviewStartsOnItsAcceptingButton()
    {
        ControlsHarness harness;
        // Neither button asks for the focus. They differ only by their role in the button box, and
        // that role is what the choice must go by.
        QQuickItem *root = harness.loadInline(controlsWrap(R"(
  ZorvaneButton { id: opener; objectName: "opener"; text: "Envoyer"; onClicked: review.open() }
  Dialog { id: review; objectName: "review"; width: 260; height: 180; y: 50; title: "Vérifier le transfert"
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: review; name: review.title }
    Label { text: "Montant : 5,00 USD" }
    footer: DialogButtonBox {
      ZorvaneButton { objectName: "cancel"; text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
      ZorvaneButton { objectName: "confirm"; text: "Confirmer"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 260));
        QQuickItem *opener = controlsFindNamed(root, "opener");
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // "Annuler" stands first in the box, so taking the first control would fail here.
        QTRY_VERIFY(harness.window().activeFocusItem()
                    && harness.window().activeFocusItem()->objectName() == QStringLiteral("confirm"));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(opener->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestControlsQml)
#include "tst_controls_qml.moc"
