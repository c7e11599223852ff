#include "framework/json/NumberText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Velkor::Libs::JSON::NumberText {
namespace {

constexpr int kDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void AppendExponent(std::string& out, int exp) {
    out.push_back('E');
    out.push_back(exp < 0 ? '-' : '+');
    int a = exp < 0 ? -exp : exp;
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, a);
    if (r.ptr - buf < 2) {
        out.push_back('0');
    }
    out.append(buf, r.ptr);
}


// Splits "[-]d.ddde[+-]X" (to_chars scientific) into its digits and exponent.
int SplitScientific(const char* p, const char* end, char* digits, int maxDigits, int& exp) {
    if (*p == '-') ++p;
    int n = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (IsDigit(*p) && n < maxDigits) digits[n++] = *p;
    }
    exp = 0;
    bool negative = p + 1 < end && p[1] == '-';
    for (const char* q = p + 2; q < end; ++q) exp = exp * 10 + (*q - '0');
    if (negative) exp = -exp;
    return n;
}

// The 15 significant digits of `value`, rounded from its exact value (slow path).
int RoundedDigits(double value, char* digits, int& exp) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
    return SplitScientific(buf, r.ptr, digits, kDigits, exp);
}

// Fast path: the shortest round-trip digits. With at most 15 of them they are exactly the
// G15 digits (the shortest form lies within half an ulp, which is below half a unit of
// the 15th digit). With 16 or 17, rounding them to 15 is correct unless the dropped tail
// is within half an ulp of a half, where double rounding could differ from rounding the
// exact value; those give -1 and take the slow path.
int ShortestDigits(double value, char* digits, int& exp) {
    if (!std::isnormal(value)) {
        return -1;  // subnormals have fewer bits than 15 digits need; the argument fails
    }
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    char all[20];
    int n = SplitScientific(buf, r.ptr, all, 17, exp);
    if (n <= kDigits) {
        std::memcpy(digits, all, std::size_t(n));
        return n;
    }
    int tail = (all[kDigits] - '0') * 10 + (n > kDigits + 1 ? all[kDigits + 1] - '0' : 0);
    // Half an ulp is at most 2^-53 of the value, i.e. below 1.11 * (d0 + 1) units of the
    // 17th digit for a leading digit d0; inside that distance of the half the exact
    // value may round the other way. One unit more for safety.
    int window = (111 * (all[0] - '0' + 1) + 99) / 100 + 1;
    if (tail >= 50 - window && tail <= 50 + window) {
        return -1;
    }
    std::memcpy(digits, all, kDigits);
    if (tail > 50) {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            ++exp;
        } else {
            ++digits[i];
        }
    }
    return kDigits;
}

// Fast path for magnitudes from 1E-13 to below 1E+15 (nearly every number a document
// holds): with value = m * 2^e2, the 15 significant digits are m * 10^q / 2^-e2 rounded,
// for q = 14 - E. Writing 10^q as 5^q * 2^q keeps m * 5^q (below 2^53 * 5^27 < 2^116)
// exact in 128 bits, so the quotient and its remainder are exact and the rounding is
// decided without error. An exact half defers to the slow path, whose rounding of ties
// is the reference.
__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxScale = 27;
constexpr auto kPow5 = [] {
    std::array<uint64_t, kMaxScale + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= kMaxScale; ++i) t[std::size_t(i)] = t[std::size_t(i - 1)] * 5;
    return t;
}();
constexpr uint64_t kLow15 = 100000000000000ULL;  // 10^14, the smallest 15-digit value
constexpr uint64_t kHigh15 = 10 * kLow15;

// floor(m * 10^(14 - E) / 2^-e2) and whether the dropped part is below, at or above a half.
struct Scaled {
    uint64_t digits;
    int half;  // -1 below, 0 exactly a half, 1 above
};
bool ScaleTo15(uint64_t m, int e2, int E, Scaled& out) {
    int q = 14 - E;
    int s = -(e2 + q);
    if (q < 0 || q > kMaxScale || s <= 0 || s >= 127) {
        return false;
    }
    Wide n = Wide(m) * kPow5[std::size_t(q)];
    Wide rest = n & ((Wide(1) << s) - 1);
    Wide half = Wide(1) << (s - 1);
    Wide whole = n >> s;
    if (whole >= Wide(kHigh15) * 10) {
        return false;
    }
    out.digits = uint64_t(whole);
    out.half = rest < half ? -1 : rest == half ? 0 : 1;
    return true;
}

int ScaledDigits(double value, char* digits, int& exp) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0) {
        return -1;
    }
    uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    int e2 = biased - 1075;
    // floor(log10 |value|) is this estimate or one more.
    int E = ((biased - 1023) * 78913) >> 18;
    Scaled sc{};
    if (!ScaleTo15(m, e2, E, sc)) {
        return -1;
    }
    if (sc.digits >= kHigh15) {
        ++E;
        if (!ScaleTo15(m, e2, E, sc)) {
            return -1;
        }
    }
    if (sc.half == 0) {
        return -1;
    }
    uint64_t d = sc.digits + (sc.half > 0 ? 1 : 0);
    if (d == kHigh15) {
        d = kLow15;
        ++E;
    }
    std::to_chars(digits, digits + kDigits, d);
    exp = E;
    return kDigits;
}

}  // namespace

void Append(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Integers of up to 15 digits print exactly in G15; this is the common case
    // (counts, ids, millisecond times) and skips the digit extraction below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
        out.append(buf, r.ptr);
        return;
    }
    char digits[kDigits + 1];
    int exp = 0;
    int n = ScaledDigits(value, digits, exp);
    if (n < 0) {
        n = ShortestDigits(value, digits, exp);
    }
    if (n < 0) {
        n = RoundedDigits(value, digits, exp);
    }
    while (n > 1 && digits[n - 1] == '0') {
        --n;
    }
    // Assembled in a local buffer and appended once: at most 1 sign, 15 digits, "0." and
    // 4 zeros, or "E-308".
    char buf[32];
    char* p = buf;
    if (value < 0) *p++ = '-';
    if (exp > -5 && exp < kDigits) {
        if (exp >= 0) {
            for (int i = 0; i <= exp; ++i) *p++ = i < n ? digits[i] : '0';
            if (n > exp + 1) {
                *p++ = '.';
                for (int i = exp + 1; i < n; ++i) *p++ = digits[i];
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -exp - 1; ++i) *p++ = '0';
            for (int i = 0; i < n; ++i) *p++ = digits[i];
        }
        out.append(buf, p);
        return;
    }
    *p++ = digits[0];
    if (n > 1) {
        *p++ = '.';
        for (int i = 1; i < n; ++i) *p++ = digits[i];
    }
    out.append(buf, p);
    AppendExponent(out, exp);
}

std::string Format(double value) {
    std::string s;
    Append(s, value);
    return s;
}

bool Read(std::string_view text, double& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) {
        return false;
    }
    if (t == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (t == "Infinity" || t == "-Infinity") {
        out = t[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }

    // Validate the grammar and copy the text without sign "+" and group separators.
    char small[64];
    std::string large;
    char* buf = small;
    if (t.size() >= sizeof small) {
        large.resize(t.size() + 1);
        buf = large.data();
    }
    std::size_t n = 0, i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        if (negative) buf[n++] = '-';
        ++i;
    }
    int intDigits = 0, leadingZeros = 0, fracDigits = 0, fracLeadingZeros = 0;
    bool seenNonZero = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (IsDigit(c)) {
            if (c != '0') seenNonZero = true;
            if (!seenNonZero) ++leadingZeros;
            ++intDigits;
            buf[n++] = c;
        } else if (c == ',' && intDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < t.size() && t[i] == '.') {
        buf[n++] = '.';
        for (++i; i < t.size() && IsDigit(t[i]); ++i) {
            if (t[i] != '0') seenNonZero = true;
            if (!seenNonZero) ++fracLeadingZeros;
            ++fracDigits;
            buf[n++] = t[i];
        }
    }
    if (intDigits == 0 && fracDigits == 0) {
        return false;
    }
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            buf[n++] = t[i];
            ++i;
        }
        std::size_t start = i;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            buf[n++] = t[i];
            if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
        }
        if (i == start) {
            return false;
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != t.size()) {
        return false;
    }
    double v = 0;
    auto r = std::from_chars(buf, buf + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small zero, as the platform's reading does.
        long magnitude = (intDigits - leadingZeros > 0) ? (intDigits - leadingZeros) + exponent
                                                         : exponent - fracLeadingZeros;
        v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) v = -v;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace Velkor::Libs::JSON::NumberText
