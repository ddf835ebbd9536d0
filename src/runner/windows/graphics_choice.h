#pragma once

// The Windows side of the renderer choice (common/scene_graph_choice.h):
// the display adapters DXGI lists, and the choice made before the engine
// starts Qt, through the environment variable Qt Quick reads.

#include "runner/common/scene_graph_choice.h"

#include <optional>
#include <vector>

// Every adapter DXGI enumerates; none when DXGI cannot be asked.
std::optional<std::vector<GraphicsAdapter>> graphicsAdapters();

// Sets QT_QUICK_BACKEND=software when the machine has no graphics device
// and the user chose no renderer; returns whether it did.
bool chooseSceneGraph();
