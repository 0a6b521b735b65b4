#pragma once
// 简繁转换: simplified and traditional Chinese, phrase by phrase ("头发" → "頭髮", "发展" → "發展"), with
// the Taiwan and Hong Kong variants. Portable.

#include <memory>
#include <string>
#include <string_view>

enum class ChineseConversion {
    None,
    SimplifiedToTraditional,
    TraditionalToSimplified,
    SimplifiedToTaiwan,    // Taiwan's characters and phrases
    SimplifiedToHongKong,  // Hong Kong's characters
    TaiwanToSimplified,
    HongKongToSimplified,
};

// One conversion, its dictionaries loaded. Convert may be called from several threads at once.
class ChineseConverter {
public:
    virtual ~ChineseConverter() = default;
    // Phrases never span a line end, so a caller may convert a text line by line or in any run of
    // whole lines and get the same result.
    virtual std::u16string Convert(std::u16string_view text) const = 0;
};

// The converter for kind; nullptr for None. Throws std::runtime_error when the conversion cannot be
// made.
std::unique_ptr<const ChineseConverter> MakeChineseConverter(ChineseConversion kind);
