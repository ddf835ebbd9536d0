#pragma once

// The theme in force, for QML: colour roles, text styles, font family and
// the values the Material style binds to (dark or light, accent, primary,
// background, foreground). It follows the ThemeProvider's mode and the
// inputs the router host gives it (audience font, appearance, audience).

#include "theme/app_appearance.h"
#include "theme/app_audience.h"
#include "theme/appearance_value.h"
#include "theme/zorvane_theme_values.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppTheme;
class QJSEngine;
class QQmlEngine;
class ThemeProvider;
struct ZorvaneGradient;

// What every theme object gives QML, read from the one theme it shows: the
// global ZorvaneTheme below, or a ZorvaneSubtreeTheme that a part of a page
// (an appearance preview) draws under instead of the global one. QML items
// that may sit in such a subtree take the theme to read as a property that
// defaults to ZorvaneTheme.
class ZorvaneThemeView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A theme is the global ZorvaneTheme or a ZorvaneSubtreeTheme.")
    Q_PROPERTY(bool dark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY themeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY themeChanged)
    // The veil laid over the page under a modal sheet or dialog: the
    // scheme's scrim, see-through, so that stacked veils darken the page.
    Q_PROPERTY(QColor veil READ veil NOTIFY themeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY themeChanged)
    Q_PROPERTY(bool isWorkspace READ isWorkspace NOTIFY themeChanged)
    Q_PROPERTY(bool glass READ glass NOTIFY themeChanged)
    // The appearance's background graphic (its preset's for "theme"), as
    // its wire word.
    Q_PROPERTY(QString backgroundGraphic READ backgroundGraphic NOTIFY themeChanged)
    // The ambient page gradient: "start" and "end" in fractions of the box,
    // "stops" a list of {position, color}.
    Q_PROPERTY(QVariantMap ambientGradient READ ambientGradient NOTIFY themeChanged)
    Q_PROPERTY(ZorvanePaletteColors palette READ palette NOTIFY themeChanged)
    Q_PROPERTY(ZorvaneTextStyles text READ text NOTIFY themeChanged)
    Q_PROPERTY(QStringList roleNames READ roleNames CONSTANT)
    Q_PROPERTY(QStringList textStyleNames READ textStyleNames CONSTANT)

public:
    ~ZorvaneThemeView() override;

    // The theme shown.
    const std::shared_ptr<const AppTheme> &shown() const { return shown_; }

    bool isDark() const;
    QColor accent() const;
    QColor primary() const;
    QColor background() const;
    QColor foreground() const;
    QColor veil() const;
    QString fontFamily() const;
    bool isWorkspace() const;
    bool glass() const;
    QString backgroundGraphic() const;
    QVariantMap ambientGradient() const;
    ZorvanePaletteColors palette() const { return paletteValues_; }
    ZorvaneTextStyles text() const { return textValues_; }
    QStringList roleNames() const;
    QStringList textStyleNames() const;

    // A colour role by name; transparent for an unknown role.
    Q_INVOKABLE QColor color(const QString &role) const;
    // A text style by name; a default style for an unknown name.
    Q_INVOKABLE ZorvaneTextStyleValue textStyle(const QString &name) const;
    // A shadow recipe of the current theme by name ("subtle", "card",
    // "cardElevated", "balanceCard"), as a list of {color, x, y, blur,
    // spread}; empty for an unknown name. Drawn by ZorvaneShadow.
    Q_INVOKABLE QVariantList shadow(const QString &recipe) const;
    // The glow of a colour at an opacity, in the same form.
    Q_INVOKABLE QVariantList glow(const QColor &color, qreal opacity) const;
    // The family that draws the catalogue's face of that id (the fallback
    // face for an unknown id), registered first if it was not yet: what a
    // list that shows each face in itself binds its text to.
    Q_INVOKABLE QString faceFamily(const QString &fontId) const;

    // A gradient as QML reads it: "start" and "end" points, "stops" of
    // {position, color}.
    static QVariantMap gradientValue(const ZorvaneGradient &gradient);

Q_SIGNALS:
    void themeChanged();

protected:
    explicit ZorvaneThemeView(QObject *parent = nullptr);
    // Shows `theme` (never null); notifies when it is another one.
    void show(std::shared_ptr<const AppTheme> theme);

private:
    std::shared_ptr<const AppTheme> shown_;
    ZorvanePaletteColors paletteValues_;
    ZorvaneTextStyles textValues_;
};

// The theme in force for the whole application.
class ZorvaneTheme : public ZorvaneThemeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The effective appearance in force (the default one until the router
    // host gives another), for the items that follow its header layout.
    Q_PROPERTY(AppearanceValue appearance READ appearance NOTIFY appearanceChanged)

public:
    explicit ZorvaneTheme(ThemeProvider *provider, QObject *parent = nullptr);
    ~ZorvaneTheme() override;

    // The one instance of a QML engine, following that engine's provider.
    static ZorvaneTheme *forEngine(QQmlEngine *engine);
    static ZorvaneTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // What the router host knows: the font the presentation names for the
    // current audience, the effective appearance and the audience.
    void setThemeInputs(const QString &audienceFontId, const AppAppearance &appearance, AppAudience audience);

    std::shared_ptr<const AppTheme> current() const;
    AppearanceValue appearance() const { return AppearanceValue(appearance_); }
    std::shared_ptr<const AppTheme> lightTheme() const { return light_; }
    std::shared_ptr<const AppTheme> darkTheme() const { return dark_; }

Q_SIGNALS:
    void appearanceChanged();

private:
    void rebuild();
    void refreshValues();

    QPointer<ThemeProvider> provider_;
    QString fontId_ = QStringLiteral("inter");
    AppAppearance appearance_;
    AppAudience audience_ = AppAudience::PublicSpace;
    std::shared_ptr<const AppTheme> light_;
    std::shared_ptr<const AppTheme> dark_;
};

// A theme of its own for one part of a page: built from its inputs (mode,
// font, appearance, audience) whatever the application's theme is. The
// items of that part read their colours from it, and the Material style of
// the part follows its `dark` value.
class ZorvaneSubtreeTheme : public ZorvaneThemeView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY inputsChanged)
    Q_PROPERTY(QString audienceFontId READ audienceFontId WRITE setAudienceFontId NOTIFY inputsChanged)
    // "public", "admin" or "root"; anything else reads as "public".
    Q_PROPERTY(QString audience READ audienceKey WRITE setAudienceKey NOTIFY inputsChanged)
    Q_PROPERTY(AppearanceValue appearance READ appearance WRITE setAppearance NOTIFY inputsChanged)

public:
    explicit ZorvaneSubtreeTheme(QObject *parent = nullptr);
    ~ZorvaneSubtreeTheme() override;

    bool darkMode() const { return dark_; }
    void setDarkMode(bool dark);
    QString audienceFontId() const { return fontId_; }
    void setAudienceFontId(const QString &fontId);
    QString audienceKey() const { return AppAudiences::key(audience_); }
    void setAudienceKey(const QString &key);
    AppearanceValue appearance() const { return AppearanceValue(appearance_); }
    void setAppearance(const AppearanceValue &appearance);

Q_SIGNALS:
    void inputsChanged();

private:
    void rebuild();

    bool dark_ = true;
    QString fontId_ = QStringLiteral("inter");
    AppAudience audience_ = AppAudience::PublicSpace;
    AppAppearance appearance_;
};
