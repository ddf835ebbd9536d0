/*
 * Lists the display adapters through DXGI and, together with three environment variables, lets
 * prefersSoftwareSceneGraph decide whether Qt Quick should draw in software. The choice is carried
 * out by setting QT_QUICK_BACKEND, so chooseSceneGraph has to run before Qt Quick picks its
 * backend.
 */
#include "graphics_choice.h"

#include "command_line.h"

#include <windows.h>
#include <dxgi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::optional<std::string> environmentValue(const wchar_t *name)
{
    const wchar_t *value = _wgetenv(name);
    if (!value)
        return std::nullopt;
    // A variable that is set but empty gives an empty text, which the decision treats like an
    // unset one.
    return toUtf8(value);
}

} // namespace

// No value and an empty list differ: without a factory the default renderer stays, while an empty
// list counts as having no graphics device.
std::optional<std::vector<GraphicsAdapter>> graphicsAdapters()
{
    IDXGIFactory1 *factory = nullptr;
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, reinterpret_cast<void **>(&factory))) || !factory)
        return std::nullopt;
    std::vector<GraphicsAdapter> adapters;
    IDXGIAdapter1 *adapter = nullptr;
    for (UINT index = 0; factory->EnumAdapters1(index, &adapter) != DXGI_ERROR_NOT_FOUND; ++index) {
        DXGI_ADAPTER_DESC1 description{};
        if (SUCCEEDED(adapter->GetDesc1(&description))) {
            adapters.push_back({static_cast<unsigned>(description.VendorId),
                                static_cast<unsigned>(description.DeviceId),
                                (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0});
        }
        // EnumAdapters1 hands out a new reference each round, so it is released whether or not the
        // description could be read.
        adapter->Release();
    }
    factory->Release();
    return adapters;
}

bool chooseSceneGraph()
{
    const SceneGraphEnvironment environment{environmentValue(L"QT_QUICK_BACKEND"),
                                            environmentValue(L"QSG_RHI_BACKEND"),
                                            environmentValue(L"LIBGL_ALWAYS_SOFTWARE")};
    if (!prefersSoftwareSceneGraph(graphicsAdapters(), environment))
        return false;
    // _wputenv_s changes the C runtime's copy, which Qt reads, and the
    // process environment.
    if (_wputenv_s(L"QT_QUICK_BACKEND", L"software") != 0)
        return false;
#ifndef NDEBUG
    std::fputs("[Runner] no graphics device: Qt Quick's software renderer\n", stderr);
#endif
    // True only when the variable was actually set; false covers both a kept default and a failed
    // write.
    return true;
}
