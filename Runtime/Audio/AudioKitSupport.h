#pragma once

#include "External/audiokit/Types.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

// What the audio components share: the classes they look for beside them,
// the kit's conventions, and how a failed kit call is reported.
inline constexpr int kRigidbodyClassID = 54;
inline constexpr int kMonoBehaviourClassID = 114;
// The channel index that takes any free channel.
inline constexpr int kAnyFreeChannel = -1;

inline audiokit::Vector ToKitVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// The kit's text for a failed result, as an error with the object as context.
inline void LogKitFailure(audiokit::Result result, int instanceID = 0)
{
    if (result != audiokit::Ok)
        LogConsoleMessage(audiokit::ErrorString(result), 0, __FILE__, __LINE__, kLogError, instanceID);
}
