// The whole-buffer file operations, the same on every system; FileOpsWin32.cpp and FileOpsPosix.cpp
// hold what each system does differently.
#include "runtime/FileOps.h"

ByteBuffer ReadFileBytes(const ByteText& path) {
    ByteBuffer bytes;
    TryReadFileBytes(path, bytes);
    return bytes;
}

bool WriteFileBytes(const ByteText& path, const ByteBuffer& b) { return WriteFileRange(path, b.data(), b.size()); }
