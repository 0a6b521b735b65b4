// GBK natively: glibc's iconv under the name CP936, which has the euro sign at 0x80 as Windows does.
#include "runtime/GbkCodec.h"

#include <iconv.h>

#include <cerrno>

namespace {

constexpr char kGbk[] = "CP936";
constexpr char kUtf16[] = "UTF-16LE";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as it can; errno tells why it stopped early.
    bool Convert(const char** in, size_t* inLeft, std::string& out) {
        char buffer[4096];
        while (*inLeft > 0) {
            char* to = buffer;
            size_t toLeft = sizeof buffer;
            const size_t done = iconv(cd_, const_cast<char**>(in), inLeft, &to, &toLeft);
            out.append(buffer, static_cast<size_t>(to - buffer));
            if (done == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

bool GbkFromUtf16(std::u16string_view text, std::string* bytes, size_t* failedAt) {
    std::string units;
    for (const char16_t unit : text) {
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>(unit >> 8);
    }
    Converter converter(kGbk, kUtf16);
    const char* in = units.data();
    size_t left = units.size();
    bytes->clear();
    if (converter.valid() && converter.Convert(&in, &left, *bytes)) return true;
    *failedAt = static_cast<size_t>(in - units.data()) / 2;
    bytes->clear();
    return false;
}

std::u16string GbkToUtf16(const unsigned char* data, size_t size) {
    Converter converter(kUtf16, kGbk);
    std::string units;
    const char* in = reinterpret_cast<const char*>(data);
    size_t left = size;
    while (converter.valid() && !converter.Convert(&in, &left, units)) {
        units += "\xFD\xFF";
        ++in;
        --left;
    }
    std::u16string out;
    out.reserve(units.size() / 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(units.data());
    for (size_t i = 0; i + 1 < units.size(); i += 2) out += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return out;
}
