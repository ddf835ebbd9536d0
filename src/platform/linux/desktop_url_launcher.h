#pragma once

#include "platform/url_launcher.h"

// Opens links with the desktop's handlers (xdg-open and its kin, through
// QDesktopServices). Only web, mail, phone and map links are handed over:
// a link from the service never starts a local program or opens a file.
class DesktopUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;

    bool openUrl(const QUrl &url) override;
    static bool isLaunchable(const QUrl &url);
};
