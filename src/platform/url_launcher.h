#pragma once

#include "platform_export.h"

#include <QObject>
#include <QUrl>

// The URL-launcher plug-in: opens external links (https:, mailto:, tel:,
// geo: and map links) with the system's handler.
class ZORVANE_PLATFORM_EXPORT UrlLauncher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the link is not valid or the system could not open it;
    // the caller then offers its fallback (e.g. copying the address).
    virtual bool openUrl(const QUrl &url) = 0;
};
