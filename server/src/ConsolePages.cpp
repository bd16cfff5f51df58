/*
 * Turns values into HTML pieces and sends finished pages for the console's handlers. A handler
 * reads input with param, joins cells and escaped text into a body, wraps it with page and hands
 * it to send, or ends with problem or redirect instead. Escaping happens where text enters the
 * HTML: page escapes its title but inserts the body as it is, so whoever builds a body must have
 * escaped the text in it.
 */
#include "ConsolePages.h"

#include <httplib.h>

#include "Ledger.h"

namespace skyserver::console {

namespace {

// Placed inside each page, since the policy set in send lets the browser load no stylesheet from a
// URL.
constexpr const char* kStyle =
    "body{font:14px/1.4 sans-serif;margin:0;color:#1d2733;background:#f4f6f8}"
    "header{background:#1d3557;color:#fff;padding:8px 16px}"
    "header a{color:#fff;margin-right:16px;text-decoration:none;font-weight:bold}"
    "main{padding:16px}table{border-collapse:collapse;background:#fff;margin:8px 0}"
    "th,td{border:1px solid #c9d1d9;padding:3px 8px;text-align:left}"
    "th{background:#e4e9ee}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "form{background:#fff;border:1px solid #c9d1d9;padding:8px;margin:8px 0;display:inline-block}"
    "input{margin:2px 8px 2px 0}.error{color:#b00020;font-weight:bold}h1{font-size:20px}"
    "h2{font-size:16px;margin:16px 0 4px}.alert{color:#b00020;font-weight:bold}"
    ".muted{color:#6a7682}td form{border:0;padding:0;margin:0;background:none}"
    "nav.pages a{margin-right:12px}td.t{white-space:nowrap}"
    "table.items th,table.items td{padding:3px 5px}input.num{width:5em}";

}  // namespace

// Works in one pass, so the "&" of an entity it has just written is not escaped again. Escaping
// twice does show: "&" becomes "&amp;" and then "&amp;amp;". Bytes of multi-byte UTF-8 characters
// pass through unchanged.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string page(std::string_view title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
           escape(title) + " - skyserver</title><style>" + kStyle +
           "</style></head><body><header><a href=\"/\">Status</a><a href=\"/players\">Players</a>"
           "<a href=\"/mail\">Mail and notices</a><a href=\"/fights\">Fights</a>"
           "<a href=\"/rankings\">Rankings</a></header><main><h1>" +
           escape(title) + "</h1>" + body + "</main></body></html>";
}

std::string cell(int64_t value) {
    return "<td class=\"n\">" + std::to_string(value) + "</td>";
}

std::string utcText(int64_t epochSeconds) {
    // 0 is the mark for "never" and would otherwise be shown as a date in 1970.
    return epochSeconds == 0 ? std::string("-") : Ledger::utcTime(epochSeconds);
}

std::string timeCell(int64_t epochSeconds) {
    return "<td class=\"t\">" + utcText(epochSeconds) + "</td>";
}

std::string tokenField(const std::string& token) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + escape(token) + "\">";
}

// Every page goes out through here, problem's included, so the headers need to be kept in this one
// place.
void send(httplib::Response& res, const std::string& html, int status) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Frame-Options", "DENY");
    // 'none' shuts out scripts, images and other loads by default. The style exception is needed
    // for the inline stylesheet, and form-action is named separately because default-src does not
    // cover it.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    res.set_content(html, "text/html; charset=utf-8");
}

// Takes plain text: message and link are escaped here and the title by page, so callers must not
// escape them first.
void problem(httplib::Response& res, std::string_view title, std::string_view message,
             const std::string& back, int status) {
    send(res,
         page(title, "<p class=\"error\">" + escape(message) + "</p><p><a href=\"" + escape(back) +
                         "\">Back</a></p>"),
         status);
}

// An absent field and an empty one look the same to the caller; parseDecimal or a check for empty
// text has to deal with both.
std::string param(const httplib::Request& req, const char* key) {
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

// Sets no body. `path` goes into the header as given, so it should be a fixed path of the console,
// not text from a request.
void redirect(httplib::Response& res, const std::string& path) {
    res.status = 303;
    res.set_header("Location", path);
}

}  // namespace skyserver::console
