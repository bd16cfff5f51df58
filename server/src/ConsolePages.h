#pragma once
// The operator console's pages: plain HTML built on the server, every value escaped, no script
// and nothing fetched from elsewhere, so it works offline.

#include <string>
#include <string_view>

namespace skyserver::console {

/// Text made safe for HTML element content and quoted attribute values.
std::string escape(std::string_view text);
/// A whole page: title, the console's menu and stylesheet, then `body` (already HTML).
std::string page(std::string_view title, const std::string& body);

}  // namespace skyserver::console
