#pragma once

namespace embedding {
class Engine;
}

// Registers the seven platform plug-ins with the engine, in their fixed
// order, each through the registrar the engine gives for its name.
void registerPlugins(embedding::Engine *engine);
