// The holders of this folder: the presentation and the personal appearance.

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/personal_appearance_provider.h"
#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"

#include <memory>

// Registers a factory for each of two slots rather than building the holders here. Each factory
// hands its holder the app as last argument and a callback that makes a preferences store, so
// registering creates no store.
void zorvaneProvideHolders_appearance(WalletApp &app)
{
    app.provide(HolderSlot::appPresentation, [](WalletApp &owner) -> QObject * {
        return new AppPresentationProvider(
            owner.client(), [] { return std::make_shared<SettingsPreferencesStore>(); }, &owner);
    });
    app.provide(HolderSlot::personalAppearance, [](WalletApp &owner) -> QObject * {
        return new PersonalAppearanceProvider([] { return std::make_shared<SettingsPreferencesStore>(); }, &owner);
    });
}
