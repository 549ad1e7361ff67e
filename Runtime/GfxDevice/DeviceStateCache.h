#pragma once

#include <cstring>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The state objects of one kind a device has made. Descriptions are compared
// byte for byte, so equal descriptions give the same object; map nodes never
// move, so the pointer is the object's identity until the device goes.
template <class Object, class Description> class DeviceStateCache
{
public:
    // fill writes the device's ready-to-send values into a new object.
    template <class Fill> const Object* GetOrCreate(const Description& description, Fill fill)
    {
        auto [position, inserted] = m_Objects.try_emplace(description);
        if (inserted)
        {
            position->second.description = description;
            fill(position->second);
        }
        return &position->second;
    }
    const Object* GetOrCreate(const Description& description)
    {
        return GetOrCreate(description, [](Object&) {});
    }
    int GetCount() const { return static_cast<int>(m_Objects.size()); }

private:
    struct BytesLess
    {
        bool operator()(const Description& a, const Description& b) const
        {
            return std::memcmp(&a, &b, sizeof(Description)) < 0;
        }
    };
    std::map<Description, Object, BytesLess> m_Objects;
};

using BlendStateCache = DeviceStateCache<BlendStateObject, BlendDescription>;
using DepthStateCache = DeviceStateCache<DepthStateObject, DepthDescription>;
using StencilStateCache = DeviceStateCache<StencilStateObject, StencilDescription>;
using RasterStateCache = DeviceStateCache<RasterStateObject, RasterDescription>;
