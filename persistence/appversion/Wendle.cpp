/*
 * Converts the app-version records and their list reply between JSON and typed objects. Two tables
 * pair JSON names with string members, and one reader and one writer loop over them, so a new
 * string member needs a table entry as well as its field. Status and platform go through ReadEnum
 * on the way in and through the name functions on the way out. The tables are split in two so that
 * ToJSON adds these members between the two groups.
 */
#include "persistence/appversion/Wendle.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace Velkor::Services::GamingCloud {

namespace {
constexpr std::array<const char*, 4> kPlatforms = {"NONE", "IOS", "ANDROID", "BOTH"};
}  // namespace

// A value outside the table becomes its decimal text: ANDROID (2) gives "ANDROID", while 7 gives
// "7", which ReadEnum can read back. A negative value wraps to a huge index and takes the same
// branch.
std::string PlatformName(PLATFORM platform) {
    auto index = static_cast<std::size_t>(platform);
    return index < kPlatforms.size() ? kPlatforms[index] : std::to_string(static_cast<int>(platform));
}

}  // namespace Velkor::Services::GamingCloud

namespace Velkor::Services::GamingCloud::Wendle {

namespace {
namespace json = Velkor::Libs::JSON;

// The order must follow STATUS, whose first value is 1, so entry i stands for value i + 1.
constexpr std::array<const char*, 4> kStatuses = {"DRAFT", "PENDING", "READY", "KILLED"};

// The string members in the record's order: JSON name and field.
using TextMember = std::pair<const char*, std::optional<std::string> Wendle::*>;
constexpr std::array<TextMember, 5> kHead = {{{"wendle_id", &Wendle::Id},
                                              {"org_slug", &Wendle::OrgSlug},
                                              {"slug", &Wendle::Slug},
                                              {"name", &Wendle::Name},
                                              {"id_card_url", &Wendle::IdCardUrl}}};
constexpr std::array<TextMember, 11> kTail = {{{"address", &Wendle::Address},
                                               {"mail", &Wendle::Mail},
                                               {"password", &Wendle::Password},
                                               {"website_url", &Wendle::WebsiteUrl},
                                               {"contact_url", &Wendle::ContactUrl},
                                               {"privacy_url", &Wendle::PrivacyUrl},
                                               {"git_branch", &Wendle::GitBranch},
                                               {"phone_number", &Wendle::PhoneNumber},
                                               {"splash_screen_url", &Wendle::SplashScreenUrl},
                                               {"apple_developer_id", &Wendle::AppleDeveloperId},
                                               {"app_store_connect_id", &Wendle::AppStoreConnectId}}};

// A member that reads as true (present, neither empty nor "false") as its number, or as
// one of `names` (the form ToJSON writes); absent or false-like gives `fallback`.
template <class E, std::size_t N>
E ReadEnum(const json::JSONObjectPtr& o, const char* key, const std::array<const char*, N>& names, int firstValue,
           E fallback) {
    if (!o->Has(key)) return fallback;
    const std::string text = o[key].Value();
    if (text.empty() || text == "false") return fallback;
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must parse as a number: "3" gives 3, but "3x" stops early and goes on to the
    // names. The number is not checked against the enum's values, so "9" is taken as it is.
    if (error == std::errc() && end == text.data() + text.size()) return static_cast<E>(number);
    // "READY" is entry 2 of the status names, so with firstValue 1 it becomes 3. The match is
    // case-sensitive.
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<E>(firstValue + static_cast<int>(i));
    throw std::invalid_argument(std::string("Wendle: \"") + key + "\" is neither a number nor a name: " + text);
}

void ReadTexts(Wendle& w, const json::JSONObjectPtr& o, const auto& members) {
    // An absent key clears the member, so a second Init leaves no text from the record before.
    for (const auto& [key, field] : members) w.*field = o->Has(key) ? std::optional(o[key].AsString()) : std::nullopt;
}

void WriteTexts(const Wendle& w, const json::JSONObjectPtr& o, const auto& members) {
    for (const auto& [key, field] : members)
        if (w.*field) o->Add(key, json::JSONNodePtr(*(w.*field)));
}
}  // namespace

std::string StatusName(STATUS status) {
    // STATUS counts from 1: READY (3) gives index 2. A value of 0 wraps to the largest index and
    // is written as "0".
    auto index = static_cast<std::size_t>(status) - 1;
    return index < kStatuses.size() ? kStatuses[index] : std::to_string(static_cast<int>(status));
}

void Wendle::Init(const json::JSONObjectPtr& source) {
    // A null-like source counts as an empty record, so the members fall back to their defaults
    // instead of keeping old values.
    json::JSONObjectPtr o = source.IsNullLike() ? json::JSONObject::Make() : source;
    ReadTexts(*this, o, kHead);
    Status = ReadEnum(o, "status", kStatuses, 1, STATUS::DRAFT);
    Platform = ReadEnum(o, "platform", kPlatforms, 0, PLATFORM::NONE);
    ReadTexts(*this, o, kTail);
    ForceDisplay = o->Has("force_display") && o["force_display"].AsBool();
}

json::JSONObjectPtr Wendle::ToJSON() const {
    auto o = json::JSONObject::Make();
    WriteTexts(*this, o, kHead);
    o->Add("status", json::JSONNodePtr(StatusName(Status)));
    o->Add("platform", json::JSONNodePtr(PlatformName(Platform)));
    WriteTexts(*this, o, kTail);
    o->Add("force_display", json::JSONNodePtr(ForceDisplay));
    return o;
}

}  // namespace Velkor::Services::GamingCloud::Wendle

namespace Services::GamingCloud::Wendle::Model {

namespace json = Velkor::Libs::JSON;
using Velkor::Services::GamingCloud::Wendle::Wendle;

void GetAllWendlesData::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = source.IsNullLike() ? json::JSONObject::Make() : source;
    Token = o->Has("token") ? std::optional(o["token"].AsString()) : std::nullopt;
    // The list is emptied first, since the loop appends and a repeated Init would otherwise hold
    // the records of both replies.
    Wendles.clear();
    for (const json::JSONNodePtr& item : o["wendles"].AsArray()) Wendles.push_back(json::MakeNode<Wendle>(item.AsObject()));
}

json::JSONObjectPtr GetAllWendlesData::ToJSON() const {
    auto o = json::JSONObject::Make();
    if (Token) o->Add("token", json::JSONNodePtr(*Token));
    auto list = json::JSONArray::Make();
    for (const auto& w : Wendles) list->Add(w->ToJSON());
    o->Add("wendles", list);
    return o;
}

}  // namespace Services::GamingCloud::Wendle::Model
