/*
 * Reads and writes named numbers and texts, either in a registry key or in a map. Registry reads
 * go through ReadRaw, which opens the key for one query and returns the value's type and bytes.
 * ReadNumber and ReadText then accept only their own type and a fitting size. Registry writes go
 * through Write, which opens or creates the key for each call and closes it again. The memory
 * store keeps one variant per name, so a write replaces whatever type was there before.
 */
#include "toolkit/SettingsStore.h"

#include <cstring>

#include <utility>

namespace {

// A value's type and bytes as the registry holds them; none when it is missing or too long to be
// one of ours.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Asks for the size first with no buffer, then reads into a buffer of that size. The second call
// may report fewer bytes, so the buffer is cut to what was written. Once the key is open, it is
// closed on every path.
std::optional<RawValue> ReadRaw(HKEY root, const std::wstring& subkey, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    // Texts of ours are paths: a value longer than the longest path is no value of ours.
    constexpr DWORD kLongest = 65536;
    RawValue raw;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &raw.type, nullptr, &size);
    if (status == ERROR_SUCCESS && size <= kLongest) {
        raw.bytes.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &raw.type, raw.bytes.data(), &size);
        raw.bytes.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || raw.bytes.size() > kLongest) return std::nullopt;
    return raw;
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(HKEY root, std::wstring subkey)
    : root_(root), subkey_(std::move(subkey)) {}

std::optional<uint32_t> RegistrySettingsStore::ReadNumber(const std::wstring& name) const {
    const std::optional<RawValue> raw = ReadRaw(root_, subkey_, name);
    // A REG_DWORD holds exactly four bytes; any other type or length reads as none.
    if (!raw || raw->type != REG_DWORD || raw->bytes.size() != sizeof(DWORD)) return std::nullopt;
    DWORD value = 0;
    std::memcpy(&value, raw->bytes.data(), sizeof value);
    return value;
}

std::optional<std::wstring> RegistrySettingsStore::ReadText(const std::wstring& name) const {
    const std::optional<RawValue> raw = ReadRaw(root_, subkey_, name);
    // An odd byte count cannot be whole UTF-16 characters, so it reads as none.
    if (!raw || raw->type != REG_SZ || raw->bytes.size() % sizeof(wchar_t) != 0) return std::nullopt;
    // Example: L"C:\a" stored with its terminator is 10 bytes, so 5 characters here; the zero
    // found at index 4 cuts it back to 4.
    std::wstring text(raw->bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), raw->bytes.data(), raw->bytes.size());
    // The registry does not promise the terminating zero, nor that there is only one.
    if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return text;
}

bool RegistrySettingsStore::Write(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Opens the key, or makes it when it is missing, for this one write only.
    if (RegCreateKeyExW(root_, subkey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool written =
        RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool RegistrySettingsStore::WriteNumber(const std::wstring& name, uint32_t value) {
    const DWORD number = value;
    return Write(name, REG_DWORD, &number, sizeof number);
}

bool RegistrySettingsStore::WriteText(const std::wstring& name, const std::wstring& value) {
    // The size counts the terminating zero: "abc" is stored as 8 bytes.
    return Write(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::optional<uint32_t> MemorySettingsStore::ReadNumber(const std::wstring& name) const {
    const auto found = values.find(name);
    if (found == values.end() || !std::holds_alternative<uint32_t>(found->second)) return std::nullopt;
    return std::get<uint32_t>(found->second);
}

std::optional<std::wstring> MemorySettingsStore::ReadText(const std::wstring& name) const {
    const auto found = values.find(name);
    if (found == values.end() || !std::holds_alternative<std::wstring>(found->second)) return std::nullopt;
    return std::get<std::wstring>(found->second);
}

bool MemorySettingsStore::WriteNumber(const std::wstring& name, uint32_t value) {
    // Replaces any earlier value of this name, whatever its type.
    values[name] = value;
    return true;
}

bool MemorySettingsStore::WriteText(const std::wstring& name, const std::wstring& value) {
    values[name] = value;
    return true;
}
