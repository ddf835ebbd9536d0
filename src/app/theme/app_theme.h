/*
 * Holds a theme as plain values: colours as QRgb, text styles, sizes and margins, grouped by
 * scheme, type scale and component. AppThemeFactory fills them, and const getters read them. Many
 * getters return references or pointers into the theme, valid only while it lives, and themeFor
 * hands out shared ownership to go with that. Defaults in the component groups are final where the
 * factory sets nothing, such as the snack bar's insets, while a colour left at 0 is fully
 * transparent.
 */
#pragma once

// A complete theme of the application: colour scheme, type scale, the
// settings of the standard components, and the three extensions screens
// read (palette, audience marker, appearance record). Built by
// AppConstants::themeFor and immutable once built.

#include "theme/app_appearance.h"
#include "theme/app_audience.h"
#include "theme/zorvane_palette.h"
#include "theme/zorvane_text.h"

#include <QMarginsF>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

// Most roles come in pairs: an `on` colour is for content drawn on the role it names. The zero
// defaults are transparent black, which is what a bare theme holds for every role.
struct AppColorScheme {
    ThemeBrightness brightness = ThemeBrightness::Dark;
    QRgb primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0;
    QRgb secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
    QRgb tertiary = 0, onTertiary = 0, tertiaryContainer = 0, onTertiaryContainer = 0;
    QRgb surface = 0, onSurface = 0, onSurfaceVariant = 0;
    // Five levels fed from three palette colours: the lowest from the app background, the next two
    // from the surface, the two high ones from the alternate surface.
    QRgb surfaceContainerLowest = 0, surfaceContainerLow = 0, surfaceContainer = 0;
    QRgb surfaceContainerHigh = 0, surfaceContainerHighest = 0;
    QRgb outline = 0, outlineVariant = 0;
    QRgb error = 0, onError = 0;
    QRgb inverseSurface = 0, onInverseSurface = 0, shadow = 0, scrim = 0;

    bool operator==(const AppColorScheme &) const = default;
};

// In a built theme each style already contains its colour and font family. The factory gives
// titleSmall, bodySmall and labelSmall the secondary text colour and the other slots the primary
// one.
struct AppTypeScale {
    ZorvaneTextStyle displayLarge, displayMedium, displaySmall;
    ZorvaneTextStyle headlineLarge, headlineMedium, headlineSmall;
    ZorvaneTextStyle titleLarge, titleMedium, titleSmall;
    ZorvaneTextStyle bodyLarge, bodyMedium, bodySmall;
    ZorvaneTextStyle labelLarge, labelMedium, labelSmall;
};

// One layout for the elevated, filled and outlined buttons. It is a plain value type, so the
// factory can copy the elevated settings to the filled button and then change the copy alone.
struct AppButtonTheme {
    QRgb background = 0, foreground = 0;
    // Optional because 0 is itself a valid colour, fully transparent: unset means that no disabled
    // colour was given. The factory sets both for the elevated and filled buttons.
    std::optional<QRgb> disabledBackground, disabledForeground;
    bool fullWidth = false;   // minimum width: the whole available width
    double minHeight = 0;
    double cornerRadius = 16; // the standard shape
    QMarginsF padding;
    ZorvaneTextStyle label;
    bool outlined = false;
};

// The groups have no type name and are reached through their member. Where a group has both a
// colour field and a text style, the style carries its own colour, so the two must be kept in
// step.
struct AppComponentThemes {
    struct {
        QRgb background = 0, foreground = 0, icon = 0;
        ZorvaneTextStyle title;
        bool centerTitle = false;
        QRgb navigationBar = 0, navigationBarDivider = 0;
    } appBar;
    struct {
        QRgb color = 0;
        double cornerRadius = 20;
        std::optional<QRgb> borderColor; // with the glass look, width 1
        double borderWidth = 0;
    } card;
    struct {
        QRgb fill = 0, icon = 0;
        double padding = 16, cornerRadius = 16;
        ZorvaneTextStyle label, helper, hint, error;
        QRgb border = 0, focusedBorder = 0, errorBorder = 0;
        // The factory sets the colours alone, so these widths are the final ones. An error has its
        // own width at rest, 1.2, and the usual 1.5 when focused.
        double borderWidth = 1, focusedBorderWidth = 1.5, errorBorderWidth = 1.2, focusedErrorBorderWidth = 1.5;
    } textField;
    AppButtonTheme elevatedButton, filledButton, outlinedButton;
    struct {
        QRgb background = 0, selectedBackground = 0;
    } segmentedButton;
    struct {
        QRgb foreground = 0;
        ZorvaneTextStyle label;
    } textButton;
    struct {
        QRgb background = 0, foreground = 0;
        double cornerRadius = 20;
    } floatingActionButton;
    struct {
        QRgb background = 0, selected = 0, unselected = 0;
        ZorvaneTextStyle selectedLabel, unselectedLabel;
    } bottomNavigationBar;
    struct {
        QRgb background = 0, indicator = 0, selectedIcon = 0, unselectedIcon = 0;
        double iconSize = 22;
        ZorvaneTextStyle selectedLabel, unselectedLabel;
    } navigationBar;
    struct {
        QRgb background = 0, action = 0;
        ZorvaneTextStyle content;
        double cornerRadius = 16;
        // Left, top, right, bottom: the 100 is the distance at the lower edge.
        QMarginsF insets{16, 8, 16, 100};
    } snackBar;
    struct {
        QRgb background = 0;
        double cornerRadius = 20;
        ZorvaneTextStyle title, content;
    } dialog;
    struct {
        QRgb color = 0;
        double space = 1, thickness = 0.8;
    } divider;
    struct {
        QRgb color = 0;
        double cornerRadius = 16;
        ZorvaneTextStyle text;
    } popupMenu;
    struct {
        QRgb selected = 0, icon = 0, text = 0, selectedBackground = 0;
        ZorvaneTextStyle title, subtitle, leadingAndTrailing;
    } listRow;
    struct {
        QRgb selected = 0, unselected = 0;
        ZorvaneTextStyle selectedLabel, unselectedLabel;
    } tabBar;
    struct {
        ZorvaneTextStyle cell, heading;
    } dataTable;
    struct {
        QRgb background = 0;
        double cornerRadius = 8;
        ZorvaneTextStyle text;
    } tooltip;
    struct {
        ZorvaneTextStyle text;
    } dropdownMenu;
    struct {
        QRgb cursor = 0, selection = 0, handle = 0;
    } textSelection;
    struct {
        QRgb color = 0;
    } progressIndicator;
    struct {
        QRgb background = 0;
        QMarginsF padding{12, 6, 12, 6};
        double cornerRadius = 999;
        ZorvaneTextStyle label;
    } chip;
    struct {
        QRgb background = 0, dragHandle = 0;
        double topCornerRadius = 30;
    } bottomSheet;
};

// Has no setters: outside the factory a theme can be read, copied or replaced, but not changed in
// part.
class AppTheme
{
public:
    // A bare theme of that brightness, without extensions.
    explicit AppTheme(ThemeBrightness brightness = ThemeBrightness::Dark);

    ThemeBrightness brightness() const { return colorScheme_.brightness; }
    const QString &fontFamily() const { return fontFamily_; }
    // Id of the face finally chosen, the same id that the cache key holds, and not necessarily the
    // font id passed to themeFor.
    const QString &fontFaceId() const { return fontFaceId_; }
    const AppColorScheme &colorScheme() const { return colorScheme_; }
    const AppTypeScale &typeScale() const { return typeScale_; }
    const AppComponentThemes &components() const { return components_; }

    QRgb scaffoldBackground() const { return scaffoldBackground_; }
    QRgb primaryColor() const { return primaryColor_; }
    QRgb canvasColor() const { return canvasColor_; }
    QRgb cardColor() const { return cardColor_; }
    QRgb dividerColor() const { return dividerColor_; }
    QRgb iconColor() const { return iconColor_; }
    double iconSize() const { return iconSize_; }

    // The extensions, in the order they are attached.
    const ZorvanePalette *palette() const { return palette_ ? &*palette_ : nullptr; }
    const AppAudienceTheme *audienceTheme() const { return audience_ ? &*audience_ : nullptr; }
    const AppAppearance *appearance() const { return appearance_ ? &*appearance_ : nullptr; }

private:
    friend class AppThemeFactory;

    QString fontFamily_;
    QString fontFaceId_;
    AppColorScheme colorScheme_;
    AppTypeScale typeScale_;
    AppComponentThemes components_;
    QRgb scaffoldBackground_ = 0, primaryColor_ = 0, canvasColor_ = 0, cardColor_ = 0, dividerColor_ = 0,
         iconColor_ = 0;
    double iconSize_ = 22;
    // Empty in a bare theme, which differs from holding a default value: ZorvanePalette::of and
    // appearanceOf choose their fallback by this.
    std::optional<ZorvanePalette> palette_;
    std::optional<AppAudienceTheme> audience_;
    std::optional<AppAppearance> appearance_;
};

// The appearance a theme carries, or the default appearance.
const AppAppearance &appearanceOf(const AppTheme *theme);

namespace AppConstants {

// The theme for a brightness, the font id the presentation names for the
// audience, the audience and the effective appearance. Cached for the whole
// run (at most 24 themes, the oldest built leaving first): equal inputs give
// the very same theme.
std::shared_ptr<const AppTheme> themeFor(ThemeBrightness brightness, const QString &fontId,
                                         const AppAppearance &appearance = AppAppearance::defaultAppearance(),
                                         AppAudience audience = AppAudience::PublicSpace);

} // namespace AppConstants
