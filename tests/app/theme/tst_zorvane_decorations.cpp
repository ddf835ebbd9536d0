// The shared surface decorations: the card's default corners, the glass
// appearance's fill and outline (and back), the primary button's gradient
// and glow, the pinned header's colour by scroll state, and a card bound
// in QML following a change of theme.

#include "support/qml_harness.h"
#include "theme/app_appearance.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_decorations.h"
#include "theme/zorvane_theme.h"

#include <QQuickItem>
#include <QTest>

// Takes one theme object through the plain, the glass and again the plain appearance, in the light
// mode. Expected colours and shadows are read from that same theme by role name, so a new palette
// value does not break the test, while a decoration that picks another role does.
class TestZorvaneDecorations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decorationsFollowTheTheme()
    {
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(ThemeProvider::Mode::Light);
        ZorvaneTheme *theme = ZorvaneTheme::forEngine(&harness.engine());
        QVERIFY(theme);
        QVERIFY(!theme->glass());

        const ZorvaneBoxDecoration plain = ZorvaneDecorations::surfaceCard(*theme);
        QCOMPARE(plain.radius, 20.0);
        QCOMPARE(plain.color, theme->color(QStringLiteral("surface")));
        QCOMPARE(plain.borderWidth, 0.0);
        QCOMPARE(plain.shadows, theme->shadow(QStringLiteral("card")));
        // A radius passed in replaces the default 20 checked above.
        QCOMPARE(ZorvaneDecorations::surfaceCard(*theme, 16).radius, 16.0);

        const ZorvaneBoxDecoration button = ZorvaneDecorations::primaryButton(*theme);
        QCOMPARE(button.radius, 18.0);
        // Two stops are the fewest that make a gradient; the exact list is left open.
        QVERIFY(button.gradient.value(QStringLiteral("stops")).toList().size() >= 2);
        QCOMPARE(button.shadows, theme->glow(theme->color(QStringLiteral("accent")), 0.26));
        QCOMPARE(button.borderWidth, 0.0);
        // The gradient does the painting, so the plain fill stays transparent.
        QCOMPARE(button.color, QColor(Qt::transparent));

        QCOMPARE(ZorvaneDecorations::pinnedHeaderBackground(*theme, false), QColor(Qt::transparent));
        QCOMPARE(ZorvaneDecorations::pinnedHeaderBackground(*theme, true), theme->color(QStringLiteral("appBackground")));

        // A card bound in QML follows the appearance at the next update.
        QQuickItem *card = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Theme
            Rectangle {
                readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 12))
                width: 200; height: 80
                color: look.color; radius: look.radius
                border.color: look.borderColor; border.width: look.borderWidth
            })");
        QVERIFY2(card, qPrintable(harness.warnings().join(u'\n')));
        // The card's binding reads ZorvaneTheme.palette and drops the value before it calls
        // surfaceCard. That read makes the palette a dependency, so the binding runs again when
        // the palette changes. The 12 is the radius the page passes.
        QCOMPARE(card->property("radius").toReal(), 12.0);

        const AppAppearance glass = AppAppearance().copyWith({.glass = true});
        theme->setThemeInputs(QString(), glass, AppAudience::PublicSpace);
        QVERIFY(theme->glass());
        const ZorvaneBoxDecoration glassy = ZorvaneDecorations::surfaceCard(*theme);
        QCOMPARE(glassy.color, theme->color(QStringLiteral("card")));
        QCOMPARE(glassy.borderColor, theme->color(QStringLiteral("glassBorderLight")));
        QCOMPARE(glassy.borderWidth, 1.0);
        // This is the card loaded earlier, so its colour moved through the binding, with no
        // reload.
        QCOMPARE(card->property("color").value<QColor>(), theme->color(QStringLiteral("card")));

        // Going back to a default appearance shows that neither the theme nor the card's binding
        // keeps a trace of glass.
        theme->setThemeInputs(QString(), AppAppearance(), AppAudience::PublicSpace);
        QCOMPARE(ZorvaneDecorations::surfaceCard(*theme).borderWidth, 0.0);
        QCOMPARE(card->property("color").value<QColor>(), theme->color(QStringLiteral("surface")));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestZorvaneDecorations)
#include "tst_zorvane_decorations.moc"
