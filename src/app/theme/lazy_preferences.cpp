/*
 * get() hands out a raw pointer to a store that store_ keeps alive from the first successful
 * opening on, so callers must not delete it.
 */
#include "theme/lazy_preferences.h"

#include "platform/preferences_store.h"

#include <exception>

LazyPreferences::LazyPreferences(Opener opener)
    : opener_(std::move(opener))
{
}

void LazyPreferences::setOpener(Opener opener)
{
    if (!store_)
        opener_ = std::move(opener);
}

PreferencesStore *LazyPreferences::get()
{
    if (!store_) {
        try {
            if (opener_)
                store_ = opener_();
        } catch (const std::exception &) {
            store_.reset();
        }
    }
    return store_.get();
}
