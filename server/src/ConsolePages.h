#pragma once
// The operator console's pages: plain HTML built on the server, every value escaped, no script
// and nothing fetched from elsewhere, so it works offline.

#include <cstdint>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace skyserver::console {

/// Text made safe for HTML element content and quoted attribute values.
std::string escape(std::string_view text);
/// A whole page: title, the console's menu and stylesheet, then `body` (already HTML).
std::string page(std::string_view title, const std::string& body);
/// A right-aligned number cell.
std::string cell(int64_t value);
/// A time of the server clock in UTC, or "-" for 0 (never); and the same in a cell.
std::string utcText(int64_t epochSeconds);
std::string timeCell(int64_t epochSeconds);
/// The hidden field every form carries: the browser session's form token.
std::string tokenField(const std::string& token);
/// Sends a page with the console's headers (no caching, no framing, no script, no outside
/// fetches, forms only to the console itself).
void send(httplib::Response& res, const std::string& html, int status = 200);
/// A page saying what is wrong, with a link back to where the form was.
void problem(httplib::Response& res, std::string_view title, std::string_view message,
             const std::string& back, int status = 400);

/// A form or query value, empty when absent.
std::string param(const httplib::Request& req, const char* key);
/// Sends the browser on to `path` after a form's change (303, so a reload does not post again).
void redirect(httplib::Response& res, const std::string& path);

}  // namespace skyserver::console
