// The support module gives the shell its update banner, shown above every
// page for the whole run. The automatic check runs from the start in C++;
// the banner's QML is loaded only once there is an offer to show.

#include "foundation/shell/wallet_app.h"
#include "foundation/support/app_update_host_state.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_support(WalletApp &app);

void zorvaneProvideHolders_support(WalletApp &app)
{
    ShellSlots::setUpdateBanner(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Support/AppUpdateBanner.qml")));
    ShellSlots::setUpdateOffered(false);
    auto *host = new AppUpdateHostState(&app);
    AppUpdateHostState::setRunning(host);
    QObject::connect(host, &AppUpdateHostState::changed, host, [host] { ShellSlots::setUpdateOffered(host->offered()); });
}
