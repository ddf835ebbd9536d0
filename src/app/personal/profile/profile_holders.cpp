// The profile module gives the header bars their avatar menu, and the
// appearance editor's live preview the profile's own header.

#include "foundation/appearance/appearance_preview_state.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_profile(WalletApp &app);

void zorvaneProvideHolders_profile(WalletApp &)
{
    ShellSlots::setAvatarMenu(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Profile/ProfileAvatarMenu.qml")));
    AppearancePreviewState::setProfileHeader(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Profile/ProfilePreviewHeader.qml")));
}
