#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Network/ObservedKind.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Network/StatePacker.h"

class Component;

// How the observed component of a network view went through the packer.
enum class ObservedState { kSerialized, kUnsupported, kMissing };

ObservedKind ObservedKindOf(Component& observed);

// Writes or reads (by the packer's mode) the component's state: transforms
// their local position, rotation and scale; rigid bodies their position,
// rotation, velocity and angular velocity; animations each state's enabled
// flag, weight and time; scripts whatever their "OnSerializeNetworkView"
// does with the stream, told `info`. A read is applied only when it all
// read. The script may destroy anything, the view included. `kind` is the
// component's own.
ObservedState SerializeObservedState(Component* observed, ObservedKind kind, StatePacker& packer,
                                     const RPCMessageInfo& info);
