#pragma once
// Where the program keeps what it remembers between runs: named numbers and texts. The registry
// holds them on Windows (RegistrySettingsStore); the tests keep theirs in memory (MemorySettingsStore).
//
// A value that is missing, or stored in another type than the one asked for, reads as none: whoever
// reads decides on a default, and never shows a message for it.

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<uint32_t> ReadNumber(const std::wstring& name) const = 0;
    virtual std::optional<std::wstring> ReadText(const std::wstring& name) const = 0;
    // False when the value could not be stored; the program then goes on without it.
    virtual bool WriteNumber(const std::wstring& name, uint32_t value) = 0;
    virtual bool WriteText(const std::wstring& name, const std::wstring& value) = 0;
};

// Values under a key of the registry: numbers as REG_DWORD, texts as REG_SZ. The key is made on the
// first write; reading a key that is not there reads nothing.
class RegistrySettingsStore : public SettingsStore {
public:
    RegistrySettingsStore(HKEY root, std::wstring subkey);
    std::optional<uint32_t> ReadNumber(const std::wstring& name) const override;
    std::optional<std::wstring> ReadText(const std::wstring& name) const override;
    bool WriteNumber(const std::wstring& name, uint32_t value) override;
    bool WriteText(const std::wstring& name, const std::wstring& value) override;

private:
    bool Write(const std::wstring& name, DWORD type, const void* data, DWORD size);

    HKEY root_;
    std::wstring subkey_;
};

// Values in memory. Raw bytes stand for a value of a type the program never writes (REG_BINARY), so
// that tests can put damaged values in.
class MemorySettingsStore : public SettingsStore {
public:
    using Value = std::variant<uint32_t, std::wstring, std::vector<uint8_t>>;

    std::optional<uint32_t> ReadNumber(const std::wstring& name) const override;
    std::optional<std::wstring> ReadText(const std::wstring& name) const override;
    bool WriteNumber(const std::wstring& name, uint32_t value) override;
    bool WriteText(const std::wstring& name, const std::wstring& value) override;

    std::map<std::wstring, Value> values;
};
