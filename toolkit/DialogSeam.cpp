/*
 * System implementations behind the dialog seam: open-file, folder, colour, popup menu, message
 * box, shell open, and a modal form built from a dialog template in memory. CurrentDialogSeam
 * holds one process-wide seam filled from SystemDialogSeam on first use; ScopedDialogSeam swaps in
 * the non-empty entries of a replacement and writes the saved seam back when destroyed. The form's
 * browse buttons go through the current seam's openFile, so a replaced openFile serves them too.
 */
#include "toolkit/DialogSeam.h"

#include "runtime/ScopedWin32.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

bool SystemOpenFile(OpenFileRequest& request) {
    // The buffer is zero-filled and at most size minus one characters of the starting name are
    // copied, so the name stays terminated.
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
        // A folder with no file-system path fails here and leaves result empty, as does a
        // cancelled dialog.
        if (SHGetPathFromIDListEx(folder.Get(), path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
            result = std::wstring(path.data());
        }
    }
    return result;
}

std::optional<COLORREF> SystemChooseColor(HWND owner, COLORREF initial) {
    // Static, so the sixteen custom colours the user defines persist across calls in this process.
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
    // The anchor rectangle is kept clear: the menu opens below it at its left edge, or above it
    // when there is no room below.
    TPMPARAMS keepClear{sizeof keepClear, anchor};
    // TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is dismissed;
    // TPM_NONOTIFY sends the owner no notification for the choice.
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_LEFTBUTTON, anchor.left,
        anchor.bottom, owner, &keepClear));
    // Without a message after the menu, a second menu opened at once may not close on the first click.
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    return chosen;
}

// The form's controls, in dialog units.
constexpr short kFormWidth = 280;
constexpr short kFieldHeight = 32;
// Edit and browse ids count up from these by field index, so field i has edit 1000 + i and browse
// 1100 + i; FormProcedure maps a browse id back to its edit by this offset.
constexpr WORD kFirstEdit = 1000;
constexpr WORD kFirstBrowse = 1100;

// A dialog template built in memory: DLGTEMPLATE, then each DLGITEMTEMPLATE on a DWORD boundary.
class DialogTemplate {
public:
    // Writes the DLGTEMPLATE header: style, no extended style, the item count, position and size,
    // then menu, class, title, and the font size and name that DS_SETFONT asks for. items must
    // equal the number of Item calls that follow.
    void Dialog(DWORD style, short cx, short cy, const std::wstring& title, int items) {
        Long(style);
        Long(0);
        words_.push_back(static_cast<WORD>(items));
        Short(0), Short(0), Short(cx), Short(cy);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class
        Text(title);
        words_.push_back(9);  // DS_SETFONT: the shell's dialog font
        Text(L"MS Shell Dlg");
    }
    // classAtom: 0x0080 button, 0x0081 edit, 0x0082 static.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const std::wstring& text) {
        // words_ counts WORDs, so an odd count means the next item would start two bytes off a
        // DWORD boundary.
        if (words_.size() % 2) words_.push_back(0);
        Long(style | WS_CHILD | WS_VISIBLE);
        Long(0);
        Short(x), Short(y), Short(cx), Short(cy);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        Text(text);
        words_.push_back(0);  // no creation data
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Long(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Short(short value) { words_.push_back(static_cast<WORD>(value)); }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

INT_PTR CALLBACK FormProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the request; messages before it fall to the default case.
    auto* request = reinterpret_cast<FormRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        request = reinterpret_cast<FormRequest*>(lParam);
        for (size_t i = 0; i < request->fields.size(); ++i)
            SetDlgItemTextW(dialog, kFirstEdit + static_cast<int>(i), request->fields[i].text.c_str());
        return TRUE;
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        if (id == IDOK) {
            for (size_t i = 0; i < request->fields.size(); ++i) {
                const HWND edit = GetDlgItem(dialog, kFirstEdit + static_cast<int>(i));
                // Sized for the text length plus its terminator, then cut to the count
                // GetWindowTextW copied.
                std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
                request->fields[i].text = text;
            }
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (id >= kFirstBrowse && id < kFirstBrowse + request->fields.size()) {
            const int edit = kFirstEdit + (id - kFirstBrowse);
            OpenFileRequest open;
            open.owner = dialog;
            open.filter = request->fields[id - kFirstBrowse].browseFilter;
            open.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
            if (CurrentDialogSeam().openFile(open)) SetDlgItemTextW(dialog, edit, open.fileName.c_str());
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

bool SystemForm(FormRequest& request) {
    const int count = static_cast<int>(request.fields.size());
    // Top of the button row in dialog units: for two fields 10 + 2 * 32 = 74, and the dialog is 22
    // units taller, 96.
    const short buttons = static_cast<short>(10 + count * kFieldHeight);
    DialogTemplate form;
    int items = 2;
    // Two items for the OK and Cancel buttons, then a label and an edit per field plus a browse
    // button when it has a filter: two fields, one with a filter, give 2 + 2 + 3 = 7.
    for (const FormField& field : request.fields) items += field.browseFilter.empty() ? 2 : 3;
    form.Dialog(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, kFormWidth,
                static_cast<short>(buttons + 22), request.title, items);
    for (int i = 0; i < count; ++i) {
        const FormField& field = request.fields[static_cast<size_t>(i)];
        const short top = static_cast<short>(8 + i * kFieldHeight);
        const bool browse = !field.browseFilter.empty();
        form.Item(SS_LEFT, 8, top, kFormWidth - 16, 9, static_cast<WORD>(-1), 0x0082, field.label);
        form.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, static_cast<short>(top + 11),
                  static_cast<short>(browse ? kFormWidth - 74 : kFormWidth - 16), 13,
                  static_cast<WORD>(kFirstEdit + i), 0x0081, L"");
        if (browse)
            form.Item(BS_PUSHBUTTON | WS_TABSTOP, kFormWidth - 60, static_cast<short>(top + 10), 52, 15,
                      static_cast<WORD>(kFirstBrowse + i), 0x0080, L"浏览…");
    }
    form.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, kFormWidth - 118, buttons, 52, 15, IDOK, 0x0080, L"确定");
    form.Item(BS_PUSHBUTTON | WS_TABSTOP, kFormWidth - 60, buttons, 52, 15, IDCANCEL, 0x0080, L"取消");
    // True only when the dialog ended with IDOK, after FormProcedure copied every edit back into
    // request.fields; cancelling leaves the fields as they were.
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), form.Get(), request.owner, FormProcedure,
                                   reinterpret_cast<LPARAM>(&request)) == IDOK;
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
    seam.form = SystemForm;
    return seam;
}

DialogSeam& CurrentDialogSeam() {
    // Made on the first call from SystemDialogSeam and shared by every later call, so a change to
    // it affects all callers.
    static DialogSeam seam = SystemDialogSeam();
    return seam;
}

// Only the replacement's non-empty entries are taken; the others keep what the current seam held.
ScopedDialogSeam::ScopedDialogSeam(const DialogSeam& replacement) : saved_(CurrentDialogSeam()) {
    DialogSeam& seam = CurrentDialogSeam();
    if (replacement.messageBox) seam.messageBox = replacement.messageBox;
    if (replacement.openFile) seam.openFile = replacement.openFile;
    if (replacement.browseForFolder) seam.browseForFolder = replacement.browseForFolder;
    if (replacement.chooseColor) seam.chooseColor = replacement.chooseColor;
    if (replacement.popupMenu) seam.popupMenu = replacement.popupMenu;
    if (replacement.shellOpen) seam.shellOpen = replacement.shellOpen;
    if (replacement.form) seam.form = replacement.form;
}

ScopedDialogSeam::~ScopedDialogSeam() { CurrentDialogSeam() = saved_; }
