#pragma once

#include <QString>
#include <QtCore/qglobal.h>

struct EngineContext;

#if defined(ZORVANE_APP_LIBRARY)
#define ZORVANE_APP_EXPORT Q_DECL_EXPORT
#else
#define ZORVANE_APP_EXPORT Q_DECL_IMPORT
#endif

// Makes sure the app's QML modules are registered (their static plugins
// are imported when this library loads); tests call it before loading QML.
ZORVANE_APP_EXPORT void zorvaneEnsureQmlModules();

extern "C" ZORVANE_APP_EXPORT int zorvane_app_main(EngineContext *context);

// The same start-up against the service at `apiBaseUrl` instead of the
// address the program was built for (the end-to-end tests run a service on
// a free port). Returns 0 when the app is running.
ZORVANE_APP_EXPORT int zorvaneStartAppAt(EngineContext *context, const QString &apiBaseUrl);
