#pragma once
// Deleting blank lines from a text that streams through, in the text's own encoding. Portable.
//
// A blank line is empty or holds only the blanks of EncodingForm.h (half-width spaces, full-width
// spaces U+3000, tabs, and carriage returns, so that the CR of CR LF goes with it too); it goes
// together with its line feed. Every other line passes unchanged, its indent too. At the end of the
// text: a last line without a line feed that holds only blanks is deleted too (the line feed before it
// stays with the line it ends); a text that ends with a line feed has no line after it.
//
// Only the start of each line is looked at blank by blank; the rest of a line that has shown
// a character other than a blank is passed on up to its line feed, which is found with memchr. A
// line that is still all blanks after kMostPendingBlanks bytes is taken as text and passed on, so
// that memory stays small whatever the text holds.

#include "runtime/ChunkSink.h"
#include "runtime/EncodingForm.h"
#include "runtime/TextEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

class BlankLineFilter : public ChunkSink {
public:
    static constexpr size_t kMostPendingBlanks = size_t{1} << 20;

    BlankLineFilter(TextEncoding encoding, ChunkBuffer& out);

    bool Take(const unsigned char* data, size_t size) override;
    // The text has ended: settles its last line.
    void Finish();

    int64_t removed() const { return removed_; }

private:
    // What the start of a line has shown so far.
    enum class Start {
        Blanks,   // only whole blanks (or nothing)
        Partial,  // whole blanks, then the first bytes of a blank or of a line break
        Text,     // a character that makes it a line of text: passed on up to its line feed
    };

    // Data of whole units (two bytes each in UTF-16).
    void Filter(const unsigned char* data, size_t size);
    // The line shows text: what is held of it goes on, and the rest of it will follow.
    void TakeAsText();
    // The next byte of a line's start; tells whether the line has just ended as a blank line.
    bool StepStart(unsigned char byte);
    // A blank or the line feed as the first bytes of a 4-byte word (each is 1 to 4 bytes long).
    static constexpr size_t kWord = 4;
    struct Word {
        uint32_t value = 0;
        uint32_t mask = 0;
        size_t length = 0;
    };
    static Word WordOf(std::string_view sequence);
    // The length of the blank that data (kWord bytes) begins with, or 0; whether it begins with word.
    size_t WholeBlankAt(const unsigned char* data) const;
    static bool Begins(const unsigned char* data, const Word& word);
    // Where the line feed that ends the current line of text ends in data[from, size), if it is there.
    size_t LineEnd(const unsigned char* data, size_t from, size_t size) const;

    const EncodingForm& form_;
    ChunkBuffer& out_;
    Start start_ = Start::Blanks;
    unsigned char partial_[4] = {};  // the bytes of a blank or line break begun
    size_t partialSize_ = 0;
    std::string pending_;        // the line's bytes from earlier chunks while it may still be blank
    unsigned char oddByte_ = 0;  // in UTF-16, the first byte of a unit whose second is still to come
    bool haveOddByte_ = false;
    bool beginsBlankOrBreak_[256] = {};  // the first bytes of the blanks and line breaks
    std::array<Word, std::tuple_size_v<decltype(EncodingForm::blanks)>> blanks_;
    Word lineFeed_;
    int64_t removed_ = 0;
};
