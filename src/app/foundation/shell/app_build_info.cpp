/*
 * Reads the version file and splits its version line in two. load() finds and reads the file, then
 * hands the text to fromVersionText(); each failure on the way is thrown as AppBuildInfoError, so
 * an object obtained from them holds both parts.
 */
#include "foundation/shell/app_build_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

AppBuildInfoError::AppBuildInfoError(const QString &message)
    : std::runtime_error(message.toStdString())
    , message_(message)
{
}

AppBuildInfo::AppBuildInfo(QString version, QString build)
    : version_(std::move(version))
    , build_(std::move(build))
{
}

AppBuildInfo AppBuildInfo::load(const QString &location)
{
    const QFileInfo info(location);
    const QString path = info.isDir() ? QDir(location).filePath(QLatin1String(versionFileName)) : location;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppBuildInfoError(QStringLiteral("Fichier de version illisible : ") + path);
    const QByteArray bytes = file.readAll();
    // readAll() has no error result of its own and may return only part of the file, so the file's
    // state is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw AppBuildInfoError(QStringLiteral("Fichier de version illisible : ") + path);
    return fromVersionText(QString::fromUtf8(bytes));
}

AppBuildInfo AppBuildInfo::fromVersionText(const QString &text)
{
    // Multiline mode lets the line stand anywhere in the text. "version: 1.4.2+57" captures
    // "1.4.2" and "57".
    static const QRegularExpression line(QStringLiteral("^version:\\s*([^\\s+]+)\\+(\\d+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        throw AppBuildInfoError(QStringLiteral("Version absente"));
    return AppBuildInfo(match.captured(1), match.captured(2));
}

std::optional<qint64> AppBuildInfo::buildNumber() const
{
    bool ok = false;
    const qint64 number = build_.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
