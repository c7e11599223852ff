#include "engine/assets/JsonReader.h"

#include <rapidjson/reader.h>

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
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

// The lead bytes of UTF-8 indexed by byte: `more` is 0 for a byte that cannot lead.
constexpr std::array<Lead, 256> kLeadOf = [] {
    std::array<Lead, 256> table{};
    for (const Lead& lead : kLeads)
        for (int c = lead.first; c <= lead.last; ++c) table[static_cast<std::size_t>(c)] = lead;
    return table;
}();

constexpr std::array<signed char, 256> kHexValue = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = -1;
    for (int d = 0; d < 10; ++d) table[static_cast<std::size_t>('0' + d)] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        table[static_cast<std::size_t>('a' + d)] = static_cast<signed char>(10 + d);
        table[static_cast<std::size_t>('A' + d)] = static_cast<signed char>(10 + d);
    }
    return table;
}();

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Checks JSON syntax as the library's parser does, in one pass that builds and converts
// nothing, and notes whether the top-level object has an "objects" member. Text it cannot
// vouch for (a number that might overflow a double, a byte-order mark, a key spelt with
// escapes) it leaves to the full parse.
//
// The scan leans on the NUL that ends every std::string: no byte of valid JSON is a NUL,
// so any scan that reaches the end stops there as at any other bad byte, each token is read
// without a length check, and only the end of the document is compared with the end.
// Blocks of 16 bytes are only read where they lie wholly inside the text.
class TemplateShape {
public:
    // `outer` lies outside, so that no call is given the address of the scan's own state.
    TemplateShape(const std::string& text, std::vector<std::uint64_t>& outer)
        : p_(text.c_str()),
          end_(p_ + text.size()),
          blocksEnd_(text.size() >= kBlock ? end_ - (kBlock - 1) : p_),
          outer_(outer) {}

    bool IsTemplate() {
        SkipSpace();
        // Anything else is not a template whatever follows: no need to read on.
        if (*p_ != '{') return false;
        Read next = Read::kValue;
        for (;;) {
            if (next == Read::kKey && !Key()) return false;
            next = Value();
            if (next == Read::kDone) next = After();
            if (next == Read::kFailed) return false;
            if (next == Read::kDone) {
                SkipSpace();
                return p_ == end_ && hasObjects_;
            }
        }
    }

private:
    // What is wanted next: a member of an object (its key first), a value, nothing more (the
    // value, or after it the document, is complete), or nothing at all (the text is bad).
    enum class Read { kKey, kValue, kDone, kFailed };

    // One value, or the opening of a container. Spaces are
    // only looked for where the expected byte is not found: compact text has none.
    Read Value() {
        for (;;) {
            const char c = *p_;
            if (c == '"') return String() ? Read::kDone : Read::kFailed;
            if (IsDigit(c) || c == '-') return Number() ? Read::kDone : Read::kFailed;
            if (c == '{' || c == '[') return Open(c == '{');
            if (c == 't') return Literal("true") ? Read::kDone : Read::kFailed;
            if (c == 'f') return Literal("false") ? Read::kDone : Read::kFailed;
            if (c == 'n') return Literal("null") ? Read::kDone : Read::kFailed;
            if (!IsSpace(c)) return Read::kFailed;
            p_ = SkipSpaceRun(p_, end_);
        }
    }

    Read Open(bool object) {
        ++p_;
        SkipSpace();
        if (*p_ == (object ? '}' : ']')) {
            ++p_;
            return Read::kDone;
        }
        Push(object);
        return object ? Read::kKey : Read::kValue;
    }

    // After a value: a comma before the next member of the innermost container, or the end
    // of one container or more, or of the document.
    Read After() {
        for (;;) {
            if (depth_ == 0) return Read::kDone;
            const char c = *p_;
            if (c == ',') {
                ++p_;
                return InObject() ? Read::kKey : Read::kValue;
            }
            if (c == Closer()) {
                ++p_;
                Pop();
            } else if (IsSpace(c)) {
                p_ = SkipSpaceRun(p_, end_);
            } else {
                return Read::kFailed;
            }
        }
    }

    // A key and its colon. The key is compared as written, so "objects" spelt with escapes
    // is not recognised and such text goes to the full parse.
    bool Key() {
        if (!Expect('"')) return false;
        const char* key = p_ + 1;
        if (!String()) return false;
        if (depth_ == 1 && p_ - 1 - key == 7 && std::memcmp(key, "objects", 7) == 0) hasObjects_ = true;
        if (!Expect(':')) return false;
        ++p_;
        return true;
    }

    // Whether `c` is next, after any spaces (left in front of it).
    bool Expect(char c) {
        if (*p_ == c) return true;
        SkipSpace();
        return *p_ == c;
    }

    // The open containers, a bit each (set for an object), the innermost in the low bit of
    // `inner_`; each 64 levels further out wait in `outer_`, so a container costs no memory.
    void Push(bool object) {
        if (depth_ != 0 && depth_ % 64 == 0) {
            outer_.push_back(inner_);
            inner_ = 0;
        }
        inner_ = inner_ << 1 | static_cast<std::uint64_t>(object);
        ++depth_;
    }
    void Pop() {
        --depth_;
        inner_ >>= 1;
        if (depth_ != 0 && depth_ % 64 == 0) {
            inner_ = outer_.back();
            outer_.pop_back();
        }
    }
    bool InObject() const { return (inner_ & 1) != 0; }
    // '}' and ']' differ in one bit only.
    char Closer() const { return static_cast<char>(']' | (inner_ & 1) << 5); }

    // Raw control characters, bad UTF-8 and lone surrogate escapes are refused, as the
    // library refuses them.
    bool String() {
        ++p_;
        for (;;) {
            SkipPlainInString();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c == '\\')
                p_ = Escape(p_);
            else if (c >= 0x80)
                p_ = Utf8Sequence(p_);
            else
                return false;
            if (!p_) return false;
        }
    }

    // Up to the next byte that ends a run of ASCII a string may hold as it is: a quote, a
    // backslash, a control, or a byte past ASCII.
    void SkipPlainInString() {
#ifdef __SSE2__
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(' ');
        while (p_ < blocksEnd_) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
            // A signed compare: bytes past ASCII are negative, so below ' ' as controls are.
            const __m128i stop = _mm_or_si128(ends, _mm_cmplt_epi8(block, space));
            if (const int mask = _mm_movemask_epi8(stop)) {
                p_ += __builtin_ctz(static_cast<unsigned>(mask));
                return;
            }
            p_ += kBlock;
        }
#endif
        while (kPlainInString[static_cast<unsigned char>(*p_)]) ++p_;
    }

    // The rarer parts of strings are read out of line, from and to a position of their own
    // (nullptr for a bad one), so the scan's state stays in registers.
    [[gnu::noinline]] static const char* Utf8Sequence(const char* p) {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        const Lead& lead = kLeadOf[s[0]];
        if (lead.more == 0 || s[1] < lead.lo || s[1] > lead.hi) return nullptr;
        for (int i = 2; i <= lead.more; ++i)
            if ((s[i] & 0xC0) != 0x80) return nullptr;
        return p + lead.more + 1;
    }

    [[gnu::noinline]] static const char* Escape(const char* p) {
        const char c = p[1];
        if (c == '\0' || !std::strchr("\"\\/bfnrtu", c)) return nullptr;
        p += 2;
        if (c != 'u') return p;
        const int unit = Hex4(p);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return nullptr;
        if (unit < 0xD800 || unit > 0xDBFF) return unit >= 0 ? p : nullptr;
        if (p[0] != '\\' || p[1] != 'u') return nullptr;
        p += 2;
        const int low = Hex4(p);
        return low >= 0xDC00 && low <= 0xDFFF ? p : nullptr;
    }

    static int Hex4(const char*& p) {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = kHexValue[static_cast<unsigned char>(*p)];
            if (digit < 0) return -1;
            value = value * 16 + digit;
            ++p;
        }
        return value;
    }

    // Compared byte by byte, so a mismatch (the closing NUL at worst) stops the reading.
    bool Literal(const char* word) {
        std::size_t i = 1;
        for (; word[i] != '\0'; ++i)
            if (p_[i] != word[i]) return false;
        p_ += i;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; one that might not fit a double is left
    // to the library, which refuses overflow: many digits, a large exponent, or a value that
    // might reach 1e308 (below that a double rounds to a finite value).
    bool Number() {
        const char* p = p_;
        if (*p == '-') ++p;
        const char* digits = p;
        if (*p == '0')
            ++p;
        else if (!IsDigit(*p))
            return false;
        else
            while (IsDigit(*++p)) {}
        // Digits before the point, none for a lone 0.
        const auto whole = static_cast<std::size_t>(*digits == '0' ? 0 : p - digits);
        if (*p == '.') {
            if (!IsDigit(*++p)) return false;
            while (IsDigit(*++p)) {}
        }
        if ((*p | 0x20) == 'e') p = Exponent(p, whole);
        p_ = p;
        return p && whole <= kSafeDigits;
    }

    // Exponents are rare in data files: out of line, and nullptr for one that is bad or
    // might overflow.
    [[gnu::noinline]] static const char* Exponent(const char* p, std::size_t whole) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        const char* digits = p;
        std::size_t exponent = 0;
        for (; IsDigit(*p) && p - digits < 4; ++p) exponent = exponent * 10 + static_cast<std::size_t>(*p - '0');
        while (IsDigit(*p)) ++p;
        const auto n = static_cast<std::size_t>(p - digits);
        if (n == 0 || n > 3 || exponent > kSafeDigits) return nullptr;
        return negative || whole + exponent <= kMaxMagnitude ? p : nullptr;
    }

    void SkipSpace() {
        if (static_cast<unsigned char>(*p_) <= ' ') p_ = SkipSpaceRun(p_, end_);
    }

    [[gnu::noinline]] static const char* SkipSpaceRun(const char* p, const char* end) {
#ifdef __SSE2__
        const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), ret = _mm_set1_epi8('\r'),
                      tab = _mm_set1_epi8('\t');
        while (end - p >= kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i spaces = _mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, newline));
            const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(block, ret), _mm_cmpeq_epi8(block, tab));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(spaces, others)));
            if (mask != 0xFFFF) return p + __builtin_ctz(~mask);
            p += kBlock;
        }
#endif
        while (IsSpace(*p)) ++p;
        return p;
    }

    // Bytes a string may hold as they are: ASCII but its closing quote, an escape or a control.
    static constexpr std::array<bool, 256> kPlainInString = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();
    static constexpr std::ptrdiff_t kBlock = 16;
    static constexpr std::size_t kSafeDigits = 300;
    static constexpr std::size_t kMaxMagnitude = 308;
    const char* p_;
    const char* end_;
    const char* blocksEnd_;  // a block of kBlock bytes may be read at any position before it
    std::vector<std::uint64_t>& outer_;
    std::size_t depth_ = 0;
    std::uint64_t inner_ = 0;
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
    std::vector<std::uint64_t> outer;
    return TemplateShape(text, outer).IsTemplate();
}

}  // namespace engine
