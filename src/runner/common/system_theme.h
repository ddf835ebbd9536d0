#pragma once

// Whether the title bar follows a dark system theme, from what the platform
// says. No answer means the platform said nothing usable: keep its default.

#include <cstdint>
#include <optional>

// From the Windows value AppsUseLightTheme: 0 is dark, anything else light.
std::optional<bool> darkTitleBarForAppsUseLightTheme(std::optional<std::uint32_t> appsUseLightTheme);

// From the desktop portal's org.freedesktop.appearance color-scheme:
// 1 prefers dark, 2 prefers light, 0 (no preference) or anything else: none.
std::optional<bool> darkTitleBarForColorScheme(std::optional<std::uint32_t> colorScheme);
