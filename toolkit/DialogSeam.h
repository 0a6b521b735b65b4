#pragma once
// The one place where the program meets the system's dialogs and its shell: message boxes, the
// open-file dialog, the folder browser, the colour dialog, popup menus and the shell's "open". Each hook defaults
// to the real call; tests put scripted hooks in with ScopedDialogSeam.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct OpenFileRequest {
    HWND owner = nullptr;
    std::wstring filter;    // as lpstrFilter wants it: "name\0pattern\0...\0\0"
    // The initial name; the chosen full path on success. With OFN_ALLOWMULTISELECT and several files
    // chosen: the folder and each name, separated by zeros.
    std::wstring fileName;
    DWORD flags = 0;
};

// A small form: labelled boxes of text, each maybe with a 浏览… button that picks a file, and 确定/取消.
struct FormField {
    std::wstring label;
    std::wstring text;          // shown first; what the user typed on 确定
    std::wstring browseFilter;  // as lpstrFilter wants it; empty: no 浏览… button
};

struct FormRequest {
    HWND owner = nullptr;
    std::wstring title;
    std::vector<FormField> fields;
};

struct DialogSeam {
    // MessageBoxW: the button pressed (IDOK, IDCANCEL, ...).
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& title, UINT type)> messageBox;
    // GetOpenFileNameW: true when the user chose a file, which is then in request.fileName.
    std::function<bool(OpenFileRequest& request)> openFile;
    // SHBrowseForFolderW: the chosen folder's path as the system gives it; none on cancel.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& title, UINT flags)> browseForFolder;
    // ChooseColorW: the chosen colour; none on cancel.
    std::function<std::optional<COLORREF>(HWND owner, COLORREF initial)> chooseColor;
    // TrackPopupMenuEx: the menu dropped at the anchor's bottom-left corner (a screen rectangle it
    // keeps clear of), owned by owner; the command chosen, 0 when the menu was closed without one.
    std::function<UINT(HMENU menu, HWND owner, const RECT& anchor)> popupMenu;
    // ShellExecuteW with the verb "open".
    std::function<void(const std::wstring& target)> shellOpen;
    // The form dialog (a dialog template made in memory): true on 确定, the fields' texts then changed.
    std::function<bool(FormRequest& request)> form;
};

// The real dialogs and shell.
DialogSeam SystemDialogSeam();

// The seam in use now.
DialogSeam& CurrentDialogSeam();

// Puts other hooks in place for its lifetime; hooks left empty keep the ones in use.
class ScopedDialogSeam {
public:
    explicit ScopedDialogSeam(const DialogSeam& replacement);
    ScopedDialogSeam(const ScopedDialogSeam&) = delete;
    ScopedDialogSeam& operator=(const ScopedDialogSeam&) = delete;
    ~ScopedDialogSeam();

private:
    DialogSeam saved_;
};
