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

} // namespace

bool prefersSoftwareSceneGraph(const std::string &devices, const SceneGraphEnvironment &environment)
{
    if (chosen(environment.quickBackend) || chosen(environment.rhiBackend))
        return false;
    if (chosen(environment.softwareOpenGl) && *environment.softwareOpenGl != "0")
        return true;
    return !hasGraphicsDevice(devices);
}
