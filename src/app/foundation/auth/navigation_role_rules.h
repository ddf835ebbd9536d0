#pragma once

// The role model's rules for the navigation shell of the widgets
// (widgets/navigation_role_items.h), which the application hands it at
// start-up: NavigationRoles::setRules(appNavigationRoleRules()).

#include "widgets/navigation_role_items.h"

NavigationRoleRules appNavigationRoleRules();
