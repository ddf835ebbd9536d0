#pragma once

// The QML side of the sign-in tests: a harness in light or dark, and a
// search of the visual tree by object name.

#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QQuickItem>

struct SigninHarness : QmlHarness {
    explicit SigninHarness(bool dark)
    {
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

inline QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// Whether the item and all its parents are visible.
inline bool shownOnScreen(QQuickItem *item)
{
    return item && item->isVisible();
}

inline QUrl signinScreen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Signin/") + QLatin1String(file));
}
