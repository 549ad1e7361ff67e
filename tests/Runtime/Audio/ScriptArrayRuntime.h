/*
 * Stands in for the script runtime in audio tests: class queries answer empty or null and the
 * messages do nothing, while the pinned arrays really work. The ScriptingObject pointer handed out
 * is a disguised Array, which Samples and SetFloatArrayLength cast back, so they accept only
 * arrays made by the same class.
 */
#pragma once

#include <cstddef>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"

// A scripting host for the audio tests whose pinned arrays are plain floats
// with a length; it counts the arrays it makes and frees.
class ScriptArrayRuntime : public ManagedRuntimeAccess
{
public:
    std::string GetScriptFullClassName(Component&) override { return {}; }
    ScriptingClass* GetScriptInstanceClass(Component&) override { return nullptr; }
    bool CallDisableMessages(Component&) override { return true; }
    void ReleaseScriptInstance(Component&) override {}
    void CallPreUnloadMethod() override {}
    void CollectAllGenerations() override {}

    PinnedFloatArray NewPinnedFloatArray(std::size_t capacity) override
    {
        Array& made = m_Arrays.emplace_back();
        made.elements.resize(capacity);
        made.length = capacity;
        ++madeArrays;
        return {reinterpret_cast<ScriptingObject*>(&made), made.elements.data(), capacity, 1};
    }
    void FreePinnedFloatArray(const PinnedFloatArray& pinned) override
    {
        // Only counts. The elements stay in m_Arrays until the runtime is destroyed, so samples
        // can still be read after the free.
        if (pinned.array != nullptr)
            ++freedArrays;
    }
    void SetFloatArrayLength(const PinnedFloatArray& pinned, std::size_t length) override
    {
        // Changes the visible length without resizing, so the pinned data pointer stays valid. The
        // length must not exceed the capacity.
        reinterpret_cast<Array*>(pinned.array)->length = length;
    }

    // What a script sees of the array.
    static std::span<float> Samples(ScriptingObject* array)
    {
        auto* managed = reinterpret_cast<Array*>(array);
        return {managed->elements.data(), managed->length};
    }

    int madeArrays = 0;
    int freedArrays = 0;

private:
    struct Array
    {
        std::vector<float> elements;
        std::size_t length = 0;
    };
    // A list, because its nodes don't move when it grows; the addresses handed out as
    // ScriptingObject pointers would dangle with a vector.
    std::list<Array> m_Arrays;
};
