#pragma once

#include <cstddef>
#include <vector>

// The two float arrays shared by the script clip readers and the script
// filter. Until the scripting host pins managed arrays, they are plain floats.
struct AudioScriptBuffers
{
    AudioScriptBuffers(std::size_t readerCapacity, std::size_t filterCapacity)
        : reader(readerCapacity), filter(filterCapacity)
    {
    }

    std::vector<float> reader;
    std::vector<float> filter;
};
