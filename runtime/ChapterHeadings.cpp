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

// Every character the test of a heading tells apart: blanks, digits of both widths, ASCII letters, the
// dot and hyphen of English headings, the numerals, the chapter words, the opening brackets, and the
// characters of 第, 卷之, the named headings and the words a chapter word may begin.
constexpr std::u16string_view kAlphabet =
    u" \t\r　0123456789０１２３４５６７８９abcdefghijklmnopqrstuvwxyz"
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ.-"
    u"零〇一二两三四五六七八九十百千万萬兩壹贰貳叁參肆伍陆陸柒捌玖拾佰仟"
    u"章回节節卷集部篇第之序楔子引尾声聲后後记記番外【〖[［课目合队门团幅的";
// The characters a heading may begin with after its blanks.
constexpr std::u16string_view kFirst = u"第序楔引尾后後番卷Cc【〖[［";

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
    static constexpr size_t kSlots = 512;
    std::array<std::pair<uint64_t, char32_t>, kSlots> slots{};  // key 0: empty
    // The first two bytes of kFirst (all pairs beginning with a character of one byte, C and c only
    // with h or H), indexed by the first byte plus 256 times the second; and each character's key
    // without its count, and the mask of its bytes.
    std::bitset<65536> firstPairs;
    std::array<uint32_t, kFirst.size()> firstWords{};
    std::array<uint32_t, kFirst.size()> firstMasks{};
    std::array<size_t, kFirst.size()> firstSizes{};

    static size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 55); }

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
                // "Chapter" goes on with an h in any case; a bracket with anything.
                const bool chapterWord = bytes.size() == 1 && (b[0] == 'C' || b[0] == 'c');
                for (unsigned second = 0; second < 256; ++second) {
                    const bool follows = chapterWord ? second == 'h' || second == 'H' : bytes.size() == 1;
                    if (follows || second == b[1]) a.firstPairs.set(b[0] | second << 8);
                }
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

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsOneOf(char32_t c, std::u32string_view set) { return c != 0 && set.find(c) != std::u32string_view::npos; }

char32_t LowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// A digit's value (both widths), or -1.
int DigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'０' && c <= U'９') return static_cast<int>(c - U'０');
    return -1;
}

// A Chinese or capital numeral's value, or -1.
int ChineseDigitValue(char32_t c) {
    static constexpr std::pair<std::u32string_view, int> kDigits[] = {
        {U"零〇", 0}, {U"一壹", 1},   {U"二两兩贰貳", 2}, {U"三叁參", 3}, {U"四肆", 4},
        {U"五伍", 5}, {U"六陆陸", 6}, {U"七柒", 7},       {U"八捌", 8},   {U"九玖", 9},
    };
    for (const auto& [set, value] : kDigits)
        if (IsOneOf(c, set)) return value;
    return -1;
}

// The power of ten a Chinese unit numeral stands for, or 0.
int64_t UnitValue(char32_t c) {
    if (IsOneOf(c, U"十拾")) return 10;
    if (IsOneOf(c, U"百佰")) return 100;
    if (IsOneOf(c, U"千仟")) return 1000;
    if (IsOneOf(c, U"万萬")) return 10000;
    return 0;
}

// A number told one character at a time, in digits, Chinese numerals, or both: "一百零二" as 102, and
// without units as positional digits: "一〇二" as 102.
class NumeralReader {
public:
    static constexpr int64_t kLimit = 1'000'000'000'000;

    // Whether c is a numeral; it is taken when it is. Past kLimit the numerals are only counted: every
    // figure stays below it before it is multiplied, so nothing overflows.
    bool Take(char32_t c) {
        if (overflow_) {
            if (DigitValue(c) < 0 && ChineseDigitValue(c) < 0 && UnitValue(c) == 0) return false;
            ++taken_;
            return true;
        }
        if (const int d = DigitValue(c); d >= 0) {
            positional_ = positional_ * 10 + d;
            value_ = (arabic_ ? value_ * 10 : 0) + d;
            arabic_ = true;
        } else if (const int k = ChineseDigitValue(c); k >= 0) {
            positional_ = positional_ * 10 + k;
            value_ = k;
            arabic_ = false;
            hasValue_ = k != 0;
        } else if (const int64_t unit = UnitValue(c); unit != 0) {
            units_ = true;
            if (unit == 10000) {
                // What came before is counted in ten thousands: 两千万, 十万, 万.
                const int64_t times = section_ + value_;
                total_ += (times == 0 ? 1 : times) * unit;
                section_ = 0;
            } else {
                section_ += (hasValue_ || arabic_ ? value_ : 1) * unit;
            }
            value_ = 0;
            arabic_ = hasValue_ = false;
        } else {
            return false;
        }
        if (arabic_) hasValue_ = true;
        ++taken_;
        if (positional_ > kLimit || total_ > kLimit || section_ > kLimit || value_ > kLimit) overflow_ = true;
        return true;
    }

    size_t taken() const { return taken_; }
    std::optional<int64_t> value() const {
        if (taken_ == 0 || overflow_) return std::nullopt;
        const int64_t v = units_ ? total_ + section_ + value_ : positional_;
        if (v > kLimit) return std::nullopt;
        return v;
    }

private:
    int64_t positional_ = 0;
    int64_t total_ = 0;    // what the last 万 closed
    int64_t section_ = 0;  // tens, hundreds and thousands since
    int64_t value_ = 0;    // the digit (or run of Arabic digits) waiting for its unit
    bool arabic_ = false;  // the last character was an Arabic digit
    bool hasValue_ = false;
    bool units_ = false;
    bool overflow_ = false;
    size_t taken_ = 0;
};

// The English number words a heading may use, and their values.
std::optional<int> EnglishWordValue(std::u32string_view word) {
    static constexpr std::u32string_view kOnes[] = {
        U"zero",    U"one",     U"two",       U"three",    U"four",     U"five",    U"six",
        U"seven",   U"eight",   U"nine",      U"ten",      U"eleven",   U"twelve",  U"thirteen",
        U"fourteen", U"fifteen", U"sixteen",  U"seventeen", U"eighteen", U"nineteen",
    };
    static constexpr std::u32string_view kTens[] = {U"twenty", U"thirty",  U"forty",  U"fifty",
                                                    U"sixty",  U"seventy", U"eighty", U"ninety"};
    for (size_t i = 0; i < std::size(kOnes); ++i)
        if (word == kOnes[i]) return static_cast<int>(i);
    for (size_t i = 0; i < std::size(kTens); ++i)
        if (word == kTens[i]) return static_cast<int>(20 + 10 * i);
    if (word == U"hundred") return 100;
    return std::nullopt;
}

// A cursor over the characters of a text as UTF-16, for the same grammar as a line's bytes: characters
// outside the alphabet read as kOther, surrogate pairs count as one.
class TextCharacters {
public:
    explicit TextCharacters(std::u16string_view text) : text_(text) {}
    bool AtEnd() const { return at_ >= text_.size(); }
    char32_t Peek() const {
        if (AtEnd()) return 0;
        const char16_t c = text_[at_];
        return kAlphabet.find(c) == std::u16string_view::npos ? kOther : c;
    }
    void Skip() {
        if (AtEnd()) return;
        const bool pair = text_[at_] >= 0xD800 && text_[at_] < 0xDC00 && at_ + 1 < text_.size() &&
                          text_[at_ + 1] >= 0xDC00 && text_[at_ + 1] < 0xE000;
        at_ += pair ? 2 : 1;
    }

private:
    std::u16string_view text_;
    size_t at_ = 0;
};

template <class Characters>
bool WordFollows(Characters& line, std::u32string_view word, bool ignoreAsciiCase) {
    for (const char32_t c : word) {
        if ((ignoreAsciiCase ? LowerAscii(line.Peek()) : line.Peek()) != c) return false;
        line.Skip();
    }
    return true;
}

// A number in digits or numerals, with the cursor on its first character.
template <class Characters>
std::optional<int64_t> NumeralFollows(Characters& line) {
    NumeralReader number;
    while (number.Take(line.Peek())) line.Skip();
    if (number.taken() == 0) return std::nullopt;
    return number.value().value_or(-1);
}

// The chapter word and the character after it that together make an ordinary word: 第十二节课 is a
// lesson, 第一回合 a round, 第三部队 an army unit, 第一章的 begins a sentence; none of them is a heading.
bool MakesWord(char32_t chapterWord, char32_t next) {
    // 第一章的内容: a sentence about a chapter, whatever the word.
    if (next == U'的') return true;
    static constexpr std::pair<char32_t, std::u32string_view> kWords[] = {
        {U'节', U"课目"}, {U'節', U"课目"}, {U'回', U"合"}, {U'部', U"队门"}, {U'集', U"团合"}, {U'篇', U"幅"},
    };
    for (const auto& [word, followers] : kWords)
        if (word == chapterWord && IsOneOf(next, followers)) return true;
    return false;
}

// 第 + number + chapter word, with the cursor after 第.
template <class Characters>
std::optional<HeadingInfo> NumberedHeadingFollows(Characters& line) {
    const std::optional<int64_t> number = NumeralFollows(line);
    const char32_t word = line.Peek();
    if (!number || !IsOneOf(word, U"章回节節卷集部篇")) return std::nullopt;
    line.Skip();
    if (MakesWord(word, line.Peek())) return std::nullopt;
    const HeadingKind kind = IsOneOf(word, U"卷集部") ? HeadingKind::Volume : HeadingKind::Chapter;
    return HeadingInfo{kind, *number >= 0 ? std::optional<int64_t>(*number) : std::nullopt};
}

// "Chapter", spaces or a dot, and digits or an English number, with the cursor on the "C".
template <class Characters>
std::optional<HeadingInfo> EnglishHeadingFollows(Characters& line) {
    if (!WordFollows(line, U"chapter", true)) return std::nullopt;
    if (line.Peek() == U'.') line.Skip();
    while (IsBlank(line.Peek())) line.Skip();
    std::optional<int64_t> number;
    if (DigitValue(line.Peek()) >= 0) {
        number = NumeralFollows(line);
    } else {
        // Words joined by a hyphen: twenty-one, one hundred is as far as novels go.
        int64_t value = 0;
        for (bool more = true; more;) {
            std::u32string word;
            while (LowerAscii(line.Peek()) >= U'a' && LowerAscii(line.Peek()) <= U'z' && word.size() < 10) {
                word += LowerAscii(line.Peek());
                line.Skip();
            }
            const std::optional<int> v = EnglishWordValue(word);
            if (!v) return std::nullopt;
            value = *v == 100 ? std::max<int64_t>(value, 1) * 100 : value + *v;
            more = line.Peek() == U'-';
            if (more) line.Skip();
        }
        number = value;
    }
    if (!number || IsAsciiLetterOrDigit(line.Peek())) return std::nullopt;
    return HeadingInfo{HeadingKind::Chapter, *number >= 0 ? number : std::nullopt};
}

template <class Characters>
std::optional<HeadingInfo> HeadingFollows(Characters& line) {
    while (IsBlank(line.Peek())) line.Skip();
    if (IsOneOf(line.Peek(), U"【〖[［")) line.Skip();
    const char32_t first = line.Peek();
    if (first == U'第') {
        line.Skip();
        return NumberedHeadingFollows(line);
    }
    if (first == U'卷') {
        line.Skip();
        if (line.Peek() != U'之') return std::nullopt;
        line.Skip();
        const std::optional<int64_t> number = NumeralFollows(line);
        if (!number) return std::nullopt;
        return HeadingInfo{HeadingKind::Volume, *number >= 0 ? number : std::nullopt};
    }
    if (first == U'C' || first == U'c') return EnglishHeadingFollows(line);
    // The named headings by their first character and the second characters that may follow it.
    static constexpr std::pair<char32_t, std::u32string_view> kNamed[] = {
        {U'序', U"章"}, {U'楔', U"子"}, {U'引', U"子"}, {U'尾', U"声聲"}, {U'后', U"记"}, {U'後', U"記"}, {U'番', U"外"},
    };
    for (const auto& [firstOfName, seconds] : kNamed) {
        if (first != firstOfName) continue;
        line.Skip();
        if (!IsOneOf(line.Peek(), seconds)) return std::nullopt;
        line.Skip();
        return HeadingInfo{HeadingKind::Named, std::nullopt};
    }
    return std::nullopt;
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
    return HeadingFollows(characters) && characters.CountAll() <= kHeadingMaxCharacters;
}

const std::bitset<65536>& HeadingFirstPairs(TextEncoding encoding) { return AlphabetOf(encoding).firstPairs; }

std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length) {
    const std::u16string text = FormOf(encoding).decodeEach(line, length);
    const auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsTrimmed).base();
    return std::u16string(first, last);
}

std::optional<HeadingInfo> ReadHeading(std::u16string_view text) {
    TextCharacters characters(text);
    return HeadingFollows(characters);
}

std::optional<int64_t> ReadNumeral(std::u16string_view text) {
    TextCharacters characters(text);
    if (DigitValue(characters.Peek()) < 0 && ChineseDigitValue(characters.Peek()) < 0 && UnitValue(characters.Peek()) == 0) {
        // English words, in any case.
        std::u32string word;
        for (const char16_t c : text) word += LowerAscii(c == u' ' ? U'-' : c);
        int64_t value = 0;
        size_t from = 0;
        while (from <= word.size()) {
            const size_t hyphen = std::min(word.find(U'-', from), word.size());
            const std::optional<int> v = EnglishWordValue(std::u32string_view(word).substr(from, hyphen - from));
            if (!v) return std::nullopt;
            value = *v == 100 ? std::max<int64_t>(value, 1) * 100 : value + *v;
            from = hyphen + 1;
        }
        return value;
    }
    const std::optional<int64_t> number = NumeralFollows(characters);
    if (!number || *number < 0 || !characters.AtEnd()) return std::nullopt;
    return number;
}
