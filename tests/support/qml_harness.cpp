#include "qml_harness.h"
#include "screenshot_file.h"

#include "theme/window_theme.h"
#include "theme/zorvane_theme.h"
#include "support/wait_budget.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

namespace {

QMutex warningsLock;
QStringList *activeWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

bool isQmlMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    // A layout that never settles: Qt reports it under whichever category
    // the item's code uses (the scene's own, a layout's), often without a
    // file name, so it is caught by its words.
    if (message.contains(QLatin1String("polish() loop")) || message.contains(QLatin1String("Binding loop detected"))
        || message.contains(QLatin1String("binding loop")))
        return true;
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category.startsWith("qt.qml") || category.startsWith("qml") || category.startsWith("js")
        || message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("qrc:/"))
        || message.contains(QLatin1String("QML "));
}

void collectingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&warningsLock);
        if (activeWarnings && isQmlMessage(type, context, message))
            activeWarnings->append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

struct QmlHarness::Private {
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *item = nullptr;
    QStringList warnings;
};

QmlHarness::QmlHarness()
    : d(std::make_unique<Private>())
{
    // The style the program draws with, chosen before any control loads
    // (once: Qt refuses a choice after the first load).
    static const bool styled = [] {
        if (QQuickStyle::name() != QLatin1String("Material"))
            QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    QMutexLocker lock(&warningsLock);
    activeWarnings = &d->warnings;
    previousHandler = qInstallMessageHandler(collectingHandler);
    // The app's modules live under this resource prefix; Qt 6.4 does not
    // search it by itself.
    d->engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&d->engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &errors) {
        QMutexLocker lock(&warningsLock);
        for (const QQmlError &e : errors)
            d->warnings.append(e.toString());
    });
    // What a user sees: the window, its pages and its dialogs in the
    // theme's mode and colours, as the program draws them.
    ZorvaneTheme *theme = ZorvaneTheme::forEngine(&d->engine);
    WindowTheme::follow(&d->window, theme, &d->engine);
    const auto paint = [this, theme] { d->window.setColor(theme->background()); };
    paint();
    QObject::connect(theme, &ZorvaneThemeView::themeChanged, &d->window, paint);
}

QmlHarness::~QmlHarness()
{
    clear();
    QMutexLocker lock(&warningsLock);
    qInstallMessageHandler(previousHandler);
    activeWarnings = nullptr;
}

QQmlEngine &QmlHarness::engine()
{
    return d->engine;
}

QQuickWindow &QmlHarness::window()
{
    return d->window;
}

QQuickItem *QmlHarness::load(const QUrl &url, const QVariantMap &properties)
{
    clear();
    QQmlComponent component(&d->engine, url);
    // Qt 6.4 crashes in createWithInitialProperties on a component in error.
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (component.isError() || !object) {
        for (const QQmlError &e : component.errors())
            d->warnings.append(e.toString());
        delete object;
        return nullptr;
    }
    d->item = qobject_cast<QQuickItem *>(object);
    if (!d->item) {
        d->warnings.append(QStringLiteral("%1 is not a visual item").arg(url.toString()));
        delete object;
        return nullptr;
    }
    d->item->setParentItem(d->window.contentItem());
    d->item->setSize(d->window.size());
    return d->item;
}

QQuickItem *QmlHarness::loadInline(const QByteArray &qml, const QVariantMap &properties)
{
    clear();
    QQmlComponent component(&d->engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/zorvane-test/Inline.qml")));
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (component.isError() || !object) {
        for (const QQmlError &e : component.errors())
            d->warnings.append(e.toString());
        delete object;
        return nullptr;
    }
    d->item = qobject_cast<QQuickItem *>(object);
    if (!d->item) {
        delete object;
        return nullptr;
    }
    d->item->setParentItem(d->window.contentItem());
    d->item->setSize(d->window.size());
    return d->item;
}

void QmlHarness::clear()
{
    delete d->item;
    d->item = nullptr;
    // What the scene's items left to delete later goes now, while the
    // window and the engine it needs still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool QmlHarness::render(int width, int height)
{
    d->window.resize(width, height);
    if (d->item)
        d->item->setSize(QSizeF(width, height));
    d->window.show();
    if (!QTest::qWaitForWindowExposed(&d->window))
        return false;
    QTest::qWait(50);
    return true;
}

namespace {

bool runsAnAnimation(const QObject *object);

// Whether what `object` holds outside the visual tree (a Behavior's
// animation, a popup's or a stack's transitions) runs an animation.
bool holdsARunningAnimation(const QObject *object)
{
    for (const QObject *child : object->children())
        if (!qobject_cast<const QQuickItem *>(child) && runsAnAnimation(child))
            return true;
    return false;
}

// Whether `object`, or what it holds, is an animation that ends and is
// running.
bool runsAnAnimation(const QObject *object)
{
    if (object->inherits("QQuickAbstractAnimation"))
        return object->property("running").toBool() && object->property("loops").toInt() >= 0;
    if (object->inherits("QQuickTransition") && object->property("running").toBool())
        return true;
    return holdsARunningAnimation(object);
}

bool animates(const QQuickItem *item)
{
    if (holdsARunningAnimation(item))
        return true;
    for (const QQuickItem *child : item->childItems())
        if (animates(child))
            return true;
    return false;
}

} // namespace

bool QmlHarness::settle(int timeout)
{
    if (!QTest::qWaitFor([this] { return !animates(d->window.contentItem()); }, zorvane::testing::waitBudget(timeout)))
        return false;
    // The frame of the animations' last step.
    QTest::qWait(20);
    return true;
}

QString QmlHarness::saveScreenshot(const QString &name)
{
    QString root = qEnvironmentVariable("ZORVANE_TEST_OUTPUT");
    if (root.isEmpty())
        root = QDir::current().absoluteFilePath(QStringLiteral("test-output"));
    QDir dir(root);
    dir.mkpath(QStringLiteral("screenshots"));
    const QString path = dir.absoluteFilePath(QStringLiteral("screenshots/%1.png").arg(name));
    const QImage image = d->window.grabWindow();
    if (!saveScreenshotFile(image, path))
        return {};
    return path;
}

QObject *QmlHarness::openReview()
{
    for (QObject *dialog : window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
        if (dialog->property("opened").toBool())
            return dialog;
    return nullptr;
}

QQuickItem *QmlHarness::findNamed(QQuickItem *root, const QString &name)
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

QRectF QmlHarness::sceneRect(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QStringList QmlHarness::warnings() const
{
    QMutexLocker lock(&warningsLock);
    return d->warnings;
}

QStringList QmlHarness::takeWarnings()
{
    QMutexLocker lock(&warningsLock);
    QStringList result;
    result.swap(d->warnings);
    return result;
}
