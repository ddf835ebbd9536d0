/*
 * Reads the desktop portal's color scheme over the session bus and passes it on as an X11 window
 * property that a window manager can use for the title bar. The current value is applied once,
 * then a ThemeFollower applies each change the portal announces. Both paths unwrap the value and
 * go through applyColorScheme, where a scheme that is neither dark nor light changes nothing. On
 * platforms other than xcb nothing is done, and a build without XCB sets no property.
 */
#include "title_bar_theme.h"

#include "runner/common/system_theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#ifdef ZORVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <optional>

namespace {

constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto portalSettings = "org.freedesktop.portal.Settings";
constexpr auto appearanceNamespace = "org.freedesktop.appearance";
constexpr auto colorSchemeKey = "color-scheme";

std::optional<std::uint32_t> unwrapColorScheme(QVariant value)
{
    // The portal answers a variant that may itself hold a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value that does not convert to a number counts as no answer, not as scheme 0.
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}

std::optional<std::uint32_t> portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(portalService), QLatin1String(portalPath),
                                                       QLatin1String(portalSettings), QStringLiteral("Read"));
    call << QLatin1String(appearanceNamespace) << QLatin1String(colorSchemeKey);
    // This blocks the calling thread, so the wait is capped at 500 ms. A missing or slow portal
    // yields an error message instead of a reply, which the next check turns into no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrapColorScheme(reply.arguments().constFirst());
}

void applyDarkHint(QWindow *window, bool dark)
{
#ifdef ZORVANE_HAVE_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // Looks up an atom by name with a round trip to the X server; the 0 asks the server to create
    // it if it does not exist yet. The reply is allocated by xcb and owned by the caller, and
    // freeing a null one after a failure does nothing.
    auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    const xcb_atom_t variant = atom("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    // Format 8 means the value is a string of bytes, so the length is 4 for "dark" and 5 for
    // "light", without a final zero. Replace mode discards an earlier hint.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), variant,
                        utf8, 8, static_cast<uint32_t>(value.size()), value.constData());
    // xcb only queues the request; without the flush the change could sit in the buffer until
    // something else is sent.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(dark);
#endif
}

void applyColorScheme(QWindow *window, std::optional<std::uint32_t> scheme)
{
    if (const std::optional<bool> dark = darkTitleBarForColorScheme(scheme))
        applyDarkHint(window, *dark);
}

// Receives the portal's change notices for one window.
class ThemeFollower : public QObject
{
    Q_OBJECT
public:
    // The window is also the QObject parent, so it deletes the follower, and that ends the D-Bus
    // subscription.
    explicit ThemeFollower(QWindow *window)
        : QObject(window)
        , window_(window)
    {
    }

public Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
    {
        // The portal sends this signal for changes to other settings too, so the group and key are
        // both compared first.
        if (group == QLatin1String(appearanceNamespace) && key == QLatin1String(colorSchemeKey) && window_)
            applyColorScheme(window_, unwrapColorScheme(value.variant()));
    }

private:
    // Turns null when the window is destroyed, which settingChanged tests before using it.
    QPointer<QWindow> window_;
};

} // namespace

void followSystemTheme(QWindow *window)
{
    // The hint is an X11 property, so it has no meaning on Wayland or other platforms.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    applyColorScheme(window, portalColorScheme());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *follower = new ThemeFollower(window);
    // The slot is matched by its signature at run time: its parameter types must correspond to the
    // signal's two strings and a variant, or no change notice arrives.
    bus.connect(QLatin1String(portalService), QLatin1String(portalPath), QLatin1String(portalSettings),
                QStringLiteral("SettingChanged"), follower, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

#include "title_bar_theme.moc"
