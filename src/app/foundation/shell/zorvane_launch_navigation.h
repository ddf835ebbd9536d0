#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>

// The first location of the application when it was started with a launch
// link: the first command-line argument that is a collection-pot or event
// invitation or a merchant checkout link. Anything else is skipped silently.
class ZorvaneLaunchNavigation
{
public:
    ZorvaneLaunchNavigation() = delete;

    static void captureArguments(const QStringList &arguments);
    // The captured location, or absent (the router then starts on "/").
    static const std::optional<QString> &initialLocation() { return initialLocation_; }

    // The program's arguments (UTF-8, program path excluded) as texts.
    static QStringList argumentsFromUtf8(const QByteArrayList &arguments);

private:
    static std::optional<QString> initialLocation_;
};
