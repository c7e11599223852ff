/*
 * Stores node trees as tagged bytes and reads them back, through streams, files or Base64 text.
 * Each value starts with a tag byte; containers follow it with a child count, and object members
 * put their key before the value. Saving serializes into a BinaryWriter's memory buffer and then
 * copies the bytes out. Loading collects all the bytes first, then Reader rebuilds the tree with a
 * stack of open containers. Malformed input ends in a JSONException.
 */
#include "framework/json/JSONBinary.h"

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <vector>

#include "framework/json/JSON.h"
#include "framework/json/JSONTree.h"

namespace Velkor::Libs::JSON {

// ---- Byte writer and reader --------------------------------------------------------

void BinaryWriter::WriteInt32(int32_t v) {
    // Shifts an unsigned copy, low byte first, so the format does not depend on the machine's byte
    // order: 1 is written as 01 00 00 00.
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(char((u >> (8 * i)) & 0xFF));
}

void BinaryWriter::WriteDouble(double v) {
    // Stores the exact bit pattern, so no digits are lost as they could be through text.
    uint64_t u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) m_Bytes.push_back(char((u >> (8 * i)) & 0xFF));
}

void BinaryWriter::WriteString(std::string_view s) {
    uint64_t n = s.size();
    // The length comes first, seven bits per byte, low bits first, with the high bit set while
    // more follow: 300 becomes AC 02. The loop body runs at least once, so an empty string still
    // writes a single 0 byte.
    do {
        uint8_t b = uint8_t(n & 0x7F);
        n >>= 7;
        WriteByte(n ? uint8_t(b | 0x80) : b);
    } while (n);
    m_Bytes.append(s);
}

void BinaryReader::Need(std::size_t n) const {
    // Subtracts instead of adding n to the position, which could overflow. The position never
    // passes the end, so the difference cannot wrap.
    if (m_Bytes.size() - m_Pos < n) {
        throw JSONException("Unable to read beyond the end of the stream.");
    }
}

uint8_t BinaryReader::ReadByte() {
    Need(1);
    return uint8_t(m_Bytes[m_Pos++]);
}

int32_t BinaryReader::ReadInt32() {
    Need(4);
    uint32_t u = 0;
    // The cast to uint8_t must come first: a negative char would otherwise sign-extend and set all
    // the higher bits.
    for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(m_Bytes[m_Pos++])) << (8 * i);
    return int32_t(u);
}

double BinaryReader::ReadDouble() {
    Need(8);
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t(uint8_t(m_Bytes[m_Pos++])) << (8 * i);
    return std::bit_cast<double>(u);
}

std::string BinaryReader::ReadString() {
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        // Allows five length bytes, at shifts 0 to 28; a fifth that still asks for more fails
        // here.
        if (shift > 28) {
            throw JSONException("Too many bytes in what should have been a 7 bit encoded Int32.");
        }
        uint8_t b = ReadByte();
        n |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Needed because substr would quietly return a shorter string. It also rejects a huge false
    // length before any memory is allocated for it.
    Need(n);
    std::string s(m_Bytes.substr(m_Pos, n));
    m_Pos += n;
    return s;
}

// ---- Base64 --------------------------------------------------------------------------

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The inverse of the alphabet, built at compile time; -1 marks every character outside it, '='
// included.
constexpr auto kB64Rev = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[std::size_t(uint8_t(kB64[i]))] = int8_t(i);
    return t;
}();
}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" gives 19,
        // 22, 5, 46, which is "TWFu".
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out.push_back(kB64[v >> 18]);
        out.push_back(kB64[(v >> 12) & 63]);
        out.push_back(kB64[(v >> 6) & 63]);
        out.push_back(kB64[v & 63]);
    }
    // One byte left over gives two characters and "==", two give three and "=": "M" becomes
    // "TQ==".
    std::size_t rest = bytes.size() - i;
    if (rest) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out.push_back(kB64[v >> 18]);
        out.push_back(kB64[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kB64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    // Drops whitespace before the length is checked, so text broken into lines still decodes.
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    }
    auto bad = [] { throw JSONException("The input is not a valid Base-64 string."); };
    if (clean.size() % 4 != 0) bad();
    // Counts at most two '=' at the end. One anywhere else maps to -1 and is rejected in the loop.
    std::size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = clean[i + k];
            int d = kB64Rev[std::size_t(uint8_t(c))];
            bool inPad = i + k >= clean.size() - pad;
            if (inPad) {
                // Padding counts as zero bits, so each group yields three bytes; the surplus is
                // cut off after the loop. "TQ==" first gives 77, 0, 0 and then keeps only 77.
                d = 0;
            } else if (d < 0) {
                bad();
            }
            v = v << 6 | uint32_t(d);
        }
        out.push_back(char(v >> 16));
        out.push_back(char((v >> 8) & 0xFF));
        out.push_back(char(v & 0xFF));
    }
    out.resize(out.size() - pad);
    return out;
}

// ---- Serialize -------------------------------------------------------------------------

void JSONNode::Serialize(BinaryWriter&) const {}

void JSONArray::Serialize(BinaryWriter& w) const { detail::TreeAccess::WriteBinary(*this, w); }

void JSONObject::Serialize(BinaryWriter& w) const { detail::TreeAccess::WriteBinary(*this, w); }

void JSONString::Serialize(BinaryWriter& w) const {
    w.WriteByte(uint8_t(JSONNodeType::String));
    w.WriteString(m_Data.View());
}

void JSONNumber::Serialize(BinaryWriter& w) const {
    w.WriteByte(uint8_t(JSONNodeType::Number));
    w.WriteDouble(m_Data);
}

void JSONBool::Serialize(BinaryWriter& w) const {
    w.WriteByte(uint8_t(JSONNodeType::Boolean));
    // Written as 0 or 1, but the reader takes any nonzero byte as true.
    w.WriteByte(m_Data ? 1 : 0);
}

void JSONNull::Serialize(BinaryWriter& w) const { w.WriteByte(uint8_t(JSONNodeType::NullValue)); }

// The placeholder has no binary form of its own; a placeholder can only be a
// root (containers never hold one), and writing it as null reads back as "absent",
// which is what the placeholder stands for.
void JSONLazyCreator::Serialize(BinaryWriter& w) const { w.WriteByte(uint8_t(JSONNodeType::NullValue)); }

// ---- Deserialize -----------------------------------------------------------------------

namespace {
// Reads one document with an explicit stack of open containers, so that the nesting limit,
// not the thread's stack, bounds what a hostile input can do. A container joins its parent
// as soon as it starts: the containers' Add rules never look at a container's children,
// so that gives the same tree as adding it once it is full.
class Reader {
public:
    explicit Reader(BinaryReader& r) : m_In(r), m_Make(r.Remaining() * 4) {}

    JSONNodePtr Run() {
        // A container root pushes the first frame. A scalar root leaves the stack empty, so the
        // loop is skipped.
        JSONNodePtr root = Start();
        while (!m_Open.empty()) {
            Open& top = m_Open.back();
            // A negative count ends here as well and reads as an empty container.
            if (top.left <= 0) {
                m_Open.pop_back();
                continue;
            }
            // Must happen before Start(), which can grow m_Open and leave `top` dangling. The
            // parent is kept as an index for the same reason.
            --top.left;
            std::size_t parent = m_Open.size() - 1;
            // The key precedes its value in the stream, so it has to be read before Start().
            std::string key = top.object ? m_In.ReadString() : std::string();
            JSONNodePtr child = Start();  // may open a frame: `top` is not used past here
            JSONNode& container = *m_Open[parent].container;
            if (m_Open[parent].object) {
                detail::TreeAccess::AddMember(static_cast<JSONObject&>(container), std::move(key), std::move(child));
            } else {
                detail::TreeAccess::AddItem(static_cast<JSONArray&>(container), std::move(child));
            }
        }
        return root;
    }

private:
    struct Open {
        JSONNodePtr container;
        int32_t left;
        bool object;
    };

    // The node at the next position; a container's children follow in later steps.
    JSONNodePtr Start() {
        // Runs before the tag is read and so applies to scalars too: with kMaxDepth containers
        // open, the innermost may be empty but cannot hold a value.
        if (m_Open.size() >= std::size_t(JSON::kMaxDepth)) {
            throw JSONException("Error deserializing JSON. Nesting deeper than " + std::to_string(JSON::kMaxDepth) +
                                " levels.");
        }
        uint8_t tag = m_In.ReadByte();
        switch (JSONNodeType(tag)) {
            case JSONNodeType::Array: {
                // The count is only a countdown and reserves nothing, so an inflated one fails at
                // the end of the input instead of allocating memory.
                int32_t count = m_In.ReadInt32();
                JSONNodePtr a = m_Make.Array();
                m_Open.push_back({a, count, false});
                return a;
            }
            case JSONNodeType::Object: {
                int32_t count = m_In.ReadInt32();
                JSONNodePtr o = m_Make.Object();
                m_Open.push_back({o, count, true});
                return o;
            }
            case JSONNodeType::String:
                return m_Make.String(m_In.ReadString());
            case JSONNodeType::Number:
                return m_Make.Number(m_In.ReadDouble());
            case JSONNodeType::NullValue:
                // Null comes back as an absent handle, not as a node.
                return {};
            case JSONNodeType::Boolean:
                return m_Make.Bool(m_In.ReadByte() != 0);
            default: {
                const char* name = JSONNodeTypeName(tag);
                throw JSONException(std::string("Error deserializing JSON. Unknown tag: ") +
                                    (name ? name : std::to_string(tag)));
            }
        }
    }

    // Held by reference, so the position moves on in the caller's reader.
    BinaryReader& m_In;
    detail::NodeMaker m_Make;
    std::vector<Open> m_Open;
};
}  // namespace

JSONNodePtr JSONNode::Deserialize(BinaryReader& aReader) { return Reader(aReader).Run(); }

// ---- Streams, files, base64 -----------------------------------------------------------

void JSONNode::SaveToStream(std::ostream& aData) const {
    // Serializes fully before touching the stream, so an exception while serializing writes
    // nothing to it.
    BinaryWriter w;
    Serialize(w);
    aData.write(w.Bytes().data(), std::streamsize(w.Bytes().size()));
}

void JSONNode::SaveToFile(const std::string& aFileName) const {
    std::filesystem::path path(aFileName);
    // A bare file name has no parent, and there is then no directory to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    // Opened for writing at its start without truncation (stored files rely on it): a longer
    // existing file keeps its tail, which loading ignores.
    std::fstream f(aFileName, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing fails when the file does not exist; this second,
    // write-only open creates it.
    if (!f.is_open()) {
        f.open(aFileName, std::ios::out | std::ios::binary);
    }
    if (!f.is_open()) {
        throw JSONException("Could not open file for writing: " + aFileName);
    }
    SaveToStream(f);
}

std::string JSONNode::SaveToBase64() const {
    BinaryWriter w;
    Serialize(w);
    return Base64Encode(w.Bytes());
}

JSONNodePtr JSONNode::LoadFromStream(std::istream& aData) {
    // Reads to the end of the stream, though parsing stops after the root value, so any bytes
    // behind it are consumed and ignored.
    std::string bytes((std::istreambuf_iterator<char>(aData)), std::istreambuf_iterator<char>());
    // A file stream is closed even when the caller opened it; other kinds of stream stay open.
    if (auto* file = dynamic_cast<std::ifstream*>(&aData)) {
        file->close();
    }
    BinaryReader r(bytes);
    return Deserialize(r);
}

JSONNodePtr JSONNode::LoadFromFile(const std::string& aFileName) {
    std::ifstream f(aFileName, std::ios::binary);
    if (!f.is_open()) {
        throw JSONException("Could not find file: " + aFileName);
    }
    return LoadFromStream(f);
}

JSONNodePtr JSONNode::LoadFromBase64(std::string_view aBase64) {
    std::string bytes = Base64Decode(aBase64);
    // The reader works on `bytes`, which must outlive it. The strings it returns are copies, so
    // the tree does not depend on the buffer.
    BinaryReader r(bytes);
    return Deserialize(r);
}

namespace {
// [[noreturn]] lets the functions below that declare a result end without a return statement.
[[noreturn]] void NoCompression() {
    throw JSONException("JSON: compressed saving and loading are not available in this build.");
}
}  // namespace

void JSONNode::SaveToCompressedStream(std::ostream&) const { NoCompression(); }
void JSONNode::SaveToCompressedFile(const std::string&) const { NoCompression(); }
std::string JSONNode::SaveToCompressedBase64() const { NoCompression(); }
JSONNodePtr JSONNode::LoadFromCompressedStream(std::istream&) { NoCompression(); }
JSONNodePtr JSONNode::LoadFromCompressedFile(const std::string&) { NoCompression(); }
JSONNodePtr JSONNode::LoadFromCompressedBase64(std::string_view) { NoCompression(); }

}  // namespace Velkor::Libs::JSON
