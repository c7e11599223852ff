#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/render/GpuHandle.h"

namespace engine {

// A GLSL program read from assets/Shaders/<name>.vert and .frag. Shared by name.
class Shader : public Asset {
public:
    // Null (and an error logged once) when the files are missing.
    static Shader* Find(const std::string& name);
    // The render queue a material of this shader gets unless it sets one.
    int DefaultQueue() const { return defaultQueue_; }
    bool IsSupported() const { return !vertex_.empty() && !fragment_.empty(); }
    const std::string& VertexSource() const { return vertex_; }
    const std::string& FragmentSource() const { return fragment_; }
    GpuHandle* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuHandle> handle) const { gpu_ = std::move(handle); }

private:
    std::string vertex_, fragment_;
    int defaultQueue_ = 2000;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
