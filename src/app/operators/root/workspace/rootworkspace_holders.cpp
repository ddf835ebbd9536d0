// The root workspace holder, over the one HTTP client, and the root
// header's components.

#include "root_provider.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/appearance/root_chrome.h"

void zorvaneProvideHolders_rootworkspace(WalletApp &app);

void zorvaneProvideHolders_rootworkspace(WalletApp &app)
{
    app.provide(HolderSlot::root, [](WalletApp &owner) -> QObject * { return new RootProvider(owner.client(), &owner); });
    // Every root page's header: the workspace menu and the interface switch.
    RootChrome::setHeaderComponents(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootWorkspaceNavigation.qml")),
                                    QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootInterfaceSwitcher.qml")));
}
