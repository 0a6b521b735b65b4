/*
 * Turns the dialog seam's hooks into the program's dialog calls. Each function builds a request,
 * calls the hook in CurrentDialogSeam(), and converts the answer into what callers use: ANSWER_
 * codes, full paths, or a folder path in one form. Filters arrive as "|"-separated text and are
 * turned into zero-separated lists, and the owner defaults to the active window. The folder
 * browser runs inside OtherWindowsDisabled. Apart from the browser box's address, nothing is
 * stored between calls.
 */
#include "toolkit/Dialogs.h"

#include "toolkit/BrowserBox.h"
#include "toolkit/CommonDialog.h"
#include "toolkit/DialogSeam.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace {

// The program's other top-level windows are disabled while the folder browser is open and enabled
// again afterwards, the ones that were enabled before.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND keep) : keep_(keep) {
        // Collect gets this object through the LPARAM. The windows are disabled only after the
        // enumeration ends, so the list is complete before any window changes.
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : disabled_) {
            EnableWindow(window, FALSE);
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;
    // Only the windows this object disabled are enabled again. Windows destroyed in the meantime
    // are skipped through IsWindow.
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
        // Hidden windows and windows that were already disabled are not listed, so they stay as
        // they were afterwards. The kept window is left for the dialog.
        if (window != me->keep_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            me->disabled_.push_back(window);
        }
        // TRUE keeps the enumeration going, so every top-level window of the thread is seen.
        return TRUE;
    }

    HWND keep_;
    std::vector<HWND> disabled_;
};

// "C:\dir\" becomes "C:\dir"; a drive root keeps (or gets) its backslash: "C:" and "C:\" give "C:\".
std::wstring FolderPathForm(std::wstring path) {
    // Every trailing backslash goes, so "C:\dir\\" also gives "C:\dir".
    while (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    if (path.size() == 2 && path[1] == L':') {
        path += L'\\';
    }
    return path;
}

}  // namespace

std::wstring DefaultMessageTitle() { return L"信息："; }

int32_t ShowMessageBox(const std::wstring& text, int32_t buttons) {
    return ShowMessageBox(text, buttons, DefaultMessageTitle());
}

int32_t ShowMessageBox(const std::wstring& text, int32_t buttons, const std::wstring& title) {
    // With no owner window, MB_TASKMODAL makes the box disable the thread's top-level windows
    // while it is open.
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

std::wstring CompleteFilter(const std::wstring& filter) {
    // For example, "Text|*.txt" gives "Text|*.txt||", while "Text|*.txt||" comes back unchanged.
    // After the replace, the final "||" becomes the two zeros that end the list.
    const bool closed = filter.size() >= 2 && filter.compare(filter.size() - 2, 2, L"||") == 0;
    return closed ? filter : filter + L"||";
}

bool ShowOpenDialog(CommonDialog& dialog) {
    OpenFileRequest request;
    request.owner = GetActiveWindow();
    request.filter = CompleteFilter(dialog.Filter());
    // The std::wstring keeps its embedded zeros, and its size counts them.
    std::replace(request.filter.begin(), request.filter.end(), L'|', L'\0');
    request.fileName = dialog.FileName();
    // OFN_NOCHANGEDIR leaves the process's current directory as it was after the dialog closes.
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!CurrentDialogSeam().openFile(request)) {
        return false;
    }
    dialog.SetFileName(request.fileName);
    return true;
}

std::vector<std::wstring> ShowOpenFilesDialog(CommonDialog& dialog) {
    OpenFileRequest request;
    request.owner = GetActiveWindow();
    request.filter = CompleteFilter(dialog.Filter());
    std::replace(request.filter.begin(), request.filter.end(), L'|', L'\0');
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR |
                    OFN_ALLOWMULTISELECT;
    if (!CurrentDialogSeam().openFile(request)) return {};
    std::vector<std::wstring> parts;
    // start may equal the size, so a last piece without a trailing zero is still taken, and min
    // turns npos into the end. Empty pieces are skipped. For example, "C:\dir\0a.txt\0b.txt\0"
    // gives {"C:\dir", "a.txt", "b.txt"}.
    for (size_t start = 0; start <= request.fileName.size();) {
        const size_t end = std::min(request.fileName.find(L'\0', start), request.fileName.size());
        if (end > start) parts.push_back(request.fileName.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) return {};
    std::vector<std::wstring> paths;
    // A single piece is already the full path of the one file chosen.
    if (parts.size() == 1) {
        paths = parts;
    } else {
        std::wstring folder = parts.front();
        // A root such as "C:\" already ends in a backslash, so no second one is added: "C:\" plus
        // "a.txt" gives "C:\a.txt".
        if (folder.back() != L'\\') folder += L'\\';
        for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
    }
    dialog.SetFileName(paths.front());
    return paths;
}

bool ShowFormDialog(FormRequest request, std::vector<FormField>* typed) {
    // The request is taken by value, so the caller's fields change only through typed, and only on
    // 确定.
    if (!request.owner) request.owner = GetActiveWindow();
    for (FormField& field : request.fields) {
        // A field with no filter keeps it empty, which means it gets no 浏览… button.
        if (field.browseFilter.empty()) continue;
        field.browseFilter = CompleteFilter(field.browseFilter);
        std::replace(field.browseFilter.begin(), field.browseFilter.end(), L'|', L'\0');
    }
    if (!CurrentDialogSeam().form(request)) return false;
    *typed = std::move(request.fields);
    return true;
}

std::wstring BrowseForFolder(const std::wstring& title) {
    HWND owner = GetActiveWindow();
    std::optional<std::wstring> folder;
    {
        // The inner scope ends right after the browser returns, so the other windows are enabled
        // again before the result is examined.
        OtherWindowsDisabled disabled(owner);
        folder = CurrentDialogSeam().browseForFolder(owner, title,
                                                     BIF_EDITBOX | BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
    }
    // Both a cancel and an empty path give the empty string.
    if (!folder || folder->empty()) {
        return {};
    }
    return FolderPathForm(*folder);
}

void NavigateBrowser(BrowserBox& box, const std::wstring& address) {
    // The address is recorded before the shell is asked to open it.
    box.address_ = address;
    CurrentDialogSeam().shellOpen(address);
}

UINT ShowPopupMenu(HMENU menu, HWND owner, const RECT& anchor) {
    return CurrentDialogSeam().popupMenu(menu, owner, anchor);
}

void OpenFolderInShell(const std::wstring& folder) {
    // The folder's path is the target itself, never part of a command line built from it.
    // A zero would cut the name short and name another folder.
    if (!folder.empty() && folder.find(L'\0') == std::wstring::npos) CurrentDialogSeam().shellOpen(folder);
}
