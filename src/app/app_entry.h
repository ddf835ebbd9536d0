#pragma once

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
