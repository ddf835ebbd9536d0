#include "theme/window_theme.h"

#include "theme/zorvane_theme.h"

#include <QDebug>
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
    component.setData(QByteArrayLiteral("import QtQml\nimport QtQuick.Controls.Material\nQtObject {}\n"),
                      QUrl(QStringLiteral("qrc:/zorvane/WindowThemeScope.qml")));
    QObject *scope = component.isReady() ? component.create() : nullptr;
    if (!scope) {
        qWarning().noquote() << "[ZORVANE] window theme:" << component.errorString();
        return nullptr;
    }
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
    if (!mode.isValid() || !accent.isValid())
        return false;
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
    };
    apply();
    QObject::connect(theme, &ZorvaneThemeView::themeChanged, scope, apply);
    return true;
}
