#pragma once
#include <string>

#include "framework/containers/OrderedMap.h"
#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services::Analytics {

// One concrete client's own record: play time, purchases and its user properties.
class SpecificOrvaneDataStore : public Velkor::Libs::JSON::JSONBasedClass {
public:
    static inline const std::string USER_PROPERTIES = "user_properties";

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;

    float totalPlayTime = 0;                // seconds in focus, all runs
    double ltv_iap = 0;                     // hundredths of the currency unit
    Velkor::Tools::OrderedMap<std::string, std::string> userProperties;
};

}  // namespace Velkor::Services::Analytics
