// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonnumbertext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

constexpr double ExponentFormBelow = 0.00001;
constexpr std::size_t FixedWidth = 16;
constexpr double RoundsBeyondRange = 1.797693134862315e308;

__extension__ typedef unsigned __int128 TUInt128; // GCC and clang, on 64-bit targets

constexpr std::uint64_t Pow10[] = {
    1,         10,         100,         1000,         10000,         100000,         1000000,         10000000,
    100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000};

// One digit, a point and fourteen more, correctly rounded.
void AppendExponentForm(std::string &out, double value)
{
    // The largest doubles would round up beyond the range of a double, and
    // a file holding that text could not be read again: they are cut instead.
    if (std::fabs(value) >= RoundsBeyondRange) {
        out.append(value < 0 ? "-1.79769313486231E308" : "1.79769313486231E308");
        return;
    }
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const std::size_t e = text.find('e');

    std::string_view mantissa = text.substr(0, e);
    while (mantissa.ends_with('0'))
        mantissa.remove_suffix(1);
    if (mantissa.ends_with('.'))
        mantissa.remove_suffix(1);

    std::string_view exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0')
        exponent.remove_prefix(1);

    out.append(mantissa);
    out.push_back('E');
    if (negative)
        out.push_back('-');
    out.append(exponent);
}

// The fixed form worked out exactly in integers, for values whose integer
// part has at most fourteen digits (so the cut leaves at least one decimal).
// Formatting with fifteen decimals costs several hundred instructions a
// number and numbers fill a data file; this gives the same digits.
bool AppendFixedForm(std::string &out, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= ExponentFormBelow && magnitude < 1e14))
        return false;
    const auto integerPart = static_cast<std::uint64_t>(magnitude);
    int integerDigits = 1;
    while (integerDigits < 14 && integerPart >= Pow10[integerDigits])
        ++integerDigits;
    const int decimals = 15 - integerDigits;

    // magnitude = mantissa * 2^exponent exactly; it is a normal number here.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int exponent = static_cast<int>(bits >> 52) - 1075;

    // magnitude * 10^decimals = kept + fraction / 2^shift, where the product
    // stays below 2^86 and the shift below 56.
    std::uint64_t pow5 = 1;
    for (int i = 0; i < decimals; ++i)
        pow5 *= 5;
    const TUInt128 scaled = static_cast<TUInt128>(mantissa) * pow5;
    const int shift = -(exponent + decimals);
    std::uint64_t kept;
    if (shift <= 0) {
        kept = static_cast<std::uint64_t>(scaled << -shift);
    } else {
        kept = static_cast<std::uint64_t>(scaled >> shift);
        const TUInt128 fraction = scaled & ((static_cast<TUInt128>(1) << shift) - 1);
        // Rounding to fifteen decimals carries into the kept digits when the
        // cut-off part is at least 1 - 0.5 * 10^-integerDigits.
        const TUInt128 scale = Pow10[integerDigits];
        if (fraction * scale * 2 >= (scale * 2 - 1) << shift)
            ++kept;
    }
    if (kept >= Pow10[15])
        return false; // the carry made the integer part one digit longer

    char buf[24];
    char *const end = buf + sizeof buf;
    char *p = end;
    bool significant = false;
    for (int i = 0; i < decimals; ++i) {
        const auto digit = static_cast<char>('0' + kept % 10);
        kept /= 10;
        significant = significant || digit != '0';
        if (significant)
            *--p = digit;
    }
    if (significant)
        *--p = '.';
    do {
        *--p = static_cast<char>('0' + kept % 10);
        kept /= 10;
    } while (kept != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
    return true;
}

} // namespace

void AppendJSONNumber(std::string &out, double value)
{
    if (AppendFixedForm(out, value))
        return;
    if (value != 0 && std::fabs(value) < ExponentFormBelow) {
        AppendExponentForm(out, value);
        return;
    }
    // Wide enough for the fixed notation of the largest double.
    char buf[std::numeric_limits<double>::max_exponent10 + 40];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 15);
    std::size_t length = static_cast<std::size_t>(result.ptr - buf);
    const auto *point = static_cast<const char *>(std::memchr(buf, '.', length));
    const std::size_t pointPosition = static_cast<std::size_t>(point - buf) + 1;
    if (pointPosition > FixedWidth) {
        AppendExponentForm(out, value);
        return;
    }
    const std::size_t width = buf[0] == '-' ? FixedWidth + 1 : FixedWidth;
    if (length > width && pointPosition < width)
        length = width;
    while (buf[length - 1] == '0')
        --length;
    if (buf[length - 1] == '.')
        --length;
    out.append(buf, length);
}

std::string FormatJSONNumber(double value)
{
    std::string text;
    AppendJSONNumber(text, value);
    return text;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal order of magnitude of a literal that from_chars found out of range:
// positive means overflow, otherwise the value is below the smallest double.
bool LiteralOverflows(std::string_view mantissa, long long exponent)
{
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    std::size_t leadingZeros = 0;
    while (leadingZeros < integer.size() && integer[leadingZeros] == '0')
        ++leadingZeros;
    long long magnitude;
    if (leadingZeros < integer.size()) {
        magnitude = static_cast<long long>(integer.size() - leadingZeros) - 1;
    } else {
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
        std::size_t fractionZeros = 0;
        while (fractionZeros < fraction.size() && fraction[fractionZeros] == '0')
            ++fractionZeros;
        magnitude = -static_cast<long long>(fractionZeros) - 1;
    }
    return magnitude + exponent > 0;
}

} // namespace

std::size_t ReadPlainDecimal(const char *begin, const char *end, double &value)
{
    // Exact powers of ten: with an exact significand, one division by them
    // is correctly rounded, so it gives the nearest double.
    static constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = begin;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    std::uint64_t significand = 0;
    int digits = 0;
    int decimals = 0;
    while (p != end && IsDigit(*p)) {
        significand = significand * 10 + static_cast<std::uint64_t>(*p++ - '0');
        ++digits;
    }
    if (p != end && *p == '.') {
        ++p;
        while (p != end && IsDigit(*p)) {
            significand = significand * 10 + static_cast<std::uint64_t>(*p++ - '0');
            ++digits;
            ++decimals;
        }
    }
    // Nineteen digits cannot overflow the significand.
    if (digits == 0 || digits > 19 || decimals > 22 || significand > (std::uint64_t(1) << 53) || p == end)
        return 0;
    const char next = *p;
    if (next != ' ' && next != '\t' && next != '\n' && next != '\r' && next != ',' && next != ']' && next != '}')
        return 0;
    const double magnitude = static_cast<double>(significand) / ExactPowers[decimals];
    value = negative ? -magnitude : magnitude;
    return static_cast<std::size_t>(p - begin);
}

std::optional<double> ParseJSONNumber(std::string_view text, bool *outOfRange)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size() || !IsDigit(text[i]))
            return std::nullopt;
        while (i < text.size() && IsDigit(text[i])) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    const std::string_view unsignedText = text.substr(mantissaStart);
    double value = 0;
    const auto result = std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (LiteralOverflows(mantissa, exponent)) {
            if (outOfRange)
                *outOfRange = true;
            return std::nullopt;
        }
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != unsignedText.data() + unsignedText.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}
