#pragma once

// Scaled sphere and capsule sizes never fall below this, so the kit accepts them.
constexpr float kMinimumPrimitiveSize = 1e-5f;
