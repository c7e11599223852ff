/*
 * Keeps one table of words for the process and answers lookups from it by key and language. Init
 * builds the single instance, whose constructor fills the table from a baked entry through
 * FillDictionary; LoadBack posts to a route and refills the table from the reply with the same
 * method. The entries are WordTranslation objects, which pick the text for a language. Init has to
 * come before GetLocalized, which throws while there is no instance.
 */
#include "persistence/localization/LocalizedTranslate.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Statics.h"
#include "framework/logging/ShellLog.h"
#include "framework/web/WebRequest.h"
#include "persistence/backend/APIResponse.h"
#include "persistence/localization/LanguageConverter.h"
#include "persistence/staticdata/ShellStaticData.h"

namespace Velkor::Services::Localization {

namespace {
namespace json = Velkor::Libs::JSON;

// A function-local static is built on first use, so the slot exists whichever file's statics are
// set up first. It owns the instance: a pointer handed out by Init dangles after Reset.
std::unique_ptr<LocalizedTranslate>& Slot() {
    static std::unique_ptr<LocalizedTranslate> instance;
    return instance;
}
const engine::StaticReset reset_([] { LocalizedTranslate::Reset(); });
}  // namespace

void WordTranslation::Init(const json::JSONObjectPtr& source) {
    // Clearing first lets a second Init replace the word instead of mixing old and new languages.
    // The map sorts by code, so the source's own sequence survives only in order.
    translations.clear();
    order.clear();
    if (source.IsNullLike()) return;
    for (const auto& [code, text] : source) {
        translations[code] = text.Value();
        order.push_back(code);
    }
}

std::optional<std::string> WordTranslation::TryGetTranslation(const std::string& key) const {
    if (auto it = translations.find(key); it != translations.end()) return it->second;
    if (auto it = translations.find("en"); it != translations.end()) return it->second;
    return std::nullopt;
}

std::string WordTranslation::ToString() const {
    std::string out;
    // Relies on Init filling both members in step, since at() throws for a code the map lacks.
    // Members en and fr give "{en, Play} {fr, Jouer} ", with the trailing space.
    for (const auto& code : order) out += "{" + code + ", " + translations.at(code) + "} ";
    return out;
}

json::JSONObjectPtr WordTranslation::ToJSON() const { throw std::logic_error("WordTranslation.ToJSON is not implemented"); }

std::string WordTranslation::GetPageIndex(std::string_view) const {
    throw std::logic_error("WordTranslation.GetPageIndex is not implemented");
}

LocalizedTranslate::LocalizedTranslate(const std::optional<std::string>& route,
                                       const std::optional<std::string>& path)
    : _routeToBack(route) {
    // The back end is only asked for later; the baked table answers from the start.
    try {
        // A failure is logged and not passed on, so the instance exists anyway and GetLocalized
        // gives back the key for any word that was not loaded. An instance with a route but no
        // path takes this way too, as LoadLocalFile throws without a path.
        LoadLocalFile(path);
    } catch (const std::exception& error) {
        Velkor::Tools::ShellLog::LogError(error);
    }
}

LocalizedTranslate* LocalizedTranslate::Init(const std::optional<std::string>& route,
                                             const std::optional<std::string>& path) {
    if (Slot()) return Slot().get();
    if (!route && !path) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    Slot().reset(new LocalizedTranslate(route, path));
    return Slot().get();
}

bool LocalizedTranslate::IsInitialized() { return Slot() != nullptr; }

void LocalizedTranslate::Reset() { Slot().reset(); }

std::string LocalizedTranslate::GetLocalized(const std::string& key, const std::optional<std::string>& language) {
    LocalizedTranslate* self = Slot().get();
    if (!self) throw std::logic_error("LocalizedTranslate not initialized.");
    const std::string code = language ? *language : LanguageConverter::GetFromDictionnary(true);
    if (self->_backfailed) self->LoadBack(self->_routeToBack).Done([](bool) {}, [](std::exception_ptr) {});
    auto it = self->_translates.find(key);
    if (it == self->_translates.end()) return key;
    return it->second->TryGetTranslation(code).value_or(key);
}

engine::Promise<bool> LocalizedTranslate::LoadBack(const std::optional<std::string>& route) {
    if (!route) return engine::Promise<bool>::Resolved(false);
    // The table is replaced only once a readable reply is there, so a failed reload never
    // leaves it empty.
    return Velkor::Tools::WebRequest::PostRequest(*route, json::JSONObject::Make(), kBackTimeoutSeconds)
        .Then([this](const json::JSONNodePtr& reply) {
            APIResponse response(reply.AsObject());
            std::map<std::string, json::JSONPtr<WordTranslation>> previous;
            // FillDictionary refuses keys already in the table, so the old words must be moved
            // aside first, or a reply that repeats them would throw.
            previous.swap(_translates);
            try {
                FillDictionary(response.Data);
            } catch (...) {
                _translates.swap(previous);
                throw;
            }
            _backfailed = false;
            return true;
        });
}

void LocalizedTranslate::LoadLocalFile(const std::optional<std::string>& path) {
    json::JSONNodePtr content =
        path ? Velkor::Services::ShellStaticData::Instance()->GetJSON(*path) : json::JSONNodePtr();
    if (content.IsNullLike()) throw std::runtime_error("Invalid Content.");
    // Adds to the table without clearing it: loading the same entry twice throws at its first
    // repeated key.
    FillDictionary(content.AsObject());
}

// The first member alone tells a section from a word. In {"menu": {"play": {"en": "Play"}}}, menu
// starts with an object and is entered, while play starts with a text and is stored as menu_play.
// With one more level, a > b > c is stored as b_c.
void LocalizedTranslate::FillDictionary(const json::JSONObjectPtr& js, const std::string& upperKey) {
    if (js.IsNullLike()) throw std::invalid_argument("LocalizedTranslate: the translations are not a JSON object");
    for (const auto& [key, value] : js) {
        json::JSONObjectPtr word = value.AsObject();
        // The count is tested here because word[0] below needs a first member.
        if (word.IsNullLike() || word.Count() == 0)
            throw std::invalid_argument("LocalizedTranslate: \"" + key + "\" is not an object with members");
        // A section replaces the upper key rather than extending it, so a word two sections
        // deep is keyed by its nearest section only.
        if (word[0].IsObject()) {
            FillDictionary(word, key);
            continue;
        }
        const std::string fullKey = upperKey.empty() ? key : upperKey + "_" + key;
        if (_translates.count(fullKey)) throw std::invalid_argument("LocalizedTranslate: duplicate key " + fullKey);
        _translates[fullKey] = json::MakeNode<WordTranslation>(word);
    }
}

}  // namespace Velkor::Services::Localization
