#pragma once
#include <string>

#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services {

// A request kept for a later send by the failed-request pool.
class APIRequest : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::string Route;
    Velkor::Libs::JSON::JSONObjectPtr Parameters;
    bool UseAppSlug = false;

    APIRequest() = default;
    APIRequest(std::string route, Velkor::Libs::JSON::JSONObjectPtr parameters, bool useAppSlug);

    // Administrative routes contain "admin" or "master" (case-sensitive).
    bool UseAdmin() const;

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
};

}  // namespace Velkor::Services
