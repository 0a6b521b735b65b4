#pragma once
// 简繁 samples shared by the native and the Windows tests: lines of simplified and traditional text with
// phrases whose characters alone would convert otherwise ("头发" → "頭髮", not "頭發"), characters of one
// form that have several of the other (后, 干, 面, 着, 系), Taiwan's and Hong Kong's own words, and
// characters outside the Basic Multilingual Plane. The expected lines are what Debian's `opencc -c
// CONFIG.json` prints for them; the native tests check that they still are.

#include "runtime/ChineseConversion.h"

#include <string>
#include <vector>

inline const std::vector<std::u16string> kChineseSampleLines = {
    u"头发",
    u"发展",
    u"我的头发很长，干部们在发展经济。",
    u"软件和鼠标，打印机的内存不够。",
    u"面条里面的里程碑",
    u"後來他們乾脆頭髮都剪了",
    u"軟體與滑鼠，記憶體和印表機",
    u"这个程序员用了一个计算机网络的信息",
    u"他说：“今天天气不错，我们去公园吧！” 😀 𠀀 ABC abc 123",
    u"皇后在后面吃了一碗干面",
    u"乾隆年間的於是和于是",
    u"後生仔唔好咁樣做，呢度係香港。",
    u"着装整齐的人系着领带，不着急",
};

struct ChineseSampleCase {
    ChineseConversion kind;
    const char* config;                  // Debian's configuration of the same conversion
    std::vector<std::u16string> expected;  // kChineseSampleLines converted, line by line
};

inline const std::vector<ChineseSampleCase> kChineseSampleCases = {
    {ChineseConversion::SimplifiedToTraditional,
     "s2t",
     {
         u"頭髮",
         u"發展",
         u"我的頭髮很長，幹部們在發展經濟。",
         u"軟件和鼠標，打印機的內存不夠。",
         u"麪條裏面的里程碑",
         u"後來他們乾脆頭髮都剪了",
         u"軟體與滑鼠，記憶體和印表機",
         u"這個程序員用了一個計算機網絡的信息",
         u"他說：“今天天氣不錯，我們去公園吧！” 😀 𠀀 ABC abc 123",
         u"皇后在後面喫了一碗乾麪",
         u"乾隆年間的於是和於是",
         u"後生仔唔好咁樣做，呢度係香港。",
         u"着裝整齊的人繫着領帶，不着急",
     }},
    {ChineseConversion::TraditionalToSimplified,
     "t2s",
     {
         u"头发",
         u"发展",
         u"我的头发很长，干部们在发展经济。",
         u"软件和鼠标，打印机的内存不够。",
         u"面条里面的里程碑",
         u"后来他们干脆头发都剪了",
         u"软体与滑鼠，记忆体和印表机",
         u"这个程序员用了一个计算机网络的信息",
         u"他说：“今天天气不错，我们去公园吧！” 😀 𠀀 ABC abc 123",
         u"皇后在后面吃了一碗干面",
         u"乾隆年间的于是和于是",
         u"后生仔唔好咁样做，呢度系香港。",
         u"着装整齐的人系着领带，不着急",
     }},
    {ChineseConversion::SimplifiedToTaiwan,
     "s2twp",
     {
         u"頭髮",
         u"發展",
         u"我的頭髮很長，幹部們在發展經濟。",
         u"軟體和滑鼠，印表機的記憶體不夠。",
         u"麵條裡面的里程碑",
         u"後來他們乾脆頭髮都剪了",
         u"軟體與滑鼠，記憶體和印表機",
         u"這個程式設計師用了一個計算機網路的資訊",
         u"他說：“今天天氣不錯，我們去公園吧！” 😀 𠀀 ABC abc 123",
         u"皇后在後面吃了一碗乾麵",
         u"乾隆年間的於是和於是",
         u"後生仔唔好咁樣做，呢度係香港。",
         u"著裝整齊的人繫著領帶，不著急",
     }},
    {ChineseConversion::SimplifiedToHongKong,
     "s2hk",
     {
         u"頭髮",
         u"發展",
         u"我的頭髮很長，幹部們在發展經濟。",
         u"軟件和鼠標，打印機的內存不夠。",
         u"麪條裏面的里程碑",
         u"後來他們乾脆頭髮都剪了",
         u"軟體與滑鼠，記憶體和印表機",
         u"這個程序員用了一個計算機網絡的信息",
         u"他説：“今天天氣不錯，我們去公園吧！” 😀 𠀀 ABC abc 123",
         u"皇后在後面吃了一碗乾麪",
         u"乾隆年間的於是和於是",
         u"後生仔唔好咁樣做，呢度係香港。",
         u"着裝整齊的人繫着領帶，不着急",
     }},
    {ChineseConversion::TaiwanToSimplified,
     "tw2sp",
     {
         u"头发",
         u"发展",
         u"我的头发很长，干部们在发展经济。",
         u"软件和鼠标，打印机的内存不够。",
         u"面条里面的里程碑",
         u"后来他们干脆头发都剪了",
         u"软件与鼠标，内存和打印机",
         u"这个进程员用了一个计算机网络的信息",
         u"他说：“今天天气不错，我们去公园吧！” 😀 𠀀 ABC abc 123",
         u"皇后在后面吃了一碗干面",
         u"乾隆年间的于是和于是",
         u"后生仔唔好咁样做，呢度系香港。",
         u"着装整齐的人系着领带，不着急",
     }},
    {ChineseConversion::HongKongToSimplified,
     "hk2s",
     {
         u"头发",
         u"发展",
         u"我的头发很长，干部们在发展经济。",
         u"软件和鼠标，打印机的内存不够。",
         u"面条里面的里程碑",
         u"后来他们干脆头发都剪了",
         u"软体与滑鼠，记忆体和印表机",
         u"这个程序员用了一个计算机网络的信息",
         u"他说：“今天天气不错，我们去公园吧！” 😀 𠀀 ABC abc 123",
         u"皇后在后面吃了一碗干面",
         u"乾隆年间的于是和于是",
         u"后生仔唔好咁样做，呢度系香港。",
         u"着装整齐的人系着领带，不着急",
     }},
};

// A text of lineCount lines taken from lines in a scrambled order, ended by CR LF and LF in turn: the
// same call with a case's expected lines gives the converted text, since phrases never span line ends.
inline std::u16string ChineseSampleText(const std::vector<std::u16string>& lines, size_t lineCount) {
    std::u16string text;
    for (size_t i = 0; i < lineCount; ++i) {
        text.append(lines[(i * 7 + i / 13) % lines.size()]);
        text.append(i % 2 == 0 ? u"\r\n" : u"\n");
    }
    return text;
}
