#pragma once
#include <cstdint>

namespace engine {

// What a backend keeps on the GPU for a texture or a mesh. The owner holds it, so the GPU
// copy goes away with the asset; `revision` tells the backend when to upload again.
struct GpuHandle {
    virtual ~GpuHandle() = default;
    uint64_t revision = 0;
};

}  // namespace engine
