#pragma once

// What the stand-in engine and plug-ins of the cross-built check record.

#include <string>
#include <vector>

// Registrar names in the order the runner registered the plug-ins.
std::vector<std::string> &standInRegisteredPlugins();
