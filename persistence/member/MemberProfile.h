#pragma once
#include <vector>

#include "framework/json/JSONBasedClass.h"
#include "persistence/settings/Application.h"

namespace Velkor::Services {

// A member's profile: the organisations (with their applications) the member may work on.
class MemberProfile : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::vector<Velkor::Libs::JSON::JSONPtr<Organization>> Organizations;

    MemberProfile() = default;

    using JSONBasedClass::Init;
    // A missing "Organizations" is first added to the given object as an empty array.
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
};

}  // namespace Velkor::Services
