#pragma once
// A ZIP archive written front to back into an output file: each entry given whole (stored or deflated
// by zlib), its local header with the sizes and CRC already known, then the central directory. Every
// entry carries the same fixed time, so that the same entries make the same bytes. No ZIP64: an
// archive stays under 4 GiB and 65,535 entries, or Add fails. Portable.

#include "runtime/StreamFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZipWriter {
public:
    // Writes into out, which the caller created and finishes (or discards) after Finish.
    explicit ZipWriter(OutputFile& out);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    enum class Method { Stored, Deflated };
    // Adds one entry named name (a path with '/', in UTF-8). False when it cannot be written (out's
    // error then tells why, or 0 when the archive would pass ZIP's limits).
    bool Add(std::string_view name, std::string_view data, Method method);
    // Writes the central directory and its end record.
    bool Finish();

    // Bytes written so far.
    int64_t Written() const { return offset_; }

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t packedSize = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        uint16_t method = 0;
    };
    bool Put(const std::string& bytes);

    OutputFile& out_;
    int64_t offset_ = 0;
    std::vector<Entry> entries_;
    std::string packed_;  // the deflated data of the entry being added, reused
};

// The CRC-32 of ZIP (and of PNG) over data, continuing from crc (0 to begin).
uint32_t ZipCrc32(uint32_t crc, std::string_view data);
