// The Windows build's own memchr (runtime/MemchrWin32.cpp): the one the program links, the first
// match at every length and position and alignment, the value taken as an unsigned char, and never a
// byte read past the end (the text ends where a page nobody may read begins).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A buffer of `size` bytes that ends right where a page nobody may read begins.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t size) : size_(size) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        const size_t pages = (size + page - 1) / page + 1;
        base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        data_ = base_ + (pages - 1) * page - size;
    }
    ~GuardedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    unsigned char* base_ = nullptr;
    unsigned char* data_ = nullptr;
};

// The names this program imports from DLLs, as its import directory lists them.
std::vector<std::string> ImportedNames() {
    const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); dll->Name;
         ++dll) {
        for (auto* entry = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
             entry->u1.AddressOfData; ++entry) {
            if (IMAGE_SNAP_BY_ORDINAL(entry->u1.Ordinal)) continue;
            names.emplace_back(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + entry->u1.AddressOfData)->Name);
        }
    }
    return names;
}

TEST(MemchrOnWindows, IsTheRuntimesOwnInThisProgram) {
    const std::vector<std::string> names = ImportedNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "memcpy"), names.end()) << "the import directory was not read";
    EXPECT_TRUE(std::find(names.begin(), names.end(), "memchr") == names.end()) << "memchr comes from the C library";
}

TEST(MemchrOnWindows, FindsTheFirstMatchAtEveryLengthPositionAndAlignment) {
    // Every start within 16 bytes of the end of readable memory and every length up to past four
    // 64-byte steps: the target byte nowhere, once, or twice (the first must be found).
    for (const unsigned char target : {0x00, 0x0A, 0x41, 0x80, 0xFF}) {
        const unsigned char filler = target == 0x00 ? 0x01 : 0x00;
        for (size_t length = 0; length <= 300; ++length) {
            for (size_t shift = 0; shift < 16; ++shift) {
                GuardedBytes bytes(length + shift);
                unsigned char* text = bytes.data() + shift;
                std::memset(bytes.data(), filler, bytes.size());
                EXPECT_EQ(memchr(text, target, length), nullptr) << "length " << length;
                for (size_t at = 0; at < length; at += (length > 40 ? 7 : 1)) {
                    text[at] = target;
                    if (at + 3 < length) text[at + 3] = target;
                    EXPECT_EQ(memchr(text, target, length), text + at) << "length " << length << " at " << at;
                    text[at] = filler;
                    if (at + 3 < length) text[at + 3] = filler;
                }
            }
        }
    }
}

TEST(MemchrOnWindows, TakesTheValueAsAnUnsignedChar) {
    const unsigned char text[40] = {1, 2, 3, 0x0A, 5, 6, 7, 8, 9, 0xFF};
    struct Case {
        int value;
        const unsigned char* found;
    } const cases[] = {
        {0x10A, text + 3},
        {-1, text + 9},
        {0xFF, text + 9},
        {-256, text + 10},  // 0x00, where the zeros begin
        {0x77, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(memchr(text, c.value, sizeof text), c.found) << c.value;
}

}  // namespace
