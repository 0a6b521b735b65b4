#pragma once
// What the split and replace page tests share: a fresh folder of real files (with a Chinese name),
// and a script for the dialogs that records every message
// box and answers the open-file dialog and the folder browser as told.

#include "runtime/FileFault.h"
#include "toolkit/DialogSeam.h"

#include <windows.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The text in GBK, as a novel's bytes: converted by Windows' own code page 936, not the program's.
inline std::string GbkBytes(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The text as UTF-16 LE with its byte-order mark, written out by hand.
inline std::string Utf16LeWithBom(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    for (const wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// The XDG trash folder as Wine uses it: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash (Wine names
// the Unix home in WINEHOMEDIR as "\??\Z:\root"). None when not running under Wine.
inline std::optional<std::filesystem::path> WineTrash() {
    const char* home = std::getenv("WINEHOMEDIR");
    if (!home) return std::nullopt;
    if (const char* data = std::getenv("XDG_DATA_HOME"))
        return std::filesystem::path(std::string("Z:") + data) / "Trash";
    std::string windowsHome = home;
    if (windowsHome.rfind("\\??\\", 0) == 0) windowsHome.erase(0, 4);
    return std::filesystem::path(windowsHome) / ".local" / "share" / "Trash";
}

// Takes out of the Recycle Bin (under Wine) the files a test put there: those whose names begin with
// prefix, a name no other test or run uses.
inline void TakeOutOfTrash(const std::wstring& prefix) {
    const std::optional<std::filesystem::path> trash = WineTrash();
    if (!trash) return;
    std::error_code ignored;
    std::vector<std::filesystem::path> taken;
    for (const auto& entry : std::filesystem::directory_iterator(*trash / "files", ignored))
        if (entry.path().filename().wstring().rfind(prefix, 0) == 0) taken.push_back(entry.path());
    for (const std::filesystem::path& file : taken) {
        std::filesystem::remove(file, ignored);
        std::filesystem::remove(*trash / "info" / (file.filename().wstring() + L".trashinfo"), ignored);
    }
}

// Arms the file fault seam for a scope, and disarms it whatever way the scope ends.
struct ArmedFaults {
    explicit ArmedFaults(std::vector<FileFaultRule> rules) { ArmFileFaults(std::move(rules)); }
    ~ArmedFaults() { DisarmFileFaults(); }
    ArmedFaults(const ArmedFaults&) = delete;
    ArmedFaults& operator=(const ArmedFaults&) = delete;
};

// A call of a run named by its kind and its number among the calls of that kind (1-based), and where
// it stood among all the calls. The file is written by a thread of its own while the stream reads on,
// so the calls of all kinds interleave differently from run to run; but each kind is made by one
// thread at a time, in its order, so "the nth write" is the same call in every run.
struct NumberedCall {
    FileCall call;
    int64_t nth;
    size_t index;  // 1-based, in the run the calls were taken from
};

inline std::vector<NumberedCall> NumberedCalls(const std::vector<FileCall>& calls) {
    std::vector<NumberedCall> numbered;
    int64_t ofKind[static_cast<int>(FileCall::Move) + 1] = {};
    for (size_t i = 0; i < calls.size(); ++i)
        numbered.push_back({calls[i], ++ofKind[static_cast<int>(calls[i])], i + 1});
    return numbered;
}

class TestFolder {
public:
    TestFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        path_ = std::filesystem::path(temp) /
                (L"分割替换测试-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::wstring Wide() const { return path_.wstring(); }
    std::wstring Wide(const std::wstring& name) const { return (path_ / name).wstring(); }

    void Put(const std::wstring& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::wstring& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Has(const std::wstring& name) const { return std::filesystem::exists(path_ / name); }
    std::set<std::wstring> Names() const {
        std::set<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().wstring());
        return names;
    }
    void MakeReadOnly(const std::wstring& name) const {
        SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_READONLY);
    }

private:
    std::filesystem::path path_;
};

class DialogScript {
public:
    DialogScript() : seam_(Script()) {}

    // Message boxes shown so far.
    std::vector<std::wstring> messages;
    std::vector<UINT> messageTypes;
    // Answers for the coming message boxes, in order; IDOK once they run out.
    std::deque<int> answers;
    // Called with each message box's text before it is answered: what the user does meanwhile.
    std::function<void(const std::wstring&)> whileShown;
    // The file the open dialog chooses; none: the user cancels.
    std::optional<std::wstring> chosenFile;
    // The folder the folder browser gives; none: the user cancels.
    std::optional<std::wstring> chosenFolder;
    int openDialogs = 0;
    // The form dialogs shown, as they were asked; the user presses 确定 on what they show, with the
    // texts of formTexts (where given) typed over theirs, or cancels when formCancelled.
    std::vector<FormRequest> forms;
    std::vector<std::wstring> formTexts;
    bool formCancelled = false;

private:
    DialogSeam Script() {
        DialogSeam script;
        script.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            messages.push_back(text);
            messageTypes.push_back(type);
            if (whileShown) whileShown(messages.back());
            if (answers.empty()) return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        script.openFile = [this](OpenFileRequest& request) {
            ++openDialogs;
            if (!chosenFile) return false;
            request.fileName = *chosenFile;
            return true;
        };
        script.browseForFolder = [this](HWND, const std::wstring&, UINT) { return chosenFolder; };
        script.form = [this](FormRequest& request) {
            forms.push_back(request);
            if (formCancelled) return false;
            for (size_t i = 0; i < formTexts.size() && i < request.fields.size(); ++i)
                request.fields[i].text = formTexts[i];
            return true;
        };
        return script;
    }

    ScopedDialogSeam seam_;
};
