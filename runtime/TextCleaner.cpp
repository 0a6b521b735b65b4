#include "runtime/TextCleaner.h"

#include "runtime/ChapterHeadings.h"
#include "runtime/ChunkSink.h"
#include "runtime/EncodingForm.h"
#include "runtime/FileEncoding.h"
#include "runtime/HeadingRules.h"
#include "runtime/Leftovers.h"
#include "runtime/Regex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using Status = CleanOutcome::Status;

enum class LineEnd { None, Lf, CrLf };

// The file being written, as the last stage of the stream.
class FileSink : public ChunkSink {
public:
    explicit FileSink(OutputFile& file) : file_(file) {}
    bool Take(const unsigned char* data, size_t size) override {
        if (!file_.Write(data, static_cast<int64_t>(size))) return false;
        // The disk starts on each megabyte at once, so that the flush at the end waits only for the last.
        unflushed_ += size;
        if (unflushed_ >= kFlushStep) {
            file_.StartFlush();
            unflushed_ = 0;
        }
        return true;
    }

private:
    static constexpr size_t kFlushStep = size_t{1} << 20;
    OutputFile& file_;
    size_t unflushed_ = 0;
};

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

void FoldAsciiInto(std::u16string_view text, std::u16string* folded) {
    folded->assign(text);
    for (char16_t& c : *folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
}

std::u16string FoldAscii(std::u16string_view text) {
    std::u16string folded;
    FoldAsciiInto(text, &folded);
    return folded;
}

TextEncoding TargetOf(OutputEncoding output, TextEncoding source) {
    switch (output) {
    case OutputEncoding::Unchanged: return source;
    case OutputEncoding::Gbk: return TextEncoding::Gbk;
    case OutputEncoding::Utf8:
    case OutputEncoding::Utf8Bom: return TextEncoding::Utf8;
    case OutputEncoding::Utf16LeBom: return TextEncoding::Utf16Le;
    }
    return source;
}

// A rule made ready: the find text folded where its letters match either case, the pattern compiled.
struct PreparedRule {
    const CleanRule* rule = nullptr;
    size_t index = 0;
    bool folds = false;
    std::u16string find;  // folded when folds
    std::optional<Regex> regex;
};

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
            } else {
                prepared.folds = std::any_of(rule.find.begin(), rule.find.end(), IsAsciiLetter);
                prepared.find = prepared.folds ? FoldAscii(rule.find) : rule.find;
                const char16_t first = prepared.find[0];
                Mark(first);
                if (first >= u'a' && first <= u'z') Mark(static_cast<char16_t>(first - 32));
            }
            rules_.push_back(std::move(prepared));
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

    void Mark(char16_t unit) { firstUnits_[unit >> 6] |= uint64_t{1} << (unit & 63); }
    bool Marked(char16_t unit) const { return (firstUnits_[unit >> 6] >> (unit & 63)) & 1; }

    // The units of the line that begin the find text of some literal rule, folded: a rule whose first
    // unit is not among them cannot match, and is not searched for.
    void FindFirstUnits(const std::u16string& text) {
        present_.clear();
        AddFirstUnits(text);
    }
    void AddFirstUnits(std::u16string_view text) {
        for (const char16_t c : text) {
            if (!Marked(c)) continue;
            const char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            if (std::find(present_.begin(), present_.end(), folded) == present_.end()) present_.push_back(folded);
        }
    }

    // One line, or a part of a long one: its bytes without the line feed (a CR before it is part of
    // them). first: it begins a line; last: it ends one (end is then the line's end).
    bool Take(const unsigned char* data, size_t size, bool first, bool last, bool lineFeed) {
        if (first) ++outcome_.linesRead;
        const int64_t line = outcome_.linesRead;
        const TextEncoding encoding = EncodingOf(data, size, line);
        const EncodingForm& form = FormOf(encoding);
        LineEnd end = lineFeed ? LineEnd::Lf : LineEnd::None;
        const size_t unit = static_cast<size_t>(form.unit);
        if (lineFeed && size >= unit && std::memcmp(data + size - unit, form.carriageReturn.data(), unit) == 0) {
            end = LineEnd::CrLf;
            size -= unit;
        }
        std::u16string text = form.decode(data, size);
        int64_t undecodable = 0;
        if (encoding == TextEncoding::Gbk) {
            // Bytes that make no character read as "?" (a four-byte character of GB18030 as two).
            const auto asked = std::count(text.begin(), text.end(), u'?');
            const auto written = std::count(data, data + size, static_cast<unsigned char>('?'));
            if (asked > written) undecodable += asked - written;
        }
        bool changed = false;
        // The line with its letters folded, made once for every rule that needs it until a rule changes the line.
        folded_.clear();
        bool foldedValid = false;
        FindFirstUnits(text);
        for (PreparedRule& rule : rules_) {
            bool deleted = false;
            bool found = false;
            std::u16string& result = result_;
            if (rule.rule->kind != CleanRule::Kind::Regex &&
                std::find(present_.begin(), present_.end(), rule.find[0]) == present_.end())
                continue;
            if (rule.folds && !foldedValid) {
                FoldAsciiInto(text, &folded_);
                foldedValid = true;
            }
            if (!Apply(rule, text, folded_, &result, &found, &deleted, line)) return false;
            if (!found || (!deleted && result == text)) continue;
            foldedValid = false;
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
            // What the rule put in may begin a later rule's find text; what it took out is left in the
            // set, which only costs a search.
            AddFirstUnits(rule.rule->with);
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
        if (!request_.layout.enabled) return Emit(text, changed, data, size, encoding, end, end, line, undecodable);
        return Lay(std::move(text), changed, data, size, encoding, first, last, end, line, undecodable);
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
        const unsigned char* high = std::find_if(data, data + size, [](unsigned char b) { return b >= 0x80; });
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

    // Applies one rule to the line: *found when it matched, then *deleted or *result.
    bool Apply(PreparedRule& prepared, const std::u16string& text, const std::u16string& folded, std::u16string* result,
               bool* found, bool* deleted, int64_t line) {
        const CleanRule& rule = *prepared.rule;
        if (rule.kind == CleanRule::Kind::Regex) {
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
        const std::u16string& haystack = prepared.folds ? folded : text;
        size_t at = haystack.find(prepared.find);
        if (at == std::u16string::npos) return true;
        *found = true;
        if (rule.kind == CleanRule::Kind::DeleteLine) {
            *deleted = true;
            return true;
        }
        result->clear();
        size_t kept = 0;
        while (at != std::u16string::npos) {
            result->append(text, kept, at - kept);
            result->append(rule.with);
            kept = at + prepared.find.size();
            at = haystack.find(prepared.find, kept);
        }
        result->append(text, kept, std::u16string::npos);
        return true;
    }

    bool IsHeading(const std::u16string& text) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size() * 2;
        if (request_.headings) return request_.headings->Match(TextEncoding::Utf16Le, bytes, size).has_value();
        return IsChapterHeading(TextEncoding::Utf16Le, bytes, size);
    }

    // A blank line of 排版: only its line end.
    bool EmitBlank() {
        const EncodingForm& form = FormOf(TargetOf(request_.output, lastEncoding_));
        if (request_.layout.crlf)
            out_.Append(reinterpret_cast<const unsigned char*>(form.carriageReturn.data()), form.carriageReturn.size());
        out_.Append(reinterpret_cast<const unsigned char*>(form.lineFeed.data()), form.lineFeed.size());
        if (out_.ok()) return true;
        outcome_.status = Status::WriteFailed;
        return false;
    }

    bool Lay(std::u16string text, bool changed, const unsigned char* data, size_t size, TextEncoding encoding, bool first,
             bool last, LineEnd end, int64_t line, int64_t undecodable) {
        const LineEnd wanted = last ? (request_.layout.crlf ? LineEnd::CrLf : LineEnd::Lf) : LineEnd::None;
        lastEncoding_ = encoding;
        if (!first) {
            // The rest of a long line: only its end is laid out.
            std::u16string laid = text;
            if (last)
                while (!laid.empty() && IsBlank(laid.back())) laid.pop_back();
            if (laid != text || wanted != end) ++outcome_.layout.changes;
            return Emit(laid, changed || laid != text, data, size, encoding, wanted, end, line, undecodable);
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
        const std::u16string body = text.substr(begin, stop - begin);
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
        std::u16string laid;
        if (!heading) laid = u"\u3000\u3000";
        laid.append(body);
        const bool moved = laid != text;
        if (moved || wanted != end) {
            ++outcome_.layout.changes;
            if (moved) Sample(outcome_.layout, line, text, laid, false);
        }
        emitted_ = true;
        afterHeading_ = heading;
        return Emit(laid, changed || moved, data, size, encoding, wanted, end, line, undecodable);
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

    // Writes a line: its bytes as read when nothing changed them and the output is in their encoding.
    bool Emit(std::u16string_view text, bool changed, const unsigned char* data, size_t size, TextEncoding source,
              LineEnd end, LineEnd readEnd, int64_t line, int64_t undecodable) {
        const TextEncoding target = TargetOf(request_.output, source);
        const EncodingForm& form = FormOf(target);
        if (data && !changed && target == source) {
            out_.Append(data, size);
        } else {
            if (undecodable > 0) {
                for (int64_t i = 0; i < undecodable; ++i) Fault(0xFFFD, line, true);
                if (!preview_ && !request_.questionMarks) return Fail(Status::Unrepresentable, 0, u"");
            }
            if (!Encode(text, target, line, undecodable > 0)) return false;
            // The same bytes again (an ASCII line re-encoded, say) change nothing.
            if (!differs_) differs_ = !data || !SameAsEncoded(text, target, data, size);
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
    std::u16string folded_;
    std::u16string result_;
    std::vector<uint64_t> firstUnits_ = std::vector<uint64_t>(1024, 0);  // a bit for each UTF-16 unit
    std::vector<char16_t> present_;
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

std::string_view BomOf(OutputEncoding output, const DetectedEncoding& detected) {
    switch (output) {
    case OutputEncoding::Unchanged: return FormOf(detected.encoding).bom.substr(0, static_cast<size_t>(detected.bomLength));
    case OutputEncoding::Utf8Bom: return FormOf(TextEncoding::Utf8).bom;
    case OutputEncoding::Utf16LeBom: return FormOf(TextEncoding::Utf16Le).bom;
    case OutputEncoding::Gbk:
    case OutputEncoding::Utf8: return {};
    }
    return {};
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
    FileSink fileSink(output);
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
    const std::string_view bom = BomOf(request.output, detected.detected);
    if (bom != std::string_view(reinterpret_cast<const char*>(mark), markLength)) cleaner.MarkDiffers();
    out.Append(reinterpret_cast<const unsigned char*>(bom.data()), bom.size());

    if (!StreamLines(input, cleaner, FormOf(detected.detected.encoding), static_cast<int64_t>(markLength), progress,
                     outcome)) {
        if (outcome.status == Status::WriteFailed) outcome.error = output.error();
        return outcome;
    }
    if (!cleaner.Finish() && !preview) {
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
    case OutputEncoding::Utf8Bom: return u"UTF-8 BOM";
    case OutputEncoding::Utf16LeBom: return u"UTF-16 LE BOM";
    }
    return u"不变";
}
