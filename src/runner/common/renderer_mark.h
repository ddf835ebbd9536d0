#pragma once

// The start-up mark (engine/start_up_marks.h) that names the renderer a
// window drew its first frame with: "renderer-software", "renderer-opengl",
// "renderer-vulkan", ... The start-up benchmark compares the program with a
// bare window only when both drew with the same one.

#include "engine/start_up_marks.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

inline void markRenderer(const QQuickWindow &window)
{
    const QSGRendererInterface *renderer = window.rendererInterface();
    const auto api = renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown;
    switch (api) {
    case QSGRendererInterface::Software:
        start_up_marks::mark("renderer-software");
        break;
    case QSGRendererInterface::OpenGL:
        start_up_marks::mark("renderer-opengl");
        break;
    case QSGRendererInterface::Vulkan:
        start_up_marks::mark("renderer-vulkan");
        break;
    case QSGRendererInterface::OpenVG:
        start_up_marks::mark("renderer-openvg");
        break;
    default:
        start_up_marks::mark("renderer-other");
        break;
    }
}
