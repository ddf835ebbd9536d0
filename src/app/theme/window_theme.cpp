/*
 * Pushes the theme's colours into the Material attached properties of a window's content item and
 * into the application's palette and font. follow() creates a small helper object whose QML
 * context can resolve the attached names, applies the theme once, then reapplies it at each
 * themeChanged. The helper is a child of the content item and also the receiver of the connection,
 * so the updates end with the window. The palette and font belong to the whole application: with
 * several followed windows, the last update decides them.
 */
#include "theme/window_theme.h"

#include "theme/zorvane_theme.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A context that knows the Material style's attached type by its name.
QObject *styleScope(QQmlEngine *engine, QObject *parent)
{
    QQmlComponent component(engine);
    // The text is compiled in place; the URL only gives it a base address and a name in error
    // messages.
    component.setData(QByteArrayLiteral("import QtQml\nimport QtQuick.Controls.Material\nQtObject {}\n"),
                      QUrl(QStringLiteral("qrc:/zorvane/WindowThemeScope.qml")));
    QObject *scope = component.isReady() ? component.create() : nullptr;
    if (!scope) {
        qWarning().noquote() << "[ZORVANE] window theme:" << component.errorString();
        return nullptr;
    }
    // Ties the helper's lifetime to the content item, which deletes it along with its other
    // children.
    scope->setParent(parent);
    return scope;
}

} // namespace

bool WindowTheme::follow(QQuickWindow *window, ZorvaneThemeView *theme, QQmlEngine *engine)
{
    if (!window || !theme || !engine || !window->contentItem())
        return false;
    QObject *scope = styleScope(engine, window->contentItem());
    if (!scope)
        return false;
    // An attached name such as "Material.theme" is resolved through the imports of this context;
    // the content item itself was not created with that import.
    QQmlContext *context = qmlContext(scope);
    QQuickItem *root = window->contentItem();
    const auto property = [root, context](const char *name) {
        return QQmlProperty(root, QString::fromLatin1(name), context);
    };
    QQmlProperty mode = property("Material.theme");
    QQmlProperty accent = property("Material.accent");
    QQmlProperty primary = property("Material.primary");
    QQmlProperty background = property("Material.background");
    QQmlProperty foreground = property("Material.foreground");
    // Only these two properties are required. Writing to one of the other three when it is invalid
    // simply returns false.
    if (!mode.isValid() || !accent.isValid())
        return false;
    // The connection lives on the helper and the lambda copies its captures, so a guarded pointer
    // is used that turns null if the theme is destroyed first.
    QPointer<ZorvaneThemeView> shown(theme);
    const auto apply = [=]() {
        if (!shown)
            return;
        // Material.Light is 0, Material.Dark 1.
        mode.write(shown->isDark() ? 1 : 0);
        accent.write(shown->accent());
        primary.write(shown->primary());
        background.write(shown->background());
        foreground.write(shown->foreground());
        QGuiApplication::setPalette(WindowTheme::applicationPalette(*shown));
        // A plain Text (no control above it to inherit from: the contents
        // of a sheet or dialog in the overlay, a card drawn with Text) takes
        // the application's font: it is the theme's family too, or such a
        // text falls back to the system's face.
        QFont font = QGuiApplication::font();
        // An empty family leaves the current font alone, and an equal one avoids a needless
        // application-wide font change. Only the family is replaced; size and weight stay.
        if (!shown->fontFamily().isEmpty() && font.family() != shown->fontFamily()) {
            font.setFamily(shown->fontFamily());
            QGuiApplication::setFont(font);
        }
    };
    // The signal reports later changes only, so the present theme has to be applied by hand once.
    apply();
    QObject::connect(theme, &ZorvaneThemeView::themeChanged, scope, apply);
    return true;
}

QPalette WindowTheme::applicationPalette(const ZorvaneThemeView &theme)
{
    const ZorvanePaletteColors colors = theme.palette();
    QPalette palette;
    // Setting a colour without naming a group fills the active, inactive and disabled groups
    // alike.
    palette.setColor(QPalette::Window, colors.appBackground);
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::AlternateBase, colors.surfaceAlt);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::PlaceholderText, colors.textSecondary);
    palette.setColor(QPalette::Button, colors.surfaceAlt);
    palette.setColor(QPalette::ButtonText, colors.textPrimary);
    palette.setColor(QPalette::ToolTipBase, colors.surface);
    palette.setColor(QPalette::ToolTipText, colors.textPrimary);
    palette.setColor(QPalette::Highlight, colors.primary);
    palette.setColor(QPalette::HighlightedText, colors.onBrand);
    palette.setColor(QPalette::Link, colors.accent);
    palette.setColor(QPalette::BrightText, colors.danger);
    palette.setColor(QPalette::Light, colors.surface.lighter(130));
    palette.setColor(QPalette::Midlight, colors.surfaceAlt);
    palette.setColor(QPalette::Mid, colors.border);
    palette.setColor(QPalette::Dark, colors.borderStrong);
    palette.setColor(QPalette::Shadow, theme.isDark() ? QColor(0, 0, 0) : colors.borderStrong.darker(150));
    // Must follow the assignments above, which would otherwise overwrite the disabled group with
    // the primary text colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, colors.textSecondary);
    }
    return palette;
}
