/*
 * Declares the settings asset that holds application records as JSON text, and the static
 * controller that selects, caches and updates them. The controller reaches the asset through its
 * singleton instance and also holds the selected application as an object. Reads give newly parsed
 * objects, so changes have to be stored again to last.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "framework/json/JSON.h"
#include "framework/web/FormFile.h"
#include "framework/singletons/AssetSingleton.h"
#include "persistence/settings/Application.h"

namespace Velkor::Services {

// The applications this build knows (slug -> application JSON text) and the selected one.
class ApplicationSettings : public Velkor::Tools::AssetSingleton<ApplicationSettings> {
public:
    std::map<std::string, std::string> applications;
    // Empty means no selection; a slug without a record in applications resolves to null.
    std::string selectedApplication;
    std::string customCachePrefix;

    // An empty key gives the default value, just like an unknown one.
    Velkor::Libs::JSON::JSONNodePtr GetJSON(const std::string& key,
                                            const Velkor::Libs::JSON::JSONNodePtr& defaultValue = nullptr) const;
    Velkor::Libs::JSON::JSONPtr<Application> GetApplication(const std::string& slug,
                                                const Velkor::Libs::JSON::JSONPtr<Application>& defaultValue = nullptr) const;
    Velkor::Libs::JSON::JSONPtr<Application> GetSelectedApplication() const;
    std::vector<std::string> GetOrganizationsSlug() const;
    std::vector<Velkor::Libs::JSON::JSONPtr<Application>> GetApplications(const std::string& organizationSlug) const;
    void Set(const std::string& slug, const Application& application);
    void Set(const std::string& slug, const std::string& text);
    // Tells only that a record exists; GetApplication can still return the default when its text
    // is not a JSON object.
    bool hasKey(const std::string& slug) const { return applications.count(slug) > 0; }
    void Remove(const std::string& slug) { applications.erase(slug); }
    // Leaves selectedApplication as it is; GetSelectedApplication then finds no record and returns
    // null.
    void RemoveAllApplications() { applications.clear(); }
    void OnInit() override {}

private:
    std::vector<Velkor::Libs::JSON::JSONPtr<Application>> AllApplications() const;
};

// The static front that selects and caches applications.
class ApplicationController {
public:
    // Returned by reference so that callers can assign or reset it. Inside this class the method's
    // name hides the type of the same name, hence Services::Application in these declarations.
    static Velkor::Libs::JSON::JSONPtr<Services::Application>& Application();
    static void Init(bool isAdmin = true);
    static Velkor::Libs::JSON::JSONPtr<Services::Application> GetSelectedApplication();
    static Velkor::Libs::JSON::JSONPtr<Services::Application> GetOne(const std::string& slug);
    static Velkor::Libs::JSON::JSONPtr<Services::Application> SelectApplication(const std::string& slug);
    static void CacheApp(const Services::Application& application, bool selected = false, bool save = true);
    static void CacheApp(const Velkor::Libs::JSON::JSONObjectPtr& json, bool selected = false, bool save = true);
    static void DeselectApplication();
    static void RemoveAllApplications();
    // Merges `data` into the selected application, stores it and sends it to the back
    // end with `file`; fails before sending when no application is selected.
    static engine::Promise<Velkor::Libs::JSON::JSONPtr<Services::Application>> UpdateApplication(
        const Velkor::Libs::JSON::JSONObjectPtr& data, std::shared_ptr<const Velkor::Tools::FormFile> file = nullptr);
};

}  // namespace Velkor::Services
