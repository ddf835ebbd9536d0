// Palette roles, their derivation from an appearance, text styles, shadows,
// the audience of a route and the theme builder with its cache.

#include "theme/app_audience.h"
#include "theme/app_font_catalogue.h"
#include "theme/app_theme.h"
#include "theme/theme_color.h"
#include "theme/zorvane_palette.h"
#include "theme/zorvane_text.h"

#include <QTest>

// Lets QVariant hold the enum, which addColumn and QFETCH rely on for the audience columns further
// down. It stands at global scope because the macro specialises a Qt template.
Q_DECLARE_METATYPE(AppAudience)

namespace {

// Starts from the default appearance and sets just the theme id and the glass flag, so a
// difference a test sees comes from one of those two.
AppAppearance themed(const QString &id, bool glass = false)
{
    return AppAppearance().copyWith({.themeId = id, .glass = glass});
}

QString hex(QRgb c)
{
    // Pads to eight digits so that the alpha byte shows even when it is small or zero: 0x331FD18A
    // becomes "331FD18A" and 0 becomes "00000000". Comparing the text makes a failed QCOMPARE
    // print readable colours rather than decimal integers.
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, within one process. The theme
// cache behind AppConstants::themeFor therefore carries over from one slot to the next, which
// matters to the cache tests near the end.
class TestThemePalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // per row. Columns are fetched by name, so these strings must match the variable names given
    // to QFETCH.
    void builtInPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("dark appBackground") << true << "appBackground" << QRgb(0xFF080612);
        QTest::newRow("dark onBrand") << true << "onBrand" << QRgb(0xFF080612);
        // The light palette holds no "onBrand" entry, as builtInShape() checks, so color() has to
        // supply this white as a default instead of finding it.
        QTest::newRow("light onBrand reads white") << false << "onBrand" << QRgb(0xFFFFFFFF);
        // The alpha byte is part of the expected value: 0x33 is 51 of 255, so this role is a 20%
        // tint and not an opaque colour.
        QTest::newRow("dark success50") << true << "success50" << QRgb(0x331FD18A);
        QTest::newRow("light glassDark") << false << "glassDark" << QRgb(0xE8F4EFFA);
        QTest::newRow("light onPrimaryContainer") << false << "onPrimaryContainer" << QRgb(0xFF5B21B6);
        // This shade is the same in both brightnesses, so the light row below expects the same
        // value.
        QTest::newRow("dark primary600 default shade") << true << "primary600" << QRgb(0xFF7C3AED);
        QTest::newRow("light primary600 default shade") << false << "primary600" << QRgb(0xFF7C3AED);
        QTest::newRow("light primary900") << false << "primary900" << QRgb(0xFF3B1678);
    }

    void builtInPalettes()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QRgb, expected);
        const ZorvanePalette &p = ZorvanePalette::builtIn(dark ? ThemeBrightness::Dark : ThemeBrightness::Light);
        QCOMPARE(hex(p.color(role)), hex(expected));
    }

    void builtInShape()
    {
        // The counts pin the set of stored roles, so adding or removing a built-in role must
        // change them too. Roles answered by a default are not counted: light lacks "onBrand" and
        // still answers onBrand() with white below.
        QCOMPARE(ZorvanePalette::builtInDark().names().size(), 41);
        QCOMPARE(ZorvanePalette::builtInLight().names().size(), 40);
        QVERIFY(!ZorvanePalette::builtInLight().contains("onBrand"));
        QVERIFY(!ZorvanePalette::builtInDark().isCustomized());
        QCOMPARE(ZorvanePalette::builtInDark().onBrand(), QRgb(0xFF080612));
        QCOMPARE(ZorvanePalette::builtInLight().onBrand(), QRgb(0xFFFFFFFF));
    }

    // The numbers in the row names are relative luminances. The two violets lie on either side of
    // the 0.179 limit: 0.198 is light enough for black text, 0.098 is not.
    void onColor_data()
    {
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("violet 8B5CF6 (0.198)") << QRgb(0xFF8B5CF6) << ThemeColor::black;
        QTest::newRow("violet 6D28D9 (0.098)") << QRgb(0xFF6D28D9) << ThemeColor::white;
        QTest::newRow("white") << QRgb(0xFFFFFFFF) << ThemeColor::black;
        QTest::newRow("black") << QRgb(0xFF000000) << ThemeColor::white;
    }

    void onColor()
    {
        QFETCH(QRgb, background);
        QFETCH(QRgb, expected);
        QCOMPARE(ZorvanePalette::onColor(background), expected);
    }

    // At a luminance of 0.179 black and white text have nearly the same WCAG contrast: 0.229 /
    // 0.05 and 1.05 / 0.229 are both about 4.58. The limit itself belongs to the black side.
    void onColorAtThreshold()
    {
        // The grey whose luminance is the nearest at or above 0.179 reads black,
        // the one just below reads white.
        int first = -1;
        // Luminance grows with the grey value, so the first hit is the boundary, and the loop
        // condition ends the search there. With the standard sRGB formula that is 118 (about
        // 0.181), while 117 gives about 0.178.
        for (int v = 0; v < 256 && first < 0; ++v) {
            if (ThemeColor::relativeLuminance(qRgb(v, v, v)) >= 0.179)
                first = v;
        }
        // Catches a search that found nothing (-1) and also keeps first - 1 a valid channel value
        // for the last check.
        QVERIFY(first > 0);
        QCOMPARE(ZorvanePalette::onColor(qRgb(first, first, first)), ThemeColor::black);
        QCOMPARE(ZorvanePalette::onColor(qRgb(first - 1, first - 1, first - 1)), ThemeColor::white);
    }

    // An appearance without overrides must yield exactly the built-in palette and not count as
    // customised, because gradients and several component colours branch on that flag.
    void defaultAppearanceGivesBuiltIn()
    {
        const ZorvanePalette dark = ZorvanePalette::forAppearance(ThemeBrightness::Dark, AppAppearance());
        QCOMPARE(dark, ZorvanePalette::builtInDark());
        QVERIFY(!dark.isCustomized());

        const ZorvanePalette glass = ZorvanePalette::forAppearance(ThemeBrightness::Dark, themed("zorvane", true));
        QVERIFY(!glass.isCustomized());
        // Glass only thins the card: 0.84 of 255 is 214, so the built-in colour returns with alpha
        // 0xD6. The surface role stays opaque, and glass alone does not mark the palette as
        // customised.
        QCOMPARE(hex(glass.card()), hex(ThemeColor::withAlpha(0xFF1B1333, 0.84)));
        QCOMPARE(glass.surface(), ZorvanePalette::builtInDark().surface());
        // The stock dark gradients stay in use.
        QCOMPARE(ZorvaneThemeGradients(glass).hero().stops.first().second, QRgb(0xFF120D24));
    }

    // Overrides are kept per brightness. Setting a dark primary customises the dark palette and
    // takes the colour over unchanged, while the light palette from the same appearance stays
    // equal to the built-in one.
    void darkOnlyOverrides()
    {
        const AppAppearance appearance = AppAppearance().copyWith(
            {.dark = AppAppearanceColors().copyWith({.primary = QRgb(0xFF00AA55)})});
        const ZorvanePalette dark = ZorvanePalette::forAppearance(ThemeBrightness::Dark, appearance);
        const ZorvanePalette light = ZorvanePalette::forAppearance(ThemeBrightness::Light, appearance);
        QVERIFY(dark.isCustomized());
        QCOMPARE(dark.primary(), QRgb(0xFF00AA55));
        QCOMPARE(light, ZorvanePalette::builtInLight());
    }

    // The expected values go through the same mix() and withAlpha() helpers as the theme code, so
    // these rows pin which colours are blended and with what weight, not the arithmetic of the
    // helpers. The third argument of mix() is the share of the second colour.
    void customDerivation_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");
        // Muse dark: B 101010, S 1A1A1A, P FF6B24, A FF7929, T FAFAFA, M 939393.
        using ThemeColor::mix;
        using ThemeColor::withAlpha;
        const QRgb B = 0xFF101010, S = 0xFF1A1A1A, P = 0xFFFF6B24, A = 0xFFFF7929, T = 0xFFFAFAFA, M = 0xFF939393;
        QTest::newRow("appBackground") << true << "appBackground" << hex(B);
        QTest::newRow("appBackgroundSecondary") << true << "appBackgroundSecondary" << hex(mix(B, S, 0.65));
        // The step from surface towards text depends on brightness: 0.073 here, 0.045 in the light
        // row below. The container (0.22 and 0.14) and glass (0.14 and 0.07) weights differ in the
        // same way.
        QTest::newRow("surfaceAlt dark weight") << true << "surfaceAlt" << hex(mix(S, T, 0.073));
        QTest::newRow("buttonSecondaryBorder") << true << "buttonSecondaryBorder" << hex(mix(S, M, 0.35));
        QTest::newRow("secondary200") << true << "secondary200" << hex(mix(S, M, 0.22));
        QTest::newRow("onPrimaryContainer") << true << "onPrimaryContainer" << hex(T);
        QTest::newRow("icon") << true << "icon" << hex(mix(T, M, 0.28));
        QTest::newRow("iconActive") << true << "iconActive" << hex(A);
        // A customised palette computes this role from its primary. FF6B24 has a luminance of
        // about 0.32, above 0.179, so the result is black and not the built-in dark 080612.
        QTest::newRow("onBrand") << true << "onBrand" << hex(ZorvanePalette::onColor(P));
        QTest::newRow("accentLight") << true << "accentLight" << hex(mix(P, T, 0.5));
        // This shade leans from the muted colour towards the text, whereas secondary200 above
        // leans from the surface towards the muted colour. Swapping the arguments would change the
        // result, since the weight is not one half.
        QTest::newRow("secondary400") << true << "secondary400" << hex(mix(M, T, 0.22));
        // The blend comes first and the alpha is put on afterwards: 0.79 of 255 is 201.45, stored
        // as 201.
        QTest::newRow("glassWhite dark") << true << "glassWhite" << hex(withAlpha(mix(S, A, 0.14), 0.79));
        QTest::newRow("glassBorderDark") << true << "glassBorderDark" << hex(withAlpha(mix(S, M, 0.35), 0.67));
        QTest::newRow("primaryContainer dark") << true << "primaryContainer" << hex(mix(S, P, 0.22));
        // Without glass the card is the opaque surface. glassCardOnCustomPalette() covers the
        // translucent case for the same theme.
        QTest::newRow("card without glass") << true << "card" << hex(S);
        // The shades spread around the primary: 50 is nine tenths white, 500 is the primary itself
        // and 900 is six tenths black.
        QTest::newRow("primary50") << true << "primary50" << hex(mix(P, ThemeColor::white, 0.9));
        QTest::newRow("primary500") << true << "primary500" << hex(P);
        QTest::newRow("primary900") << true << "primary900" << hex(mix(P, ThemeColor::black, 0.6));
        // Status colours do not follow the theme. They keep their built-in values for each
        // brightness, including the alpha byte of the tints.
        QTest::newRow("status kept") << true << "danger" << hex(0xFFFF5B7A);
        QTest::newRow("status 50 kept") << true << "warning50" << hex(0x33FFC24D);
        // Muse light: B FFF5EF, S FFFCFA, P AB3606, A A33B10, T 241811.
        const QRgb lS = 0xFFFFFCFA, lP = 0xFFAB3606, lA = 0xFFA33B10, lT = 0xFF241811;
        QTest::newRow("light surfaceAlt weight") << false << "surfaceAlt" << hex(mix(lS, lT, 0.045));
        QTest::newRow("light glassWhite") << false << "glassWhite" << hex(withAlpha(mix(lS, lA, 0.07), 0.79));
        QTest::newRow("light primaryContainer") << false << "primaryContainer" << hex(mix(lS, lP, 0.14));
        QTest::newRow("light status kept") << false << "info100" << hex(0x262563EB);
    }

    void customDerivation()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        // Every row uses the "muse" theme. The flag is checked before the colour so that a fall
        // back to the built-in palette shows up as that, and not as a puzzling colour mismatch.
        const ZorvanePalette p =
            ZorvanePalette::forAppearance(dark ? ThemeBrightness::Dark : ThemeBrightness::Light, themed("muse"));
        QVERIFY(p.isCustomized());
        QCOMPARE(hex(p.color(role)), expected);
    }

    // Glass acts on the derived card just as on the built-in one: the surface 1A1A1A keeps its
    // colour and gets alpha 214 (0.84 of 255).
    void glassCardOnCustomPalette()
    {
        const ZorvanePalette p = ZorvanePalette::forAppearance(ThemeBrightness::Dark, themed("muse", true));
        QCOMPARE(hex(p.card()), hex(ThemeColor::withAlpha(0xFF1A1A1A, 0.84)));
    }

    void copyWithKeepsBrightness()
    {
        // A stored "onBrand" wins over the light default of white, and a name the built-in palette
        // does not hold, such as "extra", is accepted and can be read back.
        const ZorvanePalette p = ZorvanePalette::builtInLight().copyWith({{"onBrand", 0xFF000000}, {"extra", 0xFF123456}});
        QCOMPARE(p.brightness(), ThemeBrightness::Light);
        QCOMPARE(p.onBrand(), QRgb(0xFF000000));
        QCOMPARE(p.color("extra"), QRgb(0xFF123456));
        // Changing roles does not set the customised flag. Only the second argument does, even
        // with an empty set of changes.
        QVERIFY(!p.isCustomized());
        QVERIFY(p.copyWith({}, true).isCustomized());
    }

    void lerp()
    {
        const ZorvanePalette &dark = ZorvanePalette::builtInDark();
        const ZorvanePalette &light = ZorvanePalette::builtInLight();
        // With nothing to blend towards, the palette comes back unchanged whatever the weight.
        QCOMPARE(dark.lerp(nullptr, 0.7), dark);
        const ZorvanePalette half = dark.lerp(&light, 0.5);
        // Brightness cannot be blended, so it switches at 0.5 inclusive: 0.5 is already light,
        // 0.49 is still dark. onBrand() jumps along with it, from 080612 to white, with no blended
        // colour in between.
        QCOMPARE(half.brightness(), ThemeBrightness::Light);
        QCOMPARE(half.onBrand(), QRgb(0xFFFFFFFF)); // light's accessor
        QCOMPARE(hex(half.surface()), hex(ThemeColor::mix(0xFF1B1333, 0xFFFFFFFF, 0.5)));
        const ZorvanePalette early = dark.lerp(&light, 0.49);
        QCOMPARE(early.brightness(), ThemeBrightness::Dark);
        QCOMPARE(early.onBrand(), QRgb(0xFF080612));
        // A shade only one side holds blends with the other side's default.
        const ZorvanePalette muse = ZorvanePalette::forAppearance(ThemeBrightness::Dark, themed("muse"));
        const ZorvanePalette toMuse = dark.lerp(&muse, 0.25);
        // The customised flag does not wait for the halfway point as brightness does: a quarter of
        // the way towards a customised palette is enough.
        QVERIFY(toMuse.isCustomized());
        // C4A6FF is the value the built-in dark side contributes for this shade.
        QCOMPARE(hex(toMuse.primary300()), hex(ThemeColor::mix(0xFFC4A6FF, muse.primary300(), 0.25)));
        // A role only one side holds fades in by its weight.
        const ZorvanePalette extra = dark.copyWith({{"extra", 0xFF000000}});
        // The dark palette has no "extra" to blend with, so the colour arrives with its alpha
        // scaled: 0.25 of 255 is 63.75, rounded to 64.
        QCOMPARE(qAlpha(dark.lerp(&extra, 0.25).color("extra")), 64);
    }

    void gradients()
    {
        const ZorvaneThemeGradients stock(ZorvanePalette::builtInDark());
        // The extra parentheses are needed: the comma inside the template arguments would
        // otherwise split the macro's argument in two.
        QCOMPARE(stock.ambientBackground().stops.at(1), (QPair<double, QRgb>(0.42, 0xFF160D2E)));
        QCOMPARE(stock.buttonPrimary().stops.first().second, QRgb(0xFF7C3AED));
        QCOMPARE(stock.buttonPrimary().start, QPointF(0, 0.5));

        const ZorvaneThemeGradients light(ZorvanePalette::builtInLight());
        // The light gradients read their stops from palette roles, unlike the fixed colours of the
        // stock dark look above.
        QCOMPARE(light.hero().stops.last().second, ZorvanePalette::builtInLight().primaryContainer());
        QCOMPARE(light.ambientBackground().stops.at(2).second, ZorvanePalette::builtInLight().surfaceAlt());

        // A customised dark palette with the stock primary is not the stock look.
        const AppAppearance violet = AppAppearance().copyWith(
            {.dark = AppAppearanceColors().copyWith({.surface = QRgb(0xFF222222), .primary = QRgb(0xFF8B5CF6)})});
        // The choice between stock and derived gradients follows the customised flag and not the
        // primary. Changing just the surface is therefore enough for the hero to start with 222222
        // and for the balance card to mix its stop from black and the primary.
        const ZorvaneThemeGradients custom(ZorvanePalette::forAppearance(ThemeBrightness::Dark, violet));
        QCOMPARE(custom.hero().stops.first().second, QRgb(0xFF222222));
        QCOMPARE(custom.balanceCard().stops.at(1).second, ThemeColor::mix(ThemeColor::black, 0xFF8B5CF6, 0.55));
    }

    // Spacing and height are optional in a style but plain doubles in the table, so 99 and 0 stand
    // for "not set". Neither may be used as a real value in a row, since the test could not tell
    // the two apart.
    void textStyles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("spacing"); // 99: inherited
        QTest::addColumn<double>("height");  // 0: inherited
        QTest::newRow("display") << "display" << 36.0 << 900 << -1.0 << 1.1;
        QTest::newRow("h1") << "h1" << 28.0 << 900 << -0.8 << 1.2;
        QTest::newRow("h2") << "h2" << 22.0 << 800 << -0.5 << 1.25;
        QTest::newRow("h3") << "h3" << 18.0 << 800 << -0.3 << 1.3;
        QTest::newRow("subtitle") << "subtitle" << 16.0 << 700 << -0.2 << 0.0;
        QTest::newRow("body") << "body" << 15.0 << 500 << 99.0 << 1.5;
        QTest::newRow("bodySmall") << "bodySmall" << 13.0 << 500 << 99.0 << 1.45;
        QTest::newRow("caption") << "caption" << 11.0 << 600 << 0.2 << 0.0;
        QTest::newRow("buttonLabel") << "buttonLabel" << 16.0 << 700 << 0.2 << 0.0;
        QTest::newRow("balanceAmount") << "balanceAmount" << 32.0 << 900 << -0.5 << 1.1;
        QTest::newRow("onboardingTitle") << "onboardingTitle" << 30.0 << 900 << -0.8 << 1.15;
        QTest::newRow("onboardingBody") << "onboardingBody" << 16.0 << 500 << 99.0 << 1.6;
    }

    void textStyles()
    {
        QFETCH(QString, name);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(double, spacing);
        QFETCH(double, height);
        const auto style = ZorvaneText::byName(name, 0xFF123456);
        // Must come before the dereferences below; a failed QVERIFY returns from the slot, so an
        // unknown name fails cleanly.
        QVERIFY(style);
        QCOMPARE(style->size, size);
        QCOMPARE(style->weight, weight);
        QCOMPARE(style->letterSpacing.value_or(99.0), spacing);
        QCOMPARE(style->height.value_or(0.0), height);
        // Styles carry no font family of their own, which leaves the font to the theme.
        QVERIFY(!style->family);
        // balanceAmount ignores the colour passed in and stays white; the other styles take it
        // over unchanged.
        QCOMPARE(style->color, std::optional<QRgb>(name == "balanceAmount" ? 0xFFFFFFFF : 0xFF123456));
    }

    void shadows()
    {
        // Held in locals because the calls below take raw pointers, which must not outlive the
        // themes.
        const auto light = AppConstants::themeFor(ThemeBrightness::Light, "inter");
        const auto dark = AppConstants::themeFor(ThemeBrightness::Dark, "inter");
        // Without a theme the dark variant applies, even while the app is light.
        QCOMPARE(qAlpha(ZorvaneShadows::subtle().first().color), 46); // 0.18
        QCOMPARE(qAlpha(ZorvaneShadows::subtle(light.get()).first().color), 13); // 0.05
        // A light theme halves the requested glow: 0.26 becomes 0.13, which is alpha 33. A dark
        // theme uses it in full, which is alpha 66.
        QCOMPARE(qAlpha(ZorvaneShadows::glow(0xFFC084FC, 0.26, light.get()).first().color), 33); // 0.13
        QCOMPARE(qAlpha(ZorvaneShadows::glow(0xFFC084FC, 0.26, dark.get()).first().color), 66);  // 0.26
        const QList<ZorvaneShadow> card = ZorvaneShadows::card(dark.get());
        QCOMPARE(card.size(), 2);
        // The order of the layers is part of the contract: the black drop shadow comes first and
        // the violet tint second. The parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(card.at(0), (ZorvaneShadow{ThemeColor::withAlpha(0xFF000000, 0.28), QPointF(0, 12), 26, -12}));
        QCOMPARE(card.at(1).color, ThemeColor::withAlpha(0xFF8B5CF6, 0.10));
        // The tint depends on brightness in both colour and strength: 7C3AED at 0.05 here against
        // 8B5CF6 at 0.10 for the dark card. The two come from different shadow kinds.
        QCOMPARE(ZorvaneShadows::cardElevated(light.get()).at(1).color, ThemeColor::withAlpha(0xFF7C3AED, 0.05));
        QCOMPARE(ZorvaneShadows::balanceCard(dark.get()).at(0).blurRadius, 30.0);
    }

    // Matching goes by whole path segments, after the query or fragment is left out. A location
    // that matches no known area is public, which includes the empty string.
    void audiences_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<AppAudience>("expected");
        QTest::newRow("root") << "/root" << AppAudience::Root;
        QTest::newRow("root users with query") << "/root/users?tab=all" << AppAudience::Root;
        // Guards the segment boundary: a bare prefix test on "/root" would wrongly claim this
        // path. "/administrator" below does the same for "/admin".
        QTest::newRow("rootkit") << "/rootkit" << AppAudience::PublicSpace;
        // Belongs to the root audience although it does not lie under "/root".
        QTest::newRow("company treasury") << "/company-treasury" << AppAudience::Root;
        QTest::newRow("under company treasury") << "/company-treasury/x" << AppAudience::Root;
        QTest::newRow("admin with query") << "/admin?x=1" << AppAudience::Admin;
        QTest::newRow("admin with fragment") << "/admin#top" << AppAudience::Admin;
        QTest::newRow("superadmin page") << "/superadmin/users" << AppAudience::Admin;
        QTest::newRow("administrator") << "/administrator" << AppAudience::PublicSpace;
        // The parent path is public; only "/account-security/cases" and what lies below it belong
        // to the admin audience.
        QTest::newRow("account security alone") << "/account-security" << AppAudience::PublicSpace;
        QTest::newRow("security cases") << "/account-security/cases" << AppAudience::Admin;
        QTest::newRow("one security case") << "/account-security/cases/42" << AppAudience::Admin;
        // Matching is case-sensitive, so "/Root" is not "/root".
        QTest::newRow("capitals") << "/Root" << AppAudience::PublicSpace;
        QTest::newRow("home") << "/dashboard" << AppAudience::PublicSpace;
        QTest::newRow("empty") << "" << AppAudience::PublicSpace;
    }

    void audiences()
    {
        QFETCH(QString, location);
        QFETCH(AppAudience, expected);
        QCOMPARE(AppAudiences::forRoute(location), expected);
    }

    void audienceKeysAndMarker()
    {
        QCOMPARE(AppAudiences::key(AppAudience::PublicSpace), QStringLiteral("public"));
        QCOMPARE(AppAudiences::key(AppAudience::Admin), QStringLiteral("admin"));
        QCOMPARE(AppAudiences::key(AppAudience::Root), QStringLiteral("root"));
        const AppTheme bare;
        // A theme that was never given an audience, and a null theme, both count as not being a
        // workspace.
        QVERIFY(!AppAudienceTheme::isWorkspace(&bare));
        QVERIFY(!AppAudienceTheme::isWorkspace(nullptr));
        QVERIFY(AppAudienceTheme::isWorkspace(
            AppConstants::themeFor(ThemeBrightness::Dark, "inter", AppAppearance(), AppAudience::Admin).get()));
        // The audience argument defaults to the public one, so a theme built without naming it is
        // not a workspace either.
        QVERIFY(!AppAudienceTheme::isWorkspace(AppConstants::themeFor(ThemeBrightness::Dark, "inter").get()));
        const AppAudienceTheme root{AppAudience::Root};
        // An audience has no halfway value, so lerp() picks a side: from 0.5 on it is the target,
        // below that the start.
        QCOMPARE(AppAudienceTheme{}.lerp(&root, 0.5), root);
        QCOMPARE(AppAudienceTheme{}.lerp(&root, 0.4), AppAudienceTheme{});
    }

    // Lookups on a theme built by hand still give a usable result: the palette follows the theme's
    // brightness and the appearance is the default one.
    void themeWithoutPalette()
    {
        const AppTheme bareLight(ThemeBrightness::Light);
        QCOMPARE(ZorvanePalette::of(&bareLight), ZorvanePalette::builtInLight());
        const AppTheme bareDark(ThemeBrightness::Dark);
        QCOMPARE(ZorvanePalette::of(&bareDark), ZorvanePalette::builtInDark());
        QCOMPARE(appearanceOf(&bareDark), AppAppearance::defaultAppearance());
    }

    void cacheReturnsTheSameTheme()
    {
        const AppAppearance a = themed("ocean");
        // The JSON round trip gives an equal appearance in a separate object, so a hit with it
        // proves that the cache compares values and not addresses.
        const AppAppearance b = AppAppearance::fromJson(a.toJson()); // equal, another object
        const auto first = AppConstants::themeFor(ThemeBrightness::Light, "inter", a);
        QCOMPARE(AppConstants::themeFor(ThemeBrightness::Light, "inter", a).get(), first.get());
        QCOMPARE(AppConstants::themeFor(ThemeBrightness::Light, "inter", b).get(), first.get());
        // Brightness and audience are both part of the cache key. Leaving one out would hand back
        // a theme built for the wrong mode or area. Since first keeps its theme alive, a different
        // address really means a different theme.
        QVERIFY(AppConstants::themeFor(ThemeBrightness::Dark, "inter", a).get() != first.get());
        QVERIFY(AppConstants::themeFor(ThemeBrightness::Light, "inter", a, AppAudience::Root).get() != first.get());
        // "inter" was requested, but the "ocean" theme brings its own font and that one wins.
        QCOMPARE(first->fontFaceId(), QStringLiteral("lato"));
        QCOMPARE(first->fontFamily(), QStringLiteral("ZorvaneLato"));
    }

    // The font id is resolved before the cache is consulted, so different unknown ids share one
    // entry with "inter" instead of filling the cache with copies.
    void unknownFontFallsBackToInter()
    {
        const auto unknown = AppConstants::themeFor(ThemeBrightness::Dark, "comic_sans");
        QCOMPARE(unknown->fontFaceId(), QStringLiteral("inter"));
        QCOMPARE(unknown->fontFamily(), QStringLiteral("ZorvaneInter"));
        // Cached under "inter": the same theme as a request for "inter".
        QCOMPARE(AppConstants::themeFor(ThemeBrightness::Dark, "inter").get(), unknown.get());
        // An appearance's own font ignores the audience font.
        const auto own = AppConstants::themeFor(ThemeBrightness::Dark, "roboto",
                                                AppAppearance().copyWith({.fontId = QString("lora")}));
        QCOMPARE(own->fontFamily(), QStringLiteral("ZorvaneLora"));
        // The family has to reach the individual text styles too, not only the theme's own
        // accessor.
        QCOMPARE(own->typeScale().bodyMedium.family, std::optional<QString>("ZorvaneLora"));
    }

    // The cache holds 24 themes and drops the one built first, not the one used least recently.
    // Entries left by earlier slots are older than the ones built here, so they go out before
    // them.
    void cacheEvictsTheFirstBuilt()
    {
        auto appearanceNo = [](int i) {
            // Each number gives a different image size, 48 for 0 up to 72 for 24, and so a
            // different cache key.
            return AppAppearance().copyWith({.header = ProfileHeaderAppearance().copyWith({.imageSize = 48 + i})});
        };
        const auto first = AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(0));
        const auto second = AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(1));
        for (int i = 2; i < 24; ++i) {
            AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(i));
            if (i == 10) // a hit does not move the entry
                QCOMPARE(AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(0)).get(), first.get());
        }
        // 24 held: the first is still there.
        QCOMPARE(AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(0)).get(), first.get());
        // Called only for its effect on the cache: this build pushes out number 0, although that
        // one was requested just before. A cache ordered by last use would have dropped number 1.
        AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(24)); // the 25th
        // This check must precede the next one. Asking for number 0 again rebuilds it, and that
        // build would itself push out number 1.
        QCOMPARE(AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(1)).get(), second.get());
        // first still owns the evicted theme, so the rebuilt one cannot land at the same address
        // and pass for it.
        QVERIFY(AppConstants::themeFor(ThemeBrightness::Dark, "inter", appearanceNo(0)).get() != first.get());
    }

    // The rows mix stock and customised themes, both brightnesses, the three audiences and glass
    // on and off, so each branch in the expectations below is taken at least once.
    void builtThemeSettings_data()
    {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<AppAudience>("audience");
        QTest::addColumn<bool>("glass");
        QTest::newRow("default dark public") << "zorvane" << true << AppAudience::PublicSpace << false;
        QTest::newRow("default light admin") << "zorvane" << false << AppAudience::Admin << false;
        QTest::newRow("muse dark root glass") << "muse" << true << AppAudience::Root << true;
        QTest::newRow("ocean light public glass") << "ocean" << false << AppAudience::PublicSpace << true;
    }

    void builtThemeSettings()
    {
        QFETCH(QString, themeId);
        QFETCH(bool, dark);
        QFETCH(AppAudience, audience);
        QFETCH(bool, glass);
        const ThemeBrightness b = dark ? ThemeBrightness::Dark : ThemeBrightness::Light;
        const AppAppearance appearance = themed(themeId, glass);
        const auto theme = AppConstants::themeFor(b, "inter", appearance, audience);
        // Derived separately from the same inputs, so the checks below show that the builder
        // passes palette roles on to the right places.
        const ZorvanePalette p = ZorvanePalette::forAppearance(b, appearance);
        QCOMPARE(*theme->palette(), p);
        QCOMPARE(theme->audienceTheme()->audience, audience);
        QCOMPARE(*theme->appearance(), appearance);
        const AppColorScheme &cs = theme->colorScheme();
        QCOMPARE(cs.brightness, b);
        QCOMPARE(cs.primary, p.primary());
        QCOMPARE(cs.onPrimary, p.onBrand());
        QCOMPARE(cs.surfaceContainerLowest, p.appBackground());
        QCOMPARE(cs.surfaceContainerHighest, p.surfaceAlt());
        QCOMPARE(cs.outline, p.borderStrong());
        QCOMPARE(cs.onError, ThemeColor::white);
        // Three cases: a customised palette picks black or white by the accent's luminance, stock
        // dark uses its background colour, and stock light uses white.
        const QRgb expectedOnSecondary = p.isCustomized() ? ZorvanePalette::onColor(p.accent())
                                                          : (dark ? p.appBackground() : ThemeColor::white);
        QCOMPARE(cs.onSecondary, expectedOnSecondary);
        QCOMPARE(theme->scaffoldBackground(), p.appBackground());
        QCOMPARE(theme->dividerColor(), ThemeColor::withAlpha(p.border(), 0.9));

        const AppComponentThemes &c = theme->components();
        // Public pages get a fully transparent app bar, "00000000". The two workspace audiences
        // get the secondary background at 0.94.
        QCOMPARE(hex(c.appBar.background), hex(audience == AppAudience::PublicSpace
                                                   ? 0u
                                                   : ThemeColor::withAlpha(p.appBackgroundSecondary(), 0.94)));
        // Only glass cards have a border, so the value may be read just inside the branch below.
        QCOMPARE(c.card.borderColor.has_value(), glass);
        if (glass) {
            QCOMPARE(*c.card.borderColor, p.glassBorderLight());
            QCOMPARE(c.card.borderWidth, 1.0);
            QVERIFY(qAlpha(c.card.color) < 255);
        }
        QCOMPARE(c.floatingActionButton.background, p.accent());
        // Differs from onSecondary for the stock light theme: there the scheme uses white, while
        // this button uses the background colour in both brightnesses.
        QCOMPARE(c.floatingActionButton.foreground,
                 p.isCustomized() ? ZorvanePalette::onColor(p.accent()) : p.appBackground());
        QCOMPARE(c.elevatedButton.label.color, std::optional<QRgb>(p.onBrand()));
        QCOMPARE(c.elevatedButton.minHeight, 52.0);
        // Only the elevated button stretches to the full width; a filled button keeps its own.
        QVERIFY(c.elevatedButton.fullWidth && !c.filledButton.fullWidth);
        QCOMPARE(c.textButton.label.weight, 700);
        QCOMPARE(c.textField.hint.color, std::optional<QRgb>(ThemeColor::withAlpha(p.textSecondary(), 0.72)));
        QCOMPARE(theme->typeScale().headlineLarge.size, 28.0);
        QCOMPARE(theme->typeScale().titleSmall.color, std::optional<QRgb>(p.textSecondary()));
        QCOMPARE(theme->typeScale().labelSmall.family, std::optional<QString>(theme->fontFamily()));
    }

    // Uses literal colours instead of palette roles, so a change in the built-in palette is
    // noticed here even if the builder stays consistent with it.
    void stockDarkSchemeAndButton()
    {
        const auto theme = AppConstants::themeFor(ThemeBrightness::Dark, "inter");
        QCOMPARE(theme->colorScheme().onSecondary, QRgb(0xFF080612));
        QCOMPARE(theme->components().floatingActionButton.foreground, QRgb(0xFF080612));
        QCOMPARE(theme->components().floatingActionButton.background, QRgb(0xFFC084FC));
    }
};

// Runs with a QCoreApplication, so nothing tested here may need a window system. The moc include
// that follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestThemePalette)
#include "tst_theme_palette.moc"
