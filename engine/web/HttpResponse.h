#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Header fields in the order they were added or received; a name may repeat
// (Set-Cookie, several Accept lines), and lookups ignore case as HTTP does.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    // Throws std::invalid_argument when a name or value holds CR or LF, which would
    // let a value smuggle further header lines into the request.
    void Add(std::string name, std::string value);
    // Replaces every field of that name with one.
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);
    std::optional<std::string> Get(std::string_view name) const;
    std::vector<std::string> GetAll(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name).has_value(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

enum class HttpResult {
    InProgress,
    Success,
    // No HTTP reply: refused, unreachable, unresolvable, timed out, unreadable file.
    ConnectionError,
    // A reply with status 400 or above; status, headers and body are all kept.
    ProtocolError,
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    // 0 when no reply came, and for file:/// reads.
    long status = 0;
    // Empty on success; the status line ("HTTP/1.1 500 Internal Server Error") on a
    // protocol error; a fixed text per failure kind on a connection error.
    std::string error;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;

    std::string Text() const { return std::string(body.begin(), body.end()); }
    bool IsSuccess() const { return result == HttpResult::Success; }
    // The server confirmed the copy named by If-None-Match is current; the body is empty.
    bool NotModified() const { return status == 304; }
};

}  // namespace engine
