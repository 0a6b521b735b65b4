// The file operations on Windows: GBK paths become UTF-16 with code page 936 and the wide calls do
// the work, so a Chinese path opens the same file whatever the system's ANSI code page is.
#include "runtime/FileNumbers.h"
#include "runtime/FileOps.h"
#include "runtime/FileReading.h"
#include "runtime/Gbk.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Bytes handed to one WriteFile call (its count is a DWORD).
constexpr int64_t kWriteChunk = int64_t{1} << 30;

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : h_(h) {}
    ~ScopedHandle() {
        if (valid()) CloseHandle(h_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    // Closes now, telling whether the close itself succeeded.
    bool Close() {
        const bool ok = valid() && CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

HANDLE OpenForReading(const std::wstring& path) {
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool WriteAll(HANDLE h, const char* data, int64_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min(size, kWriteChunk));
        if (!WriteFile(h, data, part, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Reads the rest of an open file from its current position.
bool ReadRest(HANDLE h, bool stopAtTextEnd, std::string& out) {
    LARGE_INTEGER size{};
    LARGE_INTEGER at{};
    const LARGE_INTEGER zero{};
    int64_t expected = 0;
    if (GetFileSizeEx(h, &size) && SetFilePointerEx(h, zero, &at, FILE_CURRENT)) expected = size.QuadPart - at.QuadPart;
    return ReadToEnd(
        [h](char* to, int64_t max) -> int64_t {
            DWORD got = 0;
            if (!ReadFile(h, to, static_cast<DWORD>(max), &got, nullptr)) return -1;
            return got;
        },
        expected, stopAtTextEnd, out);
}

}  // namespace

bool TryReadFileBytes(const ByteText& path, ByteBuffer& out) {
    out = ByteBuffer();
    ScopedHandle file(OpenForReading(WidePath(path)));
    return file.valid() && ReadRest(file.get(), false, out.str());
}

bool WriteFileRange(const ByteText& path, const char* data, int64_t size) {
    const std::wstring wide = WidePath(path);
    if (wide.empty() || size < 0) return false;
    ScopedHandle file(
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const bool written = WriteAll(file.get(), data, size);
    return file.Close() && written;
}

int32_t OpenFileNumber(const ByteText& path) {
    HANDLE h = OpenForReading(WidePath(path));
    if (h == INVALID_HANDLE_VALUE) return 0;
    return AddFileNumber(reinterpret_cast<intptr_t>(h));
}

ByteText ReadTextFromFile(int32_t fileNumber) {
    intptr_t h = 0;
    if (!FindFileNumber(fileNumber, &h)) return {};
    std::string text;
    if (!ReadRest(reinterpret_cast<HANDLE>(h), true, text)) return {};
    return ByteText(std::move(text));
}

void CloseFileNumber(int32_t fileNumber) {
    intptr_t h = 0;
    if (RemoveFileNumber(fileNumber, &h)) CloseHandle(reinterpret_cast<HANDLE>(h));
}
