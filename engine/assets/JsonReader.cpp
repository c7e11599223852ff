#include "engine/assets/JsonReader.h"

#include <rapidjson/reader.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/Resources.h"

namespace engine {
using nlohmann::json;

namespace {

// The lead bytes of UTF-8 sequences: how many bytes follow, and the range of the first of
// them, which rules out overlong forms, surrogates and anything past U+10FFFF.
struct Lead {
    unsigned char first, last;
    int more;
    unsigned char lo, hi;
};
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

const Lead* FindLead(unsigned char byte) {
    for (const Lead& lead : kLeads)
        if (byte >= lead.first && byte <= lead.last) return &lead;
    return nullptr;
}

// Text is checked as UTF-8 in one pass of its own, so the reader need not check each string
// byte by byte: outside strings any byte past ASCII is a syntax fault anyway.
bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Lead* lead = FindLead(*p);
        if (!lead || end - p <= lead->more || p[1] < lead->lo || p[1] > lead->hi) return false;
        for (int i = 2; i <= lead->more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += lead->more + 1;
    }
    return true;
}

// A lone "\udc00" escape comes out of the reader as the bytes of a surrogate, which the
// library refuses; such text goes to the library for its verdict.
bool HasSurrogate(const char* s, std::size_t n) {
    for (const char* p = static_cast<const char*>(std::memchr(s, '\xED', n)); p && p + 1 < s + n;
         p = static_cast<const char*>(std::memchr(p + 1, '\xED', static_cast<std::size_t>(s + n - p - 1))))
        if (static_cast<unsigned char>(p[1]) >= 0xA0) return true;
    return false;
}

// The reader takes an embedded NUL for the end of the text; the library does not.
bool HasNul(std::string_view text) { return std::memchr(text.data(), '\0', text.size()) != nullptr; }

// Read without recursion, so nesting depth cannot exhaust the stack.
template <unsigned kFlags, class Handler>
bool FastPass(const std::string& text, Handler& handler) {
    if (HasNul(text) || !IsUtf8(text)) return false;
    rapidjson::StringStream stream(text.c_str());
    rapidjson::Reader reader;
    return !reader.Parse<kFlags | rapidjson::kParseIterativeFlag>(stream, handler).IsError();
}

// Builds the library's tree as the library's own parser would: non-negative integers
// unsigned, negative ones signed, a repeated key keeping its last value.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    json root;

    bool Null() { return Put(nullptr); }
    bool Bool(bool b) { return Put(b); }
    bool Int(int i) { return Put(static_cast<std::int64_t>(i)); }
    bool Uint(unsigned u) { return Put(static_cast<std::uint64_t>(u)); }
    bool Int64(std::int64_t i) { return Put(i); }
    bool Uint64(std::uint64_t u) { return Put(u); }
    // The reader rounds a number past the largest double to infinity; the library refuses it.
    bool Double(double d) { return std::isfinite(d) && Put(d); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (HasSurrogate(s, n)) return false;
        Slot() = json::string_t(s, n);
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (HasSurrogate(s, n)) return false;
        key_.assign(s, n);
        return true;
    }
    bool StartObject() { return Open(json::value_t::object); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(json::value_t::array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    // Where the next value goes. A slot inside an array stays valid while it is the last
    // element being filled, which is as long as it is on the stack.
    json& Slot() {
        if (open_.empty()) return root;
        json& top = *open_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<json::array_t&>();
            items.emplace_back();
            return items.back();
        }
        return top.get_ref<json::object_t&>()[key_];
    }
    template <class T>
    bool Put(T value) {
        Slot() = value;
        return true;
    }
    bool Open(json::value_t kind) {
        json& slot = Slot();
        slot = json(kind);
        open_.push_back(&slot);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    std::vector<json*> open_;
    std::string key_;
};

// Checks JSON syntax as the library's parser does, without building or converting anything,
// and notes whether the top-level object has an "objects" member. Text it cannot vouch for
// (a number that might overflow a double, a byte-order mark) it leaves to the full parse.
class TemplateShape {
public:
    explicit TemplateShape(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool IsTemplate() { return Document() && topIsObject_ && hasObjects_; }

private:
    // Containers are followed with a stack of their own, not by recursion, so nesting depth
    // cannot exhaust the stack.
    bool Document() {
        SkipSpace();
        topIsObject_ = p_ < end_ && *p_ == '{';
        do {
            if (!Value()) return false;
            while (!wantValue_ && !open_.empty())
                if (!NextInContainer()) return false;
        } while (wantValue_);
        SkipSpace();
        return p_ == end_;
    }

    // One value, or the opening of a container (its first value is then wanted).
    bool Value() {
        SkipSpace();
        if (p_ == end_) return false;
        wantValue_ = false;
        switch (*p_) {
            case '{': return Open('}');
            case '[': return Open(']');
            case '"': return String();
            case 't': return Word("true");
            case 'f': return Word("false");
            case 'n': return Word("null");
            default: return Number();
        }
    }

    bool Open(char close) {
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == close) {
            ++p_;
            return true;
        }
        open_.push_back(close);
        return Next();
    }

    // The next value of the innermost container is wanted; in an object, after its key.
    bool Next() {
        wantValue_ = true;
        return open_.back() == ']' || Key();
    }

    bool Key() {
        SkipSpace();
        const char* key = p_ + 1;
        if (p_ == end_ || *p_ != '"' || !String()) return false;
        if (open_.size() == 1 && std::string_view(key, static_cast<std::size_t>(p_ - 1 - key)) == "objects")
            hasObjects_ = true;
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        return true;
    }

    // After a value inside the innermost open container: a comma and the next, or its end.
    bool NextInContainer() {
        SkipSpace();
        if (p_ == end_) return false;
        if (*p_ == open_.back()) {
            ++p_;
            open_.pop_back();
            return true;
        }
        if (*p_ != ',') return false;
        ++p_;
        return Next();
    }

    // Bytes past ASCII were checked as UTF-8 before; raw control characters and lone
    // surrogate escapes are refused, as the library refuses them.
    bool String() {
        ++p_;
        while (p_ < end_) {
            while (p_ < end_ && kPlainInString[static_cast<unsigned char>(*p_)]) ++p_;
            if (p_ == end_) return false;
            auto c = static_cast<unsigned char>(*p_++);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (!Escape()) return false;
        }
        return false;
    }

    bool Escape() {
        if (p_ == end_) return false;
        char c = *p_++;
        if (c != '\0' && std::strchr("\"\\/bfnrt", c)) return true;
        if (c != 'u') return false;
        int unit = Hex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) return unit >= 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        int low = Hex4();
        return low >= 0xDC00 && low <= 0xDFFF;
    }

    int Hex4() {
        if (end_ - p_ < 4) return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *p_++;
            int digit = HexDigit(c);
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        return value;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; one that might not fit a double
    // (many digits, a large exponent) is left to the library, which refuses overflow.
    bool Number() {
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return false;
        std::size_t whole = 1;
        if (*p_ == '0')
            ++p_;
        else
            whole = Digits();
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (Digits() == 0) return false;
        }
        std::size_t exponent = 0;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            const char* digits = p_;
            if (Digits() == 0) return false;
            exponent = static_cast<std::size_t>(p_ - digits) > 3 ? 1000 : std::stoul(std::string(digits, p_));
        }
        return whole <= kSafeDigits && exponent <= kSafeDigits;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    std::size_t Digits() {
        const char* from = p_;
        while (p_ < end_ && IsDigit(*p_)) ++p_;
        return static_cast<std::size_t>(p_ - from);
    }

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Bytes a string may hold as they are: not its closing quote, an escape or a control.
    static constexpr std::array<bool, 256> kPlainInString = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
        return plain;
    }();
    static constexpr std::size_t kSafeDigits = 300;
    const char* p_;
    const char* end_;
    std::vector<char> open_;  // the closing bracket of each open container
    bool wantValue_ = true;
    bool topIsObject_ = false;
    bool hasObjects_ = false;
};

}  // namespace

json JsonReader::Parse(const std::string& text, const std::string& name) {
    TreeBuilder builder;
    // Doubles exact: the library rounds as strtod does.
    if (FastPass<rapidjson::kParseFullPrecisionFlag>(text, builder)) return std::move(builder.root);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // A number too large for a double is out_of_range, not parse_error. The parser's
        // message ends by quoting the token it stopped at: the whole file, at worst.
        std::string what = e.what();
        throw AssetError(name + ": not valid JSON (" + what.substr(0, what.find("; last read")) + ")");
    }
}

bool JsonReader::IsTemplateText(const std::string& text) {
    return IsUtf8(text) && TemplateShape(text).IsTemplate();
}

}  // namespace engine
