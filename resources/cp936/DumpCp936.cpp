// Writes tests/Cp936Decoding.h to standard output: what Windows' code page 936 makes of every byte alone
// and of every lead byte 0x81-0xFE followed by every byte, as MultiByteToWideChar gives it. Run under
// Wine by resources/cp936/regenerate.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Decoded {
    std::string bytes;
    std::wstring units;
};

std::wstring Decode(const std::string& bytes) {
    wchar_t units[4];
    const int n = MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), units, 4);
    return std::wstring(units, static_cast<size_t>(n > 0 ? n : 0));
}

// Every input: the 256 bytes alone, then each lead byte's 256 pairs.
std::vector<Decoded> DecodeAll() {
    std::vector<Decoded> all;
    for (int b = 0; b <= 0xFF; ++b) all.push_back({std::string(1, static_cast<char>(b)), {}});
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail)
            all.push_back({std::string{static_cast<char>(lead), static_cast<char>(trail)}, {}});
    }
    for (Decoded& d : all) d.units = Decode(d.bytes);
    return all;
}

// Whether b is the input after a: the same length, the same bytes but the last, and that one higher.
bool Follows(const std::string& a, const std::string& b) {
    return a.size() == b.size() && a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0 &&
           static_cast<unsigned char>(b.back()) == static_cast<unsigned char>(a.back()) + 1;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

std::string Units(const std::wstring& units) {
    std::string out;
    char digits[6];
    for (const wchar_t unit : units) {
        std::snprintf(digits, sizeof digits, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(unit));
        out += digits;
    }
    return out;
}

}  // namespace

int main() {
    // The file is written byte for byte: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::printf(
        "#pragma once\n"
        "// Code page 936 as Windows decodes it (MultiByteToWideChar(936, 0, ...)): every byte alone, and every\n"
        "// lead byte 81-FE followed by every byte 00-FF. Made under Wine by resources/cp936/regenerate: do not\n"
        "// edit. tests/win/app/Cp936Test.cpp checks it against Windows, tests/core/GbkCodecTest.cpp the\n"
        "// portable codec against it.\n"
        "//\n"
        "// A line is a run of inputs: the first, the last (when there are more), and the UTF-16 units the first\n"
        "// decodes to. The inputs of a run count up in their last byte; \"+\" after the units means the last unit\n"
        "// counts up with them, else every input of the run decodes to the same units.\n"
        "inline constexpr char kCp936Decoding[] = R\"(\n");
    const std::vector<Decoded> all = DecodeAll();
    for (size_t i = 0; i < all.size();) {
        const Decoded& first = all[i];
        const bool single = first.units.size() == 1;
        size_t end = i + 1;
        bool up = false;
        if (end < all.size() && Follows(first.bytes, all[end].bytes)) {
            up = single && all[end].units.size() == 1 && all[end].units[0] == first.units[0] + 1;
            const auto continues = [&](size_t k) {
                if (!Follows(all[k - 1].bytes, all[k].bytes)) return false;
                if (!up) return all[k].units == first.units;
                return all[k].units.size() == 1 && all[k].units[0] == all[k - 1].units[0] + 1;
            };
            while (end < all.size() && continues(end)) ++end;
        }
        std::printf("%s", Hex(first.bytes).c_str());
        if (end - i > 1) std::printf("-%s", Hex(all[end - 1].bytes).c_str());
        std::printf(" %s%s\n", Units(first.units).c_str(), up ? "+" : "");
        i = end;
    }
    std::printf(")\";\n");
    return 0;
}
