/*
 * Reads AppSettings from a SettingsStore and writes them back, with one named value per setting.
 * ReadSettings starts from AppSettings' own defaults and takes a stored value only when it is
 * present and passes its check: a number in range, a flag of 0 or 1, a non-empty text within its
 * length limit, or a place that parses. A missing or damaged value therefore leaves that setting
 * at its default. WriteSettings writes every value on each call, except the skin colour, the
 * window position and the three window places, which are written only when set.
 */
#include "app/Settings.h"

#include "runtime/TextOps.h"
#include "runtime/WideText.h"
#include "toolkit/SettingsStore.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

namespace name {
// These are the value names in the store. Renaming one makes the old stored value read as missing,
// so that setting falls back to its default.
constexpr wchar_t SplitMode[] = L"SplitMode";
constexpr wchar_t PieceNaming[] = L"PieceNaming";
constexpr wchar_t OpenFolderAfterSplit[] = L"OpenFolderAfterSplit";
constexpr wchar_t RecycleBeforeReplace[] = L"RecycleBeforeReplace";
constexpr wchar_t PieceSizeKb[] = L"PieceSizeKb";
constexpr wchar_t OutputFolder[] = L"OutputFolder";
constexpr wchar_t SkinColor[] = L"SkinColor";
constexpr wchar_t SkinPicture[] = L"SkinPicture";
constexpr wchar_t WindowLeft[] = L"WindowLeft";
constexpr wchar_t WindowTop[] = L"WindowTop";
// One value, so that a program ended while writing it leaves the old place or the new, never half.
constexpr wchar_t ChapterWindowPlace[] = L"ChapterWindowPlace";
constexpr wchar_t HeadingStyles[] = L"HeadingStyles";
constexpr wchar_t CleanWindowPlace[] = L"CleanWindowPlace";
constexpr wchar_t CleanRules[] = L"CleanRules";
constexpr wchar_t CleanLayout[] = L"CleanLayout";
constexpr wchar_t CleanKeepOneBlankLine[] = L"CleanKeepOneBlankLine";
constexpr wchar_t CleanCrlf[] = L"CleanCrlf";
constexpr wchar_t CleanOutput[] = L"CleanOutput";
constexpr wchar_t CleanQuestionMarks[] = L"CleanQuestionMarks";
constexpr wchar_t CleanChinese[] = L"CleanChinese";
constexpr wchar_t BatchWindowPlace[] = L"BatchWindowPlace";
constexpr wchar_t BatchOutputFolder[] = L"BatchOutputFolder";
constexpr wchar_t PieceSizeUnit[] = L"PieceSizeUnit";
constexpr wchar_t PieceEncoding[] = L"PieceEncoding";
}  // namespace name

// The longest piece size text kept: what anyone types in the box is far shorter.
constexpr size_t kLongestSizeText = 32;
// The longest list of heading styles kept.
constexpr size_t kLongestStyles = 64 << 10;
// The longest rule list kept.
constexpr size_t kLongestRules = 256 << 10;

// "left,top,width,height", the size no smaller than a window can be.
std::optional<Place> ReadPlace(const std::wstring& text) {
    // The text must hold four numbers and nothing after them. %lc reads a fifth character only
    // when text follows the height, which makes the count 5 and refuses the text. For example,
    // "10,20,640,480" gives 4, while "10,20,640,480x" gives 5.
    int left = 0, top = 0, width = 0, height = 0;
    wchar_t end = 0;
    if (swscanf(text.c_str(), L"%d,%d,%d,%d%lc", &left, &top, &width, &height, &end) != 4) return std::nullopt;
    // A size outside 200..20000 wide or 150..20000 high refuses the whole place rather than being
    // clamped. left and top are not checked.
    if (width < 200 || height < 150 || width > 20000 || height > 20000) return std::nullopt;
    return Place{left, top, width, height};
}

// The stored number, or none when it is missing or above largest. This keeps a value beyond
// largest from reaching the casts in ReadSettings; with largest 3, a stored 4 gives none.
std::optional<uint32_t> NumberAtMost(const SettingsStore& store, const wchar_t* name, uint32_t largest) {
    const std::optional<uint32_t> value = store.ReadNumber(name);
    if (!value || *value > largest) return std::nullopt;
    return value;
}

// Only 0 or 1 is accepted, so a stored 2 gives none rather than true, and the default stays.
std::optional<bool> Flag(const SettingsStore& store, const wchar_t* name) {
    const std::optional<uint32_t> value = NumberAtMost(store, name, 1);
    if (!value) return std::nullopt;
    return *value == 1;
}

// A text, none when it is missing or empty.
std::optional<std::wstring> Text(const SettingsStore& store, const wchar_t* name) {
    // Treating empty as missing means an empty text written by WriteSettings keeps the default
    // when read back.
    std::optional<std::wstring> text = store.ReadText(name);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

}  // namespace

// Each line below overwrites one default only when its stored value is valid. The reads are
// therefore independent of one another, and their order does not matter.
AppSettings ReadSettings(const SettingsStore& store) {
    AppSettings settings;
    if (const auto mode = NumberAtMost(store, name::SplitMode, 3)) settings.split.mode = static_cast<SplitMode>(*mode);
    if (const auto naming = NumberAtMost(store, name::PieceNaming, 1))
        settings.split.naming = static_cast<PieceNaming>(*naming);
    if (const auto open = Flag(store, name::OpenFolderAfterSplit)) settings.openFolderAfterSplit = *open;
    if (const auto recycle = Flag(store, name::RecycleBeforeReplace)) settings.recycleBeforeReplace = *recycle;
    // The size text is kept only when it is at most 32 characters long and PieceSizeFromKb accepts
    // its number; otherwise the default size stays.
    if (const auto size = Text(store, name::PieceSizeKb);
        size && size->size() <= kLongestSizeText && PieceSizeFromKb(ToNumber(Utf16(*size))))
        settings.pieceSizeKb = *size;
    if (const auto folder = Text(store, name::OutputFolder)) settings.outputFolder = *folder;
    // A colour is kept only up to 0xFFFFFF, the largest three-byte value.
    if (const auto colour = NumberAtMost(store, name::SkinColor, 0xFFFFFF)) settings.skinColor = *colour;
    if (const auto picture = Text(store, name::SkinPicture)) settings.skinPicture = *picture;
    // The store holds numbers unsigned, and the int32_t cast below restores negative coordinates.
    // For example, -100 is written as 4294967196 and reads back as -100.
    const std::optional<uint32_t> left = store.ReadNumber(name::WindowLeft);
    const std::optional<uint32_t> top = store.ReadNumber(name::WindowTop);
    // Both or neither; a monitor left of or above the primary one has negative coordinates.
    if (left && top) settings.windowPosition = POINT{static_cast<int32_t>(*left), static_cast<int32_t>(*top)};
    if (const auto place = Text(store, name::ChapterWindowPlace)) settings.chapterWindowPlace = ReadPlace(*place);
    // Heading styles longer than 65536 characters, and clean rules longer than 262144, are dropped
    // whole rather than cut.
    if (const auto styles = Text(store, name::HeadingStyles); styles && styles->size() <= kLongestStyles)
        settings.headingStyles = *styles;
    if (const auto place = Text(store, name::CleanWindowPlace)) settings.cleanWindowPlace = ReadPlace(*place);
    if (const auto rules = Text(store, name::CleanRules); rules && rules->size() <= kLongestRules)
        settings.cleanRules = *rules;
    if (const auto layout = Flag(store, name::CleanLayout)) settings.cleanLayout = *layout;
    if (const auto keep = Flag(store, name::CleanKeepOneBlankLine)) settings.cleanKeepOneBlankLine = *keep;
    if (const auto crlf = Flag(store, name::CleanCrlf)) settings.cleanCrlf = *crlf;
    if (const auto output = NumberAtMost(store, name::CleanOutput, 4)) settings.cleanOutput = static_cast<int>(*output);
    if (const auto marks = Flag(store, name::CleanQuestionMarks)) settings.cleanQuestionMarks = *marks;
    if (const auto chinese = NumberAtMost(store, name::CleanChinese, 6)) settings.cleanChinese = static_cast<int>(*chinese);
    if (const auto place = Text(store, name::BatchWindowPlace)) settings.batchWindowPlace = ReadPlace(*place);
    if (const auto folder = Text(store, name::BatchOutputFolder)) settings.batchOutputFolder = *folder;
    if (const auto unit = NumberAtMost(store, name::PieceSizeUnit, 1)) settings.split.unit = static_cast<SizeUnit>(*unit);
    if (const auto encoding = NumberAtMost(store, name::PieceEncoding, 4))
        settings.split.encoding = static_cast<OutputEncoding>(*encoding);
    return settings;
}

// Values are written as they stand, without the checks ReadSettings makes, so an out-of-range
// value written here is refused when it is next read.
void WriteSettings(SettingsStore& store, const AppSettings& settings) {
    store.WriteNumber(name::SplitMode, static_cast<uint32_t>(settings.split.mode));
    store.WriteNumber(name::PieceNaming, static_cast<uint32_t>(settings.split.naming));
    store.WriteNumber(name::OpenFolderAfterSplit, settings.openFolderAfterSplit ? 1 : 0);
    store.WriteNumber(name::RecycleBeforeReplace, settings.recycleBeforeReplace ? 1 : 0);
    store.WriteText(name::PieceSizeKb, settings.pieceSizeKb);
    store.WriteText(name::OutputFolder, settings.outputFolder);
    // An unset colour or position writes nothing, so the value stored by an earlier call stays in
    // the store and is read back at the next start.
    if (settings.skinColor) store.WriteNumber(name::SkinColor, *settings.skinColor);
    store.WriteText(name::SkinPicture, settings.skinPicture);
    if (settings.windowPosition) {
        store.WriteNumber(name::WindowLeft, static_cast<uint32_t>(settings.windowPosition->x));
        store.WriteNumber(name::WindowTop, static_cast<uint32_t>(settings.windowPosition->y));
    }
    if (const std::optional<Place>& place = settings.chapterWindowPlace) {
        // The place is written as decimal left,top,width,height, the form ReadPlace parses; a
        // place at -8,0 of 800 by 600 writes "-8,0,800,600".
        store.WriteText(name::ChapterWindowPlace, std::to_wstring(place->left) + L"," + std::to_wstring(place->top) +
                                                      L"," + std::to_wstring(place->width) + L"," +
                                                      std::to_wstring(place->height));
    }
    store.WriteText(name::HeadingStyles, settings.headingStyles);
    if (const std::optional<Place>& place = settings.cleanWindowPlace) {
        store.WriteText(name::CleanWindowPlace, std::to_wstring(place->left) + L"," + std::to_wstring(place->top) + L"," +
                                                    std::to_wstring(place->width) + L"," + std::to_wstring(place->height));
    }
    store.WriteText(name::CleanRules, settings.cleanRules);
    store.WriteNumber(name::CleanLayout, settings.cleanLayout ? 1 : 0);
    store.WriteNumber(name::CleanKeepOneBlankLine, settings.cleanKeepOneBlankLine ? 1 : 0);
    store.WriteNumber(name::CleanCrlf, settings.cleanCrlf ? 1 : 0);
    // These are read back only up to 4 for cleanOutput and 6 for cleanChinese.
    store.WriteNumber(name::CleanOutput, static_cast<uint32_t>(settings.cleanOutput));
    store.WriteNumber(name::CleanQuestionMarks, settings.cleanQuestionMarks ? 1 : 0);
    store.WriteNumber(name::CleanChinese, static_cast<uint32_t>(settings.cleanChinese));
    if (const std::optional<Place>& place = settings.batchWindowPlace) {
        store.WriteText(name::BatchWindowPlace, std::to_wstring(place->left) + L"," + std::to_wstring(place->top) +
                                                    L"," + std::to_wstring(place->width) + L"," +
                                                    std::to_wstring(place->height));
    }
    store.WriteText(name::BatchOutputFolder, settings.batchOutputFolder);
    store.WriteNumber(name::PieceSizeUnit, static_cast<uint32_t>(settings.split.unit));
    store.WriteNumber(name::PieceEncoding, static_cast<uint32_t>(settings.split.encoding));
}
