#pragma once
#include <optional>
#include <string>

#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services::Analytics {

// The device-wide record every own-analytics client shares. Texts never set are absent
// and left out of the JSON; read back, a missing member is an empty text.
class CommonOrvaneDataStore : public Velkor::Libs::JSON::JSONBasedClass {
public:
    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;

    std::optional<std::string> userId;
    int nb_sessions = 0;
    std::optional<std::string> appSlug;
    std::optional<std::string> abTestName;
    std::optional<std::string> abGroupName;
    std::optional<std::string> idfa;
    std::optional<std::string> adid;
    std::optional<std::string> country;
    std::optional<std::string> gender;
    std::optional<std::string> lastSessionDate;
    std::optional<std::string> currentSessionDate;
    std::optional<std::string> installDate;
};

}  // namespace Velkor::Services::Analytics
