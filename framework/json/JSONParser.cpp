// The lenient text parser (JSON::Parse).
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/json/JSON.h"
#include "framework/json/JSONTree.h"
#include "framework/json/NumberText.h"

namespace Velkor::Libs::JSON {
namespace {

enum Class : uint8_t { kPlain = 0, kOpenObject, kOpenArray, kClose, kColon, kQuote, kComma, kLineBreak, kBlank, kBackslash };

constexpr auto kClasses = [] {
    std::array<uint8_t, 256> t{};
    t['{'] = kOpenObject;
    t['['] = kOpenArray;
    t['}'] = kClose;
    t[']'] = kClose;
    t[':'] = kColon;
    t['"'] = kQuote;
    t[','] = kComma;
    t['\r'] = kLineBreak;
    t['\n'] = kLineBreak;
    t[' '] = kBlank;
    t['\t'] = kBlank;
    t['\\'] = kBackslash;
    return t;
}();

// Inside quotes only these four stop a run of plain characters.
constexpr auto kQuotedStops = [] {
    std::array<bool, 256> t{};
    t['"'] = t['\\'] = t['\r'] = t['\n'] = true;
    return t;
}();

uint8_t ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// The end of a run of plain quoted characters starting at `from`: the first stop at or after
// it, or the text's end. Texts are mostly plain runs of a dozen characters or more, and a
// loop of one character a step spent more on its exit's misprediction than on the scan, so
// eight characters are tested at a time (a byte of the word is zero where it equals `c`).
std::size_t QuotedRunEnd(std::string_view text, std::size_t from) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    auto matches = [](uint64_t word, unsigned char c) {
        uint64_t x = word ^ (kOnes * c);
        return (x - kOnes) & ~x & kHighs;  // exact up to the first match, which is all we read
    };
    std::size_t j = from;
    const std::size_t n = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (j + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, text.data() + j, 8);
            uint64_t m = matches(word, '"') | matches(word, '\\') | matches(word, '\r') | matches(word, '\n');
            if (m) {
                return j + std::size_t(std::countr_zero(m) / 8);
            }
            j += 8;
        }
    }
    while (j < n && !kQuotedStops[static_cast<unsigned char>(text[j])]) ++j;
    return j;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Reads the four hex digits after "\u" at text[i] (i at the 'u'); -1 when they are not there.
int ReadHex4(std::string_view text, std::size_t i) {
    if (i + 4 >= text.size()) {
        return -2;
    }
    int v = 0;
    for (std::size_t k = 1; k <= 4; ++k) {
        int d = HexValue(text[i + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Decodes one backslash escape starting at text[i] (the backslash) into `out` and
// returns the index after it. In our UTF-8
// strings a surrogate pair written as two escapes becomes its one code point and a
// lone surrogate becomes U+FFFD.
std::size_t DecodeEscape(std::string_view text, std::size_t i, std::string& out) {
    if (i + 1 >= text.size()) {
        throw JSONException("JSON Parse: Index was outside the bounds of the text (backslash at its end).");
    }
    char c = text[i + 1];
    switch (c) {
        case 'b': out.push_back('\b'); return i + 2;
        case 'f': out.push_back('\f'); return i + 2;
        case 'n': out.push_back('\n'); return i + 2;
        case 'r': out.push_back('\r'); return i + 2;
        case 't': out.push_back('\t'); return i + 2;
        case 'u': break;
        default: out.push_back(c); return i + 2;
    }
    int unit = ReadHex4(text, i + 1);
    if (unit == -2) {
        throw JSONException("JSON Parse: Index was outside the bounds of the text (\\u needs four hex digits).");
    }
    if (unit < 0) {
        throw JSONException("JSON Parse: Input string was not in a correct format (\\u needs four hex digits).");
    }
    std::size_t next = i + 6;
    uint32_t cp = uint32_t(unit);
    if (cp >= 0xD800 && cp <= 0xDBFF && next + 1 < text.size() && text[next] == '\\' && text[next + 1] == 'u') {
        int low = ReadHex4(text, next + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(low) - 0xDC00));
            return next + 6;
        }
    }
    AppendUtf8(out, (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
    return next;
}

// When the whole text is one JSON string literal, its decoded content; the caller then
// parses that (so a quoted document keeps its blanks and value types).
bool DecodeLiteral(std::string_view text, std::string& out) {
    out.clear();
    std::size_t i = 1, last = text.size() - 1;
    while (i < last) {
        char c = text[i];
        if (c == '"') {
            return false;  // the literal ends before the last character
        }
        if (c == '\\') {
            if (i + 1 >= last) {
                return false;  // the closing quote is escaped
            }
            try {
                i = DecodeEscape(text.substr(0, last), i, out);
            } catch (const JSONException&) {
                return false;
            }
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return i == last;
}

bool EqualsIgnoreCase(std::string_view s, std::string_view lowerWord) {
    if (s.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// Integers of up to 15 digits are exact in a double; they are most of the numbers a
// document holds and need no general conversion. Reads an optional minus and the digits
// from `p` and gives where they stop, or nullptr when there are none or more than 15.
const char* ReadShortInteger(const char* p, const char* end, double& out) {
    const char* digits = p + (p < end && *p == '-');
    const char* q = digits;
    uint64_t whole = 0;
    while (q < end && q - digits < 16 && unsigned(*q - '0') < 10) whole = whole * 10 + unsigned(*q++ - '0');
    if (q == digits || q - digits > 15) {
        return nullptr;
    }
    out = *p == '-' ? -double(whole) : double(whole);
    return q;
}

// A token in plain JSON number form reads straight from its text. When from_chars takes
// the whole token, NumberText::Read would accept it and read the same value (it hands the
// same characters to from_chars); anything else (signs, group separators, blanks, the
// words, out of range) goes through Read. The first character rules out from_chars' own
// words (inf, nan), which Read does not take.
bool PlainNumber(std::string_view token, double& out) {
    const char* p = token.data();
    const char* end = p + token.size();
    bool digitFirst = p < end && (unsigned(*p - '0') < 10 || (*p == '-' && p + 1 < end && unsigned(p[1] - '0') < 10));
    if (!digitFirst) {
        return false;
    }
    if (ReadShortInteger(p, end, out) == end) {
        return true;
    }
    auto r = std::from_chars(p, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The node a finished token gives (ParseElement's first half); absent for "null".
JSONNodePtr TokenNode(detail::NodeMaker& make, std::string_view token, bool quoted) {
    if (quoted) {
        return make.String(token);
    }
    double d = 0;
    if (PlainNumber(token, d)) {
        return make.Number(d);
    }
    if (token.size() == 4 && EqualsIgnoreCase(token, "true")) {
        return make.Bool(true);
    }
    if (token.size() == 5 && EqualsIgnoreCase(token, "false")) {
        return make.Bool(false);
    }
    if (token.size() == 4 && EqualsIgnoreCase(token, "null")) {
        return {};  // an absent node, which every Add ignores
    }
    if (NumberText::Read(token, d)) {
        return make.Number(d);
    }
    return make.String(token);
}

// The text of the token being read. Most tokens are one run of the input, so they stay a
// view of it; only a token in pieces (escapes, a line break inside quotes) is copied.
class Token {
public:
    std::string_view Text() const { return m_Buffered ? std::string_view(m_Buffer) : m_View; }
    bool Empty() const { return m_Buffered ? m_Buffer.empty() : m_View.empty(); }
    void Append(std::string_view piece) {
        if (!m_Buffered) {
            if (m_View.empty()) {
                m_View = piece;
                return;
            }
            if (m_View.data() + m_View.size() == piece.data()) {
                m_View = std::string_view(m_View.data(), m_View.size() + piece.size());
                return;
            }
            Buffer();
        }
        m_Buffer.append(piece);
    }
    std::string& Buffer() {
        if (!m_Buffered) {
            m_Buffer.assign(m_View);
            m_Buffered = true;
        }
        return m_Buffer;
    }
    void Clear() {
        m_View = {};
        m_Buffer.clear();
        m_Buffered = false;
    }
    // Whether the text lies in the input (else in the token's own buffer, which is reused).
    bool InInput() const { return !m_Buffered; }
    void Swap(Token& other) noexcept {
        std::swap(m_View, other.m_View);
        std::swap(m_Buffered, other.m_Buffered);
        if (m_Buffered || other.m_Buffered) {  // the buffers matter only when one is in use
            m_Buffer.swap(other.m_Buffer);
        }
    }

private:
    std::string_view m_View;
    std::string m_Buffer;
    bool m_Buffered = false;
};

// One parse. Children of the containers still open wait in one scratch list and each
// container is filled through the Add rules, in order, when it closes (or at the end, when
// left open). Nothing can look at an open container during a parse, so this gives the
// same tree as adding each child at once, while every container's storage is allocated
// once at its final size: growing thousands of small vectors one element at a time was
// most of the parse time.
class Parser {
public:
    explicit Parser(std::size_t textSize) : make(NodeBytesFor(textSize)) {}
    JSONNodePtr Run(std::string_view text);

private:
    // `kept` applies the containers' Add rules up front: parsed nodes are never null-like,
    // so an object drops a member only for an empty key or an empty text.
    // The key is a view of the input, or of a copy in the document's arena when the
    // key was written with escapes; both outlive the parse.
    struct Pending {
        std::string_view key;
        JSONNodePtr node;
        bool kept;
    };
    struct Open {
        JSONNodePtr container;
        std::size_t start;
        bool isObject;
    };

    // Nodes take a few times the bytes of their text; the arena's first block is sized
    // from that so a small document takes one small block.
    static std::size_t NodeBytesFor(std::size_t textSize) { return textSize * 4; }

    void AddToCurrent(std::string_view key, JSONNodePtr&& node, bool emptyText) {
        if (!stack.empty()) {
            if (node.get()) {
                bool object = stack.back().isObject;
                bool kept = !object || (!key.empty() && !emptyText);
                scratch.push_back({object ? key : std::string_view(), std::move(node), kept});
            }
        } else if (ctx) {
            ctx->Add(key, node);
        }
    }
    std::string_view KeyText() {
        return tokenName.InInput() ? tokenName.Text() : make.Keep(tokenName.Text());
    }
    // A number that is a whole token by itself, standing right before the comma or
    // bracket that ends it, goes straight into the current container: the same node
    // and the same place as reading the token and finishing it there. Gives the index
    // after the number, or 0 when the general path must read it.
    std::size_t DirectNumber(std::string_view text, std::size_t i) {
        if (!ctx || tokenIsQuoted || !token.Empty()) {
            return 0;
        }
        const char* begin = text.data() + i;
        const char* end = text.data() + text.size();
        const char* digits = begin + (*begin == '-');
        if (digits == end || unsigned(*digits - '0') >= 10) {
            return 0;
        }
        auto endsToken = [&](const char* at) {
            if (at == end) return false;
            uint8_t cls = ClassOf(*at);
            return cls == kComma || cls == kClose;
        };
        double value;
        const char* q = ReadShortInteger(begin, end, value);
        if (!q || !endsToken(q)) {
            auto r = std::from_chars(begin, end, value);
            if (r.ec != std::errc() || !endsToken(r.ptr)) {
                return 0;
            }
            q = r.ptr;
        }
        AddToCurrent(KeyText(), make.Number(value), false);
        tokenName.Clear();
        return std::size_t(q - text.data());
    }
    void FinishToken() {
        if (!token.Empty() || tokenIsQuoted) {
            if (ctx) {  // a value before the first bracket is dropped
                AddToCurrent(KeyText(), TokenNode(make, token.Text(), tokenIsQuoted), token.Empty());
            }
        }
        tokenName.Clear();
        token.Clear();
        tokenIsQuoted = false;
    }
    void OpenContainer(bool isObject) {
        if (stack.size() >= std::size_t(JSON::kMaxDepth)) {
            throw JSONException("JSON Parse: Nesting deeper than " + std::to_string(JSON::kMaxDepth) + " levels.");
        }
        JSONNodePtr container = isObject ? JSONNodePtr(make.Object()) : JSONNodePtr(make.Array());
        JSONNodePtr copy = container;
        AddToCurrent(KeyText(), std::move(copy), false);  // at the outermost level, into the last closed container
        tokenName.Clear();
        token.Clear();
        ctx = container.get();
        stack.push_back({std::move(container), scratch.size(), isObject});
    }
    // A short summary of a key (its length and its first and last bytes): different
    // summaries mean different keys, so a small object's keys are told apart mostly
    // without comparing texts.
    static uint64_t KeySummary(std::string_view key) {
        const char* p = key.data();
        std::size_t n = key.size();
        uint64_t head = 0, tail = 0;
        if (n >= 8) {
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + n - 8, 8);
        } else if (n >= 4) {
            uint32_t h, t;
            std::memcpy(&h, p, 4);
            std::memcpy(&t, p + n - 4, 4);
            head = h;
            tail = t;
        } else {
            for (std::size_t i = 0; i < n; ++i) head = head << 8 | uint8_t(p[i]);
        }
        return (head * 0x9E3779B97F4A7C15ull) ^ tail ^ (uint64_t(n) << 56);
    }
    // Whether two kept members from `start` on share a key (a later one then replaces
    // the earlier one's value in place, which the general fill does).
    bool HasRepeatedKey(std::size_t start) {
        std::array<uint64_t, detail::TreeAccess::kUnindexedMembers> seen;
        std::size_t count = 0;
        for (std::size_t i = start; i < scratch.size(); ++i) {
            if (!scratch[i].kept) continue;
            uint64_t s = KeySummary(scratch[i].key);
            for (std::size_t j = 0; j < count; ++j) {
                if (seen[j] == s) return true;  // the general fill sorts out a mere likeness
            }
            seen[count++] = s;
        }
        return false;
    }
    // Hands back the closed container, so the outermost one can be kept without a copy.
    JSONNodePtr CloseTop() {
        Open top = std::move(stack.back());
        stack.pop_back();
        std::size_t n = scratch.size() - top.start;
        if (top.isObject) {
            auto& obj = static_cast<JSONObject&>(*top.container);
            obj.Reserve(n);
            if (n <= detail::TreeAccess::kUnindexedMembers && !HasRepeatedKey(top.start)) {
                for (std::size_t i = top.start; i < scratch.size(); ++i) {
                    if (scratch[i].kept) {
                        detail::TreeAccess::AppendMember(obj, scratch[i].key, std::move(scratch[i].node));
                    }
                }
            } else {
                for (std::size_t i = top.start; i < scratch.size(); ++i) {
                    if (scratch[i].kept) {
                        detail::TreeAccess::PutMember(obj, scratch[i].key, std::move(scratch[i].node));
                    }
                }
            }
        } else {
            auto& arr = static_cast<JSONArray&>(*top.container);
            arr.Reserve(n);
            for (std::size_t i = top.start; i < scratch.size(); ++i) {
                detail::TreeAccess::AppendItem(arr, std::move(scratch[i].node));
            }
        }
        scratch.resize(top.start);
        return std::move(top.container);
    }

    detail::NodeMaker make;
    std::vector<Open> stack;
    std::vector<Pending> scratch;
    // The container values go into: the innermost open one, else the last outermost one
    // closed, which `root` holds. Open containers are held by the stack, so the current
    // one needs no reference count of its own (two updates a container were measurable).
    JSONNode* ctx = nullptr;
    JSONNodePtr root;
    Token token;
    Token tokenName;
    bool tokenIsQuoted = false;
};

JSONNodePtr Parser::Run(std::string_view text) {
    bool quoteMode = false;  // left true by a quoted text that never closes
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        char c = text[i];
        uint8_t cls = ClassOf(c);
        switch (cls) {
            case kPlain: {
                if (std::size_t end = DirectNumber(text, i); end != 0) {
                    i = end;
                    continue;
                }
                std::size_t j = i + 1;
                while (j < n && ClassOf(text[j]) == kPlain) ++j;
                token.Append(text.substr(i, j - i));
                i = j;
                continue;
            }
            case kOpenObject:
            case kOpenArray:
                OpenContainer(cls == kOpenObject);
                break;
            case kClose:
                if (stack.empty()) {
                    throw JSONException("JSON Parse: Too many closing brackets");
                }
                FinishToken();  // into the container being closed, the current one
                if (JSONNodePtr closed = CloseTop(); stack.empty()) {
                    root = std::move(closed);
                    ctx = root.get();
                } else {
                    ctx = stack.back().container.get();
                }
                break;
            case kColon:
                tokenName.Swap(token);
                token.Clear();
                tokenIsQuoted = false;
                break;
            case kQuote:
                // The whole quoted text at once: a trip through the dispatch per piece
                // cost a mispredicted jump each.
                tokenIsQuoted = true;
                ++i;
                for (;;) {
                    std::size_t j = QuotedRunEnd(text, i);
                    if (j > i) {
                        token.Append(text.substr(i, j - i));
                    }
                    if (j >= n) {
                        quoteMode = true;  // no closing quote
                        i = n;
                        break;
                    }
                    if (text[j] == '"') {
                        i = j + 1;
                        break;
                    }
                    if (text[j] == '\\') {
                        i = DecodeEscape(text, j, token.Buffer());
                    } else {
                        i = j + 1;  // raw line breaks are dropped even inside quotes
                    }
                }
                continue;
            case kComma:
                FinishToken();
                break;
            case kLineBreak:
            case kBlank:
                break;
            case kBackslash:
                ++i;  // outside quotes the backslash and the character after it are dropped
                break;
        }
        ++i;
    }
    if (quoteMode) {
        throw JSONException("JSON Parse: Quotation marks seems to be messed up.");
    }
    // Left open, the document is the innermost container still open.
    if (!stack.empty()) {
        root = stack.back().container;
    }
    while (!stack.empty()) {
        CloseTop();
    }
    return std::move(root);
}

JSONNodePtr ParseText(std::string_view text) { return Parser(text.size()).Run(text); }

}  // namespace

JSONNodePtr JSON::Parse(std::string_view aJSON) {
    std::string decoded, scratch;
    while (aJSON.size() >= 2 && aJSON.front() == '"' && aJSON.back() == '"') {
        if (!DecodeLiteral(aJSON, scratch)) {
            aJSON = aJSON.substr(1, aJSON.size() - 2);
            break;
        }
        decoded.swap(scratch);
        aJSON = decoded;
    }
    if (aJSON.empty()) {
        return {};
    }
    return ParseText(aJSON);
}

}  // namespace Velkor::Libs::JSON
