/*
 * Cuts absolute URIs into parts and converts text to and from percent-encoding. Parse only slices:
 * path, query and fragment keep their escapes, to be decoded afterwards with ParseQuery or
 * Unescape. Splitting comes before decoding so that an escaped separator never acts as a real one.
 */
#include "engine/web/Uri.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

bool Unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits "host:port", "[v6]:port" or "host"; the port stays 0 when absent or bad.
void SplitAuthority(std::string_view authority, Uri& uri) {
    // Drops user information such as "user:pw@", whose colon would otherwise be taken for the port
    // separator.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::size_t hostEnd = authority.size();
    if (authority.starts_with('[')) {
        hostEnd = authority.find(']');
        if (hostEnd == std::string_view::npos) hostEnd = authority.size();
        uri.host = std::string(authority.substr(1, hostEnd - 1));
        // Steps past the bracket: "[::1]:8080" has it at 4, so index 5 is tested for the colon.
        // With no closing bracket the index ends beyond the text and no port is read.
        ++hostEnd;
    } else {
        hostEnd = std::min(authority.find(':'), authority.size());
        uri.host = std::string(authority.substr(0, hostEnd));
    }
    if (hostEnd < authority.size() && authority[hostEnd] == ':') {
        auto digits = authority.substr(hostEnd + 1);
        // from_chars leaves the port at 0 when no number starts here or it overflows int.
        std::from_chars(digits.data(), digits.data() + digits.size(), uri.port);
    }
}

}  // namespace

std::optional<Uri> Uri::Parse(std::string_view text) {
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    Uri uri;
    uri.scheme = Lower(text.substr(0, schemeEnd));
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment is cut off first because it may contain "?": "p#a?b" has fragment "a?b" and no
    // query.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        uri.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        uri.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    auto slash = std::min(rest.find('/'), rest.size());
    SplitAuthority(rest.substr(0, slash), uri);
    uri.path = std::string(rest.substr(slash));
    return uri;
}

std::string Uri::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up shift to a table index of 8 to 15: 0xC3 gives
        // "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string Uri::Unescape(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += (plusAsSpace && text[i] == '+') ? ' ' : text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> Uri::ParseQuery(std::string_view query) {
    if (query.starts_with('?')) query.remove_prefix(1);
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        auto amp = std::min(query.find('&'), query.size());
        std::string_view piece = query.substr(0, amp);
        // The last piece has no "&" after it, so the step is clamped to what is left.
        query.remove_prefix(std::min(amp + 1, query.size()));
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        // Only the first "=" separates, so "a=b=c" gives the value "b=c"; without one, npos makes
        // the whole piece the key.
        std::string_view key = piece.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
        pairs.emplace_back(Unescape(key, true), Unescape(value, true));
    }
    return pairs;
}

}  // namespace engine
