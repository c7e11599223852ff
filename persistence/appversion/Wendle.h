#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/json/JSONBasedClass.h"

namespace Velkor::Services::GamingCloud {

enum class PLATFORM { NONE = 0, IOS = 1, ANDROID = 2, BOTH = 3 };

// "NONE", "IOS", ... as records write them; request parameters send the lower case.
std::string PlatformName(PLATFORM platform);

}  // namespace Velkor::Services::GamingCloud

namespace Velkor::Services::GamingCloud::Wendle {

enum class STATUS { DRAFT = 1, PENDING = 2, READY = 3, KILLED = 4 };

std::string StatusName(STATUS status);

// One identity the app-version service can assign to an application per platform.
class Wendle : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::optional<std::string> Id, OrgSlug, Slug, Name, IdCardUrl;
    STATUS Status = STATUS::DRAFT;
    PLATFORM Platform = PLATFORM::NONE;
    std::optional<std::string> Address, Mail, Password, WebsiteUrl, ContactUrl, PrivacyUrl, GitBranch, PhoneNumber,
        SplashScreenUrl, AppleDeveloperId, AppStoreConnectId;
    bool ForceDisplay = false;

    Wendle() = default;
    explicit Wendle(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }

    using JSONBasedClass::Init;
    // "status" and "platform" are read as numbers or as the names ToJSON writes, so a
    // record survives its own round trip; any other text throws std::invalid_argument.
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
};

}  // namespace Velkor::Services::GamingCloud::Wendle

namespace Services::GamingCloud::Wendle::Model {

// The list reply: a token and the organisation's records.
class GetAllWendlesData : public Velkor::Libs::JSON::JSONBasedClass {
public:
    std::optional<std::string> Token;
    std::vector<Velkor::Libs::JSON::JSONPtr<Velkor::Services::GamingCloud::Wendle::Wendle>> Wendles;

    GetAllWendlesData() = default;
    explicit GetAllWendlesData(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;
};

}  // namespace Services::GamingCloud::Wendle::Model
