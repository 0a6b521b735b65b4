// Reading a real from a text and storing reals into 32-bit integers.
#include "runtime/TextOps.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Yields the text's characters as the number reader sees them: the full-width forms (U+FF01-U+FF5E)
// as their ASCII counterparts, the ideographic space as a blank, and 0 (which ends any number) for
// every other character.
class NumberCursor {
public:
    explicit NumberCursor(std::u16string_view t) : p_(t.data()), end_(t.data() + t.size()) {}

    char Peek() const {
        if (p_ == end_) return 0;
        if (*p_ < 0x80) return static_cast<char>(*p_);
        if (*p_ >= 0xFF01 && *p_ <= 0xFF5E) return static_cast<char>(*p_ - 0xFEE0);
        if (*p_ == 0x3000) return ' ';
        return 0;
    }

    void Next() { ++p_; }
    bool AtEnd() const { return p_ >= end_; }

private:
    const char16_t* p_;
    const char16_t* end_;
};

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits into out; returns how many were read.
int64_t ReadDigits(NumberCursor& in, std::string& out) {
    int64_t count = 0;
    while (IsDigit(in.Peek())) {
        out += in.Peek();
        in.Next();
        ++count;
    }
    return count;
}

// Position of the number's leading digit relative to the point, plus the exponent: its sign decides
// between infinity and zero when the reading does not fit a double.
int64_t DecimalMagnitude(const std::string& mantissa, int64_t exponent) {
    const size_t firstNonZero = mantissa.find_first_not_of("0.");
    if (firstNonZero == std::string::npos) return 0;
    const size_t point = mantissa.find('.');
    const size_t integerDigits = point == std::string::npos ? mantissa.size() : point;
    return static_cast<int64_t>(integerDigits) - static_cast<int64_t>(firstNonZero) + exponent;
}

// Low 32 bits of an integral real, two's complement.
int32_t Low32Bits(double integral) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (integral > -kTwo63 && integral < kTwo63)
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(integral)));
    double rest = std::fmod(integral, 4294967296.0);  // exact for every double
    if (rest < 0) rest += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(rest));
}

}  // namespace

double ToNumber(std::u16string_view t) {
    NumberCursor in(t);
    while (IsBlank(in.Peek())) in.Next();

    bool negative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
        negative = in.Peek() == '-';
        in.Next();
    }

    std::string mantissa;
    int64_t digits = ReadDigits(in, mantissa);
    if (in.Peek() == '.') {
        in.Next();
        mantissa += '.';
        digits += ReadDigits(in, mantissa);
    }
    if (digits == 0) return 0;

    // The exponent counts only when digits follow the e and its sign; else reading stops at the e.
    std::string exponentText;
    if (in.Peek() == 'e' || in.Peek() == 'E') {
        NumberCursor afterE = in;
        afterE.Next();
        std::string sign;
        if (afterE.Peek() == '+' || afterE.Peek() == '-') {
            sign = afterE.Peek();
            afterE.Next();
        }
        std::string exponentDigits;
        if (ReadDigits(afterE, exponentDigits) > 0) exponentText = "e" + sign + exponentDigits;
    }

    const std::string number = mantissa + exponentText;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the exponent's sign, saturating long runs of
        // exponent digits rather than parsing them.
        int64_t exponent = 0;
        if (!exponentText.empty()) {
            const bool exponentNegative = exponentText[1] == '-';
            for (char c : exponentText)
                if (IsDigit(c) && exponent < 1000000000) exponent = exponent * 10 + (c - '0');
            if (exponentNegative) exponent = -exponent;
        }
        value = DecimalMagnitude(mantissa, exponent) > 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

bool BeginsWithNumber(std::u16string_view t) {
    NumberCursor in(t);
    while (IsBlank(in.Peek())) in.Next();
    if (in.Peek() == '+' || in.Peek() == '-') in.Next();
    if (in.Peek() == '.') in.Next();
    return IsDigit(in.Peek());
}

bool IsBlankText(std::u16string_view t) {
    NumberCursor in(t);
    while (IsBlank(in.Peek())) in.Next();
    return in.AtEnd();
}

int32_t TruncToInt(double x) {
    if (!std::isfinite(x)) return 0;
    return Low32Bits(std::trunc(x));
}
