#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/JSONBasedClass.h"
#include "persistence/backend/ErrorStatus.h"
#include "persistence/backend/VelkorError.h"

namespace Velkor::Services {

// The back end's reply envelope: {"status": 1|0, "data": {...}, "errors": [{"code","message"}]}.
class APIResponse : public Velkor::Libs::JSON::JSONBasedClass {
public:
    int Status = 1;
    // Null when the reply's "data" is not an object.
    Velkor::Libs::JSON::JSONObjectPtr Data = Velkor::Libs::JSON::JSONObject::Make();
    std::vector<VelkorError> Errors;

    // A copy of SuccessResponse.
    APIResponse();
    // Throws std::invalid_argument for an absent object or an error item that is not an object.
    explicit APIResponse(const Velkor::Libs::JSON::JSONObjectPtr& json);

    bool IsSuccess() const { return Status == static_cast<int>(VELKOR_STATUS::SUCCESS); }

    // The shared instances built from {"status":1} and {"status":0}.
    static const Velkor::Libs::JSON::JSONPtr<APIResponse>& SuccessResponse();
    static const Velkor::Libs::JSON::JSONPtr<APIResponse>& FailResponse();

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
    // The readable form ("Status : SUCCESS\nData : {...}\n..."); the node's text stays its JSON.
    std::string ToString() const;
};

// A reply to a start-up or login: the envelope plus "new_user" and "mergeFrom" of its data.
class LoginResponse : public APIResponse {
public:
    bool IsNewUser = false;
    std::optional<std::string> MergeFrom;

    explicit LoginResponse(const APIResponse& response);

    static const Velkor::Libs::JSON::JSONPtr<LoginResponse>& ValidResponse();
    static const Velkor::Libs::JSON::JSONPtr<LoginResponse>& InvalidResponse();
};

}  // namespace Velkor::Services
