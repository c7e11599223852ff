/*
 * Supplies the consent settings asset, loading it on the first request, making a default one if
 * none is found, and keeping a reference for later calls.
 */
#include "monetization/consent/GDPRConfig.h"

#include "engine/assets/Resources.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Services::ExternalServices::GDPR {

namespace {
const auto reg_ = engine::reflect::Register<GDPRConfig, engine::Asset>("Velkor.Services.ExternalServices.GDPR.GDPRConfig")
                      .Field("PopUpTemplate", &GDPRConfig::PopUpTemplate)
                      .Field("linkToPrivacy", &GDPRConfig::linkToPrivacy);

engine::Ref<GDPRConfig>& Loaded() {
    static engine::Ref<GDPRConfig> loaded;
    return loaded;
}
const engine::StaticReset reset_([] { Loaded().Reset(); });
}  // namespace

// The package keeps its settings under its own folder rather than the shell's.
GDPRConfig* GDPRConfig::Instance() {
    if (Loaded()) return Loaded().Get();
    GDPRConfig* asset = engine::Resources::Load<GDPRConfig>(filePath + "/" + fileName);
    // A default asset has an empty PopUpTemplate and the built-in privacy address, and is added
    // under the path that was searched, GDPR/GDPRConfig, so the caller still gets an object.
    if (!asset)
        asset = static_cast<GDPRConfig*>(&engine::Resources::Add(filePath + "/" + fileName, std::make_unique<GDPRConfig>()));
    Loaded() = asset;
    return asset;
}

}  // namespace Velkor::Services::ExternalServices::GDPR
