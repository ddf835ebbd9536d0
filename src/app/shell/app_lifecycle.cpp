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

AppLifecycle *AppLifecycle::application()
{
    static AppLifecycle *lifecycle = [] {
        auto *made = new AppLifecycle(qApp);
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::applicationStateChanged, made,
                             [made](Qt::ApplicationState state) { made->setState(fromQt(state)); });
        }
        return made;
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
