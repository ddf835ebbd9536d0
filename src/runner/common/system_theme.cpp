/*
 * Maps raw platform theme values to an optional dark flag; a missing value, or a color scheme
 * other than 1 or 2, gives no answer rather than light.
 */
#include "system_theme.h"

std::optional<bool> darkTitleBarForAppsUseLightTheme(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

std::optional<bool> darkTitleBarForColorScheme(std::optional<std::uint32_t> colorScheme)
{
    if (!colorScheme)
        return std::nullopt;
    switch (*colorScheme) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}
