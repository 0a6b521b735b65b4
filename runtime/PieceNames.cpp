// The names and numbers of the pieces: the size typed, the numbers' width, the path in the folder,
// the heading a piece is named after, and the tails of the names an earlier split wrote.
#include "runtime/ChapterHeadings.h"
#include "runtime/Split.h"
#include "runtime/TextOps.h"
#ifdef _WIN32
#include "runtime/WideText.h"
#endif

#include <cmath>
#include <limits>
#include <string>

namespace {

namespace fs = std::filesystem;

int DecimalDigits(int64_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Whether the folder's last character is a path separator (see PathInFolder).
bool EndsWithSeparator(const fs::path::string_type& folder) {
    if (folder.empty()) return false;
#ifdef _WIN32
    return folder.back() == L'\\' || folder.back() == L'/';
#else
    return folder.back() == '/';
#endif
}

// A name as the system's paths hold it: UTF-16 as it is on Windows, UTF-8 natively.
fs::path::string_type NativeName(const std::u16string& name) {
#ifdef _WIN32
    return Wide(name);
#else
    return fs::path(name).native();
#endif
}

// Whether a file name ends in ".txt", in any case.
bool EndsWithTxt(std::u16string_view name) {
    if (name.size() < 4) return false;
    const std::u16string_view end = name.substr(name.size() - 4);
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return end[0] == u'.' && lower(end[1]) == u't' && lower(end[2]) == u'x' && lower(end[3]) == u't';
}

}  // namespace

std::optional<int64_t> PieceSizeFromKb(double sizeInKb) {
    // Written so that NaN is refused too.
    if (!(sizeInKb > 1e-7)) return std::nullopt;
    const double bytes = std::trunc(sizeInKb * 1024.0);
    if (bytes < 1.0) return std::nullopt;
    constexpr double kLargest = 9.0e18;
    return bytes >= kLargest ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(bytes);
}

int PieceNumberWidth(int64_t count) { return count <= 99 ? 2 : DecimalDigits(count); }

std::u16string PieceNumber(int64_t i, int digits) {
    const std::u16string number = ToText(i);
    if (static_cast<int64_t>(number.size()) >= digits) return number;
    return std::u16string(static_cast<size_t>(digits) - number.size(), u'0') + number;
}

fs::path PathInFolder(const fs::path& folder, const std::u16string& fileName) {
    fs::path::string_type joined = folder.native();
    if (!EndsWithSeparator(joined)) joined += kPieceSeparator;
    joined += NativeName(fileName);
    return fs::path(std::move(joined));
}

fs::path PiecePath(const fs::path& folder, const std::u16string& name, int64_t i, int digits) {
    return PathInFolder(folder, name + u"_" + PieceNumber(i, digits) + u".txt");
}

std::u16string HeadingFileName(std::u16string_view heading) {
    std::u16string name;
    size_t characters = 0;
    for (size_t i = 0; i < heading.size() && characters < kHeadingNameCharacters; ++characters) {
        const char16_t c = heading[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < heading.size() && heading[i + 1] >= 0xDC00 &&
                          heading[i + 1] <= 0xDFFF;
        // Half of a pair alone is no character: the name would not survive a conversion. U+FFFD stands
        // for a character the heading's bytes held but its decoding lost; "_" says so in a name.
        const bool loneHalf = !pair && c >= 0xD800 && c <= 0xDFFF;
        if (c < 0x20 || c == 0x7F || loneHalf || c == 0xFFFD ||
            std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
            name += u'_';
        } else {
            name.append(heading.substr(i, pair ? 2 : 1));
        }
        i += pair ? 2 : 1;
    }
    // Windows drops dots and spaces at the end of a file name; the name would then not be the one asked for.
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    return name;
}

std::u16string PlannedPieceName(const SplitPlan& plan, const std::u16string& name, int64_t i) {
    const size_t index = static_cast<size_t>(i - 1);
    const std::u16string numbered = name + u"_" + PieceNumber(i, plan.digits);
    if (plan.choice.naming != PieceNaming::NumberAndHeading || i < 1 || index >= plan.headings.size() ||
        plan.headings[index].empty())
        return numbered + u".txt";
    return numbered + u"_" + plan.headings[index] + u".txt";
}

fs::path PlannedPiecePath(const SplitPlan& plan, const fs::path& folder, const std::u16string& name, int64_t i) {
    return PathInFolder(folder, PlannedPieceName(plan, name, i));
}

std::optional<PieceNameTail> ReadPieceNameTail(std::u16string_view tail) {
    size_t digits = 0;
    while (digits < tail.size() && tail[digits] >= u'0' && tail[digits] <= u'9') ++digits;
    if (digits < 2 || !EndsWithTxt(tail)) return std::nullopt;
    const std::u16string_view rest = tail.substr(digits, tail.size() - digits - 4);
    if (rest.empty()) return PieceNameTail{tail.substr(0, digits), {}};
    if (rest.size() < 2 || rest[0] != u'_') return std::nullopt;
    const std::u16string_view heading = rest.substr(1);
    // The heading as a UTF-16 LE line, for the one judge of headings.
    std::string line;
    for (const char16_t c : heading) {
        line += static_cast<char>(c & 0xFF);
        line += static_cast<char>(c >> 8);
    }
    if (!IsChapterHeading(TextEncoding::Utf16Le, reinterpret_cast<const unsigned char*>(line.data()), line.size()))
        return std::nullopt;
    return PieceNameTail{tail.substr(0, digits), heading};
}
