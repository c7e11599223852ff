#pragma once
// The conversions moved to engine/text; this name stays for the callers that still use it.
#include "engine/text/Utf.h"

namespace engine::crypto {
using text::Utf16ToUtf8;
using text::Utf8ToUtf16;
}  // namespace engine::crypto
