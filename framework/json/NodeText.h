#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "framework/json/NodeArena.h"

namespace Velkor::Libs::JSON::detail {

// The text of a string node in 16 bytes: up to 15 bytes sit in the node itself; longer
// texts live in the document's arena (read documents) or in a heap block the text owns.
// A std::string with an arena allocator took 40 bytes, and string nodes are the most
// common kind in most documents.
class NodeText {
public:
    static constexpr std::size_t kNear = 15;

    NodeText() noexcept { m_Bytes[kTag] = 0; }
    explicit NodeText(std::string_view text) {
        m_Bytes[kTag] = 0;
        Assign(text);
    }
    // A long text is copied into `arena`, which outlives the node.
    NodeText(std::string_view text, NodeArena& arena) {
        m_Bytes[kTag] = 0;
        if (text.size() <= kNear) {
            SetNear(text);
            return;
        }
        auto* at = static_cast<char*>(arena.Allocate(text.size(), 1));
        std::memcpy(at, text.data(), text.size());
        SetFar(at, text.size(), false);
    }
    NodeText(const NodeText&) = delete;
    NodeText& operator=(const NodeText&) = delete;
    ~NodeText() { Free(); }

    void Assign(std::string_view text) {
        if (text.size() <= kNear) {
            Free();
            SetNear(text);
            return;
        }
        char* at = new char[text.size()];
        std::memcpy(at, text.data(), text.size());
        Free();
        SetFar(at, text.size(), true);
    }

    std::string_view View() const noexcept {
        uint8_t tag = uint8_t(m_Bytes[kTag]);
        if (!(tag & kFar)) {
            return {m_Bytes, std::size_t(tag & kSizeMask)};
        }
        const char* p;
        uint32_t size;
        std::memcpy(&p, m_Bytes, sizeof p);
        std::memcpy(&size, m_Bytes + sizeof p, sizeof size);
        return {p, size};
    }
    operator std::string_view() const noexcept { return View(); }
    bool empty() const noexcept { return View().empty(); }
    // Whether the text holds a heap block of its own (its end has something to free).
    bool OwnsMemory() const noexcept { return (uint8_t(m_Bytes[kTag]) & kOwned) != 0; }

private:
    static constexpr std::size_t kTag = 15;
    static constexpr uint8_t kFar = 0x80;
    static constexpr uint8_t kOwned = 0x40;
    static constexpr uint8_t kSizeMask = 0x1F;

    // Two overlapping fixed-size copies (no library call, no byte outside the text read).
    void SetNear(std::string_view text) noexcept {
        const char* s = text.data();
        std::size_t n = text.size();
        if (n >= 8) {
            std::memcpy(m_Bytes, s, 8);
            std::memcpy(m_Bytes + n - 8, s + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(m_Bytes, s, 4);
            std::memcpy(m_Bytes + n - 4, s + n - 4, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) m_Bytes[i] = s[i];
        }
        m_Bytes[kTag] = char(n);
    }
    void SetFar(const char* p, std::size_t size, bool owned) {
        if (size > UINT32_MAX) {
            if (owned) delete[] p;
            throw std::length_error("JSON: a text longer than 4 GB");
        }
        uint32_t size32 = uint32_t(size);
        std::memcpy(m_Bytes, &p, sizeof p);
        std::memcpy(m_Bytes + sizeof p, &size32, sizeof size32);
        m_Bytes[kTag] = char(kFar | (owned ? kOwned : 0));
    }
    void Free() noexcept {
        if (OwnsMemory()) {
            delete[] View().data();
        }
        m_Bytes[kTag] = 0;
    }

    alignas(8) char m_Bytes[16];
};

}  // namespace Velkor::Libs::JSON::detail
