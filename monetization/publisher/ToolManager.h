/*
 * Offers phone helpers, such as a toast message and application exit, through one manager object.
 * Instance() gives ToolManager its implementation, and the inline methods then pass straight on to
 * it.
 */
#pragma once
#include <string>

#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

class ToolBase : public PlatformBase {
public:
    virtual void init() {}
    virtual void ShockPhone() {}
    virtual void ApplicationExit() {}
    virtual void SetKeyEnable() {}
    virtual void ShowToast(const std::string&) {}
};

class ToolAndroid : public ToolBase {
public:
    void ShockPhone() override;
    void ApplicationExit() override;
    void SetKeyEnable() override;
    void ShowToast(const std::string& str) override;
};

// Keeps ToolBase's empty versions, so ApplicationExit does not end the program here.
class ToolPc : public ToolBase {};

class ToolManager : public ComponentSingleton<ToolManager, ToolBase> {
public:
    // Without "Manager" it gives the tag "Tool", and so the class name "Kx.ToolAndroid".
    static constexpr const char* kTypeName = "ToolManager";
    void init() override;

    void ShockPhone() { mInterface->ShockPhone(); }
    void ApplicationExit() { mInterface->ApplicationExit(); }
    void SetKeyEnable() { mInterface->SetKeyEnable(); }
    void ShowToast(const std::string& str) { mInterface->ShowToast(str); }
};

}  // namespace Kx
