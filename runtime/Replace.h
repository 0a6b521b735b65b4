#pragma once
// 开始替换's work on a file, portable: ReplacePage, the tests and the benchmark all call it.
//
// Each call works on what the file holds at that moment, in the file's own encoding (detected
// afresh): the text streams from the file through the replacement and, if asked, the deletion of
// blank lines into a new file beside it, in blocks of at most kStreamCallLimit bytes through one
// buffer, whatever the file's size. Only when something changed is the new file flushed and swapped
// in (FileSwap.h); the original stays whole byte for byte in every failure. While the file is read no
// other program may write to it (a second copy of this one included), and it is swapped only if it is
// still the file that was read. The call does not touch any window, so it can
// run on a worker thread.

#include "runtime/FileSwap.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct ReplaceRequest {
    std::filesystem::path path;
    std::u16string find;  // empty: nothing is replaced
    std::u16string with;
    bool deleteBlankLines = false;
    PreviousVersion previousVersion = PreviousVersion::Recycled;
    // The encoding the user chose for a file that is UTF-8 only up to a point (NotUtf8); none: the
    // file's own, and every byte must be of it.
    std::optional<TextEncoding> encoding = std::nullopt;
};

// Called after each block with the bytes read so far and the file's size; false stops the work,
// and the file stays as it was.
using ReplaceProgress = std::function<bool(int64_t done, int64_t total)>;

struct ReplaceOutcome {
    enum class Status {
        Replaced,        // the file holds the result
        NothingChanged,  // nothing matched and no blank line was found: the file was not rewritten
        Unreadable,      // the file could not be read (error)
        NotText,         // it holds zero bytes and is not UTF-16
        NotUtf8,         // it was taken for UTF-8 but is UTF-8 only up to validBytes: nothing was changed
        Unencodable,     // a character of the find or replacement text has no form in the encoding
        Refused,         // the file cannot be replaced now: read-only or held by a program (error)
        Busy,            // another program writes it, or changed it while it was read: nothing was replaced
        WriteFailed,     // the new file could not be written or swapped in; the original is whole (error)
        OriginalMoved,   // the swap stopped halfway: the original is whole under movedTo (error)
        Stopped,         // the progress callback stopped the work
    } status = Status::Unreadable;
    TextEncoding encoding = TextEncoding::Gbk;
    int64_t replacements = 0;
    int64_t blankLinesRemoved = 0;
    int64_t validBytes = 0;  // NotUtf8: the bytes before the first that is not UTF-8
    SystemError error = 0;
    char32_t unencodable = 0;        // the character, when Unencodable
    bool unencodableInFind = false;  // whether it is in the find text (else in the replacement)
    // OriginalMoved: where the original is. Replaced: where the previous version stayed when it could
    // neither go to the Recycle Bin nor be deleted (else empty).
    std::filesystem::path movedTo;
    bool previousDeleted = false;  // Replaced, and the previous version was deleted when it was to be recycled
};

ReplaceOutcome ReplaceInFile(const ReplaceRequest& request, const ReplaceProgress& progress = {});

// The start of what the file holds now, for showing: at most maxBytes of it, ending between whole
// characters, without its byte-order mark, as UTF-16. Empty when the file cannot be read or is not a text.
// Only the file's head is read to tell its encoding (DetectFileEncodingFromHead).
std::u16string FileTextStart(const std::filesystem::path& path, size_t maxBytes);
