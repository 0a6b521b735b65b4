#pragma once
// Texts whose encoding must be told right wherever the sample that decides it ends: inside a UTF-8
// two-, three- or four-byte character, a GBK pair or a GB18030 four-byte character, after a head that
// is not ASCII and after one that is. The bytes are written out, so that the native and the Windows
// tests read the same table.

#include "runtime/FileEncoding.h"
#include "runtime/TextEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct EncodingSample {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    bool fourByteCharacters;
};

inline std::vector<EncodingSample> EncodingSamples() {
    struct Character {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        bool fourByte;
    };
    const Character characters[] = {
        {"UTF-8 two bytes (é)", "\xC3\xA9", TextEncoding::Utf8, false},
        {"UTF-8 three bytes (中)", "\xE4\xB8\xAD", TextEncoding::Utf8, false},
        {"UTF-8 four bytes (U+1F600)", "\xF0\x9F\x98\x80", TextEncoding::Utf8, false},
        {"GBK pair (中)", "\xD6\xD0", TextEncoding::Gbk, false},
        {"GB18030 four bytes (U+1F600)", "\x94\x39\xFC\x36", TextEncoding::Gbk, true},
    };
    std::vector<EncodingSample> samples;
    for (const Character& c : characters) {
        std::string run;
        for (int i = 0; i < 3; ++i) run += c.bytes + "a";
        samples.push_back({c.what, run + run, c.encoding, c.fourByte});
        samples.push_back({c.what, "Chapter 1\r\n" + run + run, c.encoding, c.fourByte});
    }
    return samples;
}

// Writes each sample with put to the file path names, and checks that for every sample size up to the
// sample's length the head names its encoding and the whole file then holds up.
inline void ExpectEncodingSamplesToldRight(const std::function<void(const std::string&)>& put,
                                           const std::filesystem::path& path) {
    for (const EncodingSample& sample : EncodingSamples()) {
        put(sample.bytes);
        for (size_t sampleSize = 1; sampleSize <= sample.bytes.size() + 1; ++sampleSize) {
            const FileEncoding found = DetectFileEncoding(path, sampleSize);
            ASSERT_EQ(found.status, FileEncoding::Status::Text) << sample.what << ", sample " << sampleSize;
            EXPECT_EQ(found.detected.encoding, sample.encoding) << sample.what << ", sample " << sampleSize;
            const EncodingCheck check = CheckFileEncoding(path, found.detected);
            EXPECT_EQ(check.status, EncodingCheck::Status::Valid) << sample.what << ", sample " << sampleSize;
            EXPECT_EQ(check.fourByteCharacters, sample.fourByteCharacters) << sample.what;
        }
    }
}
