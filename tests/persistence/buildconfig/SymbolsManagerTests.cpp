/*
 * Checks SymbolsManager, which keeps independent symbols as on/off flags and dependent symbols as
 * a text per key. Removing or clearing a symbol keeps its entry, so the JSON form remembers each
 * name that was touched; the tests therefore compare the whole JSON text as well as single
 * lookups. The last test takes the shared instance and shows how saving WorkspaceSettings switches
 * its symbols.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/testing/Harness.h"
#include "persistence/buildconfig/SymbolsManager.h"
#include "persistence/cache/DataCache.h"
#include "persistence/settings/WorkspaceSettings.h"

using Velkor::Services::DevTools::SymbolsManager;
namespace json = Velkor::Libs::JSON;

namespace {

json::JSONObjectPtr Obj(const std::string& text) { return json::JSON::Parse(text).AsObject(); }

TEST(SymbolsManager, RemovedSymbolsStayKnownButInactive) {
    SymbolsManager symbols;
    symbols.AddIndependentSymbol("A");
    // "X" was not added before, yet removing it records it as false, as the JSON below shows.
    symbols.RemoveIndependentSymbol("X");
    // An empty name is ignored and leaves no entry behind.
    symbols.AffectIndependentSymbol("", true);
    symbols.AddIndependentSymbols({"B", "C"});
    symbols.RemoveIndependentSymbols({"C"});
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("A"));
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("B"));
    EXPECT_FALSE(symbols.ContainsIndependentSymbol("C"));
    EXPECT_FALSE(symbols.ContainsIndependentSymbol("X"));
    EXPECT_FALSE(symbols.ContainsIndependentSymbol("never"));
    EXPECT_EQ(symbols.ToJSON().ToString(),
              R"({"independentSymbols":{"A":true,"X":false,"B":true,"C":false},"dependentSymbols":{}})");
}

TEST(SymbolsManager, AListNamingASymbolTwiceChangesNothing) {
    SymbolsManager symbols;
    symbols.AddIndependentSymbol("A");
    // The repeated "A" is refused before anything is applied: "A" stays on and "B" gets no entry.
    EXPECT_THROW(symbols.RemoveIndependentSymbols({"A", "B", "A"}), std::invalid_argument);
    EXPECT_THROW(symbols.AddIndependentSymbols({"B", "B"}), std::invalid_argument);
    EXPECT_EQ(symbols.ToJSON()["independentSymbols"].ToString(), R"({"A":true})");
}

TEST(SymbolsManager, DependentSymbolsKeepTheirKeyWhenCleared) {
    SymbolsManager symbols;
    symbols.SetDependentSymbol("ENVIRONMENT", "HN_LOCAL");
    symbols.SetDependentSymbol("STORE", "GOOGLE");
    // Setting an empty text has the same result as removing the symbol: the key stays with an
    // empty value.
    symbols.SetDependentSymbol("ENVIRONMENT", "");
    symbols.RemoveDependentSymbol("STORE");
    EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "");
    EXPECT_EQ(symbols.GetDependentSymbol("never set"), "");
    EXPECT_EQ(symbols.ToJSON()["dependentSymbols"].ToString(), R"({"ENVIRONMENT":"","STORE":""})");
}

TEST(SymbolsManager, InitReadsEitherFormOfTheIndependentSymbolsAndLeavesAbsentMembersAlone) {
    // The list form switches on each name it holds; ToJSON writes the object form with explicit
    // flags.
    SymbolsManager symbols(Obj(R"({"independentSymbols":["A","B"],"dependentSymbols":{"ENVIRONMENT":"HN_PRODUCTION"}})"));
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("B"));
    EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "HN_PRODUCTION");

    const std::string before = symbols.ToJSON().ToString();
    symbols.Init(Obj(R"({"other":1})"));
    // Members of the wrong kind are passed over just like absent ones.
    symbols.Init(Obj(R"({"independentSymbols":"text","dependentSymbols":["list"]})"));
    EXPECT_EQ(symbols.ToJSON().ToString(), before);

    // Leaves an inactive entry, so the copy below proves that false flags survive the round trip
    // too.
    symbols.RemoveIndependentSymbol("B");
    SymbolsManager copy(symbols.ToJSON());
    EXPECT_EQ(copy.ToJSON().ToString(), symbols.ToJSON().ToString());

    // An empty list is present, unlike an absent member, and so clears the independent symbols.
    // The dependent ones are not named and stay.
    symbols.Init(Obj(R"({"independentSymbols":[]})"));
    EXPECT_EQ(symbols.ToJSON().ToString(), R"({"independentSymbols":{},"dependentSymbols":{"ENVIRONMENT":"HN_PRODUCTION"}})");
}

TEST(SymbolsManager, TheShippedAssetAndTheWorkspaceSave) {
    engine::testing::Harness h;
    SymbolsManager& symbols = SymbolsManager::Get();
    EXPECT_EQ(&symbols, SymbolsManager::Instance());
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("ZUL_SHOP"));
    EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "HN_PRODUCTION");
    // The key comes back without the LOCAL_ prefix that other keys get for this environment.
    EXPECT_EQ(Velkor::Services::DataCache::GetCacheKey(SymbolsManager::CACHE_KEY, Velkor::Services::ENVIRONMENT::LOCAL),
              "SYMBOLS");

    Velkor::Services::WorkspaceSettings ws;
    ws.CustomSymbols = {"OLD", "KEPT"};
    symbols.AddIndependentSymbols({"OLD", "KEPT", "HN_KINESIS"});
    // The new object replaces the custom list: "OLD" is missing and goes off, "KEPT" is listed but
    // false, and "NEW" goes on. The environment member changes the dependent symbol.
    ws.Save(Obj(R"({"environment":"LOCAL","customSymbols":{"KEPT":false,"NEW":true}})"));
    EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "HN_LOCAL");
    EXPECT_EQ(ws.CustomSymbols, (std::vector<std::string>{"KEPT", "NEW"}));
    for (const char* off : {"OLD", "KEPT", "HN_KINESIS", "HN_AMPLITUDE"})
        EXPECT_FALSE(symbols.ContainsIndependentSymbol(off)) << off;
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("NEW"));

    // Without JSON the environment's symbol is re-applied and the custom symbols stay.
    ws.Environment = Velkor::Services::ENVIRONMENT::PRODUCTION;
    ws.Save();
    EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "HN_PRODUCTION");
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("NEW"));
    // A list is not accepted for customSymbols, so the symbols set before remain.
    ws.Save(Obj(R"({"customSymbols":["ignored"]})"));
    EXPECT_TRUE(symbols.ContainsIndependentSymbol("NEW"));
}

}  // namespace
