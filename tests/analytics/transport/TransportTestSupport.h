#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/testing/Harness.h"

namespace transport_testing {

// Steps frames with a little real time in between (replies come from another thread)
// until `done` holds or five real seconds pass.
inline bool StepUntil(engine::testing::Harness& h, const std::function<bool()>& done, double seconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Step();
    }
    return true;
}

// Steps for a stretch of real time, for checks that something does NOT happen.
inline void StepFor(engine::testing::Harness& h, double seconds) {
    StepUntil(h, [] { return false; }, seconds);
}

// A throw-away RSA key pair in a password-protected PKCS#12 file, made per test.
class TestKeyFile {
public:
    explicit TestKeyFile(const std::string& password);
    ~TestKeyFile();
    const std::string& Path() const { return path_; }
    const std::string& PublicPem() const { return publicPem_; }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::string path_;
    std::string publicPem_;
};

// A loopback port nothing listens on.
int ClosedPort();

}  // namespace transport_testing
