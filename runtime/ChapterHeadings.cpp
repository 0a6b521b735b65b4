#include "runtime/ChapterHeadings.h"

#include "runtime/EncodingForm.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Stands for every character a heading cannot hold that this file does not tell apart.
constexpr char32_t kOther = 0xFFFD;

// Every character the test of a heading tells apart: blanks, digits of both widths, ASCII letters,
// Chinese numerals, the chapter words, and the characters of 第 and of the named headings.
constexpr std::u16string_view kAlphabet =
    u" \t\r　0123456789０１２３４５６７８９abcdefghijklmnopqrstuvwxyz"
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ零〇一二三四五六七八九十百千万两"
    u"章回节卷集部篇第序楔子引尾声后记番外";
// The characters a heading may begin with after its blanks.
constexpr std::u16string_view kFirst = u"第序楔引尾后番Cc";

// The bytes of a character (at most four) as a number, the first byte lowest, with their count above:
// no two characters of an encoding have the same key. available (>= size) bytes may be read at bytes.
uint64_t Key(const unsigned char* bytes, size_t size, size_t available) {
    uint32_t word = 0;
    if (available >= 4) {
        word = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
        if (size < 4) word &= (uint32_t{1} << (8 * size)) - 1;
    } else {
        for (size_t i = 0; i < size; ++i) word |= uint32_t{bytes[i]} << (8 * i);
    }
    return uint64_t{word} | (uint64_t{size} << 32);
}

// The alphabet in one encoding, each character encoded as the encoding's form says: the characters of
// a line are told by their bytes, never decoded.
struct Alphabet {
    // The characters by their keys, in a table of open addressing: one look finds most.
    static constexpr size_t kSlots = 256;
    std::array<std::pair<uint64_t, char32_t>, kSlots> slots{};  // key 0: empty
    // The first two bytes of kFirst (all pairs beginning with a character of one byte), indexed by the
    // first byte plus 256 times the second; and each character's key without its count, and the mask
    // of its bytes.
    std::bitset<65536> firstPairs;
    std::array<uint32_t, kFirst.size()> firstWords{};
    std::array<uint32_t, kFirst.size()> firstMasks{};
    std::array<size_t, kFirst.size()> firstSizes{};

    static size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56); }

    void Add(uint64_t key, char32_t c) {
        size_t at = Slot(key);
        while (slots[at].first != 0) at = (at + 1) % kSlots;
        slots[at] = {key, c};
    }

    // The character text[0, size) is, or kOther.
    char32_t Character(const unsigned char* text, size_t size, size_t available) const {
        const uint64_t key = Key(text, size, available);
        for (size_t at = Slot(key);; at = (at + 1) % kSlots) {
            if (slots[at].first == key) return slots[at].second;
            if (slots[at].first == 0) return kOther;
        }
    }
};
static_assert(Alphabet::kSlots >= 2 * kAlphabet.size());

std::string Encoded(const EncodingForm& form, std::u16string_view character) {
    std::string bytes;
    size_t failedAt = 0;
    form.encode(character, &bytes, &failedAt);
    return bytes;
}

const Alphabet& AlphabetOf(TextEncoding encoding) {
    // Made once; read only after.
    static const std::array<Alphabet, std::size(kTextEncodings)> alphabets = [] {
        std::array<Alphabet, std::size(kTextEncodings)> made;
        for (const TextEncoding e : kTextEncodings) {
            const EncodingForm& form = FormOf(e);
            Alphabet& a = made[static_cast<size_t>(e)];
            for (size_t k = 0; k < kAlphabet.size(); ++k) {
                const std::string bytes = Encoded(form, kAlphabet.substr(k, 1));
                a.Add(Key(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bytes.size()),
                      kAlphabet[k]);
            }
            for (size_t k = 0; k < kFirst.size(); ++k) {
                const std::string bytes = Encoded(form, kFirst.substr(k, 1));
                const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
                for (unsigned second = 0; second < 256; ++second)
                    if (bytes.size() == 1 || second == b[1]) a.firstPairs.set(b[0] | second << 8);
                a.firstWords[k] = static_cast<uint32_t>(Key(b, bytes.size(), bytes.size()));
                a.firstMasks[k] = static_cast<uint32_t>(
                    Key(reinterpret_cast<const unsigned char*>("\xFF\xFF\xFF\xFF"), bytes.size(), bytes.size()));
                a.firstSizes[k] = bytes.size();
            }
        }
        return made;
    }();
    return alphabets[static_cast<size_t>(encoding)];
}

// Walks the characters of one line, its line-break characters left out.
class LineCharacters {
public:
    LineCharacters(const EncodingForm& form, const Alphabet& alphabet, const unsigned char* line, size_t length)
        : form_(form), alphabet_(alphabet), line_(line), length_(length) {
        const std::string_view cr = form_.carriageReturn;
        if (length_ >= cr.size() && length_ % cr.size() == 0 &&
            std::memcmp(line_ + length_ - cr.size(), cr.data(), cr.size()) == 0)
            length_ -= cr.size();
        Step();
    }

    bool AtEnd() const { return at_ >= length_; }
    // The current character; 0 at the end. Told only when asked for: counting needs only lengths.
    char32_t Peek() {
        if (AtEnd()) return 0;
        if (!told_) {
            current_ = alphabet_.Character(line_ + at_, size_, length_ - at_);
            told_ = true;
        }
        return current_;
    }
    void Skip() {
        if (AtEnd()) return;
        at_ += size_;
        ++counted_;
        Step();
    }
    // Characters of the whole line, its line break not counted; walks to the end.
    size_t CountAll() {
        while (!AtEnd()) Skip();
        return counted_;
    }

private:
    void Step() {
        told_ = false;
        size_ = AtEnd() ? 0 : static_cast<size_t>(form_.characterLength(line_ + at_, length_ - at_));
    }

    const EncodingForm& form_;
    const Alphabet& alphabet_;
    const unsigned char* line_;
    size_t length_;
    size_t at_ = 0;
    size_t size_ = 0;  // bytes of the current character
    size_t counted_ = 0;
    char32_t current_ = 0;
    bool told_ = false;
};

// The blanks of EncodingForm.h, decoded.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'　' || c == U'\r'; }

bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsOneOf(char32_t c, std::u32string_view set) { return c != 0 && set.find(c) != std::u32string_view::npos; }

// 第 + number + chapter word, with the cursor after 第.
bool NumberedHeadingFollows(LineCharacters& line) {
    int numerals = 0;
    for (; IsDigit(line.Peek()) || IsOneOf(line.Peek(), U"零〇一二三四五六七八九十百千万两"); ++numerals) line.Skip();
    if (numerals == 0 || !IsOneOf(line.Peek(), U"章回节卷集部篇")) return false;
    line.Skip();
    return true;
}

bool WordFollows(LineCharacters& line, std::u32string_view word, bool ignoreAsciiCase) {
    for (const char32_t c : word) {
        char32_t got = line.Peek();
        if (ignoreAsciiCase && got >= U'A' && got <= U'Z') got += U'a' - U'A';
        if (got != c) return false;
        line.Skip();
    }
    return true;
}

// "Chapter", spaces, digits, and no letter or digit after them, with the cursor on the "C".
bool EnglishHeadingFollows(LineCharacters& line) {
    if (!WordFollows(line, U"chapter", true)) return false;
    while (IsBlank(line.Peek())) line.Skip();
    if (!IsDigit(line.Peek())) return false;
    while (IsDigit(line.Peek())) line.Skip();
    return !IsAsciiLetterOrDigit(line.Peek());
}

bool HeadingFollows(LineCharacters& line) {
    const char32_t first = line.Peek();
    if (first == U'第') {
        line.Skip();
        return NumberedHeadingFollows(line);
    }
    if (first == U'C' || first == U'c') return EnglishHeadingFollows(line);
    for (const std::u32string_view name : {U"序章", U"楔子", U"引子", U"尾声", U"后记", U"番外"})
        if (first == name[0]) return WordFollows(line, name, false);
    return false;
}

// Whether the first character after the blanks may begin a heading (one of kFirst), told from the
// bytes: most lines of a novel are turned away here, quickly.
bool MayBeginHeading(const EncodingForm& form, const Alphabet& alphabet, const unsigned char* t, size_t length) {
    const size_t i = BlankPrefix(form, t, length);
    if (i >= length) return false;
    const size_t left = length - i;
    if (!alphabet.firstPairs[t[i] | (left > 1 ? t[i + 1] << 8 : 0)]) return false;
    const auto word = static_cast<uint32_t>(Key(t + i, std::min<size_t>(left, 4), left));
    for (size_t k = 0; k < kFirst.size(); ++k)
        if ((word & alphabet.firstMasks[k]) == alphabet.firstWords[k] && alphabet.firstSizes[k] <= left) return true;
    return false;
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r' || c == u'\n'; }

}  // namespace

bool IsChapterHeading(TextEncoding encoding, const unsigned char* line, size_t length) {
    // Two more bytes for UTF-16's carriage return.
    if (length > kHeadingMaxBytes + 2) return false;
    const EncodingForm& form = FormOf(encoding);
    const Alphabet& alphabet = AlphabetOf(encoding);
    if (!MayBeginHeading(form, alphabet, line, length)) return false;
    LineCharacters characters(form, alphabet, line, length);
    while (IsBlank(characters.Peek())) characters.Skip();
    return HeadingFollows(characters) && characters.CountAll() <= kHeadingMaxCharacters;
}

std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length) {
    const std::u16string text = FormOf(encoding).decodeEach(line, length);
    const auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsTrimmed).base();
    return std::u16string(first, last);
}
