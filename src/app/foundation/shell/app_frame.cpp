/*
 * Keeps the theme in step with the current route, the published presentation, the personal
 * appearance and the active money account. The constructor finds the holders, subscribes
 * applyTheme() to each one present, and sets the first theme. applyTheme() recomputes everything
 * from the current values at each call, so it does not matter which source changed.
 */
#include "app_frame.h"

#include "app_router.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/inactivity_watch.h"
#include "holder_interfaces.h"
#include "theme/app_audience.h"
#include "theme/zorvane_theme.h"
#include "wallet_app.h"

#include <chrono>

AppFrame::AppFrame(WalletApp &app, ZorvaneTheme *theme, QObject *parent)
    : QObject(parent)
    , router_(app.router())
    , auth_(app.authProvider())
    , theme_(theme)
{
    // Declared before the authentication holder, so found even while the
    // router host is being built.
    presentationObject_ = app.holder(HolderSlot::appPresentation);
    // The cast gives null when the holder lacks this interface; that source is then skipped and
    // applyTheme() uses its default.
    presentation_ = dynamic_cast<AppPresentationHolder *>(presentationObject_.data());
    personalObject_ = app.holder(HolderSlot::personalAppearance);
    personal_ = dynamic_cast<PersonalAppearanceHolder *>(personalObject_.data());
    moneyAccountsObject_ = app.holder(HolderSlot::moneyAccounts);
    moneyAccounts_ = dynamic_cast<MoneyAccountsHolder *>(moneyAccountsObject_.data());

    if (router_)
        connect(router_, &AppRouter::locationChanged, this, &AppFrame::applyTheme);
    if (presentation_)
        presentation_->listen(this, [this] { applyTheme(); });
    if (personal_)
        personal_->listen(this, [this] { applyTheme(); });
    if (moneyAccounts_)
        moneyAccounts_->listen(this, [this] { applyTheme(); });
    if (auth_) {
#ifndef NDEBUG
        // Debug builds only (the run command's and the tests'): a shorter
        // inactivity lock, so that an end-to-end walk can see it come.
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("ZORVANE_INACTIVITY_TIMEOUT_SECONDS", &ok);
        // An unset, malformed, zero or negative value leaves the timeout as it was.
        if (ok && seconds > 0)
            auth_->setInactivityTimeout(std::chrono::seconds(seconds));
#endif
        // Owned by the frame through its parent.
        new InactivityWatch(auth_, this);
    }
    applyTheme();
    // Started last, when the listener is in place and a first theme is set.
    if (presentation_)
        presentation_->startSync(app.lifecycle(), this);
}

void AppFrame::applyTheme()
{
    if (!theme_)
        return;
    const AppAudience audience = router_ ? AppAudiences::forRoute(router_->location()) : AppAudience::PublicSpace;
    const AppPresentation &standard = AppPresentation::defaultPresentation();
    // Both the interface and the object it came from are tested before each use, here and for the
    // two holders below.
    const bool hasPresentation = presentation_ && presentationObject_;
    const QString fontId = hasPresentation ? presentation_->fontFor(audience) : standard.fontFor(audience);
    const AppAppearance published = hasPresentation ? presentation_->publishedAppearance() : standard.appearance();
    const PersonalAppearance personal =
        personal_ && personalObject_ ? personal_->currentAppearance() : PersonalAppearance::empty();
    const std::optional<QString> tier =
        moneyAccounts_ && moneyAccountsObject_ ? moneyAccounts_->activeAppearanceTier() : std::nullopt;
    theme_->setThemeInputs(fontId, resolveAccountAppearance(published, personal, tier), audience);
}
