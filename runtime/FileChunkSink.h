#pragma once
// The file being written, as the last stage of a streamed rewrite. Portable.
//
// Natively the chunks are written by a thread of the sink's own: each is copied into one of a few
// buffers of kStreamCallLimit bytes and written from there while the stream goes on, so that the
// system's copy into its cache (and its handing of the pages to the disk) takes the other core rather
// than the stream's. On Windows each chunk is written at once, so that the file calls keep their order.
// Either way the file is handed to the disk as it grows (StartFlush each megabyte), so that its flush
// at the end waits only for the last part.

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
    explicit FileChunkSink(OutputFile& file);
    // Stops the writing: chunks not written yet are dropped (the file is then discarded by its owner).
    ~FileChunkSink() override;
    FileChunkSink(const FileChunkSink&) = delete;
    FileChunkSink& operator=(const FileChunkSink&) = delete;

    // False once a write has failed (the file's error() tells why).
    bool Take(const unsigned char* data, size_t size) override;
    // Waits until every chunk taken is in the file; false when a write failed. Only then may the
    // file be flushed, finished or looked at.
    bool Drain();

private:
    struct Chunk {
        unsigned char* bytes;
        size_t size;
    };
    static constexpr size_t kBuffers = 4;
    static constexpr int64_t kFlushStep = int64_t{1} << 20;

    bool Write(const unsigned char* data, size_t size);
    void Run();

    OutputFile& file_;
    int64_t unflushed_ = 0;
    // The thread's side (natively): the buffers, those free, the chunks waiting to be written.
    std::unique_ptr<unsigned char[]> buffers_;
    std::vector<unsigned char*> free_;
    std::deque<Chunk> waiting_;
    bool writing_ = false;  // a chunk is being written
    bool failed_ = false;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};
