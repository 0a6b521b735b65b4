#pragma once
// The dump of code page 936 (Cp936Decoding.h) read back input by input, for the Windows test that holds
// it to Windows and the native test that holds the portable codec to it.

#include "tests/Cp936Decoding.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct Cp936Case {
    std::string bytes;     // one byte, or a lead byte and the byte after it
    std::u16string units;  // what Windows decodes them to
};

// Every input of the dump in its order: the 256 bytes alone, then the 256 pairs of each lead byte
// 0x81-0xFE. A line the reader does not understand ends the list early, which the tests see in its size.
inline std::vector<Cp936Case> Cp936Cases() {
    std::vector<Cp936Case> cases;
    std::istringstream lines(kCp936Decoding);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string inputs, unit;
        fields >> inputs;
        const size_t dash = inputs.find('-');
        const std::string first = inputs.substr(0, dash);
        const std::string last = dash == std::string::npos ? first : inputs.substr(dash + 1);
        if (first.empty() || first.size() % 2 != 0 || last.size() != first.size()) return cases;
        std::string bytes;
        for (size_t i = 0; i < first.size(); i += 2)
            bytes += static_cast<char>(std::strtoul(first.substr(i, 2).c_str(), nullptr, 16));
        std::u16string units;
        bool up = false;
        while (fields >> unit) {
            up = unit.back() == '+';
            units += static_cast<char16_t>(std::strtoul(unit.c_str(), nullptr, 16));
        }
        if (units.empty()) return cases;
        const unsigned long count = std::strtoul(last.substr(last.size() - 2).c_str(), nullptr, 16) -
                                    static_cast<unsigned char>(bytes.back()) + 1;
        if (count == 0 || count > 256) return cases;
        for (unsigned long step = 0; step < count; ++step) {
            cases.push_back({bytes, units});
            bytes.back() = static_cast<char>(bytes.back() + 1);
            if (up) ++units.back();
        }
    }
    return cases;
}

inline constexpr size_t kCp936CaseCount = 256 + (0xFE - 0x81 + 1) * 256;

struct Cp936Example {
    const char* what;
    std::string bytes;
    std::u16string units;
};

// Short texts whose decoding shows the code page's rules in context, written from the dump's lines.
inline std::vector<Cp936Example> Cp936Examples() {
    using namespace std::string_literals;
    return {
        {"a heading holding FB B2, of the user-defined area F8A1-FEFE (FBA1-FBFE E34E+)",
         "\xB5\xDA\xD2\xBB\xD5\xC2 \xFB\xB2\xBB\xB5\xB1\xD6", u"第一章 \uE35F坏敝"},
        {"the ends of the user-defined area AAA1-AFFE (AAA1-AAFE E000+, AFA1-AFFE E1D6+)", "\xAA\xA1\xAF\xFE",
         u"\uE000\uE233"},
        {"the ends of the user-defined area A140-A7A0 (A140-A17E E4C6+, A780-A7A0 E745+)", "\xA1\x40\xA7\xA0",
         u"\uE4C6\uE765"},
        {"private-use characters among the symbols (A2E3-A2E4 E76C+, A6D9-A6DF E78D+)", "\xA2\xE3\xA6\xD9",
         u"\uE76C\uE78D"},
        {"the two bytes that are characters alone besides ASCII", "\x80\xFF", u"€\uF8F5"},
        {"a lead byte at the end stands alone", "\xB5\xDA\x81", u"第?"},
        {"a zero byte does not follow a lead byte", "\x81\x00\xB5\xDA"s, u"?\0第"s},
        {"a space after a lead byte goes with it", "\x81 \xB5\xDA", u"?第"},
        {"so do DEL and FF", "\xB5\x7F\xB5\xFF\x80", u"??€"},
        {"a lead byte after a lead byte is its second byte (8181-8182 4E96+)", "\x81\x81\x81", u"\u4E96?"},
    };
}

// For each UTF-16 unit, the bytes Windows encodes it to (WideCharToMultiByte without best-fit
// look-alikes), or "" when there are none: the one input that decodes to that unit alone. "?" also
// stands for what is no character; its bytes are its own, 3F.
inline std::vector<std::string> Cp936Encodings(const std::vector<Cp936Case>& cases) {
    std::vector<std::string> encodings(0x10000);
    for (const Cp936Case& c : cases) {
        if (c.units.size() != 1 || (c.units == u"?" && c.bytes != "?")) continue;
        if (encodings[c.units[0]].empty()) encodings[c.units[0]] = c.bytes;
    }
    return encodings;
}

// Bytes and units in hex for a failure's message: "81 40 -> 4E02".
inline std::string Cp936Describe(const std::string& bytes, const std::u16string& units) {
    std::string out;
    char hex[8];
    for (const char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(b));
        out += hex;
    }
    out += "->";
    for (const char16_t u : units) {
        std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(u));
        out += hex;
    }
    return out;
}
