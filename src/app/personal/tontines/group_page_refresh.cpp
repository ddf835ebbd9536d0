/*
 * Defers to canRefreshPageInBackground once a lifecycle exists, and allows the refresh when there
 * is none.
 */
#include "group_page_refresh.h"

#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"

bool groupPageMayRefresh(const AuthProvider *auth)
{
    const AppLifecycle *lifecycle = AppLifecycle::application();
    // The null test comes first because the lifecycle is passed on by reference.
    return !lifecycle || canRefreshPageInBackground(nullptr, auth, *lifecycle);
}
