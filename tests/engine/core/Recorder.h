#pragma once
// A component that writes every hook it receives into a shared log, so a test can pin
// the order the runtime promises.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace enginetest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public engine::Behaviour {
public:
    std::string tag = "r";
    void Awake() override { Log().push_back(tag + ".Awake"); }
    void OnEnable() override { Log().push_back(tag + ".OnEnable"); }
    void Start() override { Log().push_back(tag + ".Start"); }
    void Update() override { Log().push_back(tag + ".Update"); }
    void FixedUpdate() override { Log().push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { Log().push_back(tag + ".LateUpdate"); }
    void OnDisable() override { Log().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Log().push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { Log().push_back(tag + ".Focus(" + (f ? "1" : "0") + ")"); }
    void OnApplicationPause(bool p) override { Log().push_back(tag + ".Pause(" + (p ? "1" : "0") + ")"); }
    void OnApplicationQuit() override { Log().push_back(tag + ".Quit"); }
};

// Keeps only the entries that match one of the given suffixes (".Awake", ".Start"...).
inline std::vector<std::string> Only(const std::vector<std::string>& suffixes) {
    std::vector<std::string> out;
    for (auto& e : Log())
        for (auto& s : suffixes)
            if (e.size() >= s.size() && e.compare(e.size() - s.size(), s.size(), s) == 0) out.push_back(e);
    return out;
}

}  // namespace enginetest
