#include "shell_url_launcher.h"

#include "win32_shell_link.h"

bool ShellUrlLauncher::openUrl(const QUrl &url)
{
    // The encoded form: no blanks or quotes reach the shell.
    return url.isValid() && Win32ShellLink::open(url.toString(QUrl::FullyEncoded).toStdWString());
}
