#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An absolute URI split into its parts: scheme://authority/path?query#fragment.
struct Uri {
    std::string scheme;  // lower case
    std::string host;
    int port = 0;  // 0 when the URI names none
    std::string path;
    std::string query;  // without the "?"
    std::string fragment;

    // Nothing for text without a scheme and "//" authority (relative references).
    static std::optional<Uri> Parse(std::string_view text);

    // Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~),
    // with upper-case hex, so the result is safe in any path segment or query value.
    static std::string Escape(std::string_view text);
    // Decodes %XX (and '+' as a space when asked, as form and query text uses it);
    // a malformed escape is kept as it stands.
    static std::string Unescape(std::string_view text, bool plusAsSpace = false);
    // Pairs of a query ("a=1&b=x", a leading "?" allowed), decoded, in order; a key
    // without "=" gets an empty value, empty pieces are skipped.
    static std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);
};

}  // namespace engine
