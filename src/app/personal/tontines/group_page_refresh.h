#pragma once

// When a page of the group holders (tontines, group purchases) may refresh
// itself on the shared ticker.

class AuthProvider;

// As canRefreshPageInBackground says for a page with no route state; always
// when the application runs without a lifecycle.
bool groupPageMayRefresh(const AuthProvider *auth);
