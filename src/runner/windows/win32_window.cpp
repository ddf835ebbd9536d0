/*
 * Ties a native top-level window to a C++ object and routes its messages there. openWindow passes
 * the object to CreateWindowExW, windowProcedure stores it in the window's user data on
 * WM_NCCREATE, and later messages go through it to the virtual handleMessage. Closing works from
 * both sides: closeWindow destroys the native window, and WM_DESTROY clears the recorded handle
 * when the window goes first. A count shared by the objects decides when the window class is
 * unregistered.
 */
#include "win32_window.h"

#include "engine/embedding.h"
#include "resource.h"
#include "runner/common/system_theme.h"
#include "runner/common/window_geometry.h"

#include <dwmapi.h>

#include <cstdint>
#include <optional>

namespace {

constexpr const wchar_t windowClassName[] = L"ZORVANE_RUNNER_WINDOW";
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD useImmersiveDarkModeAttribute = 20;
constexpr const wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t appsUseLightThemeValue[] = L"AppsUseLightTheme";

// Counts Win32Window objects, not native windows: an object counts from its constructor, before
// openWindow has run.
int activeWindows = 0;
bool classRegistered = false;

// Lets Windows scale the caption and frame with the monitor's DPI where it
// can; older systems do not export it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    // Looked up at run time, because a direct import would keep the program from starting on a
    // system without this export.
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

// Empty when the read fails, for instance because the value is missing or is not a DWORD, so the
// caller can tell that from a stored 0.
std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue, RRF_RT_REG_DWORD,
                                        nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

} // namespace

Win32Window::Win32Window()
{
    ++activeWindows;
}

Win32Window::~Win32Window()
{
    // Lowered before closeWindow, so that the last object finds the count at 0 there and
    // unregisters the class.
    --activeWindows;
    closeWindow();
}

int Win32Window::activeWindowCount()
{
    return activeWindows;
}

void Win32Window::registerWindowClass()
{
    if (classRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    RegisterClassW(&windowClass);
    classRegistered = true;
}

void Win32Window::unregisterWindowClass()
{
    UnregisterClassW(windowClassName, nullptr);
    classRegistered = false;
}

bool Win32Window::openWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    // Opening again replaces the earlier window. The class survives this call because the
    // constructor has already counted this object.
    closeWindow();
    registerWindowClass();

    const POINT target{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = scaleForDpi(embedding::dpiForMonitor(monitor));
    const PixelRect rect = scaledWindowRect({origin.x, origin.y}, {size.width, size.height}, scale);

    // The last argument comes back to windowProcedure as lpCreateParams; window_ is set there,
    // before this call returns.
    HWND window = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, rect.x, rect.y,
                                  rect.width, rect.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    applySystemTheme(window);
    // An override that returns false makes openWindow fail although the native window exists; that
    // window stays until closeWindow or the destructor.
    return windowCreated();
}

bool Win32Window::reveal()
{
    return ShowWindow(window_, SW_SHOWNORMAL) != 0;
}

void Win32Window::closeWindow()
{
    // The hook runs here even when no window is open, and again from WM_DESTROY when one is, so an
    // override must bear repeated calls.
    windowDestroyed();
    if (window_) {
        HWND window = window_;
        // DestroyWindow sends WM_DESTROY before it returns; code that runs during it already sees
        // a null windowHandle().
        window_ = nullptr;
        DestroyWindow(window);
    }
    if (activeWindows == 0)
        unregisterWindowClass();
}

void Win32Window::attachContent(HWND content)
{
    content_ = content;
    // The parent comes first, because MoveWindow reads a child's coordinates relative to its
    // parent's client area.
    SetParent(content, window_);
    const RECT area = contentArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

void Win32Window::quitWhenClosed(bool quitOnClose)
{
    quitOnClose_ = quitOnClose;
}

RECT Win32Window::contentArea() const
{
    RECT area{};
    GetClientRect(window_, &area);
    return area;
}

bool Win32Window::windowCreated()
{
    return true;
}

void Win32Window::windowDestroyed()
{
}

void Win32Window::applySystemTheme(HWND window)
{
    const std::optional<bool> dark = darkTitleBarForAppsUseLightTheme(appsUseLightTheme());
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, useImmersiveDarkModeAttribute, &enable, sizeof(enable));
}

Win32Window *Win32Window::fromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Recorded now rather than after CreateWindowExW, since messages sent during creation
        // already reach handleMessage.
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Null for messages that precede WM_NCCREATE, such as WM_GETMINMAXINFO; they fall through to
    // the default procedure.
    Win32Window *self = fromHandle(window);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self)
        return self->handleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY: {
        HWND recorded = window_;
        window_ = nullptr;
        windowDestroyed();
        if (recorded && recorded != window)
            DestroyWindow(recorded);
        if (activeWindows == 0)
            unregisterWindowClass();
        if (quitOnClose_)
            PostQuitMessage(0);
        return 0;
    }
    case WM_DPICHANGED: {
        // Windows suggests a rectangle that suits the new DPI. A changed size brings a WM_SIZE,
        // which refits the content.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        if (content_) {
            const RECT area = contentArea();
            MoveWindow(content_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (content_)
            SetFocus(content_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
