#pragma once

#include "External/occlusionkit/Baker.h"

// Two rooms side by side along x, joined by a door (gate 0): room A spans
// x 0..10, room B x 10..20, each 4 high and 10 deep. Each room is a view cell
// and a target cell; each holds 50 small cubes, A's first (object indices
// 0..49), then B's (50..99). The door's gate index is 100, after the objects.
inline occlusionkit::BakeInput MakeTwoRooms()
{
    using occlusionkit::Box;
    occlusionkit::BakeInput input;
    const Box roomA {{0, 0, 0}, {10, 4, 10}};
    const Box roomB {{10, 0, 0}, {20, 4, 10}};
    input.viewCells = {roomA, roomB};
    input.targetCells = {roomA, roomB};
    for (int room = 0; room < 2; ++room)
    {
        for (int i = 0; i < 50; ++i)
        {
            const float x = room * 10.0f + 1.0f + static_cast<float>(i % 10) * 0.8f;
            const float z = 1.0f + static_cast<float>(i / 10) * 1.5f;
            input.objects.push_back({Box {{x, 1, z}, {x + 0.5f, 1.5f, z + 0.5f}}, room * 50 + i});
        }
    }
    input.gates.push_back({Box {{9.5f, 0, 4}, {10.5f, 3, 6}}, 100});
    return input;
}
