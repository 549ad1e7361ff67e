#pragma once

#include <algorithm>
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
    // A branch rather than a select: the processor runs ahead into the likely
    // half, where a select would wait for every key time it compares.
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

// The segment (lhs, rhs) of the n >= 1 keys in which t lies. Three keys on
// from hint each way are tried first, since sampling times mostly advance a
// little; then a binary search. Times before the first key, NaN times and
// unsorted keys cannot move either index outside the keys.
template <class T>
inline void FindSegmentFromHint(const KeyframeTpl<T>* keys, int n, float t, int hint, int& lhs, int& rhs)
{
    if (hint >= 0 && hint < n)
    {
        if (keys[hint].time < t)
        {
            for (int k = hint + 1; k <= hint + 3; ++k)
            {
                if (k < n && t < keys[k].time)
                {
                    lhs = k - 1;
                    rhs = std::min(k, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int k = hint; k >= hint - 2; --k)
            {
                if (k >= 0 && t >= keys[k].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, n - 1);
                    return;
                }
            }
        }
    }
    const int p = UpperBoundByTime(keys, n, t);
    lhs = std::clamp(p - 1, 0, n - 1);
    rhs = std::clamp(p, 0, n - 1);
}

template <class T> void EraseKeys(dynamic_array<KeyframeTpl<T>>& keys, std::size_t first, std::size_t last)
{
    // An empty array may have no storage at all, and memmove wants a real
    // pointer even for zero bytes.
    if (first == last)
        return;
    const std::size_t tail = keys.size() - last;
    std::memmove(keys.data() + first, keys.data() + last, tail * sizeof(KeyframeTpl<T>));
    keys.SetSize(first + tail);
}
