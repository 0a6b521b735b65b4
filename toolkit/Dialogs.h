#pragma once
// Message boxes, the open-file and folder dialogs and the browser box. Every one goes through the
// dialog seam.

#include <string>

#include <windows.h>

#include "toolkit/DialogSeam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BrowserBox;
class CommonDialog;

// Button sets of ShowMessageBox.
enum : int32_t {
    BUTTONS_OK = 0,
    BUTTONS_OK_CANCEL = 1,
    BUTTONS_YES_NO_CANCEL = 3,
    BUTTONS_YES_NO = 4,
};

// Results of ShowMessageBox.
enum : int32_t {
    ANSWER_OK = 0,
    ANSWER_CANCEL = 1,
    ANSWER_ABORT = 2,
    ANSWER_RETRY = 3,
    ANSWER_IGNORE = 4,
    ANSWER_YES = 5,
    ANSWER_NO = 6,
};

// A task-modal message box without owner (MB_TASKMODAL unless MB_SYSTEMMODAL is among the flags);
// buttons are MB_ flags (BUTTONS_OK, BUTTONS_OK_CANCEL, BUTTONS_YES_NO_CANCEL, BUTTONS_YES_NO). Returns the ANSWER_ code;
// closing the box counts as Cancel.
int32_t ShowMessageBox(const std::wstring& text, int32_t buttons);
int32_t ShowMessageBox(const std::wstring& text, int32_t buttons, const std::wstring& title);

// The title of ShowMessageBox when none is given.
std::wstring DefaultMessageTitle();

// The open-file dialog of the control: only an existing file can be chosen. True on OK, and the
// control's file name becomes the chosen full path; false on cancel, the file name unchanged.
bool ShowOpenDialog(CommonDialog& dialog);

// The open-file dialog of the control letting several files be chosen at once: their full paths, in the
// order given; empty on cancel. The control's file name becomes the first.
std::vector<std::wstring> ShowOpenFilesDialog(CommonDialog& dialog);

// The form dialog, owned by request.owner (the active window when none): true on 确定, with the texts
// typed in request.fields. The filters of its 浏览… buttons are given as CompleteFilter takes them.
bool ShowFormDialog(FormRequest request, std::vector<FormField>* typed);

// The filter as the dialog wants it: "||" appended unless the text already ends with it, then every
// "|" a separator.
std::wstring CompleteFilter(const std::wstring& filter);

// A folder chosen in the system's folder browser, owned by the active window; the program's other
// windows are disabled meanwhile. The path ends in "\" only at a drive root; empty on cancel.
std::wstring BrowseForFolder(const std::wstring& title);

// A popup menu dropped below anchor (a screen rectangle, such as the button that opened it), owned by
// owner, until the user chooses an item, presses Esc or clicks elsewhere. The command id chosen; 0
// for none.
UINT ShowPopupMenu(HMENU menu, HWND owner, const RECT& anchor);

// The folder opened in the shell's file browser (the verb "open" on the folder itself).
void OpenFolderInShell(const std::wstring& folder);

// The box starts loading the address: the system's handler for its scheme opens it.
void NavigateBrowser(BrowserBox& box, const std::wstring& address);
