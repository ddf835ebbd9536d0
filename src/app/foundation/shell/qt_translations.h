#pragma once

// Qt's own texts in French: the file dialogs, context menus, message boxes
// and Quick dialogs that Qt draws itself speak English until the
// translations Qt ships (its translations folder) are installed.

namespace QtTranslations {

// Installs, once per process, the French catalogues of the Qt modules the
// program shows texts of. Returns how many are installed (0 when Qt's
// translations are missing: the stock texts then stay English).
int installFrench();

} // namespace QtTranslations
