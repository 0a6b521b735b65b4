/*
 * Reads and checks what the split page's boxes hold, and turns each refusal into a message for the
 * user. ReadPieceSize converts the typed size to UTF-16 and rejects blank or non-numeric text. It
 * then either keeps whole characters or passes kilobytes to PieceSizeFromKb, and the number's sign
 * picks the "too small" or "must be above zero" message. BaseNameProblem relies on
 * ForbiddenCharacter, and BaseNameOf strips the folder and the last extension from a path.
 */
#include "app/SplitInputs.h"

#include "runtime/Split.h"
#include "runtime/TextOps.h"
#include "runtime/WideText.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The smallest size that gives a piece at least one byte, as typed.
constexpr wchar_t kSmallestSize[] = L"\n分割长度最小可以是0.001 KB（1字节）。";

// The first character of a base name that no file name may hold, described for a message; none when
// the name is fine.
std::optional<std::wstring> ForbiddenCharacter(const std::wstring& name) {
    for (const wchar_t c : name) {
        // Control characters below 0x20 and DEL cannot be shown, so they are named by hex code
        // instead: a tab gives "0x09".
        if (c < 0x20 || c == 0x7F) {
            wchar_t code[8];
            std::swprintf(code, std::size(code), L"0x%02X", static_cast<unsigned>(c));
            return L"控制字符（" + std::wstring(code) + L"）";
        }
        // Any other character from this reserved list is quoted as itself.
        if (std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return L"“" + std::wstring(1, c) + L"”";
    }
    return std::nullopt;
}

}  // namespace

std::wstring PieceSizeUnitText(SizeUnit unit) { return unit == SizeUnit::Characters ? L"字" : L"KB（1M=1024KB）"; }

std::optional<int64_t> ReadPieceSize(const std::wstring& typed, std::wstring* problem, SizeUnit unit) {
    const std::u16string text = Utf16(typed);
    // Blank text is tested before the number test, so an empty box gets its own message rather
    // than the "not a number" one.
    if (IsBlankText(text)) {
        *problem = L"请输入分割长度";
        return std::nullopt;
    }
    if (!BeginsWithNumber(text)) {
        *problem = L"分割长度必须是数字：" + typed;
        return std::nullopt;
    }
    const double kb = ToNumber(text);
    // In characters the fraction is dropped: 2.7 gives 2, 0.5 is refused as too small, and 0 or a
    // negative value is refused as not above zero.
    if (unit == SizeUnit::Characters) {
        // Whole characters, kept inside int64 (no file holds 2^53 of them).
        if (kb >= 1) return static_cast<int64_t>(std::min(kb, 9007199254740992.0));
        *problem = kb > 0 ? L"分割长度太小：" + typed + L" 字不到1个字。\n分割长度最小可以是1字。"
                          : L"分割长度必须大于0：" + typed + L"\n分割长度最小可以是1字。";
        return std::nullopt;
    }
    // Kilobytes that give less than one byte produce no value here, and the sign of kb then
    // chooses which message is shown.
    if (const std::optional<int64_t> bytes = PieceSizeFromKb(kb)) return bytes;
    *problem = kb > 0 ? L"分割长度太小：" + typed + L" KB不到1字节。" + kSmallestSize
                      : L"分割长度必须大于0：" + typed + kSmallestSize;
    return std::nullopt;
}

std::optional<std::wstring> BaseNameProblem(const std::wstring& name) {
    if (name.empty()) return std::wstring(L"请输入重命名：分割出的文本以它命名。");
    if (const std::optional<std::wstring> bad = ForbiddenCharacter(name))
        return L"重命名中不能含有" + *bad + L"，请换一个名字。";
    return std::nullopt;
}

std::wstring BaseNameOf(const std::wstring& path) {
    // A colon also ends the folder part, so "C:a.txt" gives "a.txt" before the extension is cut.
    const size_t folderEnd = path.find_last_of(L"\\/:");
    const std::wstring fileName = folderEnd == std::wstring::npos ? path : path.substr(folderEnd + 1);
    const size_t dot = fileName.rfind(L'.');
    // Requiring dot > 0 keeps a name that starts with a dot whole. "notes.tar.gz" gives
    // "notes.tar", because only the last extension goes.
    return dot != std::wstring::npos && dot > 0 ? fileName.substr(0, dot) : fileName;
}
