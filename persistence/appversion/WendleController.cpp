/*
 * Talks to the app-version service and caches the organisation's list in static state. Init loads
 * the list once and shares a single pending promise among callers that arrive meanwhile; GetAll
 * goes through Init first, then answers from the cache unless forced. The per-application calls
 * use neither Init nor the cache and post straight to a route built from the application's slug.
 */
#include "persistence/appversion/WendleController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "persistence/backend/RequestHandler.h"

namespace Velkor::Services::GamingCloud::Wendle {

namespace {
namespace json = Velkor::Libs::JSON;
using Response = json::JSONPtr<APIResponse>;

const auto reg = engine::reflect::Register<WendleSettings, engine::Asset>(
                     "Velkor.Services.GamingCloud.Wendle.WendleSettings")
                     .Field("BASE_URL", &WendleSettings::BASE_URL);

const engine::StaticReset reset_([] { WendleController::Reset(); });

std::string LowerName(PLATFORM platform) {
    std::string name = PlatformName(platform);
    // std::tolower is undefined for negative values other than EOF, so the lambda takes the
    // character as unsigned char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string AppRoute(const std::string& appSlug, const char* action) {
    // With slug "demo" and action "get" this gives the base address followed by
    // /velkor.demo/app-admin/app_version/get/wendle.
    return WendleController::BASE_URL() + "/velkor." + appSlug + "/app-admin/app_version/" + action + "/wendle";
}

engine::Promise<Response> Post(const std::string& route, json::JSONObjectPtr parameters = nullptr) {
    return RequestHandler::PostAsAdmin(route, std::nullopt, std::move(parameters), true, true, false);
}

WendleController::WendlePtr WendleOf(const Response& response) {
    return json::MakeNode<Wendle>(response->Data["wendle"].AsObject());
}
}  // namespace

std::string WendleController::BASE_URL() {
    const WendleSettings* settings = WendleSettings::Instance();
    return settings ? settings->BASE_URL : std::string();
}

void WendleController::Reset() {
    _wendles.clear();
    _isInitialized = false;
    _isInitializing = false;
    _initPromise.reset();
}

engine::Promise<void> WendleController::Init() {
    if (_isInitialized) return engine::Promise<void>::Resolved();
    // Must be set before GetAll runs below: GetAll sees the flag and goes on to PostList instead
    // of coming back to Init and waiting on this very promise.
    _isInitializing = true;
    if (_initPromise) return *_initPromise;
    engine::Promise<void> pending;
    // Stored before the request starts, so a caller arriving while it is pending gets the same
    // promise.
    _initPromise = pending;
    GetAll(false).Done(
        [pending](const WendleList& list) {
            _isInitializing = false;
            _isInitialized = true;
            _wendles = list;
            pending.Resolve();
        },
        [pending](std::exception_ptr error) {
            _isInitializing = false;
            // Dropping the promise lets the next Init send a new request; callers already waiting
            // get the error through `pending`.
            _initPromise.reset();
            pending.Reject(error);
        });
    return pending;
}

engine::Promise<WendleController::WendleList> WendleController::PostList() {
    return Post(BASE_URL() + "/velkor/org-admin/wendles/get/all").Then([](const Response& response) {
        ::Services::GamingCloud::Wendle::Model::GetAllWendlesData data(response->Data);
        // A successful reply replaces the cache, whether it came from the first load or a forced
        // one.
        _wendles = data.Wendles;
        return _wendles;
    });
}

engine::Promise<WendleController::WendleList> WendleController::GetAll(bool force) {
    // A forced call made before the first load posts the list twice: once inside Init, and once
    // more when it continues here.
    if (!_isInitialized && !_isInitializing) return Init().Then([force] { return GetAll(force); });
    if (_isInitialized && !force) return engine::Promise<WendleList>::Resolved(_wendles);
    return PostList();
}

engine::Promise<WendleController::WendlePtr> WendleController::GetAppWendle(const std::string& appSlug,
                                                                            PLATFORM platform) {
    auto parameters = json::JSONObject::Make();
    parameters["platform"] = LowerName(platform);
    parameters["entityId"] = appSlug;
    return Post(AppRoute(appSlug, "get"), parameters).Then(WendleOf);
}

engine::Promise<Response> WendleController::Set(const std::string& wendleId, const std::string& appSlug,
                                                PLATFORM platform) {
    auto parameters = json::JSONObject::Make();
    parameters["wendle_id"] = wendleId;
    parameters["platform"] = LowerName(platform);
    return Post(AppRoute(appSlug, "set"), parameters);
}

engine::Promise<WendleController::WendlePtr> WendleController::Choose(const std::string& appSlug,
                                                                      PLATFORM platform) {
    auto parameters = json::JSONObject::Make();
    parameters["platform"] = LowerName(platform);
    return Post(AppRoute(appSlug, "choose"), parameters).Then(WendleOf);
}

}  // namespace Velkor::Services::GamingCloud::Wendle
