/*
 * Loads promotion lists from XML and hands out their items by index. The platform class behind
 * mInterface supplies the text, DealPushData turns it into lists, and LoadRemoteData builds a pool
 * of free and taken indexes for each list. A caller draws an index, reads the item by it and later
 * gives the index back under the same key. The item data stays in pushList while only indexes move
 * between the pools, and init must run before anything that uses mInterface.
 */
#include "monetization/crosspromo/XyxManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/CoreManager.h"
#include "monetization/publisher/PayManager.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
const PlatformClass<XyxAndroid> android_("Kx.XyxAndroid");
const PlatformClass<XyxPc> pc_("Kx.XyxPc");
const auto reg_ = engine::reflect::Register<XyxManager, engine::Behaviour>("Kx.XyxManager");
[[maybe_unused]] const engine::StaticReset reset_([] { XyxManager::ResetInstance(); });

std::vector<XYXItem> ReadItems(const pugi::xml_node& list, const std::string& show, const std::string& click) {
    std::vector<XYXItem> items;
    for (pugi::xml_node node : list.children()) {
        // Comments and text between the elements are skipped, so they take up no index.
        if (node.type() != pugi::node_element) continue;
        // The values are positional and must keep the order in which XYXItem expects them. A
        // missing attribute gives an empty string.
        items.push_back({node.attribute("icon").value(), node.attribute("image").value(),
                         node.attribute("linkUrl").value(), node.attribute("open").value(),
                         node.attribute("param").value(), show, click});
    }
    return items;
}

// A lasting object, because GetPushData returns a reference and needs something to refer to when
// there is no item.
const XYXItem kNoItem{};
}  // namespace

// Gives no lists for empty text, XML that does not parse, or a missing root or adlist. A missing
// videolist only gives an empty list, and missing report addresses become empty strings. The two
// addresses are shared and copied into each item.
std::optional<PushLists> XyxBase::DealPushData(const std::string& str) {
    if (str.empty()) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_string(str.c_str())) return std::nullopt;
    pugi::xml_node root = doc.child("root");
    pugi::xml_node adlist = root.child("adlist");
    if (!root || !adlist) return std::nullopt;
    pugi::xml_node extra = root.child("extraparam");
    std::string show = extra.child("adShow").text().get();
    std::string click = extra.child("adClick").text().get();
    PushLists lists;
    lists["adlist"] = ReadItems(adlist, show, click);
    lists["videolist"] = ReadItems(root.child("videolist"), show, click);
    return lists;
}

void XyxManager::init() {
    // An implementation that is already set is kept; XyxAndroid is only the fallback.
    if (!mInterface) mInterface = std::make_unique<XyxAndroid>();
    LoadRemoteData();
}

void XyxManager::LoadRemoteData() {
    pushDistributeDt.clear();
    // A failed load becomes empty lists, so draws answer -1 instead of using the old data.
    pushList = mInterface->LoadRemoteData().value_or(PushLists{});
    for (const auto& [key, items] : pushList) {
        // Three items give the free indexes 0, 1, 2 and enCount 3, which means three draws in list
        // order.
        PushDistribute state;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) state.enablePushList.push_back(i);
        state.enCount = static_cast<int>(items.size());
        state.xyxItems = items;
        pushDistributeDt[key] = std::move(state);
    }
}

// PushItem passes the show address and the icon, handleClick the click address and the icon,
// whatever the parameters are called.
void XyxManager::Exposure(const std::string& linkUrl, const std::string& adShowUrl) {
    engine::Debug::Log("Exposure linkUrl : " + linkUrl + " adShowUrl: " + adShowUrl);
    mInterface->Exposure(linkUrl, adShowUrl);
}

// The first n picks go in list order; after that a random enabled index, never the last
// one in the list, so an item just given back is not shown again at once.
int XyxManager::GetEnablePushIndex(const std::string& key) {
    auto it = pushDistributeDt.find(key);
    if (it == pushDistributeDt.end() || it->second.enablePushList.empty()) return -1;
    PushDistribute& state = it->second;
    // Stops at -1 and stays there. Starting from 3, the draws leave 2, 1, 0 and then -1, so the
    // fourth is the first random one.
    if (state.enCount >= 0) --state.enCount;
    int count = static_cast<int>(state.enablePushList.size());
    // With free indexes 0, 1, 2 the random upper bound is 2 and is itself left out, so position 0
    // or 1 is taken. With one left the bound is 0 and so is the position.
    int position = state.enCount < 0 ? engine::Random::Range(0, std::max(count - 1, 0)) : 0;
    if (position >= count) position = 0;
    int index = state.enablePushList[static_cast<size_t>(position)];
    engine::Debug::Log("GetEnablePushIndex index: " + std::to_string(index));
    // Erases by position, not by index: once items have been given back, the two differ.
    state.enablePushList.erase(state.enablePushList.begin() + position);
    state.unEnablePushList.push_back(index);
    return index;
}

// An unknown key or an index out of range gives the empty item. The reference points into
// pushList, so a caller that keeps the item past the next load needs a copy.
const XYXItem& XyxManager::GetPushData(int index, const std::string& key) const {
    auto it = pushList.find(key);
    if (it == pushList.end() || index < 0 || index >= static_cast<int>(it->second.size())) return kNoItem;
    return it->second[static_cast<size_t>(index)];
}

void XyxManager::PushToEnablePushData(int index, const std::string& key) {
    auto it = pushDistributeDt.find(key);
    if (it == pushDistributeDt.end()) return;
    // Must go to the end, the place the random draw leaves out. Nothing checks that the index was
    // taken, so a caller has to give it back only once.
    it->second.enablePushList.push_back(index);
    auto& out = it->second.unEnablePushList;
    if (auto found = std::find(out.begin(), out.end(), index); found != out.end()) out.erase(found);
}

// Asks what was loaded, not what is free: it stays true while all items are drawn.
bool XyxManager::IsHavePushItemByKey(const std::string& key) const {
    auto it = pushList.find(key);
    return it != pushList.end() && !it->second.empty();
}

void XyxManager::handleClick(const XYXItem& xyxItem) {
    // The click is reported first, whatever kind follows; a kind not matched below is reported and
    // opens nothing.
    Exposure(xyxItem.adClickUrl, xyxItem.icon);
    const std::string& kind = xyxItem.open;
    if (kind == "url") CoreManager::Instance()->OpenInnerUrl(xyxItem.linkUrl);
    else if (kind == "miniProgram") OpenMiniProgram(xyxItem.linkUrl, xyxItem.param);
    else if (kind == "market") PayManager::Instance()->OpenMarket(xyxItem.linkUrl);
    else if (kind == "download") DownloadApp(xyxItem.linkUrl);
}

void XyxAndroid::OpenMiniProgram(const std::string& userName, const std::string& path) {
    Bridge().CallFun("openMiniProgram", userName, path);
}
void XyxAndroid::DownloadApp(const std::string& url) { Bridge().CallFun("downloadApp", url); }
std::string XyxAndroid::NativeGetConfigString() { return Bridge().CallFun<std::string>("nativeGetConfigString"); }
void XyxAndroid::Exposure(const std::string& a1, const std::string& a2) { Bridge().CallFun("exposure", a1, a2); }

std::optional<PushLists> XyxAndroid::LoadRemoteData() {
    std::string configStr = NativeGetConfigString();
    engine::Debug::Log(" configStr : " + configStr);
    return DealPushData(configStr);
}

// Reads the lists from a local file in the same format; if it cannot be opened, the manager ends
// up with empty lists.
std::optional<PushLists> XyxPc::LoadRemoteData() {
    std::ifstream file(engine::Resources::Root() / "Resources" / "test.xml");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return DealPushData(text.str());
}

}  // namespace Kx
