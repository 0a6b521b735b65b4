#include "runtime/InPlaceWriter.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#define TARNEL_HAVE_SHUFFLE 1
#endif

namespace {

constexpr uint64_t kAllBits = ~uint64_t{0};

// For each 8-bit mask: the positions of its set bits, lowest first, as shuffle indices (0x80, which
// gives a zero byte, fills the rest), and how many there are.
struct PackTable {
    std::array<uint64_t, 256> order{};
    std::array<unsigned char, 256> count{};
};

constexpr PackTable MakePackTable() {
    PackTable table;
    for (unsigned mask = 0; mask < 256; ++mask) {
        uint64_t order = 0;
        unsigned count = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((mask >> bit) & 1) order |= uint64_t{bit} << (8 * count++);
        }
        for (unsigned unused = count; unused < 8; ++unused) order |= uint64_t{0x80} << (8 * unused);
        table.order[mask] = order;
        table.count[mask] = static_cast<unsigned char>(count);
    }
    return table;
}

constexpr PackTable kPack = MakePackTable();

// Packs count (<= 64) bytes from `from` down to `to` (to <= from) and returns how many were kept.
// Each byte is stored before the next is read, so the two ranges may overlap.
size_t PackBytes(char* to, const char* from, size_t count, uint64_t keep) {
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        to[kept] = from[i];
        kept += (keep >> i) & 1;
    }
    return kept;
}

#ifdef TARNEL_HAVE_SHUFFLE
// A whole block, eight bytes at a time. Each group of eight is loaded before its packed bytes are
// stored, and those end at or before the next group's first byte.
__attribute__((target("ssse3"))) size_t PackBlockShuffled(char* to, const char* from, uint64_t keep) {
    size_t kept = 0;
    for (size_t group = 0; group < 8; ++group) {
        const unsigned mask = static_cast<unsigned>(keep >> (8 * group)) & 0xFF;
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 8 * group));
        const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(kPack.order[mask]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + kept), _mm_shuffle_epi8(bytes, order));
        kept += kPack.count[mask];
    }
    return kept;
}

bool CanShuffle() {
    // Static initialisers may run before the run-time library has looked at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

const bool kCanShuffle = CanShuffle();
#endif

}  // namespace

void InPlaceWriter::KeepBlock(size_t from, uint64_t keep) {
    const size_t count = size_ - from < kBlock ? size_ - from : kBlock;
    if (from == written_ && (count == kBlock ? keep == kAllBits : keep == (uint64_t{1} << count) - 1)) {
        written_ += count;
        return;
    }
    char* to = text_ + written_;
    const char* source = text_ + from;
#ifdef TARNEL_HAVE_SHUFFLE
    // The last group's store covers 8 bytes whatever it keeps, so only whole blocks go this way.
    if (kCanShuffle && count == kBlock) {
        written_ += PackBlockShuffled(to, source, keep);
        return;
    }
#endif
    if (keep == kAllBits) {
        std::memmove(to, source, kBlock);
        written_ += kBlock;
        return;
    }
    written_ += PackBytes(to, source, count, keep);
}
