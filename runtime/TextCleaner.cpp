#include "runtime/TextCleaner.h"

#include "runtime/ChapterHeadings.h"
#include "runtime/ChunkSink.h"
#include "runtime/EncodingForm.h"
#include "runtime/FileChunkSink.h"
#include "runtime/FileEncoding.h"
#include "runtime/GbkCodec.h"
#include "runtime/HeadingRules.h"
#include "runtime/Leftovers.h"
#include "runtime/Regex.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>

namespace {

using Status = CleanOutcome::Status;

enum class LineEnd { None, Lf, CrLf };

// Nothing is written: what a preview streams into.
class NoSink : public ChunkSink {
public:
    bool Take(const unsigned char*, size_t) override { return true; }
};

bool CreateBeside(const std::filesystem::path& path, OutputFile& file) {
    for (int64_t n = 1; n < 1000; ++n) {
        const std::filesystem::path name = ReplacementNameOf(path, n);
        if (PathExists(name)) continue;
        if (file.Create(name, OutputFile::Existing::Fail)) return true;
        if (!PathExists(name)) return false;
    }
    return false;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r'; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string FoldAscii(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return folded;
}

// A rule made ready: the find text folded where its letters match either case, the pattern compiled.
struct PreparedRule {
    const CleanRule* rule = nullptr;
    size_t index = 0;
    bool folds = false;
    std::u16string find;  // folded when folds; for a regular expression, units every match holds
    std::optional<Regex> regex;
    // The marks (Cleaner::markOf_) of units every match holds: a line that lacks one is not looked at.
    std::vector<uint8_t> needs;
    // Literal rules come in runs (between regular expressions). The first of a run knows where it ends.
    bool runStart = false;
    size_t runEnd = 0;
    // The later rules of the run whose find text this rule's replacement can make stand, with what
    // stands around it (every later one when the replacement is nothing: it joins two texts).
    std::vector<size_t> makes;
};

// Whether the find text (folded where it folds) can stand over any part of the text put in, whatever
// stands around it: at some shift where they overlap, they agree over the whole overlap.
bool CanOverlap(std::u16string_view with, std::u16string_view find) {
    const auto fold = [](char16_t c) { return static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c + 32 : c); };
    const ptrdiff_t w = static_cast<ptrdiff_t>(with.size());
    const ptrdiff_t f = static_cast<ptrdiff_t>(find.size());
    // find begins at shift relative to with's start.
    for (ptrdiff_t shift = 1 - f; shift < w; ++shift) {
        bool agree = true;
        for (ptrdiff_t k = std::max<ptrdiff_t>(0, shift); k < std::min(w, shift + f) && agree; ++k)
            agree = fold(with[static_cast<size_t>(k)]) == find[static_cast<size_t>(k - shift)];
        if (agree) return true;
    }
    return false;
}

// The number of "?" in text, eight units at a time.
size_t CountQuestionMarks(std::u16string_view text) {
    const char16_t* t = text.data();
    const size_t n = text.size();
    size_t count = 0;
    size_t i = 0;
    const __m128i mark = _mm_set1_epi16('?');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, mark)));
        if (marks != 0) count += static_cast<size_t>(std::popcount(marks));
    }
    count /= 2;  // two bits a unit
    for (; i < n; ++i) count += t[i] == u'?';
    return count;
}

// Where the first byte of 0x80 or more lies in data[0, size), or size.
size_t FirstHighByte(const unsigned char* data, size_t size) {
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        if (high != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
    while (i < size && data[i] < 0x80) ++i;
    return i;
}

// Writes the UTF-16 of well-formed UTF-8 bytes to out, which has room for size units; false, with
// nothing certain written, when the bytes end inside a character.
bool DecodeWellFormedUtf8(const unsigned char* data, size_t size, char16_t* out, size_t* written) {
    char16_t* to = out;
    size_t i = 0;
    while (i < size) {
        // ASCII sixteen bytes at a time, widened to units.
        while (i + 16 <= size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            if (_mm_movemask_epi8(bytes) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
            i += 16;
            to += 16;
        }
        const size_t stop = std::min(size, i + 64);
        while (i < stop) {
            const unsigned lead = data[i];
            if (lead < 0x80) {
                *to++ = static_cast<char16_t>(lead);
                ++i;
            } else if (lead < 0xE0) {
                if (i + 2 > size) return false;
                *to++ = static_cast<char16_t>((lead & 0x1F) << 6 | (data[i + 1] & 0x3F));
                i += 2;
            } else if (lead < 0xF0) {
                if (i + 3 > size) return false;
                *to++ = static_cast<char16_t>((lead & 0x0F) << 12 | (data[i + 1] & 0x3F) << 6 | (data[i + 2] & 0x3F));
                i += 3;
            } else {
                if (i + 4 > size) return false;
                const char32_t c = (lead & 0x07) << 18 | (data[i + 1] & 0x3F) << 12 | (data[i + 2] & 0x3F) << 6 |
                                   (data[i + 3] & 0x3F);
                *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                i += 4;
            }
        }
    }
    *written = static_cast<size_t>(to - out);
    return true;
}

// Writes the UTF-8 of text to `to`, which has room for three bytes a unit and eight more, up to the
// first lone half of a surrogate pair (which UTF-8 cannot hold); *stopped is where that is, or
// text.size(). Returns the end of what was written.
char* WriteUtf8Units(char* to, std::u16string_view text, size_t* stopped) {
    const char16_t* t = text.data();
    const size_t n = text.size();
    size_t i = 0;
    const __m128i ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    // Signed compares: 0x800 and up is above 0x7FF once the top bit is flipped.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i below800 = _mm_set1_epi16(static_cast<short>(0x87FF));
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i middle6 = _mm_set1_epi16(0x3F00);
    const __m128i leadBits = _mm_set1_epi16(static_cast<short>(0x80E0));
    const __m128i continuation = _mm_set1_epi16(0x80);
    const __m128i lowDword3 = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i highDword3 = _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0);
    while (i < n) {
        // Eight units at a time while they are all of three bytes (Chinese, say) or all ASCII.
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
            const __m128i wide = _mm_cmpgt_epi16(_mm_xor_si128(v, flip), below800);
            const __m128i halves = _mm_cmpeq_epi16(_mm_and_si128(v, surrogateBits), surrogate);
            if (_mm_movemask_epi8(_mm_andnot_si128(halves, wide)) != 0xFFFF) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, ascii), _mm_setzero_si128())) != 0xFFFF) break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(v, v));
                to += 8;
                i += 8;
                continue;
            }
            // Each unit's three bytes in the low three bytes of a 32-bit lane: the lead and the middle
            // byte from one 16-bit lane, the last from another...
            const __m128i first = _mm_or_si128(
                _mm_or_si128(_mm_srli_epi16(v, 12), _mm_and_si128(_mm_slli_epi16(v, 2), middle6)), leadBits);
            const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), continuation);
            const __m128i lo = _mm_unpacklo_epi16(first, last);
            const __m128i hi = _mm_unpackhi_epi16(first, last);
            // ...then two units' six bytes together in each 64-bit half.
            const auto pack = [&](__m128i d) {
                return _mm_or_si128(_mm_and_si128(d, lowDword3), _mm_srli_epi64(_mm_and_si128(d, highDword3), 8));
            };
            const __m128i p = pack(lo);
            const __m128i q = pack(hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), p);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 6), _mm_unpackhi_epi64(p, p));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 12), q);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 18), _mm_unpackhi_epi64(q, q));
            to += 24;
            i += 8;
        }
        // Then unit by unit, for at most eight units.
        const size_t stop = std::min(n, i + 8);
        while (i < stop) {
            const char32_t c = t[i];
            if (c < 0x80) {
                *to++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *to++ = static_cast<char>(0xC0 | (c >> 6));
                *to++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *to++ = static_cast<char>(0xE0 | (c >> 12));
                *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *to++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
                const char32_t pair = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
                *to++ = static_cast<char>(0xF0 | (pair >> 18));
                *to++ = static_cast<char>(0x80 | ((pair >> 12) & 0x3F));
                *to++ = static_cast<char>(0x80 | ((pair >> 6) & 0x3F));
                *to++ = static_cast<char>(0x80 | (pair & 0x3F));
                ++i;
            } else {
                *stopped = i;
                return to;
            }
            ++i;
        }
    }
    *stopped = n;
    return to;
}

class Cleaner {
public:
    Cleaner(const CleanRequest& request, CleanOutcome& outcome, ChunkBuffer& out, bool preview)
        : request_(request), outcome_(outcome), out_(out), preview_(preview) {}

    bool Prepare(TextEncoding fileEncoding) {
        fileEncoding_ = run_ = fileEncoding;
        outcome_.rules.assign(request_.rules.size(), {});
        for (size_t i = 0; i < request_.rules.size(); ++i) {
            const CleanRule& rule = request_.rules[i];
            if (!rule.enabled) continue;
            PreparedRule prepared;
            prepared.rule = &rule;
            prepared.index = i;
            if (rule.find.empty()) return Fail(Status::BadRule, i, u"要查找的文字是空的");
            if (rule.kind == CleanRule::Kind::Regex) {
                RegexError error;
                prepared.regex = Regex::Compile(rule.find, {}, &error);
                if (!prepared.regex) return Fail(Status::BadRule, i, error.message);
                prepared.find = prepared.regex->RequiredUnits();
            } else {
                prepared.folds = std::any_of(rule.find.begin(), rule.find.end(), IsAsciiLetter);
                prepared.find = prepared.folds ? FoldAscii(rule.find) : rule.find;
                AddStart(prepared.find[0], rules_.size());
                longestFind_ = std::max(longestFind_, prepared.find.size());
            }
            for (const char16_t unit : prepared.find) {
                const uint8_t mark = MarkFor(unit);
                if (mark != 0 && std::find(prepared.needs.begin(), prepared.needs.end(), mark) == prepared.needs.end())
                    prepared.needs.push_back(mark);
            }
            rules_.push_back(std::move(prepared));
        }
        // A letter is marked as its small form: the marks tell what a rule may match, whatever the case.
        if (!markOf_.empty())
            for (char16_t c = u'A'; c <= u'Z'; ++c) markOf_[c] = markOf_[c + 32];
        mayOccur_.assign(rules_.size(), 0);
        possible_.assign(rules_.size(), 0);
        for (const PreparedRule& prepared : rules_) {
            needFrom_.push_back(static_cast<uint32_t>(needs_.size()));
            needs_.insert(needs_.end(), prepared.needs.begin(), prepared.needs.end());
        }
        needFrom_.push_back(static_cast<uint32_t>(needs_.size()));
        for (size_t r = 0; r < rules_.size();) {
            if (rules_[r].rule->kind == CleanRule::Kind::Regex) {
                ++r;
                continue;
            }
            size_t end = r;
            while (end < rules_.size() && rules_[end].rule->kind != CleanRule::Kind::Regex) ++end;
            for (size_t i = r; i < end; ++i) {
                if (rules_[i].rule->kind != CleanRule::Kind::Replace) continue;
                const std::u16string& with = rules_[i].rule->with;
                for (size_t j = i + 1; j < end; ++j)
                    if (with.empty() || CanOverlap(with, rules_[j].find)) rules_[i].makes.push_back(j);
            }
            rules_[r].runStart = true;
            rules_[r].runEnd = end;
            r = end;
        }
        if (request_.chinese != ChineseConversion::None && request_.converter) {
            converter_ = request_.converter;
        } else if (request_.chinese != ChineseConversion::None) {
            try {
                converter_ = MakeChineseConverter(request_.chinese);
            } catch (const std::exception& e) {
                const std::string what = e.what();
                outcome_.status = Status::NoConverter;
                outcome_.message = DecodeUtf8(what);
                return false;
            }
        }
        return true;
    }

    // The mark of a unit some rule needs (its small form for a letter), given the first time it is asked
    // for; 0 once all marks are given: that unit is then not looked for.
    uint8_t MarkFor(char16_t unit) {
        if (markOf_.empty()) markOf_.assign(0x10000, 0);
        uint8_t& mark = markOf_[Fold(unit)];
        if (mark == 0 && marks_ < UINT8_MAX) mark = ++marks_;
        return mark;
    }

    // Notes which marked units the line holds: present_[mark] is the survey's number for each (the
    // numbers of earlier surveys stand for absent, so that nothing is cleared between lines).
    void Survey(std::u16string_view text) {
        if (++survey_ == 0) {
            std::fill(std::begin(present_), std::end(present_), 0);
            survey_ = 1;
        }
        const uint32_t now = survey_;
        const uint8_t* marks = markOf_.data();
        // Unmarked units all note mark 0, which no rule needs.
        const char16_t* t = text.data();
        const size_t n = text.size();
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            present_[marks[t[i]]] = now;
            present_[marks[t[i + 1]]] = now;
            present_[marks[t[i + 2]]] = now;
            present_[marks[t[i + 3]]] = now;
        }
        for (; i < n; ++i) present_[marks[t[i]]] = now;
    }

    // In a text where nearly every line holds what the rules need (a text of their find texts), the
    // survey only costs: it is left off for a while once most lines of a stretch passed it, every rule
    // then being taken as possible, and tried again after.
    void TallySurvey(bool passed) {
        ++surveyedLines_;
        passedLines_ += passed ? 1 : 0;
        if (surveyedLines_ < kSurveyStretch) return;
        if (passedLines_ * 4 > surveyedLines_ * 3) {
            surveying_ = false;
            surveyAgainAt_ = outcome_.linesRead + 16 * kSurveyStretch;
            std::fill(possible_.begin(), possible_.end(), 1);
        }
        surveyedLines_ = passedLines_ = 0;
    }

    // Whether the line surveyed holds every unit the rule needs.
    bool MayMatch(const PreparedRule& rule) const {
        for (const uint8_t mark : rule.needs)
            if (present_[mark] != survey_) return false;
        return true;
    }

    // The literal rules are looked for all at once: for each unit (A-Z folded), the rules whose find
    // text begins with it. A rule that begins with a letter folds, and a rule that does not fold holds
    // no letter, so the folded unit of the text finds both.
    static char16_t Fold(char16_t c) { return static_cast<char16_t>(static_cast<unsigned>(c - u'A') < 26u ? c + 32 : c); }

    void AddStart(char16_t unit, size_t rule) {
        if (startOf_.empty()) startOf_.assign(0x10000, 0);
        uint16_t& slot = startOf_[unit];
        if (slot == 0) {
            starting_.emplace_back();
            slot = static_cast<uint16_t>(starting_.size());
        }
        starting_[slot - 1].push_back(rule);
    }

    // Whether the literal rule's find text stands at text[at].
    static bool MatchesAt(const PreparedRule& rule, std::u16string_view text, size_t at) {
        const std::u16string& find = rule.find;
        if (at + find.size() > text.size()) return false;
        const char16_t* t = text.data() + at;
        if (rule.folds) {
            for (size_t j = 0; j < find.size(); ++j)
                if (Fold(t[j]) != find[j]) return false;
            return true;
        }
        for (size_t j = 0; j < find.size(); ++j)
            if (t[j] != find[j]) return false;
        return true;
    }

    // Where the literal rule's find text first stands in text at from or later; npos when nowhere.
    static size_t FindLiteral(const PreparedRule& rule, std::u16string_view text, size_t from) {
        const size_t length = rule.find.size();
        if (text.size() < length) return std::u16string_view::npos;
        const char16_t first = rule.find[0];
        const size_t last = text.size() - length;
        for (size_t at = from; at <= last; ++at)
            if ((rule.folds ? Fold(text[at]) : text[at]) == first && MatchesAt(rule, text, at)) return at;
        return std::u16string_view::npos;
    }

    // Marks the literal rules after rule `after` (SIZE_MAX: all) whose find text begins at an offset in
    // [from, to) of text: those that may match the line. A rule not marked is not looked for.
    void MarkOccurring(std::u16string_view text, size_t from, size_t to, size_t after) {
        if (startOf_.empty()) return;
        const uint16_t* slots = startOf_.data();
        for (size_t at = from; at < to; ++at) {
            const uint16_t slot = slots[Fold(text[at])];
            if (slot == 0) continue;
            for (const size_t r : starting_[slot - 1])
                if ((after == SIZE_MAX || r > after) && !mayOccur_[r] && MatchesAt(rules_[r], text, at)) mayOccur_[r] = 1;
        }
    }

    // One line, or a part of a long one: its bytes without the line feed (a CR before it is part of
    // them). first: it begins a line; last: it ends one (end is then the line's end).
    bool Take(const unsigned char* data, size_t size, bool first, bool last, bool lineFeed) {
        if (first) ++outcome_.linesRead;
        const int64_t line = outcome_.linesRead;
        if (!surveying_ && line >= surveyAgainAt_) surveying_ = true;
        const TextEncoding encoding = EncodingOf(data, size, line);
        const EncodingForm& form = FormOf(encoding);
        LineEnd end = lineFeed ? LineEnd::Lf : LineEnd::None;
        const size_t unit = static_cast<size_t>(form.unit);
        if (lineFeed && size >= unit && std::memcmp(data + size - unit, form.carriageReturn.data(), unit) == 0) {
            end = LineEnd::CrLf;
            size -= unit;
        }
        std::u16string& text = text_;
        Decode(data, size, encoding, text);
        int64_t undecodable = 0;
        if (encoding == TextEncoding::Gbk) {
            // Bytes that make no character read as "?" (a four-byte character of GB18030 as two).
            const size_t asked = CountQuestionMarks(text);
            if (asked > 0) {
                const auto written = std::count(data, data + size, static_cast<unsigned char>('?'));
                if (static_cast<ptrdiff_t>(asked) > written) undecodable += static_cast<int64_t>(asked) - written;
            }
        }
        bool changed = false;
        // Which units the rules need the line holds (present_), once asked for.
        bool surveyed = false;
        for (size_t r = 0; r < rules_.size(); ++r) {
            PreparedRule& rule = rules_[r];
            bool deleted = false;
            bool found = false;
            std::u16string& result = result_;
            if (rule.rule->kind != CleanRule::Kind::Regex) {
                if (rule.runStart) {
                    bool some = true;
                    if (surveying_) {
                        if (!surveyed) {
                            Survey(text);
                            surveyed = true;
                        }
                        some = false;
                        for (size_t k = r; k < rule.runEnd; ++k) {
                            bool all = true;
                            for (uint32_t j = needFrom_[k]; all && j < needFrom_[k + 1]; ++j)
                                all = present_[needs_[j]] == survey_;
                            possible_[k] = all;
                            some = some || all;
                        }
                        TallySurvey(some);
                    }
                    // A line that holds no rule's every unit is left as it is.
                    if (!some) {
                        r = rule.runEnd - 1;
                        continue;
                    }
                    switch (ApplyTogether(r, rule.runEnd, text)) {
                    case Together::Deleted:
                        differs_ = true;
                        return true;
                    case Together::Changed:
                        changed = true;
                        surveyed = false;
                        [[fallthrough]];
                    case Together::Unchanged:
                        r = rule.runEnd - 1;
                        continue;
                    case Together::Declined:
                        break;
                    }
                    std::fill(mayOccur_.begin() + static_cast<ptrdiff_t>(r),
                              mayOccur_.begin() + static_cast<ptrdiff_t>(rule.runEnd), 0);
                    MarkOccurring(text, 0, text.size(), r - 1);
                }
                if (!mayOccur_[r]) continue;
                if (!ApplyLiteral(rule, text, &result, &found, &deleted)) continue;
            } else {
                // A line that lacks a unit every match holds is not given to the pattern.
                if (!rule.needs.empty() && surveying_) {
                    if (!surveyed) {
                        Survey(text);
                        surveyed = true;
                    }
                    if (!MayMatch(rule)) continue;
                }
                if (!Apply(rule, text, &result, &found, line)) return false;
                if (!found || result == text) continue;
            }
            CleanStep& step = outcome_.rules[rule.index];
            ++step.changes;
            Sample(step, line, text, result, deleted);
            if (deleted) {
                differs_ = true;
                // A deleted line leaves nothing, not even a blank line.
                return true;
            }
            text.swap(result);
            changed = true;
            surveyed = false;
            if (rule.rule->kind != CleanRule::Kind::Regex) {
                // A later rule's find text may now stand where this one's replacement went in, or across
                // its edges; elsewhere the line is as it was, and what stood there stands still.
                size_t scanned = 0;
                for (const size_t at : inserted_) {
                    const size_t from = std::max(scanned, at + 1 > longestFind_ ? at + 1 - longestFind_ : 0);
                    const size_t to = std::min(text.size(), at + rule.rule->with.size());
                    if (from < to) MarkOccurring(text, from, to, r);
                    scanned = std::max(scanned, to);
                }
            }
        }
        if (converter_) {
            std::u16string converted = converter_->Convert(text);
            if (converted != text) {
                ++outcome_.chinese.changes;
                Sample(outcome_.chinese, line, text, converted, false);
                text = std::move(converted);
                changed = true;
            }
        }
        if (!request_.layout.enabled) return Emit({}, text, changed, data, size, encoding, end, end, line, undecodable);
        return Lay(text, changed, data, size, encoding, first, last, end, line, undecodable);
    }

    // The text has ended.
    bool Finish() {
        // Blank lines at the end go.
        if (pendingBlanks_ > 0) {
            outcome_.layout.changes += pendingBlanks_;
            differs_ = true;
        }
        return out_.Flush() || preview_;
    }

    bool differs() const { return differs_; }
    void MarkDiffers() { differs_ = true; }

private:
    // The line's bytes as UTF-16, into text (whose room is kept from line to line).
    static void Decode(const unsigned char* data, size_t size, TextEncoding encoding, std::u16string& text) {
        if (encoding == TextEncoding::Gbk || encoding == TextEncoding::Utf8) {
            // A unit a byte at most.
            text.resize(size);
            size_t written = 0;
            if (encoding == TextEncoding::Gbk) {
                text.resize(GbkToUtf16(data, size, text.data()));
                return;
            }
            // A line read as UTF-8 is well-formed (EncodingOf).
            if (DecodeWellFormedUtf8(data, size, text.data(), &written)) {
                text.resize(written);
                return;
            }
        }
        text = FormOf(encoding).decode(data, size);
    }

    static std::u16string DecodeUtf8(const std::string& bytes) {
        return FormOf(TextEncoding::Utf8).decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    bool Fail(Status status, size_t rule, std::u16string message) {
        outcome_.status = status;
        outcome_.failedRule = rule;
        outcome_.message = std::move(message);
        return false;
    }

    // The encoding this line is read in (see TextCleaner.h), noting where a part of another begins.
    TextEncoding EncodingOf(const unsigned char* data, size_t size, int64_t line) {
        if (FormOf(fileEncoding_).unit == 2) return fileEncoding_;
        const unsigned char* high = data + FirstHighByte(data, size);
        if (high == data + size) return run_;
        const EncodingForm& utf8 = FormOf(TextEncoding::Utf8);
        const size_t from = static_cast<size_t>(high - data);
        TextEncoding encoding = TextEncoding::Gbk;
        if (utf8.wellFormedRun(high, size - from) == size - from) {
            int wide = 0;
            for (size_t i = from; i < size && wide < 2; ++i)
                if (data[i] >= 0xE0) ++wide;
            encoding = wide >= 2 || run_ == TextEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
        }
        if (encoding == TextEncoding::Utf8) sawUtf8_ = true;
        else sawGbk_ = true;
        outcome_.mixed = sawUtf8_ && sawGbk_;
        if (outcome_.runCount == 0 || encoding != run_) {
            ++outcome_.runCount;
            if (outcome_.runs.size() < kListedRuns) outcome_.runs.push_back({outcome_.runCount == 1 ? 1 : line, encoding});
        }
        run_ = encoding;
        return encoding;
    }

    void Sample(CleanStep& step, int64_t line, const std::u16string& before, const std::u16string& after, bool deleted) {
        if (step.samples.size() >= kCleanSamples) return;
        step.samples.push_back({line, before, deleted ? std::u16string{} : after, deleted});
    }

    // Applies a regular expression rule to the line: *found when it matched, then *result.
    bool Apply(PreparedRule& prepared, const std::u16string& text, std::u16string* result, bool* found, int64_t line) {
        const CleanRule& rule = *prepared.rule;
        RegexMatch match;
        switch (prepared.regex->Search(text, 0, &match)) {
        case RegexSearch::NotFound:
            return true;
        case RegexSearch::GaveUp:
            outcome_.failedLine = line;
            return Fail(Status::RegexGaveUp, prepared.index, u"");
        case RegexSearch::Found:
            break;
        }
        RegexReplacement replaced = prepared.regex->ReplaceAll(text, rule.with);
        switch (replaced.status) {
        case RegexReplacement::Status::Replaced:
            *found = replaced.count > 0;
            *result = std::move(replaced.text);
            return true;
        case RegexReplacement::Status::GaveUp:
            outcome_.failedLine = line;
            return Fail(Status::RegexGaveUp, prepared.index, u"");
        case RegexReplacement::Status::BadReplacement:
            outcome_.failedLine = line;
            return Fail(Status::RegexFailed, prepared.index, replaced.error.message);
        }
        return true;
    }

    enum class Together { Unchanged, Changed, Deleted, Declined };

    // Applies the literal rules rules_[begin, end) to the line in one pass, as applying them one after
    // the other would: each rule matches where its find text stood in the line at the start, but not
    // over what an earlier rule replaced, as long as no replacement made a later rule's find text stand
    // anew. That is checked where it can happen (PreparedRule::makes). Declined when it did, or when a
    // rule whose change the report still samples changed the line (its text before and after is
    // wanted): the rules are then applied one after the other.
    Together ApplyTogether(size_t begin, size_t end, std::u16string& text) {
        const size_t n = text.size();
        const char16_t* t = text.data();
        const uint16_t* slots = startOf_.data();
        found_.clear();
        for (size_t at = 0; at < n; ++at) {
            const uint16_t slot = slots[Fold(t[at])];
            if (slot == 0) continue;
            for (const size_t r : starting_[slot - 1])
                if (r >= begin && r < end && possible_[r] && MatchesAt(rules_[r], text, at)) found_.push_back({r, at});
        }
        if (found_.empty()) return Together::Unchanged;
        // Rule by rule, each in the order of the line (a counting sort: they were found in that order).
        counts_.assign(end - begin + 1, 0);
        for (const auto& [r, at] : found_) ++counts_[r - begin + 1];
        for (size_t r = 1; r < counts_.size(); ++r) counts_[r] += counts_[r - 1];
        byRule_.resize(found_.size());
        for (const auto& f : found_) byRule_[counts_[f.first - begin]++] = f;
        found_.swap(byRule_);
        // For each unit of the line: 0 when no rule took it, else kInside, or 1 + the rule that took the
        // units from there.
        taken_.assign(n, 0);
        uint32_t* taken = taken_.data();
        fired_.clear();
        size_t deleteRule = SIZE_MAX;
        bool making = false;
        bool changes = false;
        size_t grown = 0;  // the units all replacements put in
        size_t next = 0;  // where the rule's last match ends: its own matches do not overlap
        for (size_t k = 0; k < found_.size(); ++k) {
            const auto [r, at] = found_[k];
            const PreparedRule& rule = rules_[r];
            const size_t length = rule.find.size();
            bool free = at >= next;
            for (size_t u = at; u < at + length && free; ++u) free = taken[u] == 0;
            if (free) {
                if (rule.rule->kind == CleanRule::Kind::DeleteLine) {
                    deleteRule = r;
                    break;
                }
                next = at + length;
                // A match that reads as its replacement (the same text in the same case) leaves the line
                // as it was there: later rules still find what stands in it.
                const std::u16string& with = rule.rule->with;
                if (length != with.size() || !std::equal(with.begin(), with.end(), t + at)) {
                    taken[at] = static_cast<uint32_t>(r + 1);
                    for (size_t u = at + 1; u < at + length; ++u) taken[u] = kInside;
                    grown += with.size();
                    changes = true;
                }
            }
            if (k + 1 == found_.size() || found_[k + 1].first != r) {
                if (changes) {
                    fired_.push_back(r);
                    if (!rule.makes.empty()) making = true;
                }
                changes = false;
                next = 0;
            }
        }
        // The rules that ran: up to the one that deleted the line.
        const size_t ran = deleteRule == SIZE_MAX ? end : deleteRule + 1;
        grown_ = grown;
        if (making && MadeAnew(begin, ran, text)) return Together::Declined;
        if (deleteRule != SIZE_MAX) fired_.push_back(deleteRule);
        if (fired_.empty()) return Together::Unchanged;
        for (const size_t r : fired_)
            if (outcome_.rules[rules_[r].index].samples.size() < kCleanSamples) return Together::Declined;
        for (const size_t r : fired_) ++outcome_.rules[rules_[r].index].changes;
        if (deleteRule != SIZE_MAX) return Together::Deleted;
        std::u16string& result = result_;
        result.resize(n + grown);
        char16_t* to = result.data();
        for (size_t at = 0; at < n;) {
            const uint32_t r = taken[at];
            if (r == 0) {
                *to++ = t[at++];
                continue;
            }
            const std::u16string& with = rules_[r - 1].rule->with;
            to = std::copy(with.begin(), with.end(), to);
            at += rules_[r - 1].find.size();
        }
        result.resize(static_cast<size_t>(to - result.data()));
        text.swap(result);
        return Together::Changed;
    }

    // Whether, among the rules rules_[begin, ran) applied one after the other, some rule's find text would
    // stand anew where the replacement of an earlier one (in chosen_, in order) went in, or across its
    // edges: the line as that rule would see it is made around each such replacement and looked at.
    bool MadeAnew(size_t begin, size_t ran, const std::u16string& text) {
        // The rules whose find text some replacement taken may make.
        asked_.assign(ran - begin, 0);
        for (const size_t i : fired_)
            for (const size_t j : rules_[i].makes)
                if (j < ran) asked_[j - begin] = 1;
        for (size_t j = begin + 1; j < ran; ++j) {
            if (!asked_[j - begin] || !MayBeMade(j)) continue;
            // The line before rule j, with where each replacement that may make its find text begins.
            std::u16string& seen = seen_;
            seen.resize(text.size() + grown_);
            char16_t* to = seen.data();
            made_.clear();
            for (size_t at = 0; at < text.size();) {
                const uint32_t i = taken_[at];
                if (i == 0 || i == kInside || i - 1 >= j) {
                    *to++ = text[at++];
                    continue;
                }
                const PreparedRule& earlier = rules_[i - 1];
                const std::u16string& with = earlier.rule->with;
                if (std::find(earlier.makes.begin(), earlier.makes.end(), j) != earlier.makes.end())
                    made_.push_back({static_cast<size_t>(to - seen.data()), with.size()});
                to = std::copy(with.begin(), with.end(), to);
                at += earlier.find.size();
            }
            seen.resize(static_cast<size_t>(to - seen.data()));
            const size_t length = rules_[j].find.size();
            for (const auto& [at, size] : made_) {
                const size_t from = at + 1 > length ? at + 1 - length : 0;
                for (size_t k = from; k < at + size; ++k)
                    if (MatchesAt(rules_[j], seen, k)) return true;
            }
        }
        return false;
    }

    // Whether rule j's find text may stand in the line once the rules that fired before it replaced
    // their matches: every unit it needs stands in the line surveyed or in one of their replacements.
    bool MayBeMade(size_t j) const {
        if (possible_[j]) return true;
        for (const uint8_t mark : rules_[j].needs) {
            if (present_[mark] == survey_) continue;
            bool put = false;
            for (const size_t i : fired_) {
                if (i >= j) continue;
                for (const char16_t c : rules_[i].rule->with) put = put || markOf_[c] == mark;
            }
            if (!put) return false;
        }
        return true;
    }

    // Applies a literal rule to the line: true when it changed it, with *deleted, or *result and the
    // offsets in it where a replacement went in (inserted_).
    bool ApplyLiteral(const PreparedRule& prepared, const std::u16string& text, std::u16string* result, bool* found,
                      bool* deleted) {
        size_t at = FindLiteral(prepared, text, 0);
        if (at == std::u16string::npos) return false;
        *found = true;
        if (prepared.rule->kind == CleanRule::Kind::DeleteLine) {
            *deleted = true;
            return true;
        }
        const std::u16string& with = prepared.rule->with;
        const size_t length = prepared.find.size();
        result->clear();
        inserted_.clear();
        bool changed = false;
        size_t kept = 0;
        while (at != std::u16string::npos) {
            result->append(text, kept, at - kept);
            inserted_.push_back(result->size());
            // A match that reads as its replacement (the same text in the same case) changes nothing.
            if (!changed)
                changed = length != with.size() || std::memcmp(text.data() + at, with.data(), length * sizeof(char16_t)) != 0;
            result->append(with);
            kept = at + length;
            at = FindLiteral(prepared, text, kept);
        }
        result->append(text, kept, std::u16string::npos);
        return changed;
    }

    bool IsHeading(std::u16string_view text) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size() * 2;
        if (request_.headings) return request_.headings->Match(TextEncoding::Utf16Le, bytes, size).has_value();
        return IsChapterHeading(TextEncoding::Utf16Le, bytes, size);
    }

    // A blank line of 排版: only its line end.
    bool EmitBlank() {
        const EncodingForm& form = FormOf(OutputTextEncoding(lastEncoding_, request_.output));
        if (request_.layout.crlf)
            out_.Append(reinterpret_cast<const unsigned char*>(form.carriageReturn.data()), form.carriageReturn.size());
        out_.Append(reinterpret_cast<const unsigned char*>(form.lineFeed.data()), form.lineFeed.size());
        if (out_.ok()) return true;
        outcome_.status = Status::WriteFailed;
        return false;
    }

    bool Lay(const std::u16string& text, bool changed, const unsigned char* data, size_t size, TextEncoding encoding, bool first,
             bool last, LineEnd end, int64_t line, int64_t undecodable) {
        const LineEnd wanted = last ? (request_.layout.crlf ? LineEnd::CrLf : LineEnd::Lf) : LineEnd::None;
        lastEncoding_ = encoding;
        if (!first) {
            // The rest of a long line: only its end is laid out.
            std::u16string laid = text;
            if (last)
                while (!laid.empty() && IsBlank(laid.back())) laid.pop_back();
            if (laid != text || wanted != end) ++outcome_.layout.changes;
            return Emit({}, laid, changed || laid != text, data, size, encoding, wanted, end, line, undecodable);
        }
        size_t begin = 0;
        size_t stop = text.size();
        while (begin < stop && IsBlank(text[begin])) ++begin;
        if (last)
            while (stop > begin && IsBlank(text[stop - 1])) --stop;
        if (begin == stop && last) {
            // Written again as it stands only when it is an empty line with the line end wanted.
            if (!text.empty() || end != wanted) pendingExact_ = false;
            ++pendingBlanks_;
            return true;
        }
        const std::u16string_view body = std::u16string_view(text).substr(begin, stop - begin);
        const bool heading = last && IsHeading(body);
        int64_t blanks = 0;
        if (emitted_) {
            if (heading || afterHeading_) {
                blanks = 1;
            } else if (pendingBlanks_ > 0 && request_.layout.keepOneBlankLine) {
                blanks = 1;
            }
        }
        if (blanks != pendingBlanks_) {
            outcome_.layout.changes += blanks > pendingBlanks_ ? blanks - pendingBlanks_ : pendingBlanks_ - blanks;
            differs_ = true;
        } else if (!pendingExact_) {
            differs_ = true;
        }
        for (int64_t i = 0; i < blanks; ++i)
            if (!EmitBlank()) return false;
        pendingBlanks_ = 0;
        pendingExact_ = true;
        // The line laid out is its indent and its body. The blanks before the body are all the line
        // begins with, so it stays as it was only when they are the indent and nothing was trimmed.
        const std::u16string_view indent = heading ? u"" : u"\u3000\u3000";
        const bool moved = stop != text.size() || begin != indent.size() || text.compare(0, begin, indent) != 0;
        if (moved || wanted != end) {
            ++outcome_.layout.changes;
            if (moved && outcome_.layout.samples.size() < kCleanSamples) {
                std::u16string laid(indent);
                laid.append(body);
                Sample(outcome_.layout, line, text, laid, false);
            }
        }
        emitted_ = true;
        afterHeading_ = heading;
        return Emit(indent, body, changed || moved, data, size, encoding, wanted, end, line, undecodable);
    }

    void Fault(char32_t character, int64_t line, bool undecodable) {
        ++outcome_.faultCount;
        if (outcome_.faults.size() < kNamedFaults) outcome_.faults.push_back({character, line, undecodable});
    }

    void AppendQuestionMark(const EncodingForm& form) {
        // "?" is the line feed's unit with another ASCII character in it.
        std::string mark(form.lineFeed);
        for (char& c : mark)
            if (c == '\n') c = '?';
        out_.Append(reinterpret_cast<const unsigned char*>(mark.data()), mark.size());
    }

    // Appends text in the target's encoding; characters it cannot hold are faults, written as "?".
    bool Encode(std::u16string_view text, TextEncoding target, int64_t line, bool skipReplacementCharacters) {
        const EncodingForm& form = FormOf(target);
        std::string& bytes = scratch_;
        size_t at = 0;
        if (target == TextEncoding::Utf8) {
            // UTF-8 holds every character: written straight into the output, a slice at a time, up to the
            // first lone half of a surrogate pair.
            constexpr size_t kSlice = 16 << 10;
            while (at < text.size()) {
                const std::u16string_view slice = text.substr(at, kSlice);
                unsigned char* room = out_.Reserve(slice.size() * 3 + 8);
                size_t stopped = 0;
                char* end = WriteUtf8Units(reinterpret_cast<char*>(room), slice, &stopped);
                out_.Written(reinterpret_cast<unsigned char*>(end));
                at += stopped;
                if (stopped < slice.size()) break;
            }
            if (at == text.size()) return true;
        }
        while (at < text.size()) {
            // Up to the next lone half of a surrogate pair, which no encoding holds.
            size_t end = at;
            while (end < text.size()) {
                const char16_t c = text[end];
                if (IsHigh(c) && end + 1 < text.size() && IsLow(text[end + 1])) {
                    end += 2;
                } else if (IsHigh(c) || IsLow(c)) {
                    break;
                } else {
                    ++end;
                }
            }
            std::u16string_view part = text.substr(at, end - at);
            while (!part.empty()) {
                size_t failedAt = 0;
                if (form.encode(part, &bytes, &failedAt)) {
                    out_.Append(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
                    break;
                }
                const size_t bad = failedAt;
                if (bad > 0 && form.encode(part.substr(0, bad), &bytes, &failedAt))
                    out_.Append(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
                const char16_t c = part[bad];
                const size_t units = IsHigh(c) && bad + 1 < part.size() && IsLow(part[bad + 1]) ? 2 : 1;
                const char32_t character =
                    units == 2 ? 0x10000 + ((char32_t{c} - 0xD800) << 10) + (part[bad + 1] - 0xDC00) : c;
                if (!(skipReplacementCharacters && character == 0xFFFD)) {
                    Fault(character, line, false);
                    if (!preview_ && !request_.questionMarks) return Fail(Status::Unrepresentable, 0, u"");
                }
                AppendQuestionMark(form);
                part.remove_prefix(bad + units);
            }
            at = end;
            if (at < text.size()) {
                Fault(text[at], line, false);
                if (!preview_ && !request_.questionMarks) return Fail(Status::Unrepresentable, 0, u"");
                AppendQuestionMark(form);
                at = end + 1;
            }
        }
        return true;
    }

    // Writes a line, the indent and then the text: its bytes as read when nothing changed them and the
    // output is in their encoding.
    bool Emit(std::u16string_view indent, std::u16string_view text, bool changed, const unsigned char* data,
              size_t size, TextEncoding source, LineEnd end, LineEnd readEnd, int64_t line, int64_t undecodable) {
        const TextEncoding target = OutputTextEncoding(source, request_.output);
        const EncodingForm& form = FormOf(target);
        if (data && !changed && target == source) {
            out_.Append(data, size);
        } else {
            if (undecodable > 0) {
                for (int64_t i = 0; i < undecodable; ++i) Fault(0xFFFD, line, true);
                if (!preview_ && !request_.questionMarks) return Fail(Status::Unrepresentable, 0, u"");
            }
            // The indent holds no half of a surrogate pair: encoded apart, it gives the same bytes.
            if (!Encode(indent, target, line, undecodable > 0) || !Encode(text, target, line, undecodable > 0))
                return false;
            // The same bytes again (an ASCII line re-encoded, say) change nothing.
            if (!differs_) {
                std::u16string whole(indent);
                whole.append(text);
                differs_ = !data || !SameAsEncoded(whole, target, data, size);
            }
        }
        if (end != readEnd) differs_ = true;
        if (end == LineEnd::CrLf) out_.Append(reinterpret_cast<const unsigned char*>(form.carriageReturn.data()),
                                               form.carriageReturn.size());
        if (end != LineEnd::None)
            out_.Append(reinterpret_cast<const unsigned char*>(form.lineFeed.data()), form.lineFeed.size());
        if (out_.ok()) return true;
        outcome_.status = Status::WriteFailed;
        return false;
    }

    bool SameAsEncoded(std::u16string_view text, TextEncoding target, const unsigned char* data, size_t size) {
        std::string bytes;
        size_t failedAt = 0;
        return FormOf(target).encode(text, &bytes, &failedAt) && bytes.size() == size &&
               std::memcmp(bytes.data(), data, size) == 0;
    }

    const CleanRequest& request_;
    CleanOutcome& outcome_;
    ChunkBuffer& out_;
    bool preview_;
    std::vector<PreparedRule> rules_;
    std::shared_ptr<const ChineseConverter> converter_;
    TextEncoding fileEncoding_ = TextEncoding::Gbk;
    TextEncoding run_ = TextEncoding::Gbk;
    TextEncoding lastEncoding_ = TextEncoding::Gbk;
    bool sawUtf8_ = false;
    bool sawGbk_ = false;
    int64_t pendingBlanks_ = 0;
    bool pendingExact_ = true;  // the pending blank lines are empty, with the line end wanted
    bool emitted_ = false;
    bool afterHeading_ = false;
    bool differs_ = false;
    std::string scratch_;
    std::u16string text_;
    std::u16string result_;
    // For each UTF-16 unit that some rule needs, its mark (1 to 255, shared by a letter's two cases); 0 for
    // the others. present_: the marks of the units the line holds.
    std::vector<uint8_t> markOf_;
    uint8_t marks_ = 0;
    uint32_t present_[256] = {};
    uint32_t survey_ = 0;
    std::vector<uint8_t> possible_;  // for each literal rule of the run: the line holds its every unit
    static constexpr int64_t kSurveyStretch = 256;
    bool surveying_ = true;
    int64_t surveyedLines_ = 0;
    int64_t passedLines_ = 0;
    int64_t surveyAgainAt_ = 0;
    // The rules' needs laid end to end: rule r's are needs_[needFrom_[r], needFrom_[r + 1]).
    std::vector<uint8_t> needs_;
    std::vector<uint32_t> needFrom_;
    std::vector<uint16_t> startOf_;              // for each UTF-16 unit, 1 + its index in starting_; 0: none
    std::vector<std::vector<size_t>> starting_;  // the literal rules (indices in rules_) by first unit
    size_t longestFind_ = 0;
    std::vector<uint8_t> mayOccur_;  // for each rule: its find text may stand in the line
    std::vector<size_t> inserted_;   // where the last literal rule's replacements begin in its result
    // ApplyTogether's: where the find texts stand in the line (rule, offset), which rule took each unit,
    // and the rules that changed the line.
    static constexpr uint32_t kInside = UINT32_MAX;
    std::vector<std::pair<size_t, size_t>> found_;
    std::vector<uint32_t> taken_;
    std::vector<size_t> fired_;
    std::u16string seen_;
    size_t grown_ = 0;
    std::vector<size_t> counts_;
    std::vector<std::pair<size_t, size_t>> byRule_;
    std::vector<uint8_t> asked_;
    std::vector<std::pair<size_t, size_t>> made_;
};

// Where the line feed ending a line lies in data[from, size), as the offset just after it; 0 when none.
size_t LineFeedEnd(const unsigned char* data, size_t from, size_t size, const EncodingForm& form) {
    if (form.unit == 1) {
        const void* at = std::memchr(data + from, '\n', size - from);
        return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - data) + 1 : 0;
    }
    for (size_t i = from; i + 1 < size; i += 2)
        if (data[i] == static_cast<unsigned char>(form.lineFeed[0]) &&
            data[i + 1] == static_cast<unsigned char>(form.lineFeed[1]))
            return i + 2;
    return 0;
}

// Streams the file through the cleaner; false with the outcome filled in when the work stopped.
bool StreamLines(InputFile& input, Cleaner& cleaner, const EncodingForm& form, int64_t done,
                 const CleanProgress& progress, CleanOutcome& outcome) {
    std::unique_ptr<unsigned char[]> block(new unsigned char[kStreamCallLimit]);
    std::string carry;
    bool continuing = false;  // the carry is the rest of a line whose start was taken
    const size_t unit = static_cast<size_t>(form.unit);
    for (;;) {
        const int64_t got = input.Read(block.get(), kStreamCallLimit);
        if (got < 0) {
            outcome.status = Status::Unreadable;
            outcome.error = input.error();
            return false;
        }
        if (got == 0) break;
        const size_t size = static_cast<size_t>(got);
        const unsigned char* data = block.get();
        if (unit == 1 && std::memchr(data, 0, size) != nullptr) {
            outcome.status = Status::NotText;
            return false;
        }
        size_t from = 0;
        // In UTF-16 a unit may be cut by the block's end: the carry then holds its first byte, and the
        // search goes on from an even offset of the text.
        if (!carry.empty() && carry.size() % unit != 0) {
            carry.push_back(static_cast<char>(data[0]));
            from = 1;
        }
        for (;;) {
            const size_t end = LineFeedEnd(data, from, size, form);
            if (end == 0) break;
            bool ok;
            if (carry.empty()) {
                ok = cleaner.Take(data + from, end - from - unit, !continuing, true, true);
            } else {
                carry.append(reinterpret_cast<const char*>(data + from), end - from);
                ok = cleaner.Take(reinterpret_cast<const unsigned char*>(carry.data()), carry.size() - unit, !continuing,
                                  true, true);
                carry.clear();
            }
            if (!ok) return false;
            continuing = false;
            from = end;
        }
        carry.append(reinterpret_cast<const char*>(data + from), size - from);
        while (carry.size() > kLongestLine) {
            const auto* text = reinterpret_cast<const unsigned char*>(carry.data());
            size_t cut = CutBefore(unit == 2 ? TextEncoding::Utf16Le : TextEncoding::Gbk, text, carry.size(), kLongestLine);
            if (unit == 1 && FormOf(TextEncoding::Utf8).wellFormedRun(text, kLongestLine) + 4 > kLongestLine)
                cut = CutBefore(TextEncoding::Utf8, text, carry.size(), kLongestLine);
            if (cut == 0) cut = kLongestLine;
            if (!cleaner.Take(text, cut, !continuing, false, false)) return false;
            continuing = true;
            carry.erase(0, cut);
        }
        done += got;
        if (progress && !progress(done, input.Size())) {
            outcome.status = Status::Stopped;
            return false;
        }
    }
    if (!carry.empty() || continuing) {
        if (!cleaner.Take(reinterpret_cast<const unsigned char*>(carry.data()), carry.size(), !continuing, true, false))
            return false;
    }
    return true;
}

CleanOutcome Run(const CleanRequest& request, const CleanProgress& progress, bool preview) {
    CleanOutcome outcome;
    const FileEncoding detected = DetectFileEncoding(request.path);
    if (detected.status != FileEncoding::Status::Text) {
        outcome.status = detected.status == FileEncoding::Status::NotText ? Status::NotText : Status::Unreadable;
        outcome.error = detected.error;
        return outcome;
    }
    outcome.detected = detected.detected;
    const bool inPlace = request.saveAs.empty() || SameFile(request.saveAs, request.path);
    if (!preview && inPlace && !CanReplaceFile(request.path, &outcome.error)) {
        outcome.status = WrittenByAnother(request.path) ? Status::Busy : Status::Refused;
        return outcome;
    }
    InputFile input;
    FileStamp read;
    if (!input.Open(request.path, preview ? InputFile::Sharing::Everyone : InputFile::Sharing::KeepWritersOut)) {
        outcome.error = input.error();
        outcome.status = WrittenByAnother(request.path) ? Status::Busy : Status::Unreadable;
        return outcome;
    }
    if (!ReadFileStamp(request.path, &read, &outcome.error)) {
        outcome.status = Status::Unreadable;
        return outcome;
    }
    OutputFile output;
    NoSink noSink;
    FileChunkSink fileSink(output, FileChunkSink::kCleanBlock);
    if (!preview) {
        const bool created = inPlace ? CreateBeside(request.path, output) : output.CreateInPlaceOf(request.saveAs);
        if (!created) {
            outcome.status = Status::WriteFailed;
            outcome.error = output.error();
            return outcome;
        }
    }
    ChunkBuffer out(preview ? static_cast<ChunkSink&>(noSink) : static_cast<ChunkSink&>(fileSink),
                    static_cast<size_t>(kStreamCallLimit));
    Cleaner cleaner(request, outcome, out, preview);
    if (!cleaner.Prepare(detected.detected.encoding)) return outcome;

    const size_t markLength = static_cast<size_t>(detected.detected.bomLength);
    unsigned char mark[4];
    if (markLength > 0 && input.Read(mark, static_cast<int64_t>(markLength)) != static_cast<int64_t>(markLength)) {
        outcome.status = Status::Unreadable;
        outcome.error = input.error();
        return outcome;
    }
    const std::string_view bom = OutputByteOrderMark(detected.detected, request.output);
    if (bom != std::string_view(reinterpret_cast<const char*>(mark), markLength)) cleaner.MarkDiffers();
    if (!bom.empty()) out.Append(reinterpret_cast<const unsigned char*>(bom.data()), bom.size());

    if (!StreamLines(input, cleaner, FormOf(detected.detected.encoding), static_cast<int64_t>(markLength), progress,
                     outcome)) {
        fileSink.Drop();
        if (outcome.status == Status::WriteFailed) outcome.error = output.error();
        return outcome;
    }
    // The writing thread is done with the file once the sink is finished.
    if ((!cleaner.Finish() || !fileSink.Finish()) && !preview) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    if (preview) {
        outcome.status = Status::Previewed;
        return outcome;
    }
    if (inPlace && !cleaner.differs()) {
        outcome.status = Status::NothingChanged;
        return outcome;
    }
    const std::filesystem::path fresh = output.path();
    if (!output.Flush()) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    FileStamp now;
    const bool unchanged = ReadFileStamp(request.path, &now, &outcome.error) && now == read;
    input.Close();
    if (!unchanged) {
        output.Discard();
        outcome.status = Status::Busy;
        return outcome;
    }
    if (!output.Finish()) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    if (!inPlace) {
        outcome.status = Status::Done;
        return outcome;
    }
    const FileSwap swap = SwapInReplacement(request.path, fresh, request.previousVersion);
    outcome.error = swap.error;
    outcome.movedTo = swap.movedTo;
    switch (swap.status) {
    case FileSwap::Status::Replaced:
        outcome.status = Status::Done;
        outcome.previousDeleted =
            swap.previous == FileSwap::Previous::Deleted && request.previousVersion == PreviousVersion::Recycled;
        break;
    case FileSwap::Status::OriginalKept:
        outcome.status = Status::WriteFailed;
        break;
    case FileSwap::Status::OriginalMoved:
        outcome.status = Status::OriginalMoved;
        break;
    }
    return outcome;
}

}  // namespace

CleanOutcome PreviewCleaning(const CleanRequest& request, const CleanProgress& progress) {
    return Run(request, progress, true);
}

CleanOutcome CleanFile(const CleanRequest& request, const CleanProgress& progress) {
    return Run(request, progress, false);
}

const char16_t* OutputEncodingName(OutputEncoding output) {
    switch (output) {
    case OutputEncoding::Unchanged: return u"不变";
    case OutputEncoding::Gbk: return u"GBK";
    case OutputEncoding::Utf8: return u"UTF-8";
    case OutputEncoding::Utf8WithBom: return u"UTF-8 BOM";
    case OutputEncoding::Utf16LeWithBom: return u"UTF-16 LE BOM";
    }
    return u"不变";
}
