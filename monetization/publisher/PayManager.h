#pragma once
#include <string>

#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

// Exit, more games and store pages.
class PayBase : public PlatformBase {
public:
    virtual void init() {}
    virtual bool IsSupportExit() { return true; }
    virtual void OpenExitGame() {}
    virtual bool IsMoreGameBtn() { return true; }
    virtual void OpenMoreGame() {}
    virtual void OpenMarket(const std::string&) {}
    virtual void OpenAppraise() {}
};

class PayAndroid : public PayBase {
public:
    bool IsSupportExit() override;
    void OpenExitGame() override;
    bool IsMoreGameBtn() override;
    void OpenMoreGame() override;
    void OpenMarket(const std::string& packageName) override;
    void OpenAppraise() override;
};

// A desktop has no channel exit dialog, so the game's own panel shows.
class PayPc : public PayBase {
public:
    bool IsSupportExit() override { return false; }
};

class PayManager : public ComponentSingleton<PayManager, PayBase> {
public:
    static constexpr const char* kTypeName = "PayManager";
    void init() override;

    bool IsSupportExit() { return mInterface->IsSupportExit(); }
    void OpenExitGame() { mInterface->OpenExitGame(); }
    bool IsMoreGameBtn() { return mInterface->IsMoreGameBtn(); }
    void OpenMoreGame() { mInterface->OpenMoreGame(); }
    void OpenMarket(const std::string& packageName) { mInterface->OpenMarket(packageName); }
    void OpenAppraise() { mInterface->OpenAppraise(); }

    // The channel's own exit dialog, else every canvas's "ExitPanel" is switched on.
    void ShowExitPanel();
};

// The channel's exit panel, found by name under a canvas.
class ExitPanel : public engine::Behaviour {
public:
    void SureClick();
    void CancleClick();
};

}  // namespace Kx
