/*
 * Turns a JSON device file into a Profile and answers questions about the profile in force. Parse
 * starts from the struct defaults and walks each object with a Reader: a key that is present
 * overwrites its field, a value of the wrong type throws, and Finish throws on a key that was not
 * read. Load chains FromFile, Set and the engine's language setting. Current and Set work on one
 * shared static without a lock.
 */
#include "device/Profile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Application.h"

namespace device {

using Json = nlohmann::json;

bool PlacementProfile::OpensAtLevel(int level) const {
    if (!openInLevel || level < openFromLevel) return false;
    // With openFromLevel 3 and openEvery 5, levels 3, 8 and 13 open, as (13 - 3) % 5 is 0. Testing
    // openEvery <= 1 first also keeps a zero away from the modulo.
    return openEvery <= 1 || (level - openFromLevel) % openEvery == 0;
}

// The default for placements whose profile leaves `rewarded` unset; OpenAd asks here only then.
bool IsRewardedPlacement(const std::string& placement) {
    static const std::set<std::string> rewarded = {"jetv_jtwq", "box_mfzs",        "skin_mfzs",
                                                   "fast_mfzs", "upa_qwfzvh_ncdr", "dj_mfzs"};
    return rewarded.count(placement) != 0;
}

const PlacementProfile& Profile::Placement(const std::string& name) const {
    // Static because a reference to it is returned. It is reached only if the "*" entry has been
    // taken out of placements.
    static const PlacementProfile fallback;
    if (auto it = placements.find(name); it != placements.end()) return it->second;
    if (auto it = placements.find("*"); it != placements.end()) return it->second;
    return fallback;
}

PlacementProfile& Profile::EditPlacement(const std::string& name) {
    if (auto it = placements.find(name); it != placements.end()) return it->second;
    // Copied before the new entry exists: once placements[name] is there, Placement would find
    // that blank entry instead of "*". Later changes to "*" do not reach entries already made.
    PlacementProfile copy = Placement(name);
    return placements[name] = copy;
}

Reply Profile::ResultReply(const std::string& placement) const {
    const auto& p = Placement(placement);
    switch (p.result) {
        case AdResult::Never: return Reply::NoReply();
        case AdResult::Late: return Reply::After(p.lateAfterFrames);
        // True and False differ in what is reported, not in when, so both wait resultAfterFrames.
        // Schedule adds its one frame on top: the default 60 arrives 61 frames after the call.
        default: return Reply::After(p.resultAfterFrames);
    }
}

// ---- JSON ------------------------------------------------------------------------------

namespace {

// A key in a message is the file's own text: a key a megabyte long is shown by its start.
std::string Shortened(const std::string& pointer) {
    constexpr size_t kLimit = 120;
    if (pointer.size() <= kLimit) return pointer;
    // Steps back over UTF-8 continuation bytes so the cut does not split a character. If bytes 119
    // to 121 form one character, cut moves from 120 to 119 and bytes 0 to 118 are kept.
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(pointer[cut]) & 0xc0) == 0x80) --cut;
    return pointer.substr(0, cut) + "...";
}

// Reads the members of one JSON object, each at most once, and rejects the rest.
class Reader {
public:
    // Keeps a reference to the JSON, which must outlive the Reader. A value that is not an object
    // fails here, before its members are read.
    Reader(const Json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j.is_object()) Fail("", "an object");
    }
    // Finish has to be called by hand after the last read. It throws, and a throw out of a
    // destructor, noexcept by default, would end the program.
    ~Reader() = default;

    template <class T>
    void Read(const char* key, T& out) {
        // An absent key leaves `out` as it was, which is how defaults and values copied from "*"
        // survive.
        if (const Json* v = Take(key)) ReadValue(key, *v, out);
    }
    template <class F>
    void Object(const char* key, F&& readInner) {
        if (const Json* v = Take(key)) {
            Reader inner(*v, path_ + "/" + key);
            readInner(inner);
            inner.Finish();
        }
    }
    // For objects whose keys are free names or need their own type check. Code that reads through
    // Raw must call MarkUsed for each key it accepts, or Finish rejects that key.
    const Json& Raw() const { return j_; }
    const std::string& Path() const { return path_; }
    void Finish() const {
        for (auto& [key, value] : j_.items())
            if (!used_.count(key))
                throw std::runtime_error("device profile: unknown key \"" + Shortened(path_ + "/" + key) + "\"");
    }
    // The path grows with each nested Reader, so a wrong value deep in the file is reported as
    // "/placements/dj_mfzs/ready" must be true or false. An empty key names the object itself.
    [[noreturn]] void Fail(const std::string& key, const std::string& expected) const {
        throw std::runtime_error("device profile: \"" + Shortened(path_ + (key.empty() ? "" : "/" + key)) + "\" must be " +
                                 expected);
    }
    void MarkUsed(const std::string& key) { used_.insert(key); }

private:
    const Json* Take(const char* key) {
        auto it = j_.find(key);
        if (it == j_.end()) return nullptr;
        used_.insert(key);
        return &*it;
    }
    void ReadValue(const char* key, const Json& v, std::string& out) {
        if (!v.is_string()) Fail(key, "a string");
        out = v.get<std::string>();
    }
    void ReadValue(const char* key, const Json& v, bool& out) {
        if (!v.is_boolean()) Fail(key, "true or false");
        out = v.get<bool>();
    }
    void ReadValue(const char* key, const Json& v, int& out) {
        // 1.0 is stored as a floating-point number and is refused, as is the string "1".
        if (!v.is_number_integer()) Fail(key, "a whole number");
        out = v.get<int>();
    }
    // Null is refused here, unlike for optional strings below. To leave the value unset, the key
    // is left out.
    void ReadValue(const char* key, const Json& v, std::optional<bool>& out) {
        bool b = false;
        ReadValue(key, v, b);
        out = b;
    }
    void ReadValue(const char* key, const Json& v, std::optional<std::string>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        std::string s;
        ReadValue(key, v, s);
        out = s;
    }
    void ReadValue(const char* key, const Json& v, AdResult& out) {
        static const std::map<std::string, AdResult> names = {
            {"true", AdResult::True}, {"false", AdResult::False}, {"late", AdResult::Late}, {"never", AdResult::Never}};
        // A value that is not a string ends up at names.end() like an unknown word, so both fail
        // the same way. The JSON boolean true is refused too; the word has to be quoted.
        auto it = v.is_string() ? names.find(v.get<std::string>()) : names.end();
        if (it == names.end()) Fail(key, "\"true\", \"false\", \"late\" or \"never\"");
        out = it->second;
    }
    void ReadValue(const char* key, const Json& v, std::map<std::string, std::string>& out) {
        if (!v.is_object()) Fail(key, "an object of strings");
        for (auto& [k, val] : v.items()) {
            if (!val.is_string()) Fail(std::string(key) + "/" + k, "a string");
            // Adds to the map rather than replacing it. If "*" has a "width" and a named placement
            // gives only "height", the named one ends up with both; a repeated key takes the new
            // text.
            out[k] = val.get<std::string>();
        }
    }

    const Json& j_;
    std::string path_;
    std::set<std::string> used_;
};

void ReadPlacement(Reader& r, PlacementProfile& p) {
    r.Read("ready", p.ready);
    r.Read("exists", p.exists);
    r.Read("openInLevel", p.openInLevel);
    r.Read("openFromLevel", p.openFromLevel);
    r.Read("openEvery", p.openEvery);
    r.Read("rewarded", p.rewarded);
    r.Read("result", p.result);
    r.Read("resultAfterFrames", p.resultAfterFrames);
    r.Read("lateAfterFrames", p.lateAfterFrames);
    r.Read("params", p.params);
}

void ReadAdUnit(Reader& r, AdUnitProfile& u) {
    r.Read("fill", u.fill);
    r.Read("errorCode", u.errorCode);
    r.Read("loadAfterFrames", u.loadAfterFrames);
    r.Read("displays", u.displays);
    r.Read("showFrames", u.showFrames);
    r.Read("rewards", u.rewards);
    r.Read("rewardLabel", u.rewardLabel);
    r.Read("rewardAmount", u.rewardAmount);
}

void ReadPlacements(Reader& r, Profile& p) {
    const Json& all = r.Raw();
    // "*" first: the named entries start from it.
    if (all.contains("*")) {
        Reader star(all["*"], r.Path() + "/*");
        ReadPlacement(star, p.placements["*"]);
        star.Finish();
        r.MarkUsed("*");
    }
    for (auto& [name, value] : all.items()) {
        if (name == "*") continue;
        Reader one(value, r.Path() + "/" + name);
        // The entry starts as a copy of "*" as just read. With "ready" false in "*" and only
        // "result": "late" given here, the placement is both not ready and late.
        ReadPlacement(one, p.EditPlacement(name));
        one.Finish();
        r.MarkUsed(name);
    }
}

// Three outcomes in one optional: true, false, or empty for the word "error", which makes the
// region plug-in throw. The general optional<bool> reader would refuse that word, hence the
// separate function.
void ReadInEurope(Reader& r, Profile& p) {
    auto it = r.Raw().find("inEurope");
    if (it == r.Raw().end()) return;
    r.MarkUsed("inEurope");
    if (it->is_boolean())
        p.inEurope = it->get<bool>();
    else if (it->is_string() && it->get<std::string>() == "error")
        p.inEurope.reset();
    else
        r.Fail("inEurope", "true, false or \"error\"");
}

void ReadProfile(Reader& r, Profile& p) {
    r.Read("channel", p.channel);
    r.Read("projectId", p.projectId);
    r.Read("appId", p.appId);
    r.Read("supportExit", p.supportExit);
    r.Read("moreGameButton", p.moreGameButton);
    r.Read("auditSwitch", p.auditSwitch);
    r.Read("netState", p.netState);
    r.Read("videoLimitOpenNum", p.videoLimitOpenNum);
    r.Read("crossPromotionXml", p.crossPromotionXml);
    ReadInEurope(r, p);
    r.Read("vibrator", p.vibrator);
    r.Read("notificationsPermitted", p.notificationsPermitted);
    r.Read("language", p.language);
    r.Read("externalStorage", p.externalStorage);
    r.Object("placements", [&](Reader& in) { ReadPlacements(in, p); });
    r.Object("mediation", [&](Reader& in) {
        in.Read("consentDialogState", p.mediation.consentDialogState);
        in.Read("initAfterFrames", p.mediation.initAfterFrames);
        in.Object("interstitial", [&](Reader& u) { ReadAdUnit(u, p.mediation.interstitial); });
        in.Object("rewarded", [&](Reader& u) { ReadAdUnit(u, p.mediation.rewarded); });
        in.Object("banner", [&](Reader& u) { ReadAdUnit(u, p.mediation.banner); });
    });
    r.Object("notifications", [&](Reader& in) {
        in.Read("permissionAnswer", p.notifications.permissionAnswer);
        in.Read("launchData", p.notifications.launchData);
    });
    r.Object("advertisingId", [&](Reader& in) {
        in.Read("id", p.advertisingId.id);
        in.Read("trackingEnabled", p.advertisingId.trackingEnabled);
        in.Read("error", p.advertisingId.error);
        in.Read("reply", p.advertisingId.reply);
    });
    r.Object("dialogs", [&](Reader& in) {
        in.Read("rate", p.dialogs.rate);
        in.Read("dialog", p.dialogs.dialog);
        in.Read("message", p.dialogs.message);
        in.Read("afterFrames", p.dialogs.afterFrames);
    });
    r.Object("social", [&](Reader& in) {
        in.Read("login", p.social.login);
        in.Read("userInfo", p.social.userInfo);
    });
}

// A function-local static is built on first use, so code running during static initialisation can
// already ask for it.
Profile& CurrentSlot() {
    static Profile current;
    return current;
}

}  // namespace

Profile Profile::Parse(const std::string& jsonText) {
    Json j;
    try {
        j = Json::parse(jsonText);
    } catch (const Json::exception& e) {
        // A number too large for a double is out_of_range, not parse_error. The parser's
        // message ends by quoting the token it read, which may be the whole file.
        std::string what = e.what();
        // If the phrase is not in the message, find gives npos and substr keeps the whole text,
        // which Shortened then limits.
        throw std::runtime_error("device profile: not JSON: " + Shortened(what.substr(0, what.find("; last read"))));
    }
    Profile p;
    Reader r(j, "");
    ReadProfile(r, p);
    r.Finish();
    return p;
}

Profile Profile::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::runtime_error& e) {
        // Parse reports bad syntax, unknown keys and wrong types all as std::runtime_error, so
        // this one handler puts the file name in front of each.
        throw std::runtime_error(path + ": " + e.what());
    }
}

Profile& Profile::Load(const std::string& path) {
    // FromFile throws before Set is reached, so a bad file leaves the current profile and the
    // language as they were. Calling Set directly does not touch the engine's language.
    Set(FromFile(path));
    // The phone's language is what the game's localisation reads.
    engine::Application::SetSystemLanguage(Current().language);
    return Current();
}

Profile& Profile::Current() { return CurrentSlot(); }

// Assigns into the same object, so a reference from Current stays valid and sees the new values.
// References from Placement or EditPlacement point into the old map and must not be kept across
// this call.
void Profile::Set(Profile profile) { CurrentSlot() = std::move(profile); }

}  // namespace device
