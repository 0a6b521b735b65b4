/*
 * Converts a UTF-8 file between Chinese script variants in blocks of 1 MiB, with the conversion
 * chosen by name. ConversionNamed maps the config name to a ChineseConversion. ConvertChineseFile
 * then decodes the whole lines gathered so far to UTF-16, passes them through the converter and
 * encodes the result back to UTF-8. Any unfinished last line is carried over to the next block.
 */
#include "bench/ChineseBench.h"

#include "runtime/ChineseConversion.h"
#include "runtime/Transcode.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ConversionNamed(const char* config, ChineseConversion* kind) {
    static const struct {
        const char* config;
        ChineseConversion kind;
    } kinds[] = {
        {"s2t", ChineseConversion::SimplifiedToTraditional},  {"t2s", ChineseConversion::TraditionalToSimplified},
        {"s2twp", ChineseConversion::SimplifiedToTaiwan},     {"s2hk", ChineseConversion::SimplifiedToHongKong},
        {"tw2sp", ChineseConversion::TaiwanToSimplified},     {"hk2s", ChineseConversion::HongKongToSimplified},
    };
    for (const auto& k : kinds) {
        if (std::strcmp(k.config, config) == 0) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

int ConvertChineseFile(const char* path, const char* out, const char* config) {
    ChineseConversion kind;
    // Checked before any file is opened, so an unknown name returns 2 without creating out.
    if (!ConversionNamed(config, &kind)) return 2;
    const auto converter = MakeChineseConverter(kind);
    File input(std::fopen(path, "rb"));
    File output(std::fopen(out, "wb"));
    // out is already created or truncated even when path fails to open.
    if (!input || !output) return 1;
    constexpr size_t kBlock = 1 << 20;
    std::vector<char> block(kBlock);
    std::string pending, bytes;
    for (;;) {
        const size_t read = std::fread(block.data(), 1, kBlock, input.get());
        pending.append(block.data(), read);
        // Whole lines only, but all that is left at the end.
        const size_t cut = read == 0 ? pending.size() : pending.rfind('\n') + 1;
        if (cut > 0) {  // no line end yet: npos + 1 is 0
            const std::u16string text =
                DecodeText(reinterpret_cast<const unsigned char*>(pending.data()), cut, TextEncoding::Utf8);
            bytes.clear();
            char32_t unencodable = 0;
            EncodeText(converter->Convert(text), TextEncoding::Utf8, &bytes, &unencodable);
            if (std::fwrite(bytes.data(), 1, bytes.size(), output.get()) != bytes.size()) return 1;
            pending.erase(0, cut);
        }
        if (read == 0) break;
    }
    // A read error ends the loop just as a zero read would, so it is reported only here, after
    // everything that was read has been written.
    return std::ferror(input.get()) || std::fflush(output.get()) != 0 ? 1 : 0;
}
