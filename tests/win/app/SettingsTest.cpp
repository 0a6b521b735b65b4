// What is remembered between runs: written to the registry and read back by the next start, damaged
// values ignored, and put in place when the main window is loaded.
#include "app/App.h"
#include "app/MainMenu.h"
#include "app/Settings.h"
#include "skin/Records.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A key of its own under HKCU for each test, deleted afterwards.
class RegistryKey {
public:
    // The process id in the path keeps concurrent test runs apart; the key is also deleted on
    // construction, which clears anything left by a run that ended early.
    RegistryKey() : path_(L"Software\\TarnelTXT-test-" + std::to_wstring(GetCurrentProcessId())) { Delete(); }
    ~RegistryKey() { Delete(); }
    const std::wstring& Path() const { return path_; }
    // Writes a value of any type and length, so tests can store values of the wrong type or size;
    // its ASSERT_EQ only returns from Put, not from the test.
    void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    void PutNumber(const wchar_t* name, DWORD value) const { Put(name, REG_DWORD, &value, sizeof value); }
    void PutText(const wchar_t* name, const std::wstring& text) const {
        // The REG_SZ size counts the ending zero; for example, "512" takes 4 wide characters,
        // which is 8 bytes.
        Put(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

private:
    // Removes the key and all its values; a failure because the key is not there is ignored.
    void Delete() const { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
    std::wstring path_;
};

// Every field of the settings, for comparing whole.
std::wstring Describe(const AppSettings& s) {
    // Fields are joined with commas, except that the two flags run together and a missing colour
    // is "-"; kDefaults "0,0,01,2000,,-,," thus reads as mode 0, naming 0, open folder off,
    // recycle on, size "2000", no folder, no colour, no picture and no position.
    std::wstring text = std::to_wstring(static_cast<int>(s.split.mode)) + L"," +
                        std::to_wstring(static_cast<int>(s.split.naming)) + L"," +
                        std::to_wstring(s.openFolderAfterSplit) + std::to_wstring(s.recycleBeforeReplace) + L"," +
                        s.pieceSizeKb + L"," + s.outputFolder + L"," +
                        (s.skinColor ? std::to_wstring(*s.skinColor) : L"-") + L"," + s.skinPicture + L",";
    if (s.windowPosition) text += std::to_wstring(s.windowPosition->x) + L":" + std::to_wstring(s.windowPosition->y);
    return text;
}

// What a first start has, as the program has always started.
const std::wstring kDefaults = L"0,0,01,2000,,-,,";

TEST(SettingsTest, NothingStoredGivesTheDefaults) {
    const RegistryKey key;
    // A new key holds no values at all.
    EXPECT_EQ(Describe(ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()))), kDefaults);
}

TEST(SettingsTest, WrittenToTheRegistryAndReadBackWhole) {
    const RegistryKey key;
    AppSettings written;
    written.split = {SplitMode::OneChapterEach, PieceNaming::NumberAndHeading};
    written.openFolderAfterSplit = true;
    written.recycleBeforeReplace = false;
    // Full-width digits and point must come back as the same text.
    written.pieceSizeKb = L"０．５";
    // Names outside GBK: accents, Hangul, an emoji and a CJK character past the basic plane.
    written.outputFolder = L"D:\\Amélie的书 한국 😀\\𠀀";
    // Describe prints this colour in decimal: 0x3366CC is 3368652.
    written.skinColor = 0x3366CC;
    written.skinPicture = L"D:\\图片\\天空.png";
    // A negative left edge must come back signed.
    written.windowPosition = POINT{-1200, 35};
    {
        RegistrySettingsStore store(HKEY_CURRENT_USER, key.Path());
        WriteSettings(store, written);
    }
    const AppSettings read = ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()));
    // Mode 3, naming 1, and the flags "10" for open folder on and recycle off.
    EXPECT_EQ(Describe(read), L"3,1,10,０．５,D:\\Amélie的书 한국 😀\\𠀀,3368652,D:\\图片\\天空.png,-1200:35");
    // The texts are kept as text that other tools can read.
    EXPECT_EQ(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()).ReadText(L"OutputFolder").value_or(L""),
              L"D:\\Amélie的书 한국 😀\\𠀀");
}

TEST(SettingsTest, TheSizeUnitAndThePiecesEncodingAreRemembered) {
    for (const SizeUnit unit : {SizeUnit::Kilobytes, SizeUnit::Characters}) {
        for (const OutputEncoding encoding : {OutputEncoding::Unchanged, OutputEncoding::Gbk, OutputEncoding::Utf8,
                                              OutputEncoding::Utf8WithBom, OutputEncoding::Utf16LeWithBom}) {
            const RegistryKey key;
            AppSettings written;
            written.split.unit = unit;
            written.split.encoding = encoding;
            // The answer about characters an encoding cannot hold is asked for each split, never kept.
            written.split.questionMarks = true;
            {
                RegistrySettingsStore store(HKEY_CURRENT_USER, key.Path());
                WriteSettings(store, written);
            }
            const AppSettings read = ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()));
            EXPECT_EQ(read.split.unit, unit);
            EXPECT_EQ(read.split.encoding, encoding);
            EXPECT_FALSE(read.split.questionMarks);
        }
    }
    // Values past the last choice, or of another type, give the defaults.
    const RegistryKey key;
    // 2 is one past the two units, and "1" is a number stored as text, so both fall back to the
    // defaults.
    key.PutNumber(L"PieceSizeUnit", 2);
    key.PutText(L"PieceEncoding", L"1");
    AppSettings read = ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()));
    EXPECT_EQ(read.split.unit, SizeUnit::Kilobytes);
    EXPECT_EQ(read.split.encoding, OutputEncoding::Unchanged);
    // 5 is one past the five encodings listed above.
    key.PutNumber(L"PieceEncoding", 5);
    read = ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()));
    EXPECT_EQ(read.split.encoding, OutputEncoding::Unchanged);
}

TEST(SettingsTest, ADamagedValueFallsBackToItsDefaultAndLeavesTheOthers) {
    // Values of the wrong width: an 8-byte QWORD, 4 binary bytes, and a 2-byte value stored as
    // REG_DWORD.
    const uint64_t wide = 2;
    const BYTE bytes[] = {1, 0, 0, 0};
    const WORD half = 1;
    struct Case {
        const wchar_t* what;
        std::function<void(const RegistryKey&)> damage;
    };
    const Case cases[] = {
        {L"mode past the last", [](const RegistryKey& k) { k.PutNumber(L"SplitMode", 4); }},
        {L"mode as text", [](const RegistryKey& k) { k.PutText(L"SplitMode", L"2"); }},
        {L"mode as a QWORD", [&](const RegistryKey& k) { k.Put(L"SplitMode", REG_QWORD, &wide, sizeof wide); }},
        {L"mode in two bytes", [&](const RegistryKey& k) { k.Put(L"SplitMode", REG_DWORD, &half, sizeof half); }},
        {L"naming past the last", [](const RegistryKey& k) { k.PutNumber(L"PieceNaming", 2); }},
        {L"option neither 0 nor 1", [](const RegistryKey& k) { k.PutNumber(L"OpenFolderAfterSplit", 2); }},
        {L"option as binary", [&](const RegistryKey& k) { k.Put(L"RecycleBeforeReplace", REG_BINARY, bytes, 4); }},
        {L"option all ones", [](const RegistryKey& k) { k.PutNumber(L"RecycleBeforeReplace", 0xFFFFFFFF); }},
        {L"size not a number", [](const RegistryKey& k) { k.PutText(L"PieceSizeKb", L"abc"); }},
        {L"size zero", [](const RegistryKey& k) { k.PutText(L"PieceSizeKb", L"0"); }},
        {L"size negative", [](const RegistryKey& k) { k.PutText(L"PieceSizeKb", L"-5"); }},
        {L"size empty", [](const RegistryKey& k) { k.PutText(L"PieceSizeKb", L""); }},
        {L"size as a number", [](const RegistryKey& k) { k.PutNumber(L"PieceSizeKb", 500); }},
        {L"size far too long", [](const RegistryKey& k) { k.PutText(L"PieceSizeKb", std::wstring(40, L'1')); }},
        {L"colour past 24 bits", [](const RegistryKey& k) { k.PutNumber(L"SkinColor", 0x01000000); }},
        {L"colour as text", [](const RegistryKey& k) { k.PutText(L"SkinColor", L"255"); }},
        {L"folder as a number", [](const RegistryKey& k) { k.PutNumber(L"OutputFolder", 1); }},
        {L"picture as binary", [&](const RegistryKey& k) { k.Put(L"SkinPicture", REG_BINARY, bytes, 4); }},
        {L"left without top", [](const RegistryKey& k) { k.PutNumber(L"WindowLeft", 300); }},
        {L"top as text",
         [](const RegistryKey& k) {
             k.PutNumber(L"WindowLeft", 300);
             k.PutText(L"WindowTop", L"200");
         }},
    };
    for (const Case& c : cases) {
        const RegistryKey key;
        // A sound value beside the damaged one is still read.
        key.PutText(L"OutputFolder", L"D:\\输出");
        c.damage(key);
        const AppSettings read = ReadSettings(RegistrySettingsStore(HKEY_CURRENT_USER, key.Path()));
        // Only the cases that damage OutputFolder itself expect the full defaults; every other
        // case expects the folder read and the damaged field at its default.
        const bool folderDamaged = std::wstring(c.what).find(L"folder") != std::wstring::npos;
        EXPECT_EQ(Describe(read), folderDamaged ? kDefaults : std::wstring(L"0,0,01,2000,D:\\输出,-,,")) << c.what;
    }
}

class RememberedAtStartTest : public ::testing::Test {
protected:
    // Closing in TearDown destroys the App and its window before the next test starts.
    void TearDown() override { Close(); }
    // A start as the program makes it: the settings read, then the main window loaded.
    void Start() {
        // calls is static and shared by every recording engine, so it is cleared to hold only this
        // start's calls.
        RecordingEngine::calls.clear();
        // The App is built in place with the recording engine and the memory store; Start reads
        // the settings and loads the main window.
        app.emplace(recording.Engine(), &store);
        ASSERT_TRUE(app->Start());
    }
    void Close() {
        // After the App is destroyed, pending messages are pumped so that nothing queued reaches
        // the next start.
        app.reset();
        PumpPending();
    }
    // Keeps only colour and picture calls, in the order they were made, as text.
    std::vector<std::wstring> SkinCalls() const {
        std::vector<std::wstring> calls;
        for (const EngineCall& call : RecordingEngine::calls) {
            if (call.operation == "SetSkinColor") calls.push_back(L"colour " + std::to_wstring(call.colour));
            if (call.operation == "SetPictureFromFile") calls.push_back(L"picture " + call.text);
        }
        return calls;
    }
    POINT Position() const {
        RECT r{};
        // The window's top-left corner in screen coordinates.
        GetWindowRect(GetWindowHandle(app->mainWindow), &r);
        return {r.left, r.top};
    }

    RecordingEngine recording;
    MemorySettingsStore store;
    DialogScript dialogs;
    TestFolder folder;
    // Held in an optional so the App can be destroyed and built again within one test.
    std::optional<App> app;
};

TEST_F(RememberedAtStartTest, ChoicesMadeInOneRunAreThereAtTheNext) {
    Start();
    EXPECT_EQ(app->splitPage.分割长度编辑框.Text(), std::wstring(L"2000"));
    // A first start with an empty store sets neither a colour nor a picture.
    EXPECT_TRUE(SkinCalls().empty());
    {
        DialogSeam menu;
        // The menu seam returns the third split-mode item as the user's choice, which the next
        // start must read back as ByChapters.
        menu.popupMenu = [](HMENU, HWND, const RECT&) { return static_cast<UINT>(MENU_SPLIT_MODE_FIRST + 2); };
        ScopedDialogSeam seam(menu);
        MainWindow::MainMenuClicked(app->mainWindow.Handle());
    }
    app->skinPage.颜色选择器1.SetColor(0x00FF00);
    // The change handler is called directly, so the new colour goes through the same path as a
    // user's pick.
    app->skinPage.颜色选择器1.onColorChanged();
    Close();

    Start();
    EXPECT_EQ(app->Settings().split.mode, SplitMode::ByChapters);
    // 0x00FF00 is 65280; the second start sets this colour once and no picture.
    EXPECT_EQ(SkinCalls(), std::vector<std::wstring>{L"colour 65280"});
    EXPECT_EQ(app->skinPage.颜色选择器1.Color(), 0x00FF00u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RememberedAtStartTest, SizeAndFolderGoBackInTheirBoxes) {
    store.WriteText(L"PieceSizeKb", L"512");
    store.WriteText(L"OutputFolder", L"D:\\输出");
    Start();
    EXPECT_EQ(app->splitPage.分割长度编辑框.Text(), std::wstring(L"512"));
    EXPECT_EQ(app->splitPage.保存路径编辑框.Text(), std::wstring(L"D:\\输出"));
}

TEST_F(RememberedAtStartTest, APictureThatCanNoLongerBeReadIsForgottenSilently) {
    // The engine only records the path, so the file's bytes need not be a real picture.
    folder.Put(L"天空.png", "a picture");
    store.WriteText(L"SkinPicture", folder.Wide(L"天空.png"));
    store.WriteNumber(L"SkinColor", 0x0000FF);
    Start();
    // The picture wins over the colour.
    EXPECT_EQ(SkinCalls(), std::vector<std::wstring>{L"picture " + folder.Wide(L"天空.png")});
    Close();

    // With the file gone, the next start still tries the picture first, then sets the stored
    // colour 0x0000FF (255) and empties SkinPicture without any message.
    DeleteFileW(folder.Wide(L"天空.png").c_str());
    Start();
    EXPECT_EQ(SkinCalls(), (std::vector<std::wstring>{L"picture " + folder.Wide(L"天空.png"), L"colour 255"}));
    // value_or("?") tells an emptied value from a missing one, and the stored value must be empty
    // text.
    EXPECT_EQ(store.ReadText(L"SkinPicture").value_or(L"?"), L"");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RememberedAtStartTest, TheWindowComesBackWhereItWasWhenAMonitorShowsThatPlace) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The primary monitor's work area, in screen coordinates.
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    struct Case {
        POINT remembered;
        POINT expected;
    };
    const Case cases[] = {
        {{120, 90}, {120, 90}},
        // Half off the right edge: moved back in; 430 wide at 96 DPI.
        {{work.right - 200, 90}, {work.right - 430, 90}},
        // Above the top: moved down to the work area.
        {{120, work.top - 100}, {120, work.top}},
        // Where no monitor is: the usual place.
        {{-20000, -20000}, {50, 50}},
        {{work.right + 5000, 90}, {50, 50}},
    };
    for (const Case& c : cases) {
        // The cast keeps the bits of negative coordinates in the stored number.
        store.WriteNumber(L"WindowLeft", static_cast<uint32_t>(c.remembered.x));
        store.WriteNumber(L"WindowTop", static_cast<uint32_t>(c.remembered.y));
        Start();
        const POINT p = Position();
        EXPECT_EQ(p.x, c.expected.x) << c.remembered.x << L"," << c.remembered.y;
        EXPECT_EQ(p.y, c.expected.y) << c.remembered.x << L"," << c.remembered.y;
        Close();
    }
}

TEST_F(RememberedAtStartTest, AMoveIsRememberedButNotAMaximisedPlace) {
    Start();
    const HWND h = GetWindowHandle(app->mainWindow);
    // Moved to 140,70; WM_EXITSIZEMOVE ends a user's drag, and the position is stored at that
    // point.
    SetWindowPos(h, nullptr, 140, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(h, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(store.ReadNumber(L"WindowLeft").value_or(0), 140u);
    EXPECT_EQ(store.ReadNumber(L"WindowTop").value_or(0), 70u);
    // After maximising, a second WM_EXITSIZEMOVE must leave 140 in place.
    ShowWindow(h, SW_MAXIMIZE);
    SendMessageW(h, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(store.ReadNumber(L"WindowLeft").value_or(0), 140u);
}

}  // namespace
