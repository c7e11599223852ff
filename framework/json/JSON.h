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

    // Nesting deeper than this fails, in text and binary, with a JSONException. Nothing
    // in the library recurses per level (parser, binary reader, writers and teardown keep
    // explicit stacks), so the limit only bounds what a hostile input can make us hold.
    static constexpr int kMaxDepth = 10000;
};

}  // namespace Velkor::Libs::JSON
