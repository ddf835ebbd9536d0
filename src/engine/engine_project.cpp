#include "embedding.h"

// Kept apart from the Qt implementation: the cross-built Windows checks link
// it with their stand-in engine.

namespace embedding {

namespace {

constexpr wchar_t pathSeparator =
#ifdef _WIN32
    L'\\';
#else
    L'/';
#endif

std::wstring joined(const std::wstring &folder, const std::wstring &name)
{
    return folder + pathSeparator + name;
}

} // namespace

EngineProject::EngineProject(const std::wstring &dataFolder)
    : dataFolder_(dataFolder)
    , assetsPath_(joined(dataFolder, assetsFolderName))
    , icuDataPath_(joined(dataFolder, L"icudtl.dat"))
    , appLibraryPath_(joined(dataFolder, L"app.so"))
{
}

} // namespace embedding
