/*
 * Writes a GBK imitation of a web novel of an exact size, using a xorshift generator (Random) with
 * a fixed seed so the output is the same on every run. Every string is encoded to GBK once up
 * front. GenerateNovelText then fills blocks of at least 1 MiB with chapter headings, paragraph
 * lines, advertisement lines and blank lines, with two counters deciding when a heading or an
 * advertisement is due. Each block goes to WriteWholeCharacters, which trims it to the bytes still
 * owed.
 */
#include "bench/NovelTextGenerator.h"

#include "bench/GbkTextGenerator.h"

#include "runtime/Transcode.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Common characters of narrative prose.
constexpr std::u16string_view kCharacters =
    u"的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多"
    u"然于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经"
    u"长儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感见明问力理尔点文几定本公特做外孩相西"
    u"果走将月十实向声车全信重三机工物气每并别真打太新比才便夫再书部水像眼等体却加电主界门利海受听表德少克代员许"
    u"先口由死安写性马光白或住难望教命花结乐色更拉东神记处让母父应直字场平报友关放至张认接告入笑内英军候民岁往"
    u"何度山觉路带万男边风解叫任金快原吃妈变通师立象数四失满战远格士音轻目条呢病始达深完今提求清王化空业思切怎非"
    u"找片罗钱紫吗语元喜曾离飞科言干流欢约各即指合反题必该论交终林请医晚制球决传画保读运及则房早院量苦火布品近坐"
    u"产答星精视五连司巴奇管类未朋且婚台夜青北队久乎越观落尽形影红爸百令周吧识步希亚术留市半热送兴造谈容极随演收"
    u"首根讲整式取照办强石古华剑阵仙魔宗峰掌弟尊域丹炼灵玄修";
// Repeats weight the draw, so a comma comes four times in eleven.
constexpr std::u16string_view kPunctuation = u"，，，，。。！？：、；";

// Six of the eleven indents are two full-width spaces, which makes that the usual indent.
const char16_t* const kIndents[] = {u"　　", u"　　", u"　　", u"　　", u"　　", u"　　", u"    ",
                                    u"\t",   u"",     u"&nbsp;&nbsp;&nbsp;&nbsp;", u" 　　"};

const char16_t* const kAdLines[] = {
    u"本章未完，请点击下一页继续阅读》》",
    u"　　手机用户请浏览m.yunduan.la阅读，更优质的阅读体验。",
    u"一秒记住【云端小说网 www.yunduan.la】，精彩小说无弹窗免费阅读！",
    u"　　天才一秒记住本站地址：www.moxiangshu.com。手机版阅读网址：m.moxiangshu.com",
    u"最新章节请访问 http://www.yunduan.la/book/12345/",
    u"　　（本章完）",
    u"请记住本书首发域名：moxiangshu.com。墨香书屋手机版阅读网址：m.moxiangshu.com",
    u"　　喜欢本书请收藏，求推荐票，求月票！",
    u"看最新章节请到云端小说网",
    u"加入书签，方便阅读",
};

const char16_t* const kJunk[] = {
    u"（未完待续。）", u"(未完待续)", u"<br />", u"&nbsp;", u"【云端小说网】", u"www.yunduan.la", u"<br/>",
};

const char16_t* const kTitles[] = {u"初入江湖", u"夜探古城", u"风起云涌", u"剑出鞘", u"故人来", u"一念之间",
                                   u"山雨欲来", u"破阵",     u"归途",     u"血战",   u"重逢",   u"天机"};

std::string Gbk(std::u16string_view text) {
    std::string bytes;
    char32_t unencodable = 0;
    EncodeText(text, TextEncoding::Gbk, &bytes, &unencodable);
    return bytes;
}

class Random {
public:
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // In [low, high].
    int64_t Between(int64_t low, int64_t high) {
        // Takes the full 64-bit draw modulo the width: Between(50, 200) can give 151 values.
        return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace

bool GenerateNovelText(const std::string& path, int64_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    Random random;
    std::vector<std::string> characters, punctuation, indents, ads, junk, titles;
    // One GBK string per character, so the characters can be drawn one at a time below.
    for (const char16_t c : kCharacters) characters.push_back(Gbk(std::u16string_view(&c, 1)));
    for (const char16_t c : kPunctuation) punctuation.push_back(Gbk(std::u16string_view(&c, 1)));
    for (const char16_t* s : kIndents) indents.push_back(Gbk(s));
    for (const char16_t* s : kAdLines) ads.push_back(Gbk(s));
    for (const char16_t* s : kJunk) junk.push_back(Gbk(s));
    for (const char16_t* s : kTitles) titles.push_back(Gbk(s));
    const std::string chapterMark = Gbk(u"第"), chapterEnd = Gbk(u"章 "), quoteOpen = Gbk(u"“"), quoteClose = Gbk(u"”");

    std::string block;
    int64_t left = size;
    int64_t chapter = 0;
    int64_t untilHeading = 0;
    // Counts lines, not bytes: each paragraph or advertisement line takes one off.
    int64_t untilAd = random.Between(50, 200);
    while (left > 0) {
        block.clear();
        while (block.size() < (1u << 20)) {
            // untilHeading starts at 0, so the text opens with chapter 1. The heading's own bytes
            // are not counted against the next gap, since before is taken after the heading.
            if (untilHeading <= 0) {
                ++chapter;
                block.append(chapterMark).append(std::to_string(chapter)).append(chapterEnd);
                block.append(titles[random.Next() % titles.size()]).append("\r\n");
                untilHeading = random.Between(6 << 10, 14 << 10);
            }
            const size_t before = block.size();
            // An advertisement line takes the place of a paragraph, and gets no indent beyond what
            // its own text holds.
            if (--untilAd == 0) {
                block += ads[random.Next() % ads.size()];
                untilAd = random.Between(50, 200);
            } else {
                // A paragraph: its indent, 50 to 300 characters in phrases, sometimes a quotation,
                // sometimes junk from the site, sometimes trailing blanks.
                block += indents[random.Next() % indents.size()];
                const int64_t length = random.Between(50, 300);
                const bool quoted = random.Next() % 4 == 0;
                if (quoted) block += quoteOpen;
                // Counts characters together with their punctuation and stops only after a whole
                // phrase, so a length of 50 can end as late as 66.
                for (int64_t n = 0; n < length;) {
                    const int64_t phrase = random.Between(4, 16);
                    for (int64_t k = 0; k < phrase; ++k) block += characters[random.Next() % characters.size()];
                    block += punctuation[random.Next() % punctuation.size()];
                    n += phrase + 1;
                }
                if (quoted) block += quoteClose;
                if (random.Next() % 60 == 0) block += junk[random.Next() % junk.size()];
                if (random.Next() % 20 == 0) block += random.Next() % 2 ? "  " : "\t";
            }
            block += "\r\n";
            // Blank lines between paragraphs: mostly none or one, now and then a run of them, some
            // holding blanks.
            const uint64_t blanks = random.Next() % 16;
            if (blanks >= 10) block += "\r\n";
            if (blanks >= 14) block += blanks == 15 ? Gbk(u"　　") + "\r\n\r\n" : "\r\n";
            // Only paragraph, advertisement and blank-line bytes count toward the 6 to 14 KiB gap.
            untilHeading -= static_cast<int64_t>(block.size() - before);
        }
        if (!WriteWholeCharacters(block, &left, file)) {
            std::fclose(file);
            return false;
        }
    }
    return std::fclose(file) == 0;
}
