/*
 * Brings up the service registry on a simulated phone and gives tests access to the consent
 * service, its pop-up and the pop-up's buttons. Start sets registry_, which stays null until then,
 * and the other helpers all reach the pop-up through it, so Start must run first. Consent answers
 * reach the changes list through a listener added before the registry wakes.
 */
#include "ConsentTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace ConsentTesting {

ConsentFixture::ConsentFixture(std::vector<std::string> services) : services_(std::move(services)) {
    device::Profile::Current().inEurope = true;
}

ConsentFixture::~ConsentFixture() = default;

void ConsentFixture::Start() {
    GDPR::GDPRManager::OnConsentChanged().Add(
        [this](CONSENT_TARGET t, CONSENT_TYPE o, CONSENT_TYPE a) { changes.push_back({t, o, a}); });
    settings_.registeredServices = services_;
    settings_.servicesAssemblyNames = services_;
    auto& object = engine::SceneObject::Create("Services");
    // The object stays inactive until the settings are in, so the registry component wakes with
    // its service list already set.
    object.SetActive(false);
    registry_ = &object.AddComponent<Velkor::Services::ServicesManager>();
    registry_->SetSettings(&settings_);
    object.SetActive(true);
}

GDPR::GDPRManager& ConsentFixture::Consent() const { return *registry_->GetService<GDPR::GDPRManager>(); }

GDPR::VelkorGDPRPopUp* ConsentFixture::PopUp() const {
    auto* provider = dynamic_cast<GDPR::VelkorGDPRProvider*>(Consent().Provider());
    return provider ? provider->PopUp() : nullptr;
}

engine::SceneObject* ConsentFixture::ShownPage(const std::string& name) const {
    if (!PopUp()) return nullptr;
    engine::SceneObject* page = PopUp()->GetSceneObject().FindChild(name);
    return page && page->ActiveInHierarchy() ? page : nullptr;
}

void ConsentFixture::Press(const std::string& path) {
    engine::SceneObject* target = PopUp() ? PopUp()->GetSceneObject().FindChild(path) : nullptr;
    // A failed ASSERT leaves Press but not the calling test, which carries on with its next line.
    ASSERT_TRUE(target && target->ActiveInHierarchy()) << path << " is not shown";
    auto* button = target->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Press();
}

}  // namespace ConsentTesting
