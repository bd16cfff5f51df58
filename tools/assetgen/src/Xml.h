#pragma once

#include <string>
#include <string_view>

namespace assetgen {

// Escapes text for an XML element or attribute value.
std::string xmlEscape(std::string_view text);

// Formats a real number the short, locale-independent way plists and maps expect ("0.5", "12").
std::string formatReal(double value);

}  // namespace assetgen
