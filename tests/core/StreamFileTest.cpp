// Streamed files and a file's encoding, on real files natively.
#include "runtime/FileChunkSink.h"
#include "runtime/FileEncoding.h"
#include "runtime/StreamFile.h"

#include "tests/common/EncodingSamples.h"
#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>
#include <string>

namespace {

// An OutputFile that is destroyed without Finish, and one that is dropped with Discard, must both
// leave the folder empty. Neither half-written name may survive.
TEST(OutputFile, NothingOfAnUnfinishedFileIsLeft) {
    TempFolder folder;
    {
        OutputFile file;
        ASSERT_TRUE(file.Create(folder.Path("a.txt"), OutputFile::Existing::Fail));
        ASSERT_TRUE(file.Write("half", 4));
    }  // never finished
    {
        OutputFile file;
        ASSERT_TRUE(file.Create(folder.Path("b.txt"), OutputFile::Existing::Fail));
        ASSERT_TRUE(file.Write("whole", 5));
        file.Discard();
    }
    // An empty set shows that neither a.txt nor b.txt is left, whichever of the two ways the
    // writing ended.
    EXPECT_EQ(folder.Names(), std::set<std::string>{});
}

TEST(OutputFile, ExistingFilesAreKeptUnlessOverwriteIsAsked) {
    TempFolder folder;
    folder.Put("a.txt", "old");
    OutputFile file;
    // With Existing::Fail, Create refuses a path that already exists, reports EEXIST through
    // error(), and leaves the old bytes as they were.
    EXPECT_FALSE(file.Create(folder.Path("a.txt"), OutputFile::Existing::Fail));
    EXPECT_EQ(file.error(), static_cast<SystemError>(EEXIST));
    EXPECT_EQ(folder.Get("a.txt"), "old");
    // The same OutputFile is reused after its failed Create. Overwrite lets it replace "old", and
    // the test reads the file only after Flush and then Finish.
    ASSERT_TRUE(file.Create(folder.Path("a.txt"), OutputFile::Existing::Overwrite));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Finish());
    EXPECT_EQ(folder.Get("a.txt"), "new");
}

// Written in place of a file, the file holds its old bytes until the new ones are whole, and the
// temporary name is gone either way.
TEST(OutputFile, AFileWrittenInPlaceOfAnotherReplacesItOnlyWhenFinished) {
    TempFolder folder;
    folder.Put("a.txt", "old");
    // A leftover a.txt.tmp stands in the way of the temporary name. CreateInPlaceOf must take that
    // name over, since the checks below expect it to hold "half".
    folder.Put("a.txt.tmp", "left by a run that was cut off");
    {
        OutputFile file;
        ASSERT_TRUE(file.CreateInPlaceOf(folder.Path("a.txt")));
        ASSERT_TRUE(file.Write("half", 4));
        EXPECT_EQ(folder.Get("a.txt"), "old");
        EXPECT_EQ(folder.Get("a.txt.tmp"), "half");
    }  // never finished
    // After the unfinished file is destroyed, the temporary name is removed, and a.txt still holds
    // its old bytes.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.txt"});
    EXPECT_EQ(folder.Get("a.txt"), "old");
    // a.txt already exists and b.txt does not, so CreateInPlaceOf is checked both for replacing a
    // file and for making a new one.
    for (const char* name : {"a.txt", "b.txt"}) {
        OutputFile file;
        ASSERT_TRUE(file.CreateInPlaceOf(folder.Path(name)));
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Finish());
        EXPECT_EQ(folder.Get(name), "new");
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

// Flushed behind while it is written, however the writing ends: the file finished whole, or nothing
// left of one given up (the flushing stopped first, not left running on a closed file).
TEST(OutputFile, AFileFlushedWhileWrittenEndsLikeAnyOther) {
    TempFolder folder;
    // Forty writes of this 100000-byte chunk give 4,000,000 bytes, enough for background flushes
    // to still be running when the writing ends.
    const std::string chunk(100000, 'x');
    enum class End { FlushAndFinish, Finish, Discard, Destroy };
    for (const End end : {End::FlushAndFinish, End::Finish, End::Discard, End::Destroy}) {
        // The enum's order numbers the files 0.txt to 3.txt. Only 0 (FlushAndFinish) and 1
        // (Finish) should remain.
        const int index = static_cast<int>(end);
        const std::string name = std::to_string(index) + ".txt";
        {
            OutputFile file;
            ASSERT_TRUE(file.CreateInPlaceOf(folder.Path(name)));
            for (int i = 0; i < 40; ++i) {
                ASSERT_TRUE(file.Write(chunk.data(), static_cast<int64_t>(chunk.size())));
                // A background flush is started after every write. Each ending below therefore
                // meets a flush that may still be in progress.
                file.StartFlush();
            }
            if (end == End::FlushAndFinish) {
                ASSERT_TRUE(file.Flush());
            }
            if (end == End::FlushAndFinish || end == End::Finish) {
                // In the Finish case no Flush comes first. Finish alone must still produce every
                // byte, as the size check below requires.
                ASSERT_TRUE(file.Finish());
            }
            if (end == End::Discard) file.Discard();
        }
        const bool kept = end == End::FlushAndFinish || end == End::Finish;
        EXPECT_EQ(PathExists(folder.Path(name)), kept) << index;
        if (kept) {
            // 40 × 100000 = 4,000,000 bytes are expected whether or not Flush was called before
            // Finish.
            EXPECT_EQ(folder.Get(name).size(), 40 * chunk.size()) << index;
        }
    }
    // Discard and Destroy (2.txt and 3.txt) leave no file. Their temporary names are gone too,
    // since only two names are listed.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"0.txt", "1.txt"}));
}

// The block sizes the replace and the cleaning write with.
const size_t kBlockSizes[] = {FileChunkSink::kReplaceBlock, FileChunkSink::kCleanBlock};

// Chunks of any size, smaller and larger than a block of the sink's, reach the file in order and whole.
TEST(FileChunkSink, ChunksReachTheFileInOrder) {
    // Each block size the sink is built with gets a fresh folder and file, so the cases don't
    // share any bytes.
    for (const size_t block : kBlockSizes) {
        SCOPED_TRACE(block);
        TempFolder folder;
        OutputFile file;
        ASSERT_TRUE(file.Create(folder.Path("a.txt"), OutputFile::Existing::Fail));
        std::string expected;
        {
            FileChunkSink sink(file, block);
            // The sizes straddle kStreamCallLimit and the block size (call+1, 5*call+3,
            // 2*block-1). There are also tiny and zero-length chunks, which Take must accept.
            const size_t call = static_cast<size_t>(kStreamCallLimit);
            for (const size_t size : {size_t{1}, call, call + 1, 5 * call + 3, size_t{7}, size_t{0}, 3 * call, block,
                                      2 * block - 1, size_t{2}}) {
                std::string chunk(size, '\0');
                // Each byte is taken from its offset in the whole stream modulo 23. A dropped,
                // doubled or reordered byte therefore changes the comparison at the end.
                for (size_t i = 0; i < size; ++i) chunk[i] = static_cast<char>('a' + (expected.size() + i) % 23);
                ASSERT_TRUE(sink.Take(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()));
                expected += chunk;
            }
            // The sink's Finish comes while the sink is still alive. Only after that are the
            // file's Flush and Finish called.
            ASSERT_TRUE(sink.Finish());
        }
        ASSERT_TRUE(file.Flush());
        ASSERT_TRUE(file.Finish());
        EXPECT_EQ(folder.Get("a.txt"), expected);
    }
}

// A write that fails is told by the sink with the system's reason, whether it is the first (made on
// the stream's thread) or a later one (made on the writing thread): the disk full from the start, and
// a file that may not grow past a few blocks.
TEST(FileChunkSink, AFailedWriteIsTold) {
    struct Case {
        const char* name;
        int64_t sizeLimit;  // RLIMIT_FSIZE, 0 for none (the file is /dev/full)
        SystemError error;
    };
    // 3 × 512 × 1024 + 100 = 1,572,964 bytes is the limit, so about sixteen 100000-byte chunks
    // fit. The 100 chunks tried (10,000,000 bytes) must hit a failure in both cases.
    const Case cases[] = {{"disk full", 0, ENOSPC}, {"size limit", 3 * 512 * 1024 + 100, EFBIG}};
    for (const size_t block : kBlockSizes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", blocks of " << block);
            TempFolder folder;
            OutputFile file;
            rlimit before{};
            // The current limits are saved so they can be restored after the case, whatever it
            // did.
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
            // With SIGXFSZ ignored, writing past RLIMIT_FSIZE fails with EFBIG instead of ending
            // the process. The old handler is put back afterwards.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (c.sizeLimit > 0) {
                // Only the soft limit is lowered. Keeping rlim_max lets the restore below raise it
                // again.
                const rlimit limited{static_cast<rlim_t>(c.sizeLimit), before.rlim_max};
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
                ASSERT_TRUE(file.Create(folder.Path("limited.txt"), OutputFile::Existing::Fail));
            } else {
                // Through a link of the test's own, so that deleting the unfinished file deletes only the link.
                ASSERT_EQ(::symlink("/dev/full", folder.Path("full.txt").c_str()), 0);
                // Overwrite is needed because the symlink already occupies full.txt.
                ASSERT_TRUE(file.Create(folder.Path("full.txt"), OutputFile::Existing::Overwrite));
            }
            bool taken = true;
            {
                FileChunkSink sink(file, block);
                const std::string chunk(100000, 'x');
                // The loop stops at the first Take that returns false, which is what `taken`
                // records.
                for (int i = 0; i < 100 && taken; ++i)
                    taken = sink.Take(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
                // Once a write has failed, Finish must report failure too.
                EXPECT_FALSE(sink.Finish());
            }
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, previousHandler);
            EXPECT_FALSE(taken) << "the stream was not stopped";
            // The sink's failure must reach the OutputFile's error(): ENOSPC for the disk-full
            // case and EFBIG for the size-limit case.
            EXPECT_EQ(file.error(), c.error);
            // Discard must remove the unfinished file (here also the symlink itself), so the
            // folder ends empty.
            file.Discard();
            EXPECT_EQ(folder.Names(), std::set<std::string>{}) << "the unfinished file was left";
        }
    }
}

TEST(StreamFiles, ErrorsKeepTheSystemsReason) {
    TempFolder folder;
    OutputFile out;
    // The parent folder does not exist, so Create fails with ENOENT. ErrorWillRepeat treats that
    // error as one that will repeat.
    EXPECT_FALSE(out.Create(folder.Path("missing/a.txt"), OutputFile::Existing::Fail));
    EXPECT_EQ(out.error(), static_cast<SystemError>(ENOENT));
    EXPECT_TRUE(ErrorWillRepeat(out.error()));
    // SystemMessage turns the stored error into a non-empty text.
    EXPECT_FALSE(SystemMessage(out.error()).empty());
    InputFile in;
    EXPECT_FALSE(in.Open(folder.Path("none.txt")));
    EXPECT_FALSE(in.Open(folder.path()));  // a folder is not a file
}

TEST(InputFile, ReadsFromWhereItIsMoved) {
    TempFolder folder;
    folder.Put("a.txt", "0123456789");
    InputFile in;
    ASSERT_TRUE(in.Open(folder.Path("a.txt")));
    char bytes[4] = {};
    // Each case seeks and then reads at most 4 bytes. At 8 only 2 bytes remain, and at 10 (the
    // end) the read returns 0, giving an empty string.
    const struct {
        int64_t offset;
        std::string expected;
    } cases[] = {{6, "6789"}, {0, "0123"}, {8, "89"}, {10, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(in.Seek(c.offset));
        const int64_t got = in.Read(bytes, sizeof bytes);
        // Read's return value is used as the length, so it is the count of bytes actually read,
        // not the buffer size.
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(got)), c.expected) << c.offset;
    }
    in.Close();
    // After Close, Seek must fail instead of acting on a closed file.
    EXPECT_FALSE(in.Seek(0));
}

TEST(StreamFiles, FoldersAndIdentity) {
    TempFolder folder;
    SystemError error = 0;
    // CreateFolders makes all three missing levels in one call. Failures are reported through the
    // error out-parameter.
    ASSERT_TRUE(CreateFolders(folder.Path("x/y/z"), &error));
    EXPECT_TRUE(IsFolder(folder.Path("x/y/z")));
    EXPECT_TRUE(CreateFolders(folder.Path("x/y"), &error));  // already there
    folder.Put("f", "1");
    // A path through a regular file cannot be created.
    EXPECT_FALSE(CreateFolders(folder.Path("f/g"), &error));
    EXPECT_TRUE(PathExists(folder.Path("f")));
    EXPECT_FALSE(IsFolder(folder.Path("f")));
    // "x/../f" goes through the folder x made above and back. SameFile must see it as the same
    // file as "f".
    EXPECT_TRUE(SameFile(folder.Path("f"), folder.Path("x/../f")));
    EXPECT_FALSE(SameFile(folder.Path("f"), folder.Path("x")));
    // A path that does not exist is never the same file as anything.
    EXPECT_FALSE(SameFile(folder.Path("f"), folder.Path("none")));
}

TEST(DetectFileEncoding, LooksPastAnAsciiHeadAndRefusesZeroBytesAfterIt) {
    TempFolder folder;
    // 200000 ASCII bytes come before anything that can decide the encoding, so detection must read
    // past them.
    const std::string preface(200000, 'a');
    const std::string chinese = EncodeAs(U"第一章", "UTF-8");
    folder.Put("utf8.txt", preface + "\n" + chinese);
    folder.Put("gbk.txt", preface + EncodeAs(U"第一章", "GBK"));
    // Pure ASCII counts as Text, and the encoding reported is Gbk.
    folder.Put("ascii.txt", preface);
    // Two zero bytes after the ASCII head make the file NotText.
    folder.Put("binary.txt", preface + std::string("\0\0", 2));
    // U+FEFF encoded in UTF-16BE is the two-byte BOM that bomLength must report.
    folder.Put("utf16.txt", EncodeAs(U"\xFEFF第一章\r\n", "UTF-16BE"));
    const struct {
        const char* name;
        FileEncoding::Status status;
        TextEncoding encoding;
        int bomLength;
    } cases[] = {
        {"utf8.txt", FileEncoding::Status::Text, TextEncoding::Utf8, 0},
        {"gbk.txt", FileEncoding::Status::Text, TextEncoding::Gbk, 0},
        {"ascii.txt", FileEncoding::Status::Text, TextEncoding::Gbk, 0},
        {"binary.txt", FileEncoding::Status::NotText, TextEncoding::Gbk, 0},
        {"utf16.txt", FileEncoding::Status::Text, TextEncoding::Utf16Be, 2},
        {"none.txt", FileEncoding::Status::Unreadable, TextEncoding::Gbk, 0},
    };
    for (const auto& c : cases) {
        const FileEncoding found = DetectFileEncoding(folder.Path(c.name));
        EXPECT_EQ(found.status, c.status) << c.name;
        // Encoding, BOM length and size are compared only for files found to be Text.
        if (found.status != FileEncoding::Status::Text) continue;
        EXPECT_EQ(found.detected.encoding, c.encoding) << c.name;
        EXPECT_EQ(found.detected.bomLength, c.bomLength) << c.name;
        // The size reported must equal the file's full length in bytes.
        EXPECT_EQ(found.size, static_cast<int64_t>(folder.Get(c.name).size())) << c.name;
    }
    // An unreadable file keeps the system's reason, here ENOENT.
    EXPECT_EQ(DetectFileEncoding(folder.Path("none.txt")).error, static_cast<SystemError>(ENOENT));
}

// From the head only, a text ASCII past kHeadScanLimit is left undecided (GBK so far); read through, its
// first Chinese character decides. Texts decided within the limit are told as a whole reading tells them.
TEST(DetectFileEncoding, FromTheHeadALongAsciiStretchIsLeftUndecided) {
    TempFolder folder;
    const std::string chinese = EncodeAs(U"第一章", "UTF-8");
    // far.txt puts its first non-ASCII character 100000 bytes past kHeadScanLimit, and near.txt
    // puts it 100000 bytes before. Only near.txt can be decided from the head.
    folder.Put("far.txt", std::string(static_cast<size_t>(kHeadScanLimit) + 100000, 'a') + chinese);
    folder.Put("near.txt", std::string(static_cast<size_t>(kHeadScanLimit) - 100000, 'a') + chinese);
    const struct {
        const char* name;
        FileEncoding::Status fromHead;
        TextEncoding headEncoding;
    } cases[] = {
        {"far.txt", FileEncoding::Status::Undecided, TextEncoding::Gbk},
        {"near.txt", FileEncoding::Status::Text, TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        const FileEncoding head = DetectFileEncodingFromHead(folder.Path(c.name));
        EXPECT_EQ(head.status, c.fromHead) << c.name;
        // Even when the head leaves the file Undecided, the encoding holds Gbk, as the case table
        // expects.
        EXPECT_EQ(head.detected.encoding, c.headEncoding) << c.name;
        const FileEncoding whole = DetectFileEncoding(folder.Path(c.name));
        EXPECT_EQ(whole.status, FileEncoding::Status::Text) << c.name;
        EXPECT_EQ(whole.detected.encoding, TextEncoding::Utf8) << c.name;
    }
    // A look stopped by its caller is undecided too, and tells how far it read.
    int64_t seen = 0;
    // The callback gets the bytes read so far and another count. Returning false asks the
    // detection to stop, and `seen` records the last count it was given.
    const FileEncoding stopped = DetectFileEncoding(folder.Path("far.txt"), kEncodingSampleSize, [&](int64_t done, int64_t) {
        seen = done;
        return false;
    });
    EXPECT_EQ(stopped.status, FileEncoding::Status::Undecided);
    EXPECT_GT(seen, 0);
}

}  // namespace

namespace {

TEST(DetectFileEncoding, DecidesRightWhereverTheSampleEnds) {
    TempFolder folder;
    // The lambda writes each sample into sample.txt, and the path tells the helper which file to
    // run detection on.
    ExpectEncodingSamplesToldRight([&](const std::string& bytes) { folder.Put("sample.txt", bytes); },
                                   folder.Path("sample.txt"));
}

// The whole file is read: what its head suggested must hold to the last byte.
TEST(CheckFileEncoding, FindsWhereATextStopsBeingItsEncoding) {
    TempFolder folder;
    // 中 is three bytes in UTF-8, so 30000 of them make 90,000 bytes. Offsets past this text start
    // at 90000.
    const std::string utf8 = EncodeAs(std::u32string(30000, U'中'), "UTF-8");  // 90,000 bytes
    // 中 is two bytes in GBK, so 40000 of them make 80,000 bytes.
    const std::string gbk = EncodeAs(std::u32string(40000, U'中'), "GBK");     // 80,000 bytes
    // Offsets are where the first bad byte sits. With the 3-byte BOM the stray byte is at 90003. A
    // cut character counts from its first byte at 90000. After "a", the zero byte is at 80001.
    const struct {
        const char* what;
        std::string bytes;
        EncodingCheck::Status status;
        TextEncoding encoding;
        int64_t offset;
    } cases[] = {
        {"UTF-8 throughout", utf8, EncodingCheck::Status::Valid, TextEncoding::Utf8, 0},
        {"UTF-8, then a GBK pair", utf8 + "\xD6\xD0", EncodingCheck::Status::NotUtf8, TextEncoding::Utf8, 90000},
        {"UTF-8 with a BOM, then a stray byte", "\xEF\xBB\xBF" + utf8 + "\xFF" + utf8, EncodingCheck::Status::NotUtf8,
         TextEncoding::Utf8, 90003},
        {"UTF-8 whose last character is cut", utf8 + "\xE4\xB8", EncodingCheck::Status::NotUtf8, TextEncoding::Utf8,
         90000},
        {"UTF-8, then a zero byte", utf8 + std::string(1, '\0'), EncodingCheck::Status::NotText, TextEncoding::Utf8,
         90000},
        {"GBK throughout", gbk, EncodingCheck::Status::Valid, TextEncoding::Gbk, 0},
        {"GBK, then a zero byte", gbk + std::string("a\0b", 3), EncodingCheck::Status::NotText, TextEncoding::Gbk,
         80001},
        {"GBK holding UTF-8 later", gbk + utf8, EncodingCheck::Status::Valid, TextEncoding::Gbk, 0},
    };
    for (const auto& c : cases) {
        folder.Put("t.txt", c.bytes);
        const FileEncoding found = DetectFileEncoding(folder.Path("t.txt"));
        ASSERT_EQ(found.status, FileEncoding::Status::Text) << c.what;
        ASSERT_EQ(found.detected.encoding, c.encoding) << c.what;
        // The check uses what detection found, so it tests whether the head's verdict holds
        // through the rest of the file.
        const EncodingCheck check = CheckFileEncoding(folder.Path("t.txt"), found.detected);
        EXPECT_EQ(check.status, c.status) << c.what;
        // An offset is compared only when the check reports a failure.
        if (c.status != EncodingCheck::Status::Valid) {
            EXPECT_EQ(check.offset, c.offset) << c.what;
        }
    }
}

TEST(CheckFileEncoding, AnEncodingChosenByTheUserRefusesOnlyZeroBytes) {
    TempFolder folder;
    folder.Put("mixed.txt", EncodeAs(U"第一章", "UTF-8") + EncodeAs(U"第二章", "GBK"));
    folder.Put("zero.txt", EncodeAs(U"第一章", "UTF-8") + std::string(1, '\0'));
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gbk}) {
        // With the third argument true, the named encoding is taken as given. Mixed UTF-8 and GBK
        // passes in either encoding, and only a zero byte is refused.
        EXPECT_EQ(CheckFileEncoding(folder.Path("mixed.txt"), {.encoding = encoding}, true).status,
                  EncodingCheck::Status::Valid);
        EXPECT_EQ(CheckFileEncoding(folder.Path("zero.txt"), {.encoding = encoding}, true).status,
                  EncodingCheck::Status::NotText);
    }
}

TEST(CheckFileEncoding, StopsWhenAskedAndTellsHowFarItRead) {
    TempFolder folder;
    // The file is 3 << 20 = 3,145,728 bytes of ASCII.
    folder.Put("big.txt", std::string(3 << 20, 'a'));
    int64_t last = 0;
    const EncodingCheck check =
        CheckFileEncoding(folder.Path("big.txt"), {}, false, [&](int64_t done, int64_t total) {
            EXPECT_EQ(total, 3 << 20);
            last = done;
            // The callback asks to go on while fewer than 1 << 20 = 1,048,576 bytes are done. It
            // stops once that count is reached.
            return done < (1 << 20);
        });
    EXPECT_EQ(check.status, EncodingCheck::Status::Stopped);
    // The last count reported is exactly 1 << 20, so the check reports progress at a point that
    // lands on that mark and stops right there.
    EXPECT_EQ(last, 1 << 20);
}

}  // namespace
