#pragma once
// The file being written, as the last stage of a streamed rewrite (the replace's, the cleaning's).
// Portable.
//
// The chunks are gathered into blocks, which a thread of the sink's own writes while the stream goes
// on, so that the system's copy into its cache (and its handing of the pages to the disk) takes the
// other core rather than the stream's. At most kBlocks blocks are held. The thread starts with the
// second block; without it (a short file, or no thread to be had) each block is written when it is
// full. The file is handed to the disk as it grows (StartFlush each megabyte), so that its flush at
// the end waits only for the last part.
//
// A write that fails ends the writing: the blocks after it are not written, Take refuses what comes
// next, and Finish says so (the file's error() tells why; the file is then discarded by its owner).

#include "runtime/ChunkSink.h"
#include "runtime/StreamFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FileChunkSink : public ChunkSink {
public:
    // Natively the replace writes in blocks of one call (kStreamCallLimit), the cleaning, which makes
    // its output more slowly, in blocks of a megabyte. On Windows both write in blocks of a megabyte:
    // under Wine each block handed over costs its server a wait and a wake, and blocks of 128 KiB cost
    // the replace of 256 MiB a third more processor time than it took writing on one thread. The
    // fuzzed build makes every block tiny, so that short texts reach the thread.
#ifdef _WIN32
    static constexpr size_t kReplaceBlock = size_t{1} << 20;
#else
    static constexpr size_t kReplaceBlock = 128 * 1024;
#endif
    static constexpr size_t kCleanBlock = size_t{1} << 20;

    FileChunkSink(OutputFile& file, size_t blockSize);
    // Stops the writing (Drop).
    ~FileChunkSink() override;
    FileChunkSink(const FileChunkSink&) = delete;
    FileChunkSink& operator=(const FileChunkSink&) = delete;

    // False once a write has failed.
    bool Take(const unsigned char* data, size_t size) override;
    // Writes what is held, waits for the thread to end and lets the blocks go (so that they are not
    // held beside what the swap loads); false when a write failed. Only then may the file be flushed,
    // finished or looked at. Nothing may be taken after.
    bool Finish();
    // The work stopped: what is not written yet is dropped, and the thread ends.
    void Drop();

private:
    struct Block {
        unsigned char* data;
        size_t size;
    };
    static constexpr size_t kBlocks = 4;
    static constexpr int64_t kFlushStep = int64_t{1} << 20;

    unsigned char* FreeBlock();
    void Hand();
    bool Write(const Block& block);
    void WriteBehind();
    void Join();

    OutputFile& file_;
    const size_t blockSize_;
    std::unique_ptr<unsigned char[]> blocks_[kBlocks];
    size_t made_ = 0;
    int handed_ = 0;
    unsigned char* filling_ = nullptr;
    size_t filled_ = 0;
    int64_t unflushed_ = 0;  // written since the last StartFlush (by whichever thread writes)
    // Shared with the thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;
    std::vector<unsigned char*> free_;
    bool stopping_ = false;
    bool dropped_ = false;
    bool failed_ = false;
    std::thread writer_;
};
