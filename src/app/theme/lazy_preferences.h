#pragma once

// The preferences store of a holder, opened at its first use. A store that
// could not be opened (the opener threw or gave nothing) is tried again on
// the next use.

#include <functional>
#include <memory>

class PreferencesStore;

class LazyPreferences
{
public:
    using Opener = std::function<std::shared_ptr<PreferencesStore>()>;

    explicit LazyPreferences(Opener opener = {});

    // Replaces the opener; only while no store is open.
    void setOpener(Opener opener);
    // The store, or null when it cannot be opened now.
    PreferencesStore *get();

private:
    Opener opener_;
    std::shared_ptr<PreferencesStore> store_;
};
