#pragma once
// Texts cross the Java boundary as UTF-16: JNI's own "modified UTF-8" encodes characters
// outside the basic plane as two 3-byte surrogates, which the game would show as garbage.
#include <string>

namespace skyjni {

/// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace skyjni
