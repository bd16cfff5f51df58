/*
 * Turns text and numbers into the form written to XML, with the same result for the same value on
 * every run.
 */
#include "Xml.h"

#include <charconv>
#include <cmath>

namespace assetgen {

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each character is read once, so an added ampersand isn't escaped again. Apostrophes pass
    // through, so attributes need double quotes.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string formatReal(double value) {
    if (value == 0 || std::fabs(value) < 1e-9) {
        return "0";
    }
    char buffer[64];
    // Six decimals at most, trailing zeros dropped: stable across runs and compilers.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // 0.500000 becomes 0.5, and 12.000000 loses its zeros, then its point. The point stops the
    // trimming, so 100 keeps its own zeros.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

}  // namespace assetgen
