// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/jsonnumbertext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

constexpr double ExponentFormBelow = 0.00001;
constexpr std::size_t FixedWidth = 16;

void AppendExponentForm(std::string &out, double value)
{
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

} // namespace

void AppendJSONNumber(std::string &out, double value)
{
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

std::optional<double> ParseJSONNumber(std::string_view text)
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
        if (LiteralOverflows(mantissa, exponent))
            return std::nullopt;
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != unsignedText.data() + unsignedText.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}
