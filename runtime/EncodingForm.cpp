#include "runtime/EncodingForm.h"

namespace {

using namespace std::string_view_literals;

template <typename Begins>
constexpr std::array<bool, 256> ByteTable(Begins begins) {
    std::array<bool, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = begins(static_cast<unsigned char>(b));
    return table;
}

constexpr auto kBelow0x30 = ByteTable([](unsigned char b) { return b < 0x30; });
constexpr auto kNoContinuation = ByteTable([](unsigned char b) { return (b & 0xC0) != 0x80; });
constexpr auto kNoLowSurrogate = ByteTable([](unsigned char b) { return (b & 0xFC) != 0xDC; });

// The form with its table of the blanks' first bytes filled in.
constexpr EncodingForm Form(EncodingForm form) {
    for (const std::string_view blank : form.blanks) form.beginsBlank[static_cast<unsigned char>(blank[0])] = true;
    return form;
}

// In the order of TextEncoding.
constexpr EncodingForm kForms[] = {
    Form({1, ""sv, "\n"sv, {" "sv, "\t"sv, "\xA1\xA1"sv, "\r"sv}, 0, kBelow0x30, {}}),
    Form({1, "\xEF\xBB\xBF"sv, "\n"sv, {" "sv, "\t"sv, "\xE3\x80\x80"sv, "\r"sv}, 0, kNoContinuation, {}}),
    Form({2, "\xFF\xFE"sv, "\x0A\x00"sv, {"\x20\x00"sv, "\x09\x00"sv, "\x00\x30"sv, "\x0D\x00"sv}, 1,
          kNoLowSurrogate, {}}),
    Form({2, "\xFE\xFF"sv, "\x00\x0A"sv, {"\x00\x20"sv, "\x00\x09"sv, "\x30\x00"sv, "\x00\x0D"sv}, 0,
          kNoLowSurrogate, {}}),
};

static_assert(static_cast<int>(TextEncoding::Gbk) == 0 && static_cast<int>(TextEncoding::Utf8) == 1 &&
              static_cast<int>(TextEncoding::Utf16Le) == 2 && static_cast<int>(TextEncoding::Utf16Be) == 3);

}  // namespace

const EncodingForm& FormOf(TextEncoding encoding) { return kForms[static_cast<int>(encoding)]; }
