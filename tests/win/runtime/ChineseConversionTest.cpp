// 简繁转换 in the Windows build: the dictionaries read from the program itself give the native build's
// results (the samples, which the native tests check against Debian's opencc command), on a long text
// converted in pieces and from a worker thread.
#include "runtime/ChineseConversion.h"

#include "tests/common/ChineseSamples.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ChineseConversion, SamplesConvertAsNatively) {
    for (const ChineseSampleCase& sample : kChineseSampleCases) {
        SCOPED_TRACE(sample.config);
        const auto converter = MakeChineseConverter(sample.kind);
        ASSERT_NE(converter, nullptr);
        for (size_t i = 0; i < kChineseSampleLines.size(); ++i)
            EXPECT_TRUE(converter->Convert(kChineseSampleLines[i]) == sample.expected[i]) << "line " << i;
        // Long enough to be converted in several pieces, on a worker thread as the text tools do.
        const std::u16string text = ChineseSampleText(kChineseSampleLines, 8000);
        std::u16string converted;
        std::thread worker([&] { converted = converter->Convert(text); });
        worker.join();
        EXPECT_TRUE(converted == ChineseSampleText(sample.expected, 8000));
    }
}

}  // namespace
