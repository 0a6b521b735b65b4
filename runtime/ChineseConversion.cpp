#include "runtime/ChineseConversion.h"

#include <stdexcept>

std::unique_ptr<const ChineseConverter> MakeChineseConverter(ChineseConversion kind) {
    if (kind == ChineseConversion::None) return nullptr;
    throw std::runtime_error("简繁转换不可用");
}
