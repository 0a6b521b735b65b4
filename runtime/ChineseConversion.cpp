// 简繁转换 by OpenCC: its max-match segmentation and conversion chains over Debian's dictionaries, which
// the program carries (runtime/embedded/ChineseDictionaries.h) and reads here from memory. The chains
// are those of Debian's configurations s2t, t2s, s2twp, s2hk, tw2sp and hk2s.
#include "runtime/ChineseConversion.h"

#include "runtime/Utf8.h"
#include "runtime/embedded/ChineseDictionaries.h"

#include <ConversionChain.hpp>
#include <Converter.hpp>
#include <DictGroup.hpp>
#include <Lexicon.hpp>
#include <MaxMatchSegmentation.hpp>
#include <marisa.h>

#include <cstdint>
#include <cstring>
#include <istream>
#include <list>
#include <map>
#include <stdexcept>
#include <streambuf>
#include <utility>
#include <vector>

namespace {

const char kUnavailable[] = "简繁转换不可用";

// Reads from bytes in memory without copying them; Consumed tells how far the reading went.
class MemoryBuffer final : public std::streambuf {
public:
    explicit MemoryBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
    size_t Consumed() const { return static_cast<size_t>(gptr() - eback()); }
};

// One dictionary of OpenCC's .ocd2 form, read from memory: a header, a marisa trie of the keys, then
// the values of each key id. The lookups are those of OpenCC's own reader of the same form.
class MemoryDict final : public opencc::Dict {
public:
    explicit MemoryDict(const ChineseDictionaryBytes& dictionary);

    opencc::Optional<const opencc::DictEntry*> Match(const char* word, size_t length) const override {
        if (length > maxLength_) return opencc::Optional<const opencc::DictEntry*>::Null();
        marisa::Agent agent;
        agent.set_query(word, length);
        if (!trie_.lookup(agent)) return opencc::Optional<const opencc::DictEntry*>::Null();
        return opencc::Optional<const opencc::DictEntry*>(lexicon_->At(agent.key().id()));
    }

    opencc::Optional<const opencc::DictEntry*> MatchPrefix(const char* word, size_t length) const override {
        marisa::Agent agent;
        agent.set_query(word, std::min(maxLength_, length));
        const opencc::DictEntry* match = nullptr;
        while (trie_.common_prefix_search(agent)) match = lexicon_->At(agent.key().id());
        if (match == nullptr) return opencc::Optional<const opencc::DictEntry*>::Null();
        return opencc::Optional<const opencc::DictEntry*>(match);
    }

    std::vector<const opencc::DictEntry*> MatchAllPrefixes(const char* word, size_t length) const override {
        marisa::Agent agent;
        agent.set_query(word, std::min(maxLength_, length));
        std::vector<const opencc::DictEntry*> matches;
        while (trie_.common_prefix_search(agent)) matches.push_back(lexicon_->At(agent.key().id()));
        return {matches.rbegin(), matches.rend()};
    }

    size_t KeyMaxLength() const override { return maxLength_; }
    opencc::LexiconPtr GetLexicon() const override { return lexicon_; }

private:
    marisa::Trie trie_;
    opencc::LexiconPtr lexicon_;
    size_t maxLength_ = 0;
};

// Reads the little-endian integers and NUL-ended values after the trie, checking every bound.
class ValueReader {
public:
    explicit ValueReader(std::string_view bytes) : bytes_(bytes) {}

    template <typename Integer>
    Integer Read() {
        Integer value;
        std::memcpy(&value, Take(sizeof value).data(), sizeof value);
        return value;
    }

    std::string_view Take(size_t count) {
        if (count > bytes_.size() - at_) throw std::runtime_error(kUnavailable);
        std::string_view taken = bytes_.substr(at_, count);
        at_ += count;
        return taken;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

MemoryDict::MemoryDict(const ChineseDictionaryBytes& dictionary) {
    static constexpr std::string_view kHeader = "OPENCC_MARISA_0.2.5";
    if (!dictionary.bytes.starts_with(kHeader)) throw std::runtime_error(kUnavailable);
    MemoryBuffer buffer(dictionary.bytes.substr(kHeader.size()));
    std::istream stream(&buffer);
    try {
        marisa::read(stream, &trie_);
    } catch (const marisa::Exception&) {
        throw std::runtime_error(kUnavailable);
    }
    ValueReader reader(dictionary.bytes.substr(kHeader.size() + buffer.Consumed()));
    const uint32_t itemCount = reader.Read<uint32_t>();
    if (itemCount != trie_.num_keys()) throw std::runtime_error(kUnavailable);
    const std::string_view values = reader.Take(reader.Read<uint32_t>());
    std::vector<std::vector<std::string>> itemValues(itemCount);
    size_t valueAt = 0;
    for (auto& item : itemValues) {
        const uint16_t valueCount = reader.Read<uint16_t>();
        for (uint16_t i = 0; i < valueCount; ++i) {
            const uint16_t byteCount = reader.Read<uint16_t>();
            if (byteCount == 0 || byteCount > values.size() - valueAt || values[valueAt + byteCount - 1] != '\0')
                throw std::runtime_error(kUnavailable);
            item.emplace_back(values.substr(valueAt, byteCount - 1));
            valueAt += byteCount;
        }
    }
    // The entries in the order of the trie's key ids, as the lookups find them.
    std::vector<std::unique_ptr<opencc::DictEntry>> entries(itemCount);
    marisa::Agent agent;
    agent.set_query("");
    while (trie_.predictive_search(agent)) {
        const std::string key(agent.key().ptr(), agent.key().length());
        // No key holds a line end, so that no phrase can span one: a text converts the same whole as
        // line by line (the promise of ChineseConverter::Convert).
        if (key.find_first_of("\r\n") != std::string::npos) throw std::runtime_error(kUnavailable);
        maxLength_ = std::max(maxLength_, key.size());
        entries[agent.key().id()].reset(opencc::DictEntryFactory::New(key, itemValues[agent.key().id()]));
    }
    lexicon_ = std::make_shared<opencc::Lexicon>(std::move(entries));
}

// The dictionaries by name, each read once for the converter being made.
class DictionaryShelf {
public:
    opencc::DictPtr Get(std::string_view name) {
        auto found = read_.find(name);
        if (found != read_.end()) return found->second;
        for (const ChineseDictionaryBytes& dictionary : ChineseDictionaries()) {
            if (dictionary.name != name) continue;
            auto dict = std::make_shared<MemoryDict>(dictionary);
            read_.emplace(std::string(name), dict);
            return dict;
        }
        throw std::runtime_error(kUnavailable);
    }

private:
    std::map<std::string, opencc::DictPtr, std::less<>> read_;
};

struct ChainPlan {
    std::string_view segmentation;  // the dictionary that cuts the text into phrases
    std::vector<std::vector<std::string_view>> steps;  // each step: a group of dictionaries, first match wins
};

ChainPlan PlanFor(ChineseConversion kind) {
    switch (kind) {
    case ChineseConversion::SimplifiedToTraditional:
        return {"STPhrases", {{"STPhrases", "STCharacters"}}};
    case ChineseConversion::TraditionalToSimplified:
        return {"TSPhrases", {{"TSPhrases", "TSCharacters"}}};
    case ChineseConversion::SimplifiedToTaiwan:
        return {"STPhrases", {{"STPhrases", "STCharacters"}, {"TWPhrases"}, {"TWVariants"}}};
    case ChineseConversion::SimplifiedToHongKong:
        return {"STPhrases", {{"STPhrases", "STCharacters"}, {"HKVariants"}}};
    case ChineseConversion::TaiwanToSimplified:
        return {"TSPhrases",
                {{"TWPhrasesRev", "TWVariantsRevPhrases", "TWVariantsRev"}, {"TSPhrases", "TSCharacters"}}};
    case ChineseConversion::HongKongToSimplified:
        return {"TSPhrases", {{"HKVariantsRevPhrases", "HKVariantsRev"}, {"TSPhrases", "TSCharacters"}}};
    case ChineseConversion::None:
        break;
    }
    throw std::runtime_error(kUnavailable);
}

// Appends the UTF-16 form of text, which is well-formed UTF-8: what AppendUtf8 made, with dictionary
// values (UTF-8 too) in place of some phrases.
void AppendUtf16(std::u16string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        auto next = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k]) & 0x3F); };
        char32_t c;
        size_t length;
        if (lead < 0x80) {
            c = lead, length = 1;
        } else if (lead < 0xE0 && i + 1 < text.size()) {
            c = ((lead & 0x1F) << 6) | next(1), length = 2;
        } else if (lead < 0xF0 && i + 2 < text.size()) {
            c = ((lead & 0x0F) << 12) | (next(1) << 6) | next(2), length = 3;
        } else if (i + 3 < text.size()) {
            c = ((lead & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3), length = 4;
        } else {
            c = 0xFFFD, length = text.size() - i;  // cut short: cannot come from the dictionaries
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
}

// The code units of the character at text[at] that OpenCC may read: 2 for a surrogate pair, 1 for the
// others, and 0 for those that go round it unchanged: OpenCC reads its texts as NUL-ended UTF-8, so
// U+0000 and a lone surrogate cannot reach it.
size_t ConvertibleUnits(std::u16string_view text, size_t at) {
    const char16_t c = text[at];
    if (c == 0 || (c >= 0xDC00 && c < 0xE000)) return 0;
    if (c < 0xD800 || c >= 0xE000) return 1;
    return at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000 ? 2 : 0;
}

class OpenccConverter final : public ChineseConverter {
public:
    explicit OpenccConverter(ChineseConversion kind) {
        const ChainPlan plan = PlanFor(kind);
        DictionaryShelf shelf;
        std::list<opencc::ConversionPtr> conversions;
        for (const auto& step : plan.steps) {
            std::list<opencc::DictPtr> dicts;
            for (std::string_view name : step) dicts.push_back(shelf.Get(name));
            opencc::DictPtr dict = dicts.size() == 1 ? dicts.front() : std::make_shared<opencc::DictGroup>(dicts);
            conversions.push_back(std::make_shared<opencc::Conversion>(dict));
        }
        converter_ = std::make_unique<opencc::Converter>(
            "", std::make_shared<opencc::MaxMatchSegmentation>(shelf.Get(plan.segmentation)),
            std::make_shared<opencc::ConversionChain>(conversions));
    }

    std::u16string Convert(std::u16string_view text) const override {
        std::u16string out;
        out.reserve(text.size());
        std::string utf8;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = at;
            while (end < text.size()) {
                const size_t units = ConvertibleUnits(text, end);
                if (units == 0) break;
                end += units;
            }
            // Long runs go in pieces cut after a line end, which no phrase spans; the pieces keep
            // OpenCC's working copies small whatever the caller passes.
            while (at < end) {
                size_t cut = end;
                if (end - at > kPiece) {
                    const size_t lineEnd = text.substr(at, kPiece).rfind(u'\n');
                    cut = lineEnd == std::u16string_view::npos ? text.find(u'\n', at + kPiece) : at + lineEnd;
                    cut = cut == std::u16string_view::npos || cut >= end ? end : cut + 1;
                }
                utf8.clear();
                AppendUtf8(utf8, text.substr(at, cut - at));
                AppendUtf16(out, converter_->Convert(utf8));
                at = cut;
            }
            if (at < text.size()) out.push_back(text[at++]);
        }
        return out;
    }

private:
    static constexpr size_t kPiece = 64 * 1024;
    std::unique_ptr<opencc::Converter> converter_;
};

}  // namespace

std::unique_ptr<const ChineseConverter> MakeChineseConverter(ChineseConversion kind) {
    if (kind == ChineseConversion::None) return nullptr;
    return std::make_unique<OpenccConverter>(kind);
}
