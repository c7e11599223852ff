#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace Velkor::Services::Monetization::Ads {

// The base of a provider's own settings asset. Its `name` pairs it with the provider whose
// Name is the same text, case aside.
class AdsConfigTemplate : public engine::Asset {
public:
    const std::string& Name() const { return name; }

    std::string name;
};

}  // namespace Velkor::Services::Monetization::Ads
