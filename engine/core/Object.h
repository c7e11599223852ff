#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Base of everything that data can reference. Each live object owns a slot in the
// object table; a Ref holds (slot, generation) so a handle to a destroyed object whose
// slot was reused is caught. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    // Bumped by every rename, so lookups by name can keep their answer until one happens.
    static uint64_t NamesVersion();
    int InstanceId() const { return instanceId_; }
    // Destroyed objects read as absent everywhere: lookups skip them and Refs read null.
    bool IsDestroyed() const { return destroyed_; }

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

    // Looks up a live object by its table coordinates (null when gone or destroyed).
    static Object* Find(uint32_t slot, uint32_t generation);
    static Object* FindByInstanceId(int instanceId);
    static size_t LiveCount();

protected:
    void MarkDestroyed() { destroyed_ = true; }

private:
    friend class Runtime;
    std::string name_;
    int instanceId_;
    uint32_t slot_;
    uint32_t generation_;
    bool destroyed_ = false;
};

}  // namespace engine
