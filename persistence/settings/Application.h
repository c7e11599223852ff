#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services {

// The store identifiers of an application. The keystore password is held in memory only:
// it comes from the back end or the editor, is never written to any store, and log lines
// mask it.
class ApplicationStoreConfig : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::string iOSBundleId;
    std::string AndroidBundleId;
    std::string AndroidKeyStoreName;
    std::string AndroidKeyStorePassword;

    ApplicationStoreConfig() = default;
    explicit ApplicationStoreConfig(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    void UpdateEngineSetting() {}
};

class Application : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::optional<std::string> Name;
    std::optional<std::string> Slug;
    std::optional<std::string> IconURL;
    std::string OrgSlug;
    std::optional<std::string> VersionNumber;
    int BuildNumber = 0;
    bool isArchived = false;
    Velkor::Libs::JSON::JSONPtr<ApplicationStoreConfig> StoreConfig = Velkor::Libs::JSON::MakeNode<ApplicationStoreConfig>();
    std::map<std::string, Velkor::Libs::JSON::JSONObjectPtr> ModulesConfig;

    // The running application's version.
    Application();
    explicit Application(const Velkor::Libs::JSON::JSONObjectPtr& json);

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    std::string GetPageIndex(std::string_view pageIndexKey) const override;
    // a.b.c with build n gives a*1000000 + b*10000 + c*100 + n; 0 unless three parts.
    int GetAndroidVersionCode() const;
    void UpdateEngineSetting() {}
};

class Organization : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::optional<std::string> Name;
    std::optional<std::string> Slug;
    std::optional<std::string> IconURL;
    std::vector<Velkor::Libs::JSON::JSONPtr<Application>> Applications;

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    std::string GetPageIndex(std::string_view pageIndexKey) const override;
};

}  // namespace Velkor::Services
