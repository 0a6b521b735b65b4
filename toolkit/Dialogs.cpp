#include "toolkit/Dialogs.h"

#include "runtime/Gbk.h"
#include "toolkit/BrowserBox.h"
#include "toolkit/CommonDialog.h"
#include "toolkit/DialogSeam.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace {

constexpr char kUnrepresentablePath[] =
    "所选路径中含有无法用GBK编码表示的字符，本程序不能使用它。请给文件或文件夹改名，或另选一个。";

// The program's other top-level windows are disabled while the folder browser is open and enabled
// again afterwards, the ones that were enabled before.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND keep) : keep_(keep) {
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : disabled_) {
            EnableWindow(window, FALSE);
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;
    ~OtherWindowsDisabled() {
        for (HWND window : disabled_) {
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
            }
        }
    }

private:
    static BOOL CALLBACK Collect(HWND window, LPARAM self) {
        auto* me = reinterpret_cast<OtherWindowsDisabled*>(self);
        if (window != me->keep_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            me->disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND keep_;
    std::vector<HWND> disabled_;
};

// "C:\dir\" becomes "C:\dir"; a drive root keeps (or gets) its backslash: "C:" and "C:\" give "C:\".
std::wstring FolderPathForm(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    if (path.size() == 2 && path[1] == L':') {
        path += L'\\';
    }
    return path;
}

int32_t ShowWideMessageBox(const std::wstring& text, int32_t buttons, const std::wstring& title) {
    UINT type = static_cast<UINT>(buttons);
    if ((type & MB_SYSTEMMODAL) == 0) {
        type |= MB_TASKMODAL;
    }
    switch (CurrentDialogSeam().messageBox(nullptr, text, title, type)) {
    case IDOK:
        return ANSWER_OK;
    case IDABORT:
        return ANSWER_ABORT;
    case IDRETRY:
        return ANSWER_RETRY;
    case IDIGNORE:
        return ANSWER_IGNORE;
    case IDYES:
        return ANSWER_YES;
    case IDNO:
        return ANSWER_NO;
    default:
        return ANSWER_CANCEL;  // Cancel, the box closed, or no box at all
    }
}

}  // namespace

std::optional<ByteText> PathInGbk(const std::wstring& path) {
    bool lossless = true;
    ByteText text = WideToGbk(path, &lossless);
    if (!lossless) {
        // Converted anyway, it would name another file.
        ShowMessageBox(kUnrepresentablePath, BUTTONS_OK);
        return std::nullopt;
    }
    return text;
}

ByteText DefaultMessageTitle() { return "信息："; }

int32_t ShowMessageBox(const ByteText& text, int32_t buttons) {
    return ShowMessageBox(text, buttons, DefaultMessageTitle());
}

int32_t ShowMessageBox(const ByteText& text, int32_t buttons, const ByteText& title) {
    return ShowWideMessageBox(GbkToWide(text), buttons, GbkToWide(title));
}

int32_t ShowMessageBox(const std::wstring& text, int32_t buttons) {
    return ShowWideMessageBox(text, buttons, GbkToWide(DefaultMessageTitle()));
}

ByteText CompleteFilter(const ByteText& filter) {
    const std::string& bytes = filter.str();
    const bool closed = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "||") == 0;
    return closed ? filter : filter + "||";
}

bool ShowOpenDialog(CommonDialog& dialog) {
    OpenFileRequest request;
    request.owner = GetActiveWindow();
    // The bars become separators only now, in UTF-16: as a GBK byte 0x7C can also be the second
    // byte of a character.
    request.filter = GbkToWide(CompleteFilter(dialog.Filter()));
    std::replace(request.filter.begin(), request.filter.end(), L'|', L'\0');
    request.fileName = GbkToWide(dialog.FileName());
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!CurrentDialogSeam().openFile(request)) {
        return false;
    }
    const std::optional<ByteText> path = PathInGbk(request.fileName);
    if (!path) {
        return false;
    }
    dialog.SetFileName(*path);
    return true;
}

ByteText BrowseForFolder(const ByteText& title) {
    HWND owner = GetActiveWindow();
    std::optional<std::wstring> folder;
    {
        OtherWindowsDisabled disabled(owner);
        folder = CurrentDialogSeam().browseForFolder(owner, GbkToWide(title),
                                                     BIF_EDITBOX | BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
    }
    if (!folder || folder->empty()) {
        return {};
    }
    return PathInGbk(FolderPathForm(*folder)).value_or(ByteText());
}

void NavigateBrowser(BrowserBox& box, const ByteText& address) {
    box.address_ = address;
    CurrentDialogSeam().shellOpen(GbkToWide(address));
}

UINT ShowPopupMenu(HMENU menu, HWND owner, const RECT& anchor) {
    return CurrentDialogSeam().popupMenu(menu, owner, anchor);
}

void OpenFolderInShell(const ByteText& folder) {
    // The folder's path is the target itself, never part of a command line built from it.
    const std::wstring path = WidePath(folder);
    if (!path.empty()) CurrentDialogSeam().shellOpen(path);
}
