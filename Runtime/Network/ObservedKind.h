#pragma once

// Which serializer a network view's observed component goes through: fixed
// for the component's lifetime, so a view works it out once.
enum class ObservedKind { kTransform, kRigidbody, kScript, kAnimation, kUnsupported };
