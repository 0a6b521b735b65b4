/*
 * ReadZipArchive works from the archive's tail inward. It finds the end record, takes from it the
 * entry count and where the central directory lies, then walks the directory entry by entry,
 * following each one's offset to its local header and data. Get16 and Get32 read little-endian
 * numbers and yield 0 for bytes past the string's end, so a cut-off archive reads as zeros. The
 * first check that fails returns at once, with the entries read so far and fault set.
 */
#pragma once
// Reading a ZIP archive back for the tests, independently of the writer: the end record, the central
// directory, each entry's local header checked against it, the data inflated by zlib and its CRC-32
// and size checked. Whatever does not hold is named in the result's fault.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipArchiveEntry {
    std::string name;
    uint32_t method = 0;  // 0 stored, 8 deflated
    std::string data;     // inflated
};

struct ZipArchive {
    std::vector<ZipArchiveEntry> entries;  // in the order of the central directory
    std::string fault;                     // empty when the archive is sound
};

namespace zip_archive_detail {

// Two bytes, low byte first: 50 4B gives 0x4B50. Both bytes must fit, or the result is 0.
inline uint32_t Get16(const std::string& b, size_t at) {
    return at + 2 <= b.size() ? static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 : 0;
}
// The low half comes first, so the bytes "PK\x01\x02" give 0x02014B50.
inline uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

}  // namespace zip_archive_detail

inline ZipArchive ReadZipArchive(const std::string& zip) {
    using zip_archive_detail::Get16;
    using zip_archive_detail::Get32;
    ZipArchive archive;
    // Returns a copy of the archive with the fault set, keeping the entries already read.
    const auto fail = [&archive](const std::string& fault) {
        archive.fault = fault;
        return archive;
    };
    // The last signature found is taken. The record's fixed part is 22 bytes: entries on this disk
    // at +8, all entries at +10, directory size at +12, directory offset at +16.
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return fail("no end of central directory");
    const uint32_t count = Get16(zip, end + 10);
    if (Get16(zip, end + 8) != count) return fail("the end record's two entry counts differ");
    // Offset plus size must land exactly on the end record, so no bytes may lie between the
    // directory and the record.
    const size_t directory = Get32(zip, end + 16);
    if (directory + Get32(zip, end + 12) != end) return fail("the central directory does not end at the end record");
    size_t at = directory;
    for (uint32_t i = 0; i < count; ++i) {
        // 46 is the fixed size of a central entry. From it come the method (+10), the CRC (+16),
        // the packed and unpacked sizes (+20, +24), the three variable lengths (+28 to +32) and
        // the local header's offset (+42).
        if (at + 46 > end || Get32(zip, at) != 0x02014B50u) return fail("a central directory entry is missing");
        ZipArchiveEntry entry;
        entry.method = Get16(zip, at + 10);
        const uint32_t crc = Get32(zip, at + 16), packed = Get32(zip, at + 20), size = Get32(zip, at + 24);
        const uint32_t nameLength = Get16(zip, at + 28), extra = Get16(zip, at + 30), comment = Get16(zip, at + 32);
        const size_t local = Get32(zip, at + 42);
        entry.name = zip.substr(at + 46, nameLength);
        at += 46 + nameLength + extra + comment;
        // The 30-byte local header must fit before the directory and begin with the local
        // signature.
        if (local + 30 > directory || Get32(zip, local) != 0x04034B50u) return fail(entry.name + ": no local header");
        // Every field must match the central entry, so a local header that leaves CRC and sizes
        // zero for a descriptor after the data is reported here.
        if (Get16(zip, local + 8) != entry.method || Get32(zip, local + 14) != crc || Get32(zip, local + 18) != packed ||
            Get32(zip, local + 22) != size || zip.compare(local + 30, nameLength, entry.name) != 0)
            return fail(entry.name + ": the local header differs from the central directory");
        // The local name and extra lengths (+26, +28) decide where the data begins, since the
        // local extra field may differ in length from the central one.
        const size_t data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
        if (data + packed > directory) return fail(entry.name + ": the data runs into the central directory");
        if (entry.method == 0) {
            if (packed != size) return fail(entry.name + ": stored, yet its sizes differ");
            entry.data = zip.substr(data, packed);
        } else if (entry.method == 8) {
            // Raw deflate (negative window bits, no zlib header) into a buffer of exactly the
            // stated size. Whole demands the stream's end, all input used and the buffer filled,
            // so data that inflates to more or to less than size fails.
            entry.data.resize(size);
            z_stream stream{};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            stream.avail_in = packed;
            stream.next_out = reinterpret_cast<Bytef*>(entry.data.data());
            stream.avail_out = size;
            const int inflated = inflate(&stream, Z_FINISH);
            const bool whole = inflated == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == 0;
            inflateEnd(&stream);
            if (!whole) return fail(entry.name + ": does not inflate to its size");
        } else {
            return fail(entry.name + ": an unknown method");
        }
        // The CRC is computed over the inflated bytes, not the packed ones.
        if (crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())) != crc)
            return fail(entry.name + ": wrong CRC-32");
        archive.entries.push_back(std::move(entry));
    }
    // Bytes left between the last counted entry and the end record mean the directory holds more
    // entries than the count says.
    if (at != end) return fail("the central directory holds more than its entries");
    return archive;
}
