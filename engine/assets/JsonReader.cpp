#include "engine/assets/JsonReader.h"

#include <rapidjson/reader.h>

#include <array>
#include <bit>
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

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The reader takes an embedded NUL for the end of the text; the library does not.
bool HasNul(std::string_view text) { return std::memchr(text.data(), '\0', text.size()) != nullptr; }

// The reader's exact conversion of a number looks up a power of ten by the number's decimal
// exponent, and reads outside its table (a crash, or a wrong value) once that passes about
// 340 either way: through an exponent, or through many digits (leading zeros of a fraction
// count); past 17 digits its last bit can also come out wrong, and a zero with an exponent
// comes out as anything. Numbers of at most 17 digits and points in a row, with an exponent
// of at most two digits on a mantissa that is not zero, are safe; text with another number
// goes to the library. A number is told by what stands before it, not by a full read: a
// string such as "id 1234567890123456789" only costs the slower parse.
constexpr std::size_t kLongDigitRun = 18;

// Whether the digits (and point, and sign) that end just before `at` start where a value may.
bool InNumber(const char* begin, const char* at) {
    while (at != begin && (IsDigit(at[-1]) || at[-1] == '.')) --at;
    if (at != begin && at[-1] == '-') --at;
    return at == begin || std::strchr(",:[ \t\n\r", at[-1]) != nullptr;
}

// An exponent of three digits or more, or one on a zero (which the conversion gets wrong
// whatever the exponent), in a number.
bool HasRiskyExponent(const char* begin, const char* e) {
    const char* p = e + 1 + (e[1] == '+' || e[1] == '-');
    const bool isLong = IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2]);
    const char* mantissa = e;
    while (mantissa != begin && (mantissa[-1] == '0' || mantissa[-1] == '.')) --mantissa;
    const bool onZero = mantissa == begin || !IsDigit(mantissa[-1]);
    return (isLong || onZero) && InNumber(begin, e);
}

// `end` is just past a run of kLongDigitRun digits and points or more.
bool IsLongRunInNumber(const char* begin, const char* end) { return InNumber(begin, end); }

bool HasRiskyNumber(const std::string& text) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* p = begin;
    std::size_t run = 0;  // digits just before p
#ifdef __SSE2__
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), lowerCase = _mm_set1_epi8(0x20),
                  e = _mm_set1_epi8('e'), point = _mm_set1_epi8('.');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i value = _mm_sub_epi8(block, zero);
        const auto digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(value, nine), value)));
        const auto es = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, lowerCase), e)));
        // An e right after a digit (or a point), perhaps the one that ended the block before.
        const unsigned inRun = digits | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, point)));
        for (unsigned after = es & (inRun << 1 | (run != 0)); after != 0; after &= after - 1)
            if (HasRiskyExponent(begin, p + std::countr_zero(after))) return true;
        if (inRun == 0xFFFF) {
            run += 16;
            continue;
        }
        const auto lead = static_cast<std::size_t>(std::countr_one(inRun));
        if (run + lead >= kLongDigitRun && IsLongRunInNumber(begin, p + lead)) return true;
        run = static_cast<std::size_t>(std::countl_one(inRun << 16));
    }
#endif
    for (; p < end; ++p) {
        if ((*p | 0x20) == 'e' && run != 0 && HasRiskyExponent(begin, p)) return true;
        if (IsDigit(*p) || *p == '.') {
            ++run;
        } else {
            if (run >= kLongDigitRun && IsLongRunInNumber(begin, p)) return true;
            run = 0;
        }
    }
    return run >= kLongDigitRun && IsLongRunInNumber(begin, p);
}

// Read without recursion, so nesting depth cannot exhaust the stack.
template <unsigned kFlags, class Handler>
bool FastPass(const std::string& text, Handler& handler) {
    if (HasNul(text) || !IsUtf8(text) || HasRiskyNumber(text)) return false;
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
        : begin_(text.c_str()),
          end_(begin_ + text.size()),
          blocksEnd_(text.size() >= kBlock ? end_ - (kBlock - 1) : begin_),
          outer_(outer) {}

    // The states of the scan are labels, so the position stays in a register and each token
    // jumps straight to the state that follows it: a loop over a state variable would pay a
    // dispatch per token, and the check runs over every level at start-up.
    bool IsTemplate() {
        const char* p = SkipSpace(begin_);
        // Anything else is not a template whatever follows: no need to read on.
        if (*p != '{') return false;
        ++p;
        Push(true);
    objectStart:
        p = SkipSpace(p);
        if (*p == '}') goto closed;
    key:
        if (*p != '"' && *(p = SkipSpace(p)) != '"') return false;
        // The key is "objects" if its first unescaped quote follows those letters.
        if (inner_ == kTopObject && end_ - p > 8 && std::memcmp(p + 1, "objects\"", 8) == 0 && outer_.empty())
            hasObjects_ = true;
        if (!(p = String(p + 1))) return false;
        if (*p != ':' && *(p = SkipSpace(p)) != ':') return false;
        ++p;
    value:
        // Tested in the order the kinds are most common in levels.
        if (IsDigit(*p)) goto number;
        if (*p == '"') {
            if (!(p = String(p + 1))) return false;
            goto after;
        }
        if (*p == '{') {
            ++p;
            Push(true);
            goto objectStart;
        }
        if (*p == '[') {
            ++p;
            Push(false);
            goto arrayStart;
        }
        if (*p == '-') goto number;
        if (IsSpace(*p)) {
            p = SkipSpace(p);
            goto value;
        }
        if (!(p = Literal(p))) return false;
    after:
        if (*p == ',') goto comma;
        if (*p == Closer()) goto closed;
        if (!IsSpace(*p)) return false;
        p = SkipSpace(p);
        goto after;
    comma:
        ++p;
        if (InObject()) goto key;
        goto value;
    closed:
        ++p;
        if (!Pop()) goto after;
        return SkipSpace(p) == end_ && hasObjects_;
    arrayStart:
        p = SkipSpace(p);
        if (*p == ']') goto closed;
        goto value;
    number:
        if (!(p = Number(p))) return false;
        // Exponents are rare in data files: looked for only where a number is not followed
        // by what follows values.
        if (*p == ',') goto comma;
        if (*p == Closer()) goto closed;
        if (IsSpace(*p)) goto after;
        if ((*p | 0x20) != 'e' || !(p = Exponent(p, wholeDigits_))) return false;
        goto after;
    }

private:
    // The open containers, a bit each (set for an object), the innermost in the low bit of
    // `inner_` above a marker bit; each 63 levels further out wait in `outer_`, so a
    // container costs no memory.
    void Push(bool object) {
        if (inner_ >> 63) [[unlikely]] {
            outer_.push_back(inner_);
            inner_ = 1;
        }
        inner_ = inner_ << 1 | static_cast<std::uint64_t>(object);
    }
    // Whether the outermost container has closed.
    bool Pop() {
        inner_ >>= 1;
        if (inner_ == 1) [[unlikely]] {
            if (outer_.empty()) return true;
            inner_ = outer_.back();
            outer_.pop_back();
        }
        return false;
    }
    bool InObject() const { return (inner_ & 1) != 0; }
    // '}' and ']' differ in one bit only.
    char Closer() const { return static_cast<char>(']' | (inner_ & 1) << 5); }

    // From just past the opening quote to just past the closing one; nullptr for raw control
    // characters, bad UTF-8 and lone surrogate escapes, as the library refuses them.
    const char* String(const char* p) const {
        for (;;) {
            p = SkipPlainInString(p);
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') return p + 1;
            if (c == '\\')
                p = Escape(p);
            else if (c >= 0x80)
                p = Utf8Sequence(p);
            else
                return nullptr;
            if (!p) return nullptr;
        }
    }

    // Up to the next byte that ends a run of ASCII a string may hold as it is: a quote, a
    // backslash, a control, or a byte past ASCII.
    const char* SkipPlainInString(const char* p) const {
#ifdef __SSE2__
        // A quote, a control or a byte past ASCII is, once its bit 1 is flipped, below '!' in a
        // signed compare (bytes past ASCII are negative): taking '!' off with saturation
        // leaves exactly those negative, and the sign bits are what the mask is made of.
        const __m128i flip = _mm_set1_epi8(0x02), bang = _mm_set1_epi8('!'), backslash = _mm_set1_epi8('\\');
        for (; p < blocksEnd_; p += kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = _mm_subs_epi8(_mm_xor_si128(block, flip), bang);
            const __m128i stop = _mm_or_si128(low, _mm_cmpeq_epi8(block, backslash));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop)))
                return p + static_cast<unsigned>(std::countr_zero(mask));
        }
#endif
        while (kPlainInString[static_cast<unsigned char>(*p)]) ++p;
        return p;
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

    // true, false or null, compared byte by byte, so a mismatch (the closing NUL at worst)
    // stops the reading.
    static const char* Literal(const char* p) {
        const char* word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
        std::size_t i = 0;
        for (; word[i] != '\0'; ++i)
            if (p[i] != word[i]) return nullptr;
        return p + i;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; one that might not fit a double is left
    // to the library, which refuses overflow: many digits, a large exponent, or a value that
    // might reach 1e308 (below that a double rounds to a finite value).
    // The exponent, if any, is read by the caller (at `number:`), given the digits before
    // the point noted here.
    const char* Number(const char* p) {
        if (*p == '-') ++p;
        if (*p == '0') {
            wholeDigits_ = 0;  // none for a lone 0
            ++p;
        } else {
            const char* digits = p;
            if (!IsDigit(*p)) return nullptr;
            while (IsDigit(*++p)) {}
            wholeDigits_ = static_cast<std::size_t>(p - digits);
            if (wholeDigits_ > kSafeDigits) return nullptr;
        }
        if (*p == '.') {
            if (!IsDigit(*++p)) return nullptr;
            while (IsDigit(*++p)) {}
        }
        return p;
    }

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

    // Compact text has no space between tokens at all: that case costs one compare here,
    // and the loop over a longer run stays out of line.
    const char* SkipSpace(const char* p) const {
        if (static_cast<unsigned char>(*p) > ' ') return p;
        // Most space in written-out files is the one after a comma or a colon.
        if (*p == ' ' && static_cast<unsigned char>(p[1]) > ' ') return p + 1;
        return SkipSpaceRun(p, end_);
    }

    [[gnu::noinline]] static const char* SkipSpaceRun(const char* p, const char* end) {
#ifdef __SSE2__
        const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), ret = _mm_set1_epi8('\r'),
                      tab = _mm_set1_epi8('\t');
        for (; end - p >= kBlock; p += kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i spaces = _mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, newline));
            const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(block, ret), _mm_cmpeq_epi8(block, tab));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(spaces, others)));
            if (mask != 0xFFFF) return p + static_cast<unsigned>(std::countr_zero(~mask & 0xFFFF));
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
    static constexpr std::uint64_t kTopObject = 0b11;  // the marker bit, then the top-level object
    const char* begin_;
    const char* end_;
    const char* blocksEnd_;  // a block of kBlock bytes may be read at any position before it
    std::vector<std::uint64_t>& outer_;
    std::uint64_t inner_ = 1;
    std::size_t wholeDigits_ = 0;  // of the last number read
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
