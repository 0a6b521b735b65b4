// memchr for the Windows build. The C library it links against (msvcrt.dll) looks at one byte a
// step, and so does Wine's, where the line scans of the split, the chapter list, the cleaning and the
// blank-line deletion spent more of their time in it than in anything else of their own. This one
// compares 16 bytes at a time (SSE2, which every x86-64 processor has) and gives the same answers.
// Defined here, it takes the place of the library's for the whole program: the library's is an import
// that the linker only takes when no object defines the name.
#include <emmintrin.h>

#include <cstddef>

namespace {

// The offset of the first byte of the 16 at `at` that equals every byte of `wanted`, or -1.
inline int FirstEqual(const unsigned char* at, __m128i wanted) {
    const int mask =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), wanted));
    return mask == 0 ? -1 : __builtin_ctz(static_cast<unsigned>(mask));
}

}  // namespace

extern "C" void* memchr(const void* data, int value, size_t length) {
    const auto* at = static_cast<const unsigned char*>(data);
    const auto byte = static_cast<unsigned char>(value);
    if (length < 16) {
        for (size_t i = 0; i < length; ++i)
            if (at[i] == byte) return const_cast<unsigned char*>(at + i);
        return nullptr;
    }
    // Every load lies inside [data, data + length): the last one overlaps the one before it.
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    const unsigned char* const last = at + length - 16;
    for (; last - at >= 64; at += 64) {
        const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), wanted);
        const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), wanted);
        const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32)), wanted);
        const __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48)), wanted);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
    }
    for (; at < last; at += 16)
        if (const int i = FirstEqual(at, wanted); i >= 0) return const_cast<unsigned char*>(at + i);
    if (const int i = FirstEqual(last, wanted); i >= 0) return const_cast<unsigned char*>(last + i);
    return nullptr;
}
