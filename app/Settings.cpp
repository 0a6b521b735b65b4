#include "app/Settings.h"

#include "runtime/TextOps.h"
#include "runtime/WideText.h"
#include "toolkit/SettingsStore.h"

#include <cstdint>
#include <string>

namespace {

namespace name {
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
}  // namespace name

// The longest piece size text kept: what anyone types in the box is far shorter.
constexpr size_t kLongestSizeText = 32;

std::optional<uint32_t> NumberAtMost(const SettingsStore& store, const wchar_t* name, uint32_t largest) {
    const std::optional<uint32_t> value = store.ReadNumber(name);
    if (!value || *value > largest) return std::nullopt;
    return value;
}

std::optional<bool> Flag(const SettingsStore& store, const wchar_t* name) {
    const std::optional<uint32_t> value = NumberAtMost(store, name, 1);
    if (!value) return std::nullopt;
    return *value == 1;
}

// A text, none when it is missing or empty.
std::optional<std::wstring> Text(const SettingsStore& store, const wchar_t* name) {
    std::optional<std::wstring> text = store.ReadText(name);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

}  // namespace

AppSettings ReadSettings(const SettingsStore& store) {
    AppSettings settings;
    if (const auto mode = NumberAtMost(store, name::SplitMode, 3)) settings.split.mode = static_cast<SplitMode>(*mode);
    if (const auto naming = NumberAtMost(store, name::PieceNaming, 1))
        settings.split.naming = static_cast<PieceNaming>(*naming);
    if (const auto open = Flag(store, name::OpenFolderAfterSplit)) settings.openFolderAfterSplit = *open;
    if (const auto recycle = Flag(store, name::RecycleBeforeReplace)) settings.recycleBeforeReplace = *recycle;
    if (const auto size = Text(store, name::PieceSizeKb);
        size && size->size() <= kLongestSizeText && PieceSizeFromKb(ToNumber(Utf16(*size))))
        settings.pieceSizeKb = *size;
    if (const auto folder = Text(store, name::OutputFolder)) settings.outputFolder = *folder;
    if (const auto colour = NumberAtMost(store, name::SkinColor, 0xFFFFFF)) settings.skinColor = *colour;
    if (const auto picture = Text(store, name::SkinPicture)) settings.skinPicture = *picture;
    const std::optional<uint32_t> left = store.ReadNumber(name::WindowLeft);
    const std::optional<uint32_t> top = store.ReadNumber(name::WindowTop);
    // Both or neither; a monitor left of or above the primary one has negative coordinates.
    if (left && top) settings.windowPosition = POINT{static_cast<int32_t>(*left), static_cast<int32_t>(*top)};
    return settings;
}

void WriteSettings(SettingsStore& store, const AppSettings& settings) {
    store.WriteNumber(name::SplitMode, static_cast<uint32_t>(settings.split.mode));
    store.WriteNumber(name::PieceNaming, static_cast<uint32_t>(settings.split.naming));
    store.WriteNumber(name::OpenFolderAfterSplit, settings.openFolderAfterSplit ? 1 : 0);
    store.WriteNumber(name::RecycleBeforeReplace, settings.recycleBeforeReplace ? 1 : 0);
    store.WriteText(name::PieceSizeKb, settings.pieceSizeKb);
    store.WriteText(name::OutputFolder, settings.outputFolder);
    if (settings.skinColor) store.WriteNumber(name::SkinColor, *settings.skinColor);
    store.WriteText(name::SkinPicture, settings.skinPicture);
    if (settings.windowPosition) {
        store.WriteNumber(name::WindowLeft, static_cast<uint32_t>(settings.windowPosition->x));
        store.WriteNumber(name::WindowTop, static_cast<uint32_t>(settings.windowPosition->y));
    }
}
