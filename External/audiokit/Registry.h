#pragma once
// The process-wide table behind handles. Objects of every system live here,
// so handles can be checked from any thread before a system is even found.

#include "External/audiokit/Handle.h"

#include <memory>

namespace audiokit {

struct SystemCore;

enum class Kind { System, Sound, Channel, Group, DSP, Reverb };

struct KitObject {
    explicit KitObject(Kind k) : kind(k) {}
    virtual ~KitObject() = default;
    const Kind kind;
    SystemCore* core = nullptr;  // the owning system; outlives the object
    Handle self;
};

namespace registry {
Handle add(std::shared_ptr<KitObject> object);
std::shared_ptr<KitObject> find(Handle handle, Kind kind);
bool alive(Handle handle);
void remove(Handle handle);
}  // namespace registry

}  // namespace audiokit
