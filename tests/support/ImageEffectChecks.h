#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/testing/Harness.h"

// Checks shared by the tests of the image effects and of the game camera that carries them.
namespace testsupport {

inline void ExpectVector(const engine::Material& m, const std::string& name, engine::Vector4 expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m.HasProperty(name));
    const engine::Vector4 v = m.GetVector(name);
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
    EXPECT_FLOAT_EQ(v.w, expected.w);
}

// The blits of the last frame: every effect draws from the image the one before it drew,
// and the camera's final copy puts the last image on the screen.
inline std::vector<std::string> ChainOfLastFrame(engine::testing::Harness& h) {
    std::vector<std::string> chain;
    const auto& blits = h.Renderer().Last().blits;
    for (size_t i = 0; i < blits.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(blits[i].source, blits[i - 1].destination) << "blit " << i;
        }
        chain.push_back(blits[i].material);
    }
    if (!blits.empty()) {
        EXPECT_EQ(blits.back().destination, "");
    }
    return chain;
}

}  // namespace testsupport
