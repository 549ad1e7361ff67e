// Writes the occlusion-data seed corpus: empty data and the two-room scene
// of the kit's tests, with its results-final twin.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "External/occlusionkit/Baker.h"
#include "tests/External/occlusionkit/TwoRooms.h"

namespace
{
void Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    Save(dir + "/empty", occlusionkit::Bake(occlusionkit::BakeInput()));
    occlusionkit::BakeInput rooms = MakeTwoRooms();
    Save(dir + "/two_rooms", occlusionkit::Bake(rooms));
    rooms.resultsFinal = true;
    rooms.objects.resize(10);
    Save(dir + "/two_rooms_final", occlusionkit::Bake(rooms));
    return 0;
}
