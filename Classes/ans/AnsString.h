#pragma once
// Small text helpers of the game: decimal formatting, trimming of spaces, joining, and the
// cut of a text into a fixed character buffer.
#include <cstddef>
#include <string>
#include <vector>

namespace ans {

class AnsString {
public:
    /// The decimal text of the value ("%d").
    static std::string int2String(int value);
    /// A copy without leading and trailing ' ' (only the space counts; tabs stay).
    static std::string trim(const std::string& text);
    /// Trims in place.
    static void trim(std::string& text);
    /// The texts of [first, last) with the separator between neighbours.
    template <class It>
    static std::string join(const std::string& separator, It first, It last) {
        std::string out;
        for (It it = first; it != last; ++it) {
            if (it != first)
                out += separator;
            out += *it;
        }
        return out;
    }
};

class AnsCString {
public:
    /// Reads the text as a decimal number from its last character backwards; a leading '-'
    /// makes it negative. Any other byte adds its own difference to '0'.
    static int string2Int(const std::string& text);
    /// Copies at most size - 1 bytes of the text into the buffer and terminates it. A cut never
    /// splits a UTF-8 character: a character that does not fit whole is left out.
    static void copyTruncated(char* buffer, size_t size, const std::string& text);
};

}  // namespace ans
