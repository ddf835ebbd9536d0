#pragma once

#include <windows.h>

#include <string>

// The runner's generic top-level window: a DPI-scaled overlapped window that
// follows the system's light or dark title bar and hosts one child window as
// its content. Subclasses hook its messages, creation and destruction.
class Win32Window
{
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        unsigned width;
        unsigned height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the native window, hidden; origin and size are logical units,
    // scaled by the DPI of the monitor nearest to the origin.
    bool openWindow(const std::wstring &title, const Point &origin, const Size &size);
    // Shows the window; true when it was visible before.
    bool reveal();
    void closeWindow();
    void attachContent(HWND content);
    void quitWhenClosed(bool quitOnClose);
    RECT contentArea() const;
    HWND windowHandle() const { return window_; }

    static int activeWindowCount();

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool windowCreated();
    virtual void windowDestroyed();

    static void applySystemTheme(HWND window);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window *fromHandle(HWND window) noexcept;
    static void registerWindowClass();
    static void unregisterWindowClass();

    bool quitOnClose_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
};
