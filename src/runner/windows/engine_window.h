/*
 * Declares the window that owns the engine's controller and ties its life to the window's creation
 * and destruction.
 */
#pragma once

#include "engine/embedding.h"
#include "win32_window.h"

#include <memory>

// The main window: a Win32Window that hosts the engine's view.
class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(const embedding::EngineProject &project);
    ~EngineWindow() override;

protected:
    bool windowCreated() override;
    void windowDestroyed() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    // Kept because the controller is built in windowCreated, after the constructor has returned.
    embedding::EngineProject project_;
    // Null until windowCreated builds it and again after windowDestroyed.
    std::unique_ptr<embedding::ViewController> controller_;
};
