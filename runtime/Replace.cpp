#include "runtime/Replace.h"

#include "runtime/BlankLineFilter.h"
#include "runtime/ChunkSink.h"
#include "runtime/FileChunkSink.h"
#include "runtime/FileEncoding.h"
#include "runtime/FileSwap.h"
#include "runtime/Leftovers.h"
#include "runtime/StreamReplacer.h"
#include "runtime/Transcode.h"

#include <memory>
#include <optional>

namespace {

using Status = ReplaceOutcome::Status;

// A name beside the file for its new version while it is written.
bool CreateBeside(const std::filesystem::path& path, OutputFile& file) {
    for (int64_t n = 1; n < 1000; ++n) {
        const std::filesystem::path name = ReplacementNameOf(path, n);
        if (PathExists(name)) continue;
        if (file.Create(name, OutputFile::Existing::Fail)) return true;
        // Only a name taken meanwhile is worth another try: any other failure (the disk full, the
        // folder read-only) would only repeat for each of the names after it.
        if (!PathExists(name)) return false;
    }
    return false;
}

// The texts of the request in the file's encoding; false (with the outcome filled in) when a
// character cannot be held there.
bool EncodeRequest(const ReplaceRequest& request, std::string* find, std::string* with, ReplaceOutcome& outcome) {
    if (!EncodeText(request.find, outcome.encoding, find, &outcome.unencodable)) {
        outcome.unencodableInFind = true;
        return false;
    }
    return EncodeText(request.with, outcome.encoding, with, &outcome.unencodable);
}

// Reads the file through the stages into out. The replacer (if any) reads into its own buffer; else
// the blocks come through buffer to the filter.
bool StreamFile(InputFile& input, StreamReplacer* replacer, BlankLineFilter* filter, EncodingValidator& validator,
                const ReplaceProgress& progress, int64_t done, ReplaceOutcome& outcome) {
    // The bytes are checked as they pass: a file that turns out not to be all of its encoding is not
    // rewritten.
    const int64_t markLength = done;
    const auto invalid = [&] {
        outcome.status = validator.fault() == EncodingValidator::Fault::ZeroByte ? Status::NotText : Status::NotUtf8;
        outcome.validBytes = markLength + validator.faultOffset();
        return false;
    };
    std::unique_ptr<unsigned char[]> buffer;
    if (!replacer) buffer.reset(new unsigned char[kStreamCallLimit]);
    for (;;) {
        unsigned char* to = replacer ? replacer->Space() : buffer.get();
        const int64_t room = replacer ? static_cast<int64_t>(replacer->SpaceSize()) : kStreamCallLimit;
        const int64_t got = input.Read(to, room);
        if (got < 0) {
            outcome.status = Status::Unreadable;
            outcome.error = input.error();
            return false;
        }
        if (got == 0) break;
        if (!validator.Take(to, static_cast<size_t>(got))) return invalid();
        if (replacer) {
            replacer->Commit(static_cast<size_t>(got));
        } else {
            filter->Take(to, static_cast<size_t>(got));
        }
        done += got;
        if (progress && !progress(done, input.Size())) {
            outcome.status = Status::Stopped;
            return false;
        }
    }
    if (!validator.Finish()) return invalid();
    if (replacer) replacer->Finish();
    return true;
}

}  // namespace

ReplaceOutcome ReplaceInFile(const ReplaceRequest& request, const ReplaceProgress& progress) {
    ReplaceOutcome outcome;
    const FileEncoding detected = DetectFileEncoding(request.path);
    if (detected.status != FileEncoding::Status::Text) {
        outcome.status = detected.status == FileEncoding::Status::NotText ? Status::NotText : Status::Unreadable;
        outcome.error = detected.error;
        return outcome;
    }
    outcome.encoding = request.encoding.value_or(detected.detected.encoding);
    std::string find, with;
    if (!EncodeRequest(request, &find, &with, outcome)) {
        outcome.status = Status::Unencodable;
        return outcome;
    }
    if (find.empty() && !request.deleteBlankLines) {
        outcome.status = Status::NothingChanged;
        return outcome;
    }
    if (!CanReplaceFile(request.path, &outcome.error)) {
        outcome.status = WrittenByAnother(request.path) ? Status::Busy : Status::Refused;
        return outcome;
    }

    // Others may go on reading the file, but none may write it until the result is in its place.
    InputFile input;
    FileStamp read;
    if (!input.Open(request.path, InputFile::Sharing::KeepWritersOut)) {
        outcome.error = input.error();
        outcome.status = WrittenByAnother(request.path) ? Status::Busy : Status::Unreadable;
        return outcome;
    }
    if (!ReadFileStamp(request.path, &read, &outcome.error)) {
        outcome.status = Status::Unreadable;
        return outcome;
    }
    OutputFile output;
    if (!CreateBeside(request.path, output)) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    FileChunkSink fileSink(output, FileChunkSink::kReplaceBlock);
    ChunkBuffer toFile(fileSink, static_cast<size_t>(kStreamCallLimit));

    // The byte-order mark goes over as it is; the stages see only the text after it.
    unsigned char mark[4];
    // A UTF-8 mark goes over as it is when the user chose to read the file as GBK: it is then text.
    const int64_t markLength = outcome.encoding == detected.detected.encoding ? detected.detected.bomLength : 0;
    if (markLength > 0 && input.Read(mark, markLength) != markLength) {
        outcome.status = Status::Unreadable;
        outcome.error = input.error();
        return outcome;
    }
    toFile.Append(mark, static_cast<size_t>(markLength));

    std::optional<BlankLineFilter> filter;
    std::optional<ChunkBuffer> toFilter;
    std::optional<StreamReplacer> replacer;
    if (request.deleteBlankLines) filter.emplace(outcome.encoding, toFile);
    if (!find.empty()) {
        ChunkBuffer* next = &toFile;
        if (filter) next = &toFilter.emplace(*filter, static_cast<size_t>(kStreamCallLimit));
        replacer.emplace(outcome.encoding, find, with, *next);
    }
    // Whether the text holds GB18030's four-byte characters changes nothing here (they are matched
    // whole like any other character), so only the check itself is made.
    EncodingValidator validator(outcome.encoding, request.encoding.has_value(), EncodingValidator::FourByte::NotWanted);
    if (!StreamFile(input, replacer ? &*replacer : nullptr, filter ? &*filter : nullptr, validator, progress,
                    markLength, outcome))
        return outcome;
    if (toFilter) toFilter->Flush();
    if (filter) filter->Finish();
    outcome.replacements = replacer ? replacer->replacements() : 0;
    outcome.blankLinesRemoved = filter ? filter->removed() : 0;
    if (outcome.replacements == 0 && outcome.blankLinesRemoved == 0) {
        outcome.status = Status::NothingChanged;
        return outcome;
    }
    const std::filesystem::path fresh = output.path();
    if (!toFile.Flush() || !fileSink.Finish() || !output.Flush()) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    // The file is let go only now, and must still be the one read: a writer that got past the sharing
    // (natively, where there is none; a program that changes files without opening them to write)
    // would otherwise lose its change to the swap, or find it mixed into a result made from before it.
    FileStamp now;
    const bool unchanged = ReadFileStamp(request.path, &now, &outcome.error) && now == read;
    input.Close();
    if (!unchanged) {
        output.Discard();
        outcome.status = Status::Busy;
        return outcome;
    }
    if (!output.Finish()) {
        outcome.status = Status::WriteFailed;
        outcome.error = output.error();
        return outcome;
    }
    const FileSwap swap = SwapInReplacement(request.path, fresh, request.previousVersion);
    outcome.error = swap.error;
    outcome.movedTo = swap.movedTo;
    switch (swap.status) {
    case FileSwap::Status::Replaced:
        outcome.status = Status::Replaced;
        // Deleting is news only when the Recycle Bin was meant to have it.
        outcome.previousDeleted =
            swap.previous == FileSwap::Previous::Deleted && request.previousVersion == PreviousVersion::Recycled;
        break;
    case FileSwap::Status::OriginalKept:
        outcome.status = Status::WriteFailed;
        break;
    case FileSwap::Status::OriginalMoved:
        outcome.status = Status::OriginalMoved;
        break;
    }
    return outcome;
}

std::u16string FileTextStart(const std::filesystem::path& path, size_t maxBytes) {
    // The head alone: the start of a long text is shown at once.
    const FileEncoding detected = DetectFileEncodingFromHead(path);
    InputFile input;
    if (detected.status != FileEncoding::Status::Text && detected.status != FileEncoding::Status::Undecided) return {};
    if (!input.Open(path)) return {};
    // A few bytes more than will be shown tell whether the last character is whole.
    constexpr size_t kLookAhead = 4;
    const size_t markLength = static_cast<size_t>(detected.detected.bomLength);
    std::string bytes(markLength + maxBytes + kLookAhead, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const int64_t got = input.Read(bytes.data() + filled, static_cast<int64_t>(bytes.size() - filled));
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled <= markLength) return {};
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data()) + markLength;
    const size_t known = filled - markLength;
    return DecodeText(text, CutBefore(detected.detected.encoding, text, known, maxBytes), detected.detected.encoding);
}
