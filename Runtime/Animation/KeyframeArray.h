#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/Animation/Keyframe.h"
#include "Runtime/Utilities/dynamic_array.h"

// The few array operations the curves need on their sorted keys. Searches are
// count-halving binary searches over key times.

// The first key whose time is not below t (n when there is none).
template <class T> int LowerBoundByTime(const KeyframeTpl<T>* keys, int n, float t)
{
    int first = 0;
    int count = n;
    while (count > 0)
    {
        const int half = count / 2;
        if (keys[first + half].time < t)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    return first;
}

// The first key whose time is above t (n when there is none).
template <class T> int UpperBoundByTime(const KeyframeTpl<T>* keys, int n, float t)
{
    int first = 0;
    int count = n;
    while (count > 0)
    {
        const int half = count / 2;
        if (!(t < keys[first + half].time))
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    return first;
}

// The copy is taken first: key may lie in the storage that growth moves.
template <class T> void InsertKey(dynamic_array<KeyframeTpl<T>>& keys, std::size_t at, const KeyframeTpl<T>& key)
{
    const KeyframeTpl<T> copy = key;
    const std::size_t oldSize = keys.size();
    keys.GrowByOne();
    std::memmove(keys.data() + at + 1, keys.data() + at, (oldSize - at) * sizeof(KeyframeTpl<T>));
    keys[at] = copy;
}

template <class T> void EraseKeys(dynamic_array<KeyframeTpl<T>>& keys, std::size_t first, std::size_t last)
{
    const std::size_t tail = keys.size() - last;
    std::memmove(keys.data() + first, keys.data() + last, tail * sizeof(KeyframeTpl<T>));
    keys.SetSize(first + tail);
}
