/*
 * Turns the build-time setting into the service base address, falling back to the development one.
 */
#include "app_constants.h"

#include <QRegularExpression>

#ifndef ZORVANE_API_BASE_URL_SETTING
#define ZORVANE_API_BASE_URL_SETTING "auto"
#endif

QString resolveApiBaseUrl(QStringView buildTimeText)
{
    const QString text = buildTimeText.trimmed().toString();
    if (text.isEmpty() || text == u"auto")
        return AppConstants::developmentApiBaseUrl.toString();
    // Only the run at the very end goes: "/api//" becomes "/api".
    static const QRegularExpression trailingSlashes(QStringLiteral("/+\\z"));
    QString resolved = text;
    resolved.remove(trailingSlashes);
    return resolved;
}

QString resolveApiBaseUrl()
{
    return resolveApiBaseUrl(QString::fromUtf8(ZORVANE_API_BASE_URL_SETTING));
}

const QString &AppConstants::apiBaseUrl()
{
    // Resolved once per process, so the returned reference stays valid.
    static const QString resolved = resolveApiBaseUrl();
    return resolved;
}
