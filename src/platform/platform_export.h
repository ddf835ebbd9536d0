/*
 * Exports the marked symbols while the platform library is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZORVANE_PLATFORM_LIBRARY)
#define ZORVANE_PLATFORM_EXPORT Q_DECL_EXPORT
#else
#define ZORVANE_PLATFORM_EXPORT Q_DECL_IMPORT
#endif
