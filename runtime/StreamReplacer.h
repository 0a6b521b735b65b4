#pragma once
// Replacing a find text by another in a text that streams through, block by block, in the text's
// own encoding. Portable.
//
// A match starts only where a character of the text starts and covers whole characters; ASCII
// letters A-Z of the find text match either case, every other character only exactly. The texts are
// given in the stream's encoding (EncodeText), so a valid find text that agrees with the text from a
// character start on covers whole characters there. Matches are found left to right and never
// overlap, and the result never depends on how the stream is cut into blocks.
//
// The text is looked at 64 bytes at a time: where the find text agrees with it (compared 16 positions
// at once), and where its characters start, which in GBK is settled for the whole block with a few
// word operations (StartsIn). Replacing a short text that occurs every few bytes therefore costs
// about the same as copying. A find text longer than 16 bytes is not compared at every position: a
// prefix automaton (Knuth-Morris-Pratt) reads the text once, its letters folded where they are
// characters of their own, so that the time stays linear in the text whatever the find text (one
// that agrees everywhere but in its last byte, one that repeats itself).

#include "runtime/ChunkSink.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StreamReplacer {
public:
    // find must not be empty. out receives the text with every match replaced.
    StreamReplacer(TextEncoding encoding, const std::string& find, const std::string& with, ChunkBuffer& out);

    // Where the next bytes of the stream go, and how many may go there at most (one read call's worth).
    unsigned char* Space() { return buffer_.get() + filled_; }
    size_t SpaceSize() const { return kBlock; }
    // Takes size bytes put at Space() and hands on what is settled.
    void Commit(size_t size);
    // The stream has ended: hands on the rest.
    void Finish();

    int64_t replacements() const { return replacements_; }

private:
    static constexpr size_t kBlock = static_cast<size_t>(kStreamCallLimit);
    // Find texts up to this long are compared whole at every position of a block.
    static constexpr size_t kMostComparedWhole = 16;
    // Kept runs go out in fixed-size copies of this many bytes, the last of which may read past the run.
    static constexpr size_t kRunCopy = 32;
    // Bytes past the end of what was read that the comparisons and those copies may load (and then
    // ignore).
    static constexpr size_t kOverread = 64 + kMostComparedWhole + 16;
    static_assert(kOverread >= kRunCopy);

    void Process(bool atEnd);
    // Where the matches of a long find text begin before scanEnd: hands them on like Process.
    void ScanLong(size_t scanEnd, size_t length, size_t* emitted, size_t* resume, size_t* lastStart);
    void Replace(size_t k, size_t* emitted, size_t* resume);
    // Bit i set where the first `compared` bytes of the find text agree with the text from base + i on.
    uint64_t AgreementsIn(size_t base, size_t compared) const;
    // Bit i set where the byte at base + i is an ASCII letter that is a character of its own.
    uint64_t FoldsIn(size_t base, uint64_t starts) const;
    // Bit i set where a character starts at base + i; blocks are asked for in order from 0.
    uint64_t StartsIn(size_t base, size_t length);
    // UTF-8 and UTF-16: a character start at or before q.
    size_t CharacterStartBefore(size_t q) const;

    TextEncoding encoding_;
    std::string want_;  // the find text, its single-byte letters in lower case
    std::string fold_;  // 0x20 where want_ holds such a letter, else 0
    std::string with_;  // followed by ChunkBuffer::kPadding zero bytes, for AppendPadded
    size_t withSize_;
    // Long find texts: border_[j] is the length of the longest proper prefix of want_[0, j) that is
    // also its suffix; startBits_ the character starts of the block (bit i of word i / 64).
    std::vector<uint32_t> border_;
    std::vector<uint64_t> startBits_;
    ChunkBuffer& out_;
    std::unique_ptr<unsigned char[]> buffer_;
    size_t filled_ = 0;
    size_t carry_ = 0;  // GBK: bytes at the next block's start that end a character begun before it
    int64_t replacements_ = 0;
};
