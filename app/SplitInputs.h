#pragma once
// What the split page's boxes hold, read and checked before a split: the piece size, the base name
// and the base name a path gives. Each refusal says what is wrong, in a message for the user.

#include "runtime/Split.h"

#include <string>

#include <cstdint>
#include <optional>

// The piece size in bytes for the size box's text, read as ToNumber reads it (full-width digits too);
// none, with *problem, when it is empty, no number, or less than one byte. In 字 (unit Characters) the
// size in characters, the fraction dropped; none when less than one.
std::optional<int64_t> ReadPieceSize(const std::wstring& typed, std::wstring* problem,
                                     SizeUnit unit = SizeUnit::Kilobytes);

// The unit's name after the size box: "KB（1M=1024KB）" or "字".
std::wstring PieceSizeUnitText(SizeUnit unit);

// What is wrong with a base name for the pieces: empty, or holding a character no file name may
// hold. None when it can be used.
std::optional<std::wstring> BaseNameProblem(const std::wstring& name);

// The base name the pieces of the file at path get: its file name without the last extension, or
// the whole file name when it has none ("README", ".profile"). "\" and "/" both end the folder.
std::wstring BaseNameOf(const std::wstring& path);
