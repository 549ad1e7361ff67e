#pragma once

#include <type_traits>

// Rectangles, colours and four-component vectors are all four packed floats;
// one helper resets any of them.
template <class T>
concept FourFloatValue = sizeof(T) == 4 * sizeof(float) && std::is_trivially_copyable_v<T>
    && std::is_constructible_v<T, float, float, float, float>;

template <FourFloatValue T>
void ClearFloat4(T& value)
{
    value = T(0.0f, 0.0f, 0.0f, 0.0f);
}
