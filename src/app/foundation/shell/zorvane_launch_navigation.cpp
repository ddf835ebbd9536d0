/*
 * Turns the command line into a start route: captureArguments tries the arguments in order and
 * keeps the first that yields a location, in one static slot shared by the whole process.
 */
#include "zorvane_launch_navigation.h"

#include "launch_links.h"

#include <QUrl>

std::optional<QString> ZorvaneLaunchNavigation::initialLocation_;

namespace {

std::optional<QString> locationOf(const QString &argument)
{
    // A scheme is required, so a plain option such as --verbose is dropped before the link parsers
    // see it.
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    if (const auto token = CagnotteLinks::tokenFrom(argument))
        return QStringLiteral("/cagnottes/invite/") + *token;
    if (const auto token = TicketingLinks::tokenFrom(argument))
        return QStringLiteral("/ticket-events/invite/") + *token;
    return CheckoutLinks::destination(url);
}

} // namespace

void ZorvaneLaunchNavigation::captureArguments(const QStringList &arguments)
{
    // Clears an earlier capture, so arguments without a link leave the location absent.
    initialLocation_.reset();
    for (const QString &argument : arguments) {
        if (auto location = locationOf(argument)) {
            initialLocation_ = std::move(location);
            return;
        }
    }
}

QStringList ZorvaneLaunchNavigation::argumentsFromUtf8(const QByteArrayList &arguments)
{
    QStringList texts;
    texts.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        texts.append(QString::fromUtf8(argument));
    return texts;
}
