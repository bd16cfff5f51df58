#include "ConsolePages.h"

namespace skyserver::console {

namespace {

constexpr const char* kStyle =
    "body{font:14px/1.4 sans-serif;margin:0;color:#1d2733;background:#f4f6f8}"
    "header{background:#1d3557;color:#fff;padding:8px 16px}"
    "header a{color:#fff;margin-right:16px;text-decoration:none;font-weight:bold}"
    "main{padding:16px}table{border-collapse:collapse;background:#fff;margin:8px 0}"
    "th,td{border:1px solid #c9d1d9;padding:3px 8px;text-align:left}"
    "th{background:#e4e9ee}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "form{background:#fff;border:1px solid #c9d1d9;padding:8px;margin:8px 0;display:inline-block}"
    "input{margin:2px 8px 2px 0}.error{color:#b00020;font-weight:bold}h1{font-size:20px}";

}  // namespace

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
           "</header><main><h1>" +
           escape(title) + "</h1>" + body + "</main></body></html>";
}

}  // namespace skyserver::console
