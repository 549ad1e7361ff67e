/*
 * Maps handles to shared objects through one process-wide table guarded by a mutex. A handle pairs
 * a slot index with a generation; remove raises the generation before the slot is reused, so old
 * handles stop matching. After {5, 1} is removed, the next object in slot 5 gets {5, 2}, and find
 * on the old handle gives null.
 */
#include "External/audiokit/Registry.h"

#include <mutex>
#include <vector>

namespace audiokit::registry {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    std::shared_ptr<KitObject> object;
};

std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<Slot>& slots() {
    static std::vector<Slot> table(1);  // slot 0 stays empty: the null handle
    return table;
}
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> list;
    return list;
}

}  // namespace

Handle add(std::shared_ptr<KitObject> object) {
    std::lock_guard lock(tableMutex());
    auto& table = slots();
    std::uint32_t index;
    if (!freeSlots().empty()) {
        index = freeSlots().back();
        freeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.size());
        table.emplace_back();
    }
    const Handle handle{index, table[index].generation};
    object->self = handle;
    table[index].object = std::move(object);
    return handle;
}

// The returned shared_ptr keeps the object alive even if another thread removes its handle right
// after the lock is released.
std::shared_ptr<KitObject> find(Handle handle, Kind kind) {
    std::lock_guard lock(tableMutex());
    auto& table = slots();
    if (handle.index == 0 || handle.index >= table.size()) return nullptr;
    const Slot& slot = table[handle.index];
    if (slot.generation != handle.generation || !slot.object || slot.object->kind != kind) return nullptr;
    return slot.object;
}

bool alive(Handle handle) {
    std::lock_guard lock(tableMutex());
    auto& table = slots();
    return handle.index != 0 && handle.index < table.size() && table[handle.index].generation == handle.generation &&
           table[handle.index].object;
}

void remove(Handle handle) {
    // A destructor that calls back into the registry would otherwise deadlock, as std::mutex is
    // not recursive.
    std::shared_ptr<KitObject> dropped;  // destroyed outside the table's lock
    {
        std::lock_guard lock(tableMutex());
        auto& table = slots();
        if (handle.index == 0 || handle.index >= table.size()) return;
        Slot& slot = table[handle.index];
        // Removing the same handle twice stops here, so its index does not enter the free list a
        // second time.
        if (slot.generation != handle.generation) return;
        dropped = std::move(slot.object);
        ++slot.generation;
        freeSlots().push_back(handle.index);
    }
}

}  // namespace audiokit::registry
