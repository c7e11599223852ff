#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

// One promoted app of the cross-promotion configuration.
struct XYXItem {
    std::string icon;
    std::string image;
    std::string linkUrl;
    std::string open;
    std::string param;
    std::string adShowUrl;
    std::string adClickUrl;
};

using PushLists = std::map<std::string, std::vector<XYXItem>>;

// Which indices of one list may be handed out next.
struct PushDistribute {
    std::vector<int> enablePushList;
    std::vector<int> unEnablePushList;
    int enCount = 0;
    std::vector<XYXItem> xyxItems;
};

class XyxBase : public PlatformBase {
public:
    virtual void init() {}
    virtual void OpenMiniProgram(const std::string&, const std::string&) {}
    virtual void DownloadApp(const std::string&) {}
    virtual std::string NativeGetConfigString() { return ""; }
    virtual void Exposure(const std::string&, const std::string&) {}
    virtual std::optional<PushLists> LoadRemoteData() { return std::nullopt; }
    // The configuration's "adlist" and "videolist"; none for an empty text or one without
    // root or adlist. Missing attributes and report addresses read as empty text.
    static std::optional<PushLists> DealPushData(const std::string& str);
};

class XyxAndroid : public XyxBase {
public:
    void OpenMiniProgram(const std::string& userName, const std::string& path) override;
    void DownloadApp(const std::string& url) override;
    std::string NativeGetConfigString() override;
    void Exposure(const std::string& a1, const std::string& a2) override;
    std::optional<PushLists> LoadRemoteData() override;
};

// On a desktop the configuration comes from the resource "test" (test.xml).
class XyxPc : public XyxBase {
public:
    std::optional<PushLists> LoadRemoteData() override;
};

// Cross-promotion: hands out promoted items in turn and acts on clicks.
class XyxManager : public ComponentSingleton<XyxManager, XyxBase> {
public:
    static constexpr const char* kTypeName = "XyxManager";
    void init() override;

    void LoadRemoteData();
    void Exposure(const std::string& linkUrl, const std::string& adShowUrl);
    void OpenMiniProgram(const std::string& userName, const std::string& path) { mInterface->OpenMiniProgram(userName, path); }
    void DownloadApp(const std::string& url) { mInterface->DownloadApp(url); }

    // The next index of that list to show, or -1.
    int GetEnablePushIndex(const std::string& key);
    const XYXItem& GetPushData(int index, const std::string& key) const;
    void PushToEnablePushData(int index, const std::string& key);
    bool IsHavePushItemByKey(const std::string& key) const;
    bool IsHaveIconPushItem() const { return IsHavePushItemByKey("adlist"); }
    bool IsHaveHotPushItem() const { return IsHavePushItemByKey("videolist"); }
    void handleClick(const XYXItem& xyxItem);

    PushLists pushList;
    std::map<std::string, PushDistribute> pushDistributeDt;
};

}  // namespace Kx
