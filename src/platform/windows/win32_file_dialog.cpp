#include "win32_file_dialog.h"

#include <windows.h>
#include <shobjidl.h>

#include <string_view>

namespace {

std::wstring trimmed(const std::wstring &text)
{
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// Releases a COM pointer at the end of its scope.
template<typename T>
struct ComPtr {
    T *p = nullptr;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T **out() { return &p; }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

std::vector<Win32FileDialog::FilterSpec> Win32FileDialog::filterSpecs(const std::vector<std::wstring> &nameFilters)
{
    std::vector<FilterSpec> specs;
    for (const std::wstring &filter : nameFilters) {
        const std::size_t open = filter.rfind(L'(');
        const std::size_t close = filter.rfind(L')');
        std::wstring label = trimmed(filter);
        std::wstring patterns = label;
        if (open != std::wstring::npos && close != std::wstring::npos && close > open) {
            label = trimmed(filter.substr(0, open));
            patterns = filter.substr(open + 1, close - open - 1);
        }
        std::wstring joined;
        std::size_t at = 0;
        while (at < patterns.size()) {
            const std::size_t end = patterns.find_first_of(L" ;", at);
            const std::wstring pattern = patterns.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
            // A pattern names files of one folder: no folder part, no
            // characters the dialog would read otherwise.
            if (!pattern.empty() && pattern.find_first_of(L"\\/:\"<>|") == std::wstring::npos) {
                if (!joined.empty())
                    joined += L';';
                joined += pattern == L"*" ? L"*.*" : pattern;
            }
            if (end == std::wstring::npos)
                break;
            at = end + 1;
        }
        if (joined.empty())
            continue;
        specs.push_back({label.empty() ? joined : label, joined});
    }
    return specs;
}

std::wstring Win32FileDialog::safeFileName(const std::wstring &name)
{
    const std::size_t slash = name.find_last_of(L"\\/");
    std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
    std::wstring out;
    for (const wchar_t c : base) {
        if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos)
            out += L'_';
        else
            out += c;
    }
    // Windows drops trailing dots and blanks; a name of dots only is a folder.
    while (!out.empty() && (out.back() == L'.' || out.back() == L' '))
        out.pop_back();
    return out;
}

Win32FileDialog::Result Win32FileDialog::show(const Request &request)
{
    Result result;
    ComPtr<IFileDialog> dialog;
    HRESULT hr = request.saving
        ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                           reinterpret_cast<void **>(dialog.out()))
        : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                           reinterpret_cast<void **>(dialog.out()));
    if (FAILED(hr)) {
        result.error = hr;
        return result;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
    options |= request.saving ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);
    if (!request.title.empty())
        dialog->SetTitle(request.title.c_str());

    const std::vector<FilterSpec> specs = filterSpecs(request.nameFilters);
    std::vector<COMDLG_FILTERSPEC> types;
    for (const FilterSpec &spec : specs)
        types.push_back({spec.name.c_str(), spec.pattern.c_str()});
    if (!types.empty()) {
        dialog->SetFileTypes(UINT(types.size()), types.data());
        dialog->SetFileTypeIndex(1);
    }
    if (request.saving) {
        const std::wstring name = safeFileName(request.suggestedName);
        if (!name.empty())
            dialog->SetFileName(name.c_str());
        // The extension of the first type, added when the user types none.
        if (!specs.empty()) {
            const std::wstring &first = specs.front().pattern;
            if (first.rfind(L"*.", 0) == 0 && first.find_first_of(L";*?", 2) == std::wstring::npos)
                dialog->SetDefaultExtension(first.substr(2).c_str());
        }
    }
    if (!request.startFolder.empty()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(request.startFolder.c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void **>(folder.out()))))
            dialog->SetFolder(folder.p);
    }

    hr = dialog->Show(static_cast<HWND>(request.owner));
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        result.status = Result::Status::Cancelled;
        return result;
    }
    ComPtr<IShellItem> chosen;
    if (SUCCEEDED(hr))
        hr = dialog->GetResult(chosen.out());
    PWSTR path = nullptr;
    if (SUCCEEDED(hr))
        hr = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path);
    if (FAILED(hr) || !path) {
        result.error = hr;
        return result;
    }
    result.status = Result::Status::Chosen;
    result.path = path;
    CoTaskMemFree(path);
    return result;
}
