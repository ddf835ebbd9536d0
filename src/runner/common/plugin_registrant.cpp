/*
 * Walks the platformPlugins table from first to last; `engine` must not be null.
 */
#include "plugin_registrant.h"

#include "engine/embedding.h"
#include "platform/platform_plugins.h"

void registerPlugins(embedding::Engine *engine)
{
    for (const PlatformPlugin &plugin : platformPlugins)
        plugin.registerPlugin(*engine->registrarForPlugin(plugin.registrarName));
}
