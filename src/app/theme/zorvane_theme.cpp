/*
 * Exposes the active AppTheme to QML as colours, text styles, gradients and shadows. The base view
 * holds one shown theme and reads every answer from it; show() is the one place that replaces it
 * and announces the change. ZorvaneTheme keeps a light and a dark theme ready and shows the one
 * the provider's mode asks for, while ZorvaneSubtreeTheme builds a single theme from its own
 * properties. Both call show() from their constructors, because the getters dereference the shown
 * theme without a test.
 */
#include "theme/zorvane_theme.h"

#include "theme/app_font_catalogue.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_text.h"

#include <QJSEngine>
#include <QQmlEngine>

ZorvaneThemeView::ZorvaneThemeView(QObject *parent)
    : QObject(parent)
{
}

ZorvaneThemeView::~ZorvaneThemeView() = default;

void ZorvaneThemeView::show(std::shared_ptr<const AppTheme> theme)
{
    // Compares pointers, not contents: another object with equal values still counts as a change.
    if (theme == shown_)
        return;
    // The theme is replaced first, since both value sets are derived from it, and the signal comes
    // last so that handlers find all three in step. The theme must not be null, as the text styles
    // dereference it.
    shown_ = std::move(theme);
    paletteValues_ = ZorvanePaletteColors::from(ZorvanePalette::of(shown_.get()));
    textValues_ = ZorvaneTextStyles::from(*shown_);
    Q_EMIT themeChanged();
}

ZorvaneTheme::ZorvaneTheme(ThemeProvider *provider, QObject *parent)
    : ZorvaneThemeView(parent)
    , provider_(provider)
{
    // A mode change only needs refreshValues, because both themes are already built. Without a
    // provider there is nothing to follow and the dark theme stays.
    if (provider)
        connect(provider, &ThemeProvider::modeChanged, this, &ZorvaneTheme::refreshValues);
    rebuild();
}

ZorvaneTheme::~ZorvaneTheme() = default;

// Gives one instance per engine. The new object is made a child of the engine, which is how the
// next call finds it and what deletes it along with the engine.
ZorvaneTheme *ZorvaneTheme::forEngine(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    if (auto *existing = engine->findChild<ZorvaneTheme *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *theme = new ZorvaneTheme(ThemeProvider::forEngine(engine), engine);
    // Keeps the JavaScript garbage collector from deleting an object that the engine already owns
    // as its parent.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

// The factory QML calls for a singleton type. Going through forEngine gives QML and C++ callers
// the same object.
ZorvaneTheme *ZorvaneTheme::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return forEngine(qmlEngine);
}

// Takes the three inputs together so that changing several of them costs one rebuild and shows no
// half-updated theme.
void ZorvaneTheme::setThemeInputs(const QString &audienceFontId, const AppAppearance &appearance,
                                  AppAudience audience)
{
    if (fontId_ == audienceFontId && appearance_ == appearance && audience_ == audience)
        return;
    // Has to be worked out before the assignment below, after which the two would always be equal.
    const bool appearanceMoved = appearance_ != appearance;
    fontId_ = audienceFontId;
    appearance_ = appearance;
    audience_ = audience;
    rebuild();
    // Sent after the rebuild, so a handler that reads the view already gets the new theme.
    if (appearanceMoved)
        Q_EMIT appearanceChanged();
}

void ZorvaneTheme::rebuild()
{
    light_ = AppConstants::themeFor(ThemeBrightness::Light, fontId_, appearance_, audience_);
    dark_ = AppConstants::themeFor(ThemeBrightness::Dark, fontId_, appearance_, audience_);
    refreshValues();
}

void ZorvaneTheme::refreshValues()
{
    show(current());
}

std::shared_ptr<const AppTheme> ZorvaneTheme::current() const
{
    // Light needs a provider that says so; with none the answer is dark.
    const bool light = provider_ && !provider_->isDark();
    return light ? light_ : dark_;
}

bool ZorvaneThemeView::isDark() const
{
    // Asks the shown theme rather than a provider, so it also holds for a subtree with its own
    // mode.
    return shown_->brightness() == ThemeBrightness::Dark;
}

QColor ZorvaneThemeView::accent() const
{
    return QColor::fromRgba(shown_->colorScheme().secondary);
}

QColor ZorvaneThemeView::primary() const
{
    return QColor::fromRgba(shown_->colorScheme().primary);
}

QColor ZorvaneThemeView::background() const
{
    return QColor::fromRgba(shown_->scaffoldBackground());
}

QColor ZorvaneThemeView::foreground() const
{
    return QColor::fromRgba(shown_->colorScheme().onSurface);
}

QColor ZorvaneThemeView::veil() const
{
    // Takes only the hue from the scheme; the scrim's own alpha is overwritten with 0.6 on dark or
    // 0.38 on light.
    QColor scrim = QColor::fromRgba(shown_->colorScheme().scrim);
    scrim.setAlphaF(isDark() ? 0.6 : 0.38);
    return scrim;
}

QString ZorvaneThemeView::fontFamily() const
{
    return shown_->fontFamily();
}

bool ZorvaneThemeView::isWorkspace() const
{
    return AppAudienceTheme::isWorkspace(shown_.get());
}

bool ZorvaneThemeView::glass() const
{
    return appearanceOf(shown_.get()).glass();
}

QString ZorvaneThemeView::backgroundGraphic() const
{
    return AppearanceWords::wireWord(appearanceOf(shown_.get()).effectiveBackground());
}

QVariantMap ZorvaneThemeView::ambientGradient() const
{
    return gradientValue(ZorvaneThemeGradients(ZorvanePalette::of(shown_.get())).ambientBackground());
}

// Flattens the gradient into maps that QML can read. start and end remain fractions of the painted
// box, so the item that paints has to scale them to its size.
QVariantMap ZorvaneThemeView::gradientValue(const ZorvaneGradient &gradient)
{
    QVariantList stops;
    for (const auto &[position, color] : gradient.stops)
        stops.append(QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), QColor::fromRgba(color)}});
    return QVariantMap{{QStringLiteral("start"), gradient.start},
                       {QStringLiteral("end"), gradient.end},
                       {QStringLiteral("stops"), stops}};
}

QStringList ZorvaneThemeView::roleNames() const
{
    // The 41 table roles followed by the ten primary shades, 51 names in all.
    return ZorvanePalette::roleNames() + ZorvanePalette::shadeNames();
}

QStringList ZorvaneThemeView::textStyleNames() const
{
    return ZorvaneText::names();
}

QColor ZorvaneThemeView::color(const QString &role) const
{
    // Checks the fixed name list, not the palette's entries. onBrand therefore passes on the light
    // palette, which has no entry for it, and still answers white.
    if (!roleNames().contains(role))
        return QColor(Qt::transparent);
    return QColor::fromRgba(ZorvanePalette::of(shown_.get()).color(role));
}

ZorvaneTextStyleValue ZorvaneThemeView::textStyle(const QString &name) const
{
    return ZorvaneTextStyles::style(name, *shown_);
}

namespace {

QVariantList shadowValues(const QList<ZorvaneShadow> &shadows)
{
    QVariantList list;
    for (const ZorvaneShadow &shadow : shadows) {
        // The offset is split into x and y, and the lengths are passed on unscaled.
        list.append(QVariantMap{{QStringLiteral("color"), QColor::fromRgba(shadow.color)},
                                {QStringLiteral("x"), shadow.offset.x()},
                                {QStringLiteral("y"), shadow.offset.y()},
                                {QStringLiteral("blur"), shadow.blurRadius},
                                {QStringLiteral("spread"), shadow.spreadRadius}});
    }
    return list;
}

} // namespace

// Names must match exactly, and an unknown one gives an empty list, so no shadow. glow is a
// separate method because it needs a colour and an opacity.
QVariantList ZorvaneThemeView::shadow(const QString &recipe) const
{
    const AppTheme *theme = shown_.get();
    if (recipe == u"subtle")
        return shadowValues(ZorvaneShadows::subtle(theme));
    if (recipe == u"card")
        return shadowValues(ZorvaneShadows::card(theme));
    if (recipe == u"cardElevated")
        return shadowValues(ZorvaneShadows::cardElevated(theme));
    if (recipe == u"balanceCard")
        return shadowValues(ZorvaneShadows::balanceCard(theme));
    return {};
}

QVariantList ZorvaneThemeView::glow(const QColor &color, qreal opacity) const
{
    return shadowValues(ZorvaneShadows::glow(color.rgba(), opacity, shown_.get()));
}

QString ZorvaneThemeView::faceFamily(const QString &fontId) const
{
    return AppFontCatalogue::face(fontId).family;
}

ZorvaneSubtreeTheme::ZorvaneSubtreeTheme(QObject *parent)
    : ZorvaneThemeView(parent)
{
    // Gives the view a theme from the default inputs before any property is set.
    rebuild();
}

ZorvaneSubtreeTheme::~ZorvaneSubtreeTheme() = default;

// Each setter returns early on an equal value and otherwise rebuilds at once, so setting several
// properties in a row builds several themes.
void ZorvaneSubtreeTheme::setDarkMode(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    rebuild();
}

void ZorvaneSubtreeTheme::setAudienceFontId(const QString &fontId)
{
    if (fontId_ == fontId)
        return;
    fontId_ = fontId;
    rebuild();
}

// Any key other than those of Admin and Root means the public audience. The comparison uses the
// resolved audience, so going from one unknown key to another rebuilds nothing.
void ZorvaneSubtreeTheme::setAudienceKey(const QString &key)
{
    AppAudience audience = AppAudience::PublicSpace;
    if (key == AppAudiences::key(AppAudience::Admin))
        audience = AppAudience::Admin;
    else if (key == AppAudiences::key(AppAudience::Root))
        audience = AppAudience::Root;
    if (audience_ == audience)
        return;
    audience_ = audience;
    rebuild();
}

void ZorvaneSubtreeTheme::setAppearance(const AppearanceValue &appearance)
{
    if (appearance_ == appearance.record())
        return;
    appearance_ = appearance.record();
    rebuild();
}

void ZorvaneSubtreeTheme::rebuild()
{
    show(AppConstants::themeFor(dark_ ? ThemeBrightness::Dark : ThemeBrightness::Light, fontId_, appearance_,
                                audience_));
    // Follows themeChanged and is sent even when show() returned early, because an input has
    // changed in any case. All inputs share this one signal.
    Q_EMIT inputsChanged();
}
