#pragma once

#include "platform/url_launcher.h"

// The URL-launcher plug-in on Windows: the shell's handler for the link
// (see Win32ShellLink for the links it accepts).
class ZORVANE_PLATFORM_EXPORT ShellUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;

    bool openUrl(const QUrl &url) override;
};
