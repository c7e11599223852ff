#pragma once
#include <string>
#include <vector>

#include "framework/json/JSON.h"
#include "framework/singletons/AssetSingleton.h"
#include "persistence/staticdata/SerializedDictionary.h"

namespace Velkor::Services::DevTools {

// The project's build symbols ("ShellData/SymbolsManager"): independent symbols are
// switched on or off and stay known when off; dependent symbols pick one symbol per key
// ("" for none). The running game only keeps and edits them.
class SymbolsManager : public Velkor::Tools::AssetSingleton<SymbolsManager> {
public:
    static inline const std::string CACHE_KEY = "SYMBOLS";
    static inline const std::string FILE_PATH = "symbols.json";

    SerializedDictionary<bool> _independentSymbols;
    SerializedDictionary<std::string> _dependentSymbols;

    SymbolsManager() = default;
    explicit SymbolsManager(const Velkor::Libs::JSON::JSONObjectPtr& json);

    static SymbolsManager& Get();

    // Reads "independentSymbols" as a list of active names or as the name -> on object
    // that ToJSON writes, and "dependentSymbols" as key -> symbol; a member that is absent
    // (or of another kind) leaves its dictionary as it was.
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json);
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const;
    void Save() override {}
    void OnInit() override {}

    // An empty symbol changes nothing.
    void AffectIndependentSymbol(const std::string& symbol, bool isActive);
    void AddIndependentSymbol(const std::string& symbol);
    // Switches the symbol off; it stays known.
    void RemoveIndependentSymbol(const std::string& symbol);
    void AffectIndependentSymbols(const Velkor::Tools::OrderedMap<std::string, bool>& symbols);
    // A name given twice throws std::invalid_argument before any symbol changes.
    void AddIndependentSymbols(const std::vector<std::string>& symbols);
    void RemoveIndependentSymbols(const std::vector<std::string>& symbols);
    bool ContainsIndependentSymbol(const std::string& symbol) const;

    // An empty symbol clears the key's choice (the key stays, with "").
    void SetDependentSymbol(const std::string& key, const std::string& symbol);
    void RemoveDependentSymbol(const std::string& key);
    // "" for a key never set.
    std::string GetDependentSymbol(const std::string& key) const;
};

}  // namespace Velkor::Services::DevTools
