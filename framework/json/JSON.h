#pragma once
#include <string_view>

#include "framework/json/JSONArray.h"
#include "framework/json/JSONBool.h"
#include "framework/json/JSONLazyCreator.h"
#include "framework/json/JSONNode.h"
#include "framework/json/JSONNull.h"
#include "framework/json/JSONNumber.h"
#include "framework/json/JSONObject.h"
#include "framework/json/JSONString.h"

namespace Velkor::Libs::JSON {

// The facade of the library; `#include "framework/json/JSON.h"` brings every node kind.
class JSON {
public:
    // The lenient parser. Safe to call from several threads at once.
    static JSONNodePtr Parse(std::string_view aJSON);

    // Nesting deeper than this fails, in text and binary, with a JSONException. The
    // writer, the binary reader and the tree's destruction recurse once per level, so the
    // limit must leave room on any thread's stack, also under the sanitizers (whose
    // frames are several times larger): at 10,000 levels the address-sanitizer build
    // overflowed an 8 MB stack; 1,000 levels stay far inside 1 MB worker stacks, and no
    // document of the system comes near it.
    static constexpr int kMaxDepth = 1000;
};

}  // namespace Velkor::Libs::JSON
