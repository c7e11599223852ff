/*
 * Turns a back-end reply into an envelope of status, data and errors, and writes that envelope
 * back out as JSON or as readable text. Both constructors fill the members through Init, and a
 * LoginResponse is made by writing a finished envelope to JSON and reading it in again. The
 * success and failure replies are built once, on first use, and then shared, so a change made
 * through one holder is seen by the others.
 */
#include "persistence/backend/APIResponse.h"

#include <stdexcept>

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

namespace {

// A reply without "data" gets an empty object, so {"status":1} still has a Data that can be
// searched.
json::JSONObjectPtr ReadData(const json::JSONObjectPtr& reply) {
    json::JSONNodePtr data = reply->Find("data", std::nothrow);
    if (data.IsAbsent()) return json::JSONObject::Make();
    return data.Cast<json::JSONObject>();
}

std::vector<VelkorError> ReadErrors(const json::JSONObjectPtr& reply) {
    std::vector<VelkorError> errors;
    json::JSONNodePtr list = reply->Find("errors", std::nothrow);
    // The shared replies have no "errors" member, so this loop has to run zero times for an absent
    // list.
    for (const json::JSONNodePtr& item : list.Cast<json::JSONArray>()) {
        auto error = item.Cast<json::JSONObject>();
        if (error.IsAbsent()) throw std::invalid_argument("APIResponse: an item of \"errors\" is not an object");
        errors.emplace_back(error);
    }
    return errors;
}

}  // namespace

// SuccessResponse must keep using the other constructor: built through this one, its static would
// need itself while still being initialised.
APIResponse::APIResponse() { Init(SuccessResponse()->ToJSON()); }

APIResponse::APIResponse(const json::JSONObjectPtr& reply) { Init(reply); }

// Called from a constructor, this runs as APIResponse's own version even while a LoginResponse is
// being built, which is why that class reads its extra members in its constructor body.
void APIResponse::Init(const json::JSONObjectPtr& reply) {
    if (reply.IsNullLike()) throw std::invalid_argument("APIResponse: the reply is not a JSON object");
    Status = reply["status"].AsInt();
    Data = ReadData(reply);
    Errors = ReadErrors(reply);
}

json::JSONObjectPtr APIResponse::ToJSON() const {
    auto out = json::JSONObject::Make();
    // A null Data is left out, so reading the result back gives an empty object in its place.
    if (!Data.IsAbsent()) out["data"] = Data;
    out["status"] = Status;
    auto errors = json::JSONArray::Make();
    for (const VelkorError& e : Errors) {
        auto item = json::JSONObject::Make();
        item["code"] = static_cast<int>(e.Code);
        item["message"] = std::string(e.what());
        errors->Add(item);
    }
    out["errors"] = errors;
    return out;
}

std::string APIResponse::ToString() const {
    std::string out = "Status : " + VelkorStatusName(Status) + "\n";
    if (!Data.IsAbsent()) out += "Data : " + Data.ToString() + "\n";
    if (Errors.empty()) return out;
    out += "Errors : [";
    for (const VelkorError& e : Errors)
        out += "\tCode : " + ErrorStatusName(e.Code) + "\n" + "\tMessage : " + e.what() + "\n";
    return out + "]";
}

const Velkor::Libs::JSON::JSONPtr<APIResponse>& APIResponse::SuccessResponse() {
    static const auto instance = [] {
        auto r = Velkor::Libs::JSON::MakeNode<APIResponse>(json::JSON::Parse(R"({"status":1})").AsObject());
        return r;
    }();
    return instance;
}

const Velkor::Libs::JSON::JSONPtr<APIResponse>& APIResponse::FailResponse() {
    static const auto instance =
        Velkor::Libs::JSON::MakeNode<APIResponse>(json::JSON::Parse(R"({"status":0})").AsObject());
    return instance;
}

// The round trip through ToJSON rebuilds each error from its code and message.
LoginResponse::LoginResponse(const APIResponse& response) : APIResponse(response.ToJSON()) {
    if (Data.IsAbsent()) return;
    // Has() first: reading a missing member as a bool adds it, and Data is shared with the
    // response copied from, which for the valid response is the shared success reply.
    IsNewUser = Data->Has("new_user") && Data["new_user"].AsBool();
    if (Data->Has("mergeFrom")) MergeFrom = Data["mergeFrom"].AsString();
}

const Velkor::Libs::JSON::JSONPtr<LoginResponse>& LoginResponse::ValidResponse() {
    static const auto instance = Velkor::Libs::JSON::MakeNode<LoginResponse>(*APIResponse::SuccessResponse());
    return instance;
}

const Velkor::Libs::JSON::JSONPtr<LoginResponse>& LoginResponse::InvalidResponse() {
    static const auto instance = Velkor::Libs::JSON::MakeNode<LoginResponse>(*APIResponse::FailResponse());
    return instance;
}

}  // namespace Velkor::Services
