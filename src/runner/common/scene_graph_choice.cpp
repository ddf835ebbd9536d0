#include "scene_graph_choice.h"

#include <filesystem>
#include <system_error>

namespace {

bool chosen(const std::optional<std::string> &value)
{
    return value && !value->empty();
}

bool hasGraphicsDevice(const std::filesystem::path &devices)
{
    std::error_code error;
    if (std::filesystem::exists(devices / "nvidiactl", error))
        return true;
    std::filesystem::directory_iterator entries(devices / "dri", error);
    if (error)
        return false;
    for (const auto &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0)
            return true;
    }
    return false;
}

// What the environment decides: a renderer the user chose is kept (no
// change), software OpenGL asked for means the software renderer.
std::optional<bool> environmentChoice(const SceneGraphEnvironment &environment)
{
    if (chosen(environment.quickBackend) || chosen(environment.rhiBackend))
        return false;
    if (chosen(environment.softwareOpenGl) && *environment.softwareOpenGl != "0")
        return true;
    return std::nullopt;
}

bool isSoftwareAdapter(const GraphicsAdapter &adapter)
{
    // The Basic Render Driver (WARP) reports Microsoft's vendor id and this
    // device id, with or without the software flag.
    constexpr unsigned microsoft = 0x1414;
    constexpr unsigned basicRenderDriver = 0x8c;
    return adapter.software || (adapter.vendorId == microsoft && adapter.deviceId == basicRenderDriver);
}

} // namespace

bool prefersSoftwareSceneGraph(const std::string &devices, const SceneGraphEnvironment &environment)
{
    if (const std::optional<bool> choice = environmentChoice(environment))
        return *choice;
    return !hasGraphicsDevice(devices);
}

bool prefersSoftwareSceneGraph(const std::optional<std::vector<GraphicsAdapter>> &adapters,
                               const SceneGraphEnvironment &environment)
{
    if (const std::optional<bool> choice = environmentChoice(environment))
        return *choice;
    if (!adapters)
        return false;
    for (const GraphicsAdapter &adapter : *adapters) {
        if (!isSoftwareAdapter(adapter))
            return false;
    }
    return true;
}
