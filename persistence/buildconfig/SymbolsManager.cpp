/*
 * Holds two dictionaries of build symbols, edits them and converts them to and from JSON. Single
 * and bulk switching of independent symbols both end in AffectIndependentSymbol, which records
 * true or false and never erases. For example, adding A and B and then removing A leaves A false
 * and B true, and ToJSON writes both, so Init can restore the same state.
 */
#include "persistence/buildconfig/SymbolsManager.h"

#include <stdexcept>

#include "engine/reflect/Reflect.h"

namespace Velkor::Services::DevTools {
namespace {

namespace json = Velkor::Libs::JSON;

// The initializer runs for its side effect: it registers the type and its two dictionaries before
// main or at the latest before this source's code is first used. The int exists only to give the
// lambda something to initialize.
const int registered_ = [] {
    engine::reflect::Register<SymbolsManager, engine::Asset>("Velkor.Services.DevTools.SymbolsManager")
        .Field("_independentSymbols", &SymbolsManager::_independentSymbols)
        .Field("_dependentSymbols", &SymbolsManager::_dependentSymbols);
    return 0;
}();

// Builds the complete map before the manager is touched, so a duplicate leaves the symbols as they
// were: A, B, A throws at the third name.
Velkor::Tools::OrderedMap<std::string, bool> AllSetTo(const std::vector<std::string>& symbols, bool isActive) {
    Velkor::Tools::OrderedMap<std::string, bool> out;
    for (const std::string& symbol : symbols) {
        if (out.ContainsKey(symbol)) throw std::invalid_argument("SymbolsManager: the symbol " + symbol + " is listed twice");
        out.Add(symbol, isActive);
    }
    return out;
}

}  // namespace

SymbolsManager::SymbolsManager(const json::JSONObjectPtr& json) { Init(json); }

SymbolsManager& SymbolsManager::Get() { return *Instance(); }

// The writer's object form is read too, so a symbol set written by ToJSON reads back whole
// (inactive symbols included); a plain list marks each name active.
void SymbolsManager::Init(const json::JSONObjectPtr& json) {
    if (json.IsNullLike()) return;
    json::JSONNodePtr independent = json["independentSymbols"].Resolve();
    if (independent.IsArray()) {
        // Cleared only once the member is known to have a usable kind, which is what lets an
        // absent one keep the earlier contents. Set accepts a repeated name, so a list with A
        // twice gives one active A.
        _independentSymbols.clear();
        for (const json::JSONNodePtr& name : independent.AsArray()) _independentSymbols.Set(name.Value(), true);
    } else if (independent.IsObject()) {
        _independentSymbols.clear();
        for (const auto& [name, on] : independent.AsObject()) _independentSymbols.Set(name, on.AsBool());
    }
    json::JSONNodePtr dependent = json["dependentSymbols"].Resolve();
    if (dependent.IsObject()) {
        _dependentSymbols.clear();
        for (const auto& [key, symbol] : dependent.AsObject()) _dependentSymbols.Set(key, symbol.Value());
    }
}

json::JSONObjectPtr SymbolsManager::ToJSON() const {
    auto independent = json::JSONObject::Make();
    for (const auto& [name, on] : _independentSymbols) independent[name] = on;
    auto dependent = json::JSONObject::Make();
    for (const auto& [key, symbol] : _dependentSymbols) dependent[key] = symbol;
    auto out = json::JSONObject::Make();
    out["independentSymbols"] = independent;
    out["dependentSymbols"] = dependent;
    return out;
}

void SymbolsManager::AffectIndependentSymbol(const std::string& symbol, bool isActive) {
    // The bulk methods pass through this check too, so an empty name in a list is skipped and the
    // rest still apply.
    if (symbol.empty()) return;
    _independentSymbols.Set(symbol, isActive);
}

void SymbolsManager::AddIndependentSymbol(const std::string& symbol) { AffectIndependentSymbol(symbol, true); }

void SymbolsManager::RemoveIndependentSymbol(const std::string& symbol) { AffectIndependentSymbol(symbol, false); }

void SymbolsManager::AffectIndependentSymbols(const Velkor::Tools::OrderedMap<std::string, bool>& symbols) {
    for (const auto& [symbol, isActive] : symbols) AffectIndependentSymbol(symbol, isActive);
}

void SymbolsManager::AddIndependentSymbols(const std::vector<std::string>& symbols) {
    AffectIndependentSymbols(AllSetTo(symbols, true));
}

void SymbolsManager::RemoveIndependentSymbols(const std::vector<std::string>& symbols) {
    AffectIndependentSymbols(AllSetTo(symbols, false));
}

bool SymbolsManager::ContainsIndependentSymbol(const std::string& symbol) const {
    const bool* on = _independentSymbols.Find(symbol);
    // False covers both a symbol that is switched off and one that was never known; Find gives a
    // null pointer for the latter.
    return on && *on;
}

void SymbolsManager::SetDependentSymbol(const std::string& key, const std::string& symbol) {
    if (symbol.empty()) {
        RemoveDependentSymbol(key);
        return;
    }
    _dependentSymbols.Set(key, symbol);
}

// Writes an empty choice instead of erasing, so even a key never set before gets an entry, which
// ToJSON then writes out.
void SymbolsManager::RemoveDependentSymbol(const std::string& key) { _dependentSymbols.Set(key, ""); }

std::string SymbolsManager::GetDependentSymbol(const std::string& key) const {
    const std::string* symbol = _dependentSymbols.Find(key);
    return symbol ? *symbol : std::string();
}

}  // namespace Velkor::Services::DevTools
