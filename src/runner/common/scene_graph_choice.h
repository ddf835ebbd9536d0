#pragma once

// Whether the window draws with Qt Quick's software renderer. On a machine
// without a graphics device the only OpenGL is Mesa's llvmpipe: it loads
// LLVM (some 50 MB resident) and compiles every shader on the processor
// before the first frame can be drawn. The software renderer draws the same
// pages (none uses shader effects; every screen test draws with it) sooner
// and in half the memory. A renderer the user chose is kept. No platform
// types: the runners and the tests use it.

#include <optional>
#include <string>
#include <vector>

struct SceneGraphEnvironment {
    std::optional<std::string> quickBackend;   // QT_QUICK_BACKEND
    std::optional<std::string> rhiBackend;     // QSG_RHI_BACKEND
    std::optional<std::string> softwareOpenGl; // LIBGL_ALWAYS_SOFTWARE
};

// `devices` is the folder of the device nodes ("/dev"): a DRM node under
// dri/ or NVIDIA's control node means a graphics device.
bool prefersSoftwareSceneGraph(const std::string &devices, const SceneGraphEnvironment &environment);

// A display adapter as Windows lists it (DXGI).
struct GraphicsAdapter {
    unsigned vendorId = 0;
    unsigned deviceId = 0;
    bool software = false; // DXGI_ADAPTER_FLAG_SOFTWARE
};

// Windows: a machine whose adapters are all software ones (WARP, the
// "Microsoft Basic Render Driver") has no graphics device. No list (the
// system could not enumerate them) decides nothing: the default stays.
bool prefersSoftwareSceneGraph(const std::optional<std::vector<GraphicsAdapter>> &adapters,
                               const SceneGraphEnvironment &environment);
