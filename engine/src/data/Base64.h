#pragma once
// Base64 decoding and zlib/gzip inflation for data embedded in text files (plists, tile maps).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kite {

/// Decodes base64 text, skipping whitespace; false on an invalid character.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);
/// Encodes bytes as base64 without line breaks.
std::string encodeBase64(const std::vector<uint8_t>& bytes);
/// Inflates zlib or gzip data (detected automatically); false when it is not valid.
bool inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

}  // namespace kite
