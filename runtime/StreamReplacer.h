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
// Candidates are found by comparing the find text's first two bytes 16 positions at a time; a
// candidate is then checked to start a character by a look at the bytes just before it (see
// StartsCharacter), never by walking the text from its beginning.

#include "runtime/ChunkSink.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
    static constexpr size_t kBlock = size_t{1} << 20;
    // Bytes past the end of what was read that the comparisons may load (and then ignore).
    static constexpr size_t kOverread = 64;

    void Process(bool atEnd);
    // The first position in [from, end) where the find text agrees with the text, or end.
    size_t NextAgreement(size_t from, size_t end) const;
    bool AgreesAt(const unsigned char* p) const;
    // Whether a character starts at k; the text from cursor_ (a character start) to k is known.
    bool StartsCharacter(size_t k, size_t length);
    // A character start at or before q, such that no character starts between it and q that the
    // scan has not examined.
    size_t CharacterStartBefore(size_t q, size_t length);

    TextEncoding encoding_;
    std::string want_;  // the find text, its single-byte letters in lower case
    std::string fold_;  // 0x20 where want_ holds such a letter, else 0
    std::string with_;
    uint64_t wantWord_ = 0, foldWord_ = 0, lengthMask_ = 0;  // the first 8 bytes of want_ and fold_
    ChunkBuffer& out_;
    std::unique_ptr<unsigned char[]> buffer_;
    size_t filled_ = 0;
    size_t cursor_ = 0;  // a character start at or before the next candidate
    int64_t replacements_ = 0;
};
