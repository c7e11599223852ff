#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "framework/singletons/AssetSingleton.h"
#include "persistence/appversion/Wendle.h"
#include "persistence/backend/APIResponse.h"

namespace Velkor::Services::GamingCloud::Wendle {

// Where the app-version service lives ("ShellData/WendleSettings"); not the back end's
// own address.
class WendleSettings : public Velkor::Tools::AssetSingleton<WendleSettings> {
public:
    std::string BASE_URL;
    void OnInit() override {}
};

// The administrative client of the app-version service: lists the organisation's
// records, reads, assigns or lets the service choose the one of an application per
// platform. Every call needs an open member session.
class WendleController {
public:
    using WendlePtr = Velkor::Libs::JSON::JSONPtr<Wendle>;
    using WendleList = std::vector<WendlePtr>;

    static std::string BASE_URL();
    static bool IsInitialized() { return _isInitialized; }
    static const WendleList& Wendles() { return _wendles; }

    // A failed first list is forgotten, so the next call starts again instead of
    // answering the old failure for the rest of the run.
    static engine::Promise<void> Init();
    static engine::Promise<WendleList> GetAll(bool force = false);
    static engine::Promise<WendleList> Refresh() { return GetAll(true); }
    static engine::Promise<WendlePtr> GetAppWendle(const std::string& appSlug, PLATFORM platform);
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<APIResponse>> Set(const std::string& wendleId,
                                                                          const std::string& appSlug,
                                                                          PLATFORM platform);
    static engine::Promise<WendlePtr> Choose(const std::string& appSlug, PLATFORM platform);

    static void Reset();

private:
    static engine::Promise<WendleList> PostList();

    static inline WendleList _wendles;
    static inline bool _isInitialized = false;
    static inline bool _isInitializing = false;
    static inline std::optional<engine::Promise<void>> _initPromise;
};

}  // namespace Velkor::Services::GamingCloud::Wendle
