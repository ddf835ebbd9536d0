// The notification inbox holder over the run's notification service, the
// reset at every sign-out, and the header's bell.

#include "notification_provider.h"
#include "notification_service.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_notifications(WalletApp &app);

void zorvaneProvideHolders_notifications(WalletApp &app)
{
    app.provide(HolderSlot::notifications, [](WalletApp &owner) -> QObject * {
        // The run's service follows the shared client; an application over
        // another client (a test's) gets a service of its own.
        NotificationService *service = &owner.client() == &HttpClient::instance()
            ? &NotificationService::instance()
            : new NotificationService(owner.client(), &owner);
        if (AuthProvider *auth = owner.authProvider()) {
            QPointer<NotificationService> target(service);
            auth->setNotificationReset([target] {
                if (target)
                    target->reset();
            });
        }
        return new NotificationProvider(*service, &owner);
    });
    ShellSlots::setNotificationBell(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Notifications/NotificationBell.qml")));
}
