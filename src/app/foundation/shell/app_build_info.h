#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The version file has no line "version: <version>+<build digits>", or
// cannot be read.
class AppBuildInfoError : public std::runtime_error
{
public:
    explicit AppBuildInfoError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// The running build's version and build number, read from the version file
// among the assets.
class AppBuildInfo
{
public:
    // The version file's name in the assets folder.
    static constexpr const char *versionFileName = "version.txt";

    // `location` is the assets folder or the version file itself. Throws
    // AppBuildInfoError ("Version absente" when the file has no version line).
    static AppBuildInfo load(const QString &location);
    // The first line "version:" version "+" digits (trailing white space
    // allowed). Throws AppBuildInfoError "Version absente" without one.
    static AppBuildInfo fromVersionText(const QString &text);

    const QString &version() const { return version_; }
    // Decimal digits.
    const QString &build() const { return build_; }
    // The build as an integer; nothing when its digits do not fit.
    std::optional<qint64> buildNumber() const;

private:
    AppBuildInfo(QString version, QString build);

    QString version_;
    QString build_;
};
