#include "toolkit/DialogSeam.h"

#include "runtime/ScopedWin32.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

bool SystemOpenFile(OpenFileRequest& request) {
    std::vector<wchar_t> name(32768, L'\0');
    request.fileName.copy(name.data(), name.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner;
    // An empty filter lists every file.
    dialog.lpstrFilter = request.filter.empty() || request.filter[0] == L'\0' ? nullptr : request.filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = request.flags;
    if (!GetOpenFileNameW(&dialog)) {
        return false;
    }
    if (request.flags & OFN_ALLOWMULTISELECT) {
        // Several files: the folder, then each name, each ended by a zero, the list by another.
        size_t end = 0;
        while (end + 1 < name.size() && !(name[end] == L'\0' && name[end + 1] == L'\0')) ++end;
        request.fileName.assign(name.data(), end);
    } else {
        request.fileName = name.data();
    }
    return true;
}

std::optional<std::wstring> SystemBrowseForFolder(HWND owner, const std::wstring& title, UINT flags) {
    // The new-style folder dialog needs OLE on this thread.
    const OleSession ole;
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = flags;
    std::optional<std::wstring> result;
    if (const OwnedItemIdList folder(SHBrowseForFolderW(&browse)); folder) {
        std::vector<wchar_t> path(32768, L'\0');
        if (SHGetPathFromIDListEx(folder.Get(), path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
            result = std::wstring(path.data());
        }
    }
    return result;
}

std::optional<COLORREF> SystemChooseColor(HWND owner, COLORREF initial) {
    static COLORREF customColors[16] = {};
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.rgbResult = initial;
    dialog.lpCustColors = customColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorW(&dialog)) {
        return std::nullopt;
    }
    return dialog.rgbResult;
}

UINT SystemPopupMenu(HMENU menu, HWND owner, const RECT& anchor) {
    // A menu whose owner is not the foreground window stays open when the user clicks elsewhere.
    if (owner) SetForegroundWindow(owner);
    TPMPARAMS keepClear{sizeof keepClear, anchor};
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_LEFTBUTTON, anchor.left,
        anchor.bottom, owner, &keepClear));
    // Without a message after the menu, a second menu opened at once may not close on the first click.
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace

DialogSeam SystemDialogSeam() {
    DialogSeam seam;
    seam.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
        return MessageBoxW(owner, text.c_str(), title.c_str(), type);
    };
    seam.openFile = SystemOpenFile;
    seam.browseForFolder = SystemBrowseForFolder;
    seam.chooseColor = SystemChooseColor;
    seam.popupMenu = SystemPopupMenu;
    seam.shellOpen = [](const std::wstring& target) {
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    return seam;
}

DialogSeam& CurrentDialogSeam() {
    static DialogSeam seam = SystemDialogSeam();
    return seam;
}

ScopedDialogSeam::ScopedDialogSeam(const DialogSeam& replacement) : saved_(CurrentDialogSeam()) {
    DialogSeam& seam = CurrentDialogSeam();
    if (replacement.messageBox) seam.messageBox = replacement.messageBox;
    if (replacement.openFile) seam.openFile = replacement.openFile;
    if (replacement.browseForFolder) seam.browseForFolder = replacement.browseForFolder;
    if (replacement.chooseColor) seam.chooseColor = replacement.chooseColor;
    if (replacement.popupMenu) seam.popupMenu = replacement.popupMenu;
    if (replacement.shellOpen) seam.shellOpen = replacement.shellOpen;
}

ScopedDialogSeam::~ScopedDialogSeam() { CurrentDialogSeam() = saved_; }
