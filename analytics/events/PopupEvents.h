/*
 * Declares static calls that report a popup with the place where it was shown.
 */
#pragma once
#include <string>

namespace Velkor::Services::ExternalServices::Analytics {

class PopupEvents {
public:
    static void ShowRatingPopUp(const std::string& location);
    static void ShowPopup(const std::string& name, const std::string& location);
};

}  // namespace Velkor::Services::ExternalServices::Analytics
