// ReplaceSubtext and RemoveAllSpaces settle where characters start 64 bytes at a time. Here they are
// checked against a plain walk from the front, character by character, on many random texts whose
// lengths cross block ends, made of bytes that stress the structure: first bytes, second bytes that
// look like letters, spaces, "\" and 0xA1.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Byte = unsigned char;

bool IsLead(char c) { return static_cast<Byte>(c) >= 0x80; }
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Whether f occurs at t[i], letters of f's single-byte characters compared without case.
bool MatchesAt(const std::string& t, size_t i, const std::string& f) {
    if (i + f.size() > t.size()) return false;
    for (size_t j = 0; j < f.size(); ++j) {
        if (IsLead(f[j])) {
            if (t[i + j] != f[j]) return false;
            ++j;
            if (j < f.size() && t[i + j] != f[j]) return false;
        } else if (Fold(t[i + j]) != Fold(f[j])) {
            return false;
        }
    }
    return true;
}

std::string WalkReplace(const std::string& t, const std::string& f, const std::string& r) {
    if (t.empty() || f.empty()) return t;
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        if (MatchesAt(t, i, f)) {
            out += r;
            i += f.size();
        } else {
            const size_t step = IsLead(t[i]) && i + 1 < t.size() ? 2 : 1;
            out.append(t, i, step);
            i += step;
        }
    }
    return out;
}

std::string WalkRemoveSpaces(const std::string& t) {
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] == ' ') {
            i += 1;
        } else if (!IsLead(t[i])) {
            out += t[i++];
        } else if (i + 1 == t.size()) {
            break;
        } else {
            if (!(t[i] == '\xA1' && t[i + 1] == '\xA1')) out.append(t, i, 2);
            i += 2;
        }
    }
    return out;
}

class RandomTexts : public ::testing::Test {
protected:
    std::string Text(size_t length) {
        static const char kAlphabet[] = {'a', 'A', 'b', 'B', ' ', '\\', 'x', '\xA1', '\xB0', '\x81', '\xD6'};
        std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 1);
        std::string text;
        for (size_t i = 0; i < length; ++i) text += kAlphabet[pick(random_)];
        return text;
    }
    // A find text that ends on a whole character, as any typed text does.
    std::string FindText(size_t length) {
        std::string f = Text(length);
        size_t i = 0;
        while (i < f.size()) i += IsLead(f[i]) ? 2 : 1;
        if (i > f.size()) f += 'a';
        return f;
    }
    // Mostly short texts; every fourth one long enough for many matches in a row.
    size_t Length() {
        const size_t longest = ++lengths_ % 4 == 0 ? 2000 : 300;
        return std::uniform_int_distribution<size_t>(0, longest)(random_);
    }
    size_t lengths_ = 0;

    std::mt19937 random_{20240607};
};

TEST_F(RandomTexts, ReplaceAgreesWithAWalkFromTheFront) {
    for (int round = 0; round < 4000; ++round) {
        const std::string t = Text(Length());
        const std::string f = FindText(1 + round % 4);
        const std::string r = round % 3 == 0 ? "" : round % 3 == 1 ? "X" : "\xB0\xA1\xB0";
        ASSERT_EQ(ReplaceSubtext(ByteText(t), ByteText(f), ByteText(r)).str(), WalkReplace(t, f, r))
            << "round " << round;
    }
}

TEST_F(RandomTexts, RemoveSpacesAgreesWithAWalkFromTheFront) {
    for (int round = 0; round < 4000; ++round) {
        const std::string t = Text(Length());
        ASSERT_EQ(RemoveAllSpaces(ByteText(t)).str(), WalkRemoveSpaces(t)) << "round " << round;
    }
}

TEST_F(RandomTexts, LongRunsOfFirstBytesAcrossManyBlocks) {
    // 0x81 pairs running over several blocks, then the byte that decides: a letter or a space that
    // is a second byte when the run's length is odd.
    for (size_t run = 120; run < 140; ++run) {
        const std::string t = std::string(run, '\x81') + "a b" + std::string(run, '\xA1') + " ab";
        EXPECT_EQ(ReplaceSubtext(ByteText(t), "ab", "X").str(), WalkReplace(t, "ab", "X")) << run;
        EXPECT_EQ(RemoveAllSpaces(ByteText(t)).str(), WalkRemoveSpaces(t)) << run;
    }
}

TEST(ReplaceInPlace, MatchesReachingIntoTheNextBlockKeepTheCharactersAfterThem) {
    // Replacing in place writes the replacement over the match before the scan has read the block
    // the match ends in; a replacement of double-byte characters must not change where the
    // characters after the match start. Matches start at every position around the first block
    // ends, with nothing replaced before them; "aa" can overlap itself and is searched for otherwise.
    struct Case {
        const char* find;
        const char* with;
    };
    const Case cases[] = {{"ab", "中"}, {"ab中", "文字"}, {"ab", "X"}, {"aab", "中"}, {"aa", "中"}};
    for (const Case& c : cases) {
        for (size_t lead = 50; lead < 140; ++lead) {
            const std::string f = c.find;
            const std::string t = std::string(lead, 'x') + f + f + "b" + f;
            EXPECT_EQ(ReplaceSubtext(ByteText(t), ByteText(f), ByteText(c.with)).str(), WalkReplace(t, f, c.with))
                << c.find << " after " << lead;
        }
    }
}

}  // namespace
