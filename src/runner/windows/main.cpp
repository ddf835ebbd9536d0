// The Windows program: opens the main window, hosts the engine with the app
// library from the data folder beside it and runs the message loop.

#include "command_line.h"
#include "console.h"
#include "engine_window.h"
#include "graphics_choice.h"

#include <windows.h>
#include <objbase.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Output goes to the console we were started from, or to a new one
    // under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        attachConsoleForDebugging();
    else
        reopenStandardStreams();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // Before the engine starts Qt: without a graphics device, Qt Quick's
    // own software renderer rather than WARP's emulated Direct3D.
    chooseSceneGraph();

    embedding::EngineProject project(L"data");
    project.setEntrypointArguments(commandLineArguments());

    int exitCode = 0;
    {
        EngineWindow window(project);
        if (window.openWindow(L"Zorvane", {10, 10}, {1280, 720})) {
            window.quitWhenClosed(true);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            // 0 after a normal close; the engine asks for 1 when the app
            // could not start.
            exitCode = message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
            CoUninitialize();
        } else {
            exitCode = 1;
        }
    }
    return exitCode;
}
