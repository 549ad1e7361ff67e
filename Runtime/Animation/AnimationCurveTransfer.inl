// The stored form of AnimationCurveTpl, the same for every value type; included
// once by AnimationCurve.cpp.

#include <type_traits>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A key's stored size is its full size, so a stored key count is checked
// against whole keys before anything is allocated.
template <class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static constexpr bool kMayContainReferences = false;
    static constexpr std::size_t kMinimumStoredSize = sizeof(float) + 3 * sizeof(T);
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

static_assert(SerializeTraits<Keyframe>::kMinimumStoredSize == 16 &&
                  SerializeTraits<KeyframeVec3>::kMinimumStoredSize == 40 &&
                  SerializeTraits<KeyframeQuat>::kMinimumStoredSize == 52,
              "stored key sizes");

// The wrap codes are stored as they are. Whatever was read, the caches
// describe the keys that were there before.
template <class T> template <class TransferFunction> void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Curve, "m_Curve", 1);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        InvalidateCache();
}
