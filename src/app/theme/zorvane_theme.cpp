#include "theme/zorvane_theme.h"

#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_text.h"

#include <QJSEngine>
#include <QQmlEngine>

ZorvaneTheme::ZorvaneTheme(ThemeProvider *provider, QObject *parent)
    : QObject(parent)
    , provider_(provider)
{
    if (provider)
        connect(provider, &ThemeProvider::modeChanged, this, &ZorvaneTheme::refreshValues);
    rebuild();
}

ZorvaneTheme::~ZorvaneTheme() = default;

ZorvaneTheme *ZorvaneTheme::forEngine(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    if (auto *existing = engine->findChild<ZorvaneTheme *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *theme = new ZorvaneTheme(ThemeProvider::forEngine(engine), engine);
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

ZorvaneTheme *ZorvaneTheme::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return forEngine(qmlEngine);
}

void ZorvaneTheme::setThemeInputs(const QString &audienceFontId, const AppAppearance &appearance,
                                  AppAudience audience)
{
    if (fontId_ == audienceFontId && appearance_ == appearance && audience_ == audience)
        return;
    fontId_ = audienceFontId;
    appearance_ = appearance;
    audience_ = audience;
    rebuild();
}

void ZorvaneTheme::rebuild()
{
    light_ = AppConstants::themeFor(ThemeBrightness::Light, fontId_, appearance_, audience_);
    dark_ = AppConstants::themeFor(ThemeBrightness::Dark, fontId_, appearance_, audience_);
    refreshValues();
}

void ZorvaneTheme::refreshValues()
{
    const auto next = current();
    if (next == shown_)
        return;
    shown_ = next;
    paletteValues_ = ZorvanePaletteColors::from(ZorvanePalette::of(shown_.get()));
    textValues_ = ZorvaneTextStyles::from(*shown_);
    Q_EMIT themeChanged();
}

std::shared_ptr<const AppTheme> ZorvaneTheme::current() const
{
    const bool light = provider_ && !provider_->isDark();
    return light ? light_ : dark_;
}

bool ZorvaneTheme::isDark() const
{
    return shown_->brightness() == ThemeBrightness::Dark;
}

QColor ZorvaneTheme::accent() const
{
    return QColor::fromRgba(shown_->colorScheme().secondary);
}

QColor ZorvaneTheme::primary() const
{
    return QColor::fromRgba(shown_->colorScheme().primary);
}

QColor ZorvaneTheme::background() const
{
    return QColor::fromRgba(shown_->scaffoldBackground());
}

QColor ZorvaneTheme::foreground() const
{
    return QColor::fromRgba(shown_->colorScheme().onSurface);
}

QString ZorvaneTheme::fontFamily() const
{
    return shown_->fontFamily();
}

bool ZorvaneTheme::isWorkspace() const
{
    return AppAudienceTheme::isWorkspace(shown_.get());
}

bool ZorvaneTheme::glass() const
{
    return appearanceOf(shown_.get()).glass();
}

QString ZorvaneTheme::backgroundGraphic() const
{
    return AppearanceWords::wireWord(appearanceOf(shown_.get()).effectiveBackground());
}

QVariantMap ZorvaneTheme::ambientGradient() const
{
    const ZorvaneGradient gradient = ZorvaneThemeGradients(ZorvanePalette::of(shown_.get())).ambientBackground();
    QVariantList stops;
    for (const auto &[position, color] : gradient.stops)
        stops.append(QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), QColor::fromRgba(color)}});
    return QVariantMap{{QStringLiteral("start"), gradient.start},
                       {QStringLiteral("end"), gradient.end},
                       {QStringLiteral("stops"), stops}};
}

QStringList ZorvaneTheme::roleNames() const
{
    return ZorvanePalette::roleNames() + ZorvanePalette::shadeNames();
}

QStringList ZorvaneTheme::textStyleNames() const
{
    return ZorvaneText::names();
}

QColor ZorvaneTheme::color(const QString &role) const
{
    if (!roleNames().contains(role))
        return QColor(Qt::transparent);
    return QColor::fromRgba(ZorvanePalette::of(shown_.get()).color(role));
}

ZorvaneTextStyleValue ZorvaneTheme::textStyle(const QString &name) const
{
    return ZorvaneTextStyles::style(name, *shown_);
}

namespace {

QVariantList shadowValues(const QList<ZorvaneShadow> &shadows)
{
    QVariantList list;
    for (const ZorvaneShadow &shadow : shadows) {
        list.append(QVariantMap{{QStringLiteral("color"), QColor::fromRgba(shadow.color)},
                                {QStringLiteral("x"), shadow.offset.x()},
                                {QStringLiteral("y"), shadow.offset.y()},
                                {QStringLiteral("blur"), shadow.blurRadius},
                                {QStringLiteral("spread"), shadow.spreadRadius}});
    }
    return list;
}

} // namespace

QVariantList ZorvaneTheme::shadow(const QString &recipe) const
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

QVariantList ZorvaneTheme::glow(const QColor &color, qreal opacity) const
{
    return shadowValues(ZorvaneShadows::glow(color.rgba(), opacity, shown_.get()));
}
