#pragma once

// Loads QML components offscreen for smoke tests: every QML warning raised
// while a harness lives is collected, so a test can fail on any of them,
// and the window can be saved as a screenshot under the build folder.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine &engine();
    QQuickWindow &window();

    // Creates the component at `url` (or from inline QML text) as the window's
    // content, with the given initial properties, sized to the window.
    // Returns null and records the errors as warnings when it fails.
    QQuickItem *load(const QUrl &url, const QVariantMap &properties = {});
    QQuickItem *loadInline(const QByteArray &qml, const QVariantMap &properties = {});
    // Removes the loaded item.
    void clear();

    // Shows the window at the given size and lets it render.
    bool render(int width = 400, int height = 700);
    // Waits until no animation that ends is running below the window's
    // content (entrance transitions, fades; endless ones such as a busy
    // indicator are not waited for); false when one still runs after
    // `timeout` milliseconds.
    bool settle(int timeout = 3000);
    // Writes the window as <ZORVANE_TEST_OUTPUT>/screenshots/<name>.png.
    QString saveScreenshot(const QString &name);

    // The first item named `name` in the visual tree below `root` (where
    // Repeater delegates live), `root` included; null when there is none.
    static QQuickItem *findNamed(QQuickItem *root, const QString &name);
    // The shared review of a step open in the window, else null: answered
    // with its `answer(bool)`.
    QObject *openReview();
    // Where `item` is drawn, in the window's coordinates (empty for null).
    static QRectF sceneRect(const QQuickItem *item);

    // QML warnings and errors seen since construction (or the last take).
    QStringList warnings() const;
    QStringList takeWarnings();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Fails the current test with the list when any QML warning was seen.
#define QML_VERIFY_NO_WARNINGS(harness)                                                   \
    do {                                                                                  \
        const QStringList seen__ = (harness).takeWarnings();                              \
        QVERIFY2(seen__.isEmpty(), qPrintable(seen__.join(QLatin1Char('\n'))));           \
    } while (false)
