/*
 * Writes a ZIP archive front to back in one pass. Add works out an entry's CRC and sizes first,
 * writes its local header and then its data, and keeps an Entry whose offset is where that header
 * began. offset_ counts every byte written, so it yields both those offsets and the central
 * directory's start. Finish, called after the last Add, writes one central record per kept Entry
 * in the order added, then the end record.
 */
#include "runtime/ZipWriter.h"

#include <zlib.h>

#include <limits>

namespace {

// 1980-01-01 00:00:00, the first time MS-DOS dates can hold.
constexpr uint16_t kDosTime = 0;
// The year in bits 9-15 counts from 1980, the month is in bits 5-8 and the day in bits 0-4:
// (0<<9)|(1<<5)|1 = 33.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint16_t kVersionNeeded = 20;  // deflate
// General-purpose flag bit 11 marks the name as UTF-8; it is set only for names with a byte of
// 0x80 or more.
constexpr uint16_t kUtf8Names = 1 << 11;

// Low byte first: 0x0403 gives the bytes 03 04, and Put32 of 0x04034B50 gives 50 4B 03 04.
void Put16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Raw deflate (no zlib header), as ZIP stores it, at zlib's fastest level: twice as fast as its default
// on a novel's XHTML for a book about 15% larger (bench/README.md).
bool Deflate(std::string_view data, std::string* packed) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Sized by deflateBound for the whole output, so one deflate call with Z_FINISH can end the
    // stream.
    packed->resize(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed->data());
    stream.avail_out = static_cast<uInt>(packed->size());
    const int result = deflate(&stream, Z_FINISH);
    packed->resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

}  // namespace

uint32_t ZipCrc32(uint32_t crc, std::string_view data) {
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

ZipWriter::ZipWriter(OutputFile& out) : out_(out) {}

bool ZipWriter::Put(const std::string& bytes) {
    if (!out_.Write(bytes.data(), static_cast<int64_t>(bytes.size()))) return false;
    offset_ += static_cast<int64_t>(bytes.size());
    return true;
}

bool ZipWriter::Add(std::string_view name, std::string_view data, Method method) {
    constexpr int64_t kLimit = std::numeric_limits<uint32_t>::max();
    // 16-bit fields cap the entry count and the name length. With offset_ and a stored data size
    // each at most 2147483647, the data ends by 4294967294, inside the 32-bit fields.
    if (entries_.size() >= 0xFFFF || data.size() > static_cast<size_t>(kLimit) / 2 || name.size() > 0xFFFF ||
        offset_ > kLimit / 2)
        return false;
    Entry entry;
    entry.name = name;
    entry.crc = ZipCrc32(0, data);
    entry.size = static_cast<uint32_t>(data.size());
    // The local header's start, which the central record points back to.
    entry.offset = static_cast<uint32_t>(offset_);
    std::string_view stored = data;
    if (method == Method::Deflated) {
        // packed_ is reused, so stored views it only until the next Add; method stays 0 (stored)
        // unless the entry is deflated.
        if (!Deflate(data, &packed_)) return false;
        stored = packed_;
        entry.method = Z_DEFLATED;
    }
    entry.packedSize = static_cast<uint32_t>(stored.size());

    std::string header;
    Put32(header, 0x04034B50);
    Put16(header, kVersionNeeded);
    Put16(header, IsAscii(name) ? 0 : kUtf8Names);
    Put16(header, entry.method);
    Put16(header, kDosTime);
    Put16(header, kDosDate);
    Put32(header, entry.crc);
    Put32(header, entry.packedSize);
    Put32(header, entry.size);
    Put16(header, static_cast<uint32_t>(name.size()));
    Put16(header, 0);  // no extra field: EPUB readers look for the mimetype at a fixed offset
    header += name;
    if (!Put(header)) return false;
    // The data goes straight to out_, not through Put, so offset_ is advanced by hand.
    if (!out_.Write(stored.data(), static_cast<int64_t>(stored.size()))) return false;
    offset_ += static_cast<int64_t>(stored.size());
    entries_.push_back(std::move(entry));
    return true;
}

bool ZipWriter::Finish() {
    if (offset_ > std::numeric_limits<uint32_t>::max()) return false;
    const auto directoryStart = static_cast<uint32_t>(offset_);
    std::string directory;
    for (const Entry& entry : entries_) {
        Put32(directory, 0x02014B50);
        Put16(directory, kVersionNeeded);  // made by: MS-DOS, 2.0
        Put16(directory, kVersionNeeded);
        Put16(directory, IsAscii(entry.name) ? 0 : kUtf8Names);
        Put16(directory, entry.method);
        Put16(directory, kDosTime);
        Put16(directory, kDosDate);
        Put32(directory, entry.crc);
        Put32(directory, entry.packedSize);
        Put32(directory, entry.size);
        Put16(directory, static_cast<uint32_t>(entry.name.size()));
        Put16(directory, 0);  // extra field
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, entry.offset);
        directory += entry.name;
        // Flushed in pieces once the buffer reaches kStreamCallLimit; the flushed bytes then count
        // in offset_.
        if (directory.size() >= static_cast<size_t>(kStreamCallLimit)) {
            if (!Put(directory)) return false;
            directory.clear();
        }
    }
    // Flushed part plus buffered part: 100 bytes flushed and 46 still buffered give 146.
    const int64_t directorySize = offset_ + static_cast<int64_t>(directory.size()) - directoryStart;
    if (directoryStart + directorySize > std::numeric_limits<uint32_t>::max()) return false;
    // End record: two disk numbers of 0, the entry counts for this disk and in all, then the
    // directory's size and start.
    Put32(directory, 0x06054B50);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, static_cast<uint32_t>(entries_.size()));
    Put16(directory, static_cast<uint32_t>(entries_.size()));
    Put32(directory, static_cast<uint32_t>(directorySize));
    Put32(directory, directoryStart);
    Put16(directory, 0);  // comment
    return Put(directory);
}
