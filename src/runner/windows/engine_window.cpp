/*
 * Runs the engine inside the main window: creation builds the controller at the content area's
 * size, registers the plug-ins, attaches the view and requests a frame. The window is revealed
 * from that frame's callback. While the controller exists, the engine sees each message before the
 * base class does.
 */
#include "engine_window.h"

#include "runner/common/plugin_registrant.h"

#include <cstdio>

EngineWindow::EngineWindow(const embedding::EngineProject &project)
    : project_(project)
{
}

EngineWindow::~EngineWindow() = default;

bool EngineWindow::windowCreated()
{
    if (!Win32Window::windowCreated())
        return false;

    const RECT frame = contentArea();
    controller_ = std::make_unique<embedding::ViewController>(frame.right - frame.left, frame.bottom - frame.top,
                                                             project_);
    if (!controller_->engine() || !controller_->view()) {
        std::fprintf(stderr, "zorvane: %s\n", controller_->errorText().c_str());
        std::fflush(stderr);
        return false;
    }
    registerPlugins(controller_->engine());
    attachContent(static_cast<HWND>(controller_->view()->nativeWindow()));

    // Set before forceRedraw, so the frame requested there cannot be drawn before the callback is
    // in place.
    controller_->engine()->setNextFrameCallback([this] { reveal(); });
    controller_->view()->forceRedraw();
    return true;
}

void EngineWindow::windowDestroyed()
{
    // The controller goes before the base class does its own work; from here on it is null, and
    // handleMessage passes messages straight to the base class.
    controller_.reset();
    Win32Window::windowDestroyed();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (controller_) {
        const std::optional<std::intptr_t> result = controller_->handleTopLevelWindowProc(
            window, message, static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam));
        // An answer from the engine ends the handling, so neither the font reload nor the base
        // class sees that message.
        if (result)
            return static_cast<LRESULT>(*result);
    }
    if (message == WM_FONTCHANGE && controller_ && controller_->engine())
        controller_->engine()->reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wparam, lparam);
}
