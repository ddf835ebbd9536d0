#pragma once

#include <string>

// The stand-in engine's registrar: only its name.
class PluginRegistrar
{
public:
    std::string name;
};
