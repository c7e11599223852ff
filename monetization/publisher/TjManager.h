/*
 * Gives game code one object for reporting events, levels and pages. TjManager::Instance() sets up
 * the implementation, and the inline methods then pass their arguments on unchanged. TjBase
 * ignores every report, TjAndroid overrides them all to reach Java, and TjPc keeps the empty
 * versions, so callers need no platform check of their own. The methods return nothing, so a
 * caller cannot tell from them whether a report was recorded.
 */
#pragma once
#include <optional>
#include <string>

#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/ComponentSingleton.h"

namespace Kx {

// The SDK's statistics area; the base records nothing.
class TjBase : public PlatformBase {
public:
    virtual void init() {}
    virtual void TJCustomEvent(const std::string&) {}
    virtual void TJCustomEvent(const std::string&, const std::string&) {}
    // The type of the second argument picks the overload: a string goes to the label version,
    // while a StringDict or std::nullopt comes here.
    virtual void TJCustomEvent(const std::string&, const std::optional<StringDict>&) {}
    virtual void TJEventValue(const std::string&, const std::optional<StringDict>&, int) {}
    virtual void StartLevel(const std::string&) {}
    virtual void FinishLevel(const std::string&, const std::string&) {}
    virtual void FailLevel(const std::string&, const std::string&) {}
    virtual void onPageStart(const std::string&) {}
    virtual void onPageEnd(const std::string&) {}
};

class TjAndroid : public TjBase {
public:
    // The three overloads are overridden together. Overriding just some would hide the others from
    // calls made on a TjAndroid directly.
    void TJCustomEvent(const std::string& eventId) override;
    void TJCustomEvent(const std::string& eventId, const std::string& label) override;
    void TJCustomEvent(const std::string& eventId, const std::optional<StringDict>& attributes) override;
    void TJEventValue(const std::string& eventId, const std::optional<StringDict>& attributes, int duration) override;
    void StartLevel(const std::string& level) override;
    void FinishLevel(const std::string& level, const std::string& score) override;
    void FailLevel(const std::string& level, const std::string& score) override;
    void onPageStart(const std::string& sid) override;
    void onPageEnd(const std::string& sid) override;
};

class TjPc : public TjBase {};

// Use it through Instance(), which fills mInterface; the forwarders dereference it without a
// check.
class TjManager : public ComponentSingleton<TjManager, TjBase> {
public:
    // Also the name of the scene object. Without "Manager" it leaves the tag "Tj", which leads to
    // "Kx.TjAndroid", so it must stay in step with the PlatformClass entry.
    static constexpr const char* kTypeName = "TjManager";
    void init() override;

    void TJCustomEvent(const std::string& eventId) { mInterface->TJCustomEvent(eventId); }
    void TJCustomEvent(const std::string& eventId, const std::string& label) { mInterface->TJCustomEvent(eventId, label); }
    void TJCustomEvent(const std::string& eventId, const std::optional<StringDict>& attributes) {
        mInterface->TJCustomEvent(eventId, attributes);
    }
    void TJEventValue(const std::string& eventId, const std::optional<StringDict>& attributes, int duration) {
        mInterface->TJEventValue(eventId, attributes, duration);
    }
    void StartLevel(const std::string& level) { mInterface->StartLevel(level); }
    void FinishLevel(const std::string& level, const std::string& score) { mInterface->FinishLevel(level, score); }
    void FailLevel(const std::string& level, const std::string& score) { mInterface->FailLevel(level, score); }
    void onPageStart(const std::string& sid) { mInterface->onPageStart(sid); }
    void onPageEnd(const std::string& sid) { mInterface->onPageEnd(sid); }
};

}  // namespace Kx
