#include "app_lifecycle.h"

#include <QGuiApplication>

AppLifecycle::AppLifecycle(QObject *parent)
    : QObject(parent)
{
}

namespace {

AppLifecycle::State fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycle::State::Resumed;
    case Qt::ApplicationInactive:
        return AppLifecycle::State::Inactive;
    case Qt::ApplicationHidden:
        return AppLifecycle::State::Hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycle::State::Paused;
    }
    return AppLifecycle::State::Unknown;
}

} // namespace

AppLifecycle *AppLifecycle::following(QCoreApplication *app, QObject *parent)
{
    auto *made = new AppLifecycle(parent);
    // Only a GUI application has a state; `qApp` is not used, as it would
    // treat a plain core application as a GUI one.
    if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
        made->state_ = fromQt(QGuiApplication::applicationState());
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, made,
                         [made](Qt::ApplicationState state) { made->setState(fromQt(state)); });
    }
    return made;
}

AppLifecycle *AppLifecycle::application()
{
    static AppLifecycle *lifecycle = [] {
        QCoreApplication *app = QCoreApplication::instance();
        return following(app, app);
    }();
    return lifecycle;
}

void AppLifecycle::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}
