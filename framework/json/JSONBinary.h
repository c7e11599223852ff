#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The byte-level writer and reader of the binary form: little-endian
// integers and doubles, texts as UTF-8 bytes with an unsigned LEB128 length.
namespace Velkor::Libs::JSON {

class BinaryWriter {
public:
    void WriteByte(uint8_t b) { m_Bytes.push_back(char(b)); }
    void WriteInt32(int32_t v);
    void WriteDouble(double v);
    void WriteString(std::string_view s);
    const std::string& Bytes() const { return m_Bytes; }
    std::string Take() { return std::move(m_Bytes); }

private:
    std::string m_Bytes;
};

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : m_Bytes(bytes) {}
    uint8_t ReadByte();
    int32_t ReadInt32();
    double ReadDouble();
    std::string ReadString();
    std::size_t Remaining() const { return m_Bytes.size() - m_Pos; }

private:
    void Need(std::size_t n) const;
    std::string_view m_Bytes;
    std::size_t m_Pos = 0;
};

// Standard base64 with padding.
std::string Base64Encode(std::string_view bytes);
// Fails with a JSONException on text that is no valid base64 (blanks are skipped).
std::string Base64Decode(std::string_view text);

}  // namespace Velkor::Libs::JSON
