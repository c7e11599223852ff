#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services::Localization {

// One word's texts by language code.
class WordTranslation : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::map<std::string, std::string> translations;
    // The members in their order, as read.
    std::vector<std::string> order;

    WordTranslation() = default;
    explicit WordTranslation(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    // The text for `key`, else for "en"; nothing when the word has neither.
    std::optional<std::string> TryGetTranslation(const std::string& key) const;
    std::string ToString() const;
    // Words are read, never written: both throw std::logic_error.
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    std::string GetPageIndex(std::string_view pageIndexKey) const override;
};

// The process's translation table, filled from the baked data and optionally reloaded
// from a back-end route. A failed reload keeps the table as it was.
class LocalizedTranslate {
public:
    static constexpr int kBackTimeoutSeconds = 5;

    // The instance when there is one; else nothing when both are absent; else a new
    // instance filled from the baked entry `path`.
    static LocalizedTranslate* Init(const std::optional<std::string>& route, const std::optional<std::string>& path);
    static bool IsInitialized();
    // Throws std::logic_error "LocalizedTranslate not initialized." before Init. A missing
    // key, or a word with neither the language nor "en", gives the key itself.
    static std::string GetLocalized(const std::string& key, const std::optional<std::string>& language = std::nullopt);

    engine::Promise<bool> LoadBack(const std::optional<std::string>& route);
    // Throws std::runtime_error "Invalid Content." when the baked data has no entry.
    void LoadLocalFile(const std::optional<std::string>& path);
    void FillDictionary(const Velkor::Libs::JSON::JSONObjectPtr& js, const std::string& upperKey = "");

    std::size_t Count() const { return _translates.size(); }
    static void Reset();

private:
    LocalizedTranslate(const std::optional<std::string>& route, const std::optional<std::string>& path);

    std::map<std::string, Velkor::Libs::JSON::JSONPtr<WordTranslation>> _translates;
    bool _backfailed = false;
    std::optional<std::string> _routeToBack;
};

}  // namespace Velkor::Services::Localization
