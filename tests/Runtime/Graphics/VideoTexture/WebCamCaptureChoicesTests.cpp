/*
 * Checks two pure choices made before a camera is opened: which capture preset suits a requested
 * width, and which name a device gets when others share it. The preset is picked by distance in
 * width among those the callback accepts, and the height simply follows from it.
 */
#include "Runtime/Graphics/VideoTexture/WebCamCaptureChoices.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
bool AcceptsAll(const char*) { return true; }
bool UpTo640(const char* preset) { return std::strcmp(preset, "AVCaptureSessionPreset1280x720") != 0; }
bool AcceptsNone(const char*) { return false; }
} // namespace

TEST(WebCamCaptureChoicesTest, PresetIsTheAcceptedOneOfNearestWidth)
{
    struct Case
    {
        int requestedWidth;
        bool (*accepts)(const char*);
        int expectedWidth;
        int expectedHeight;
    };
    // For 560 both 480 and 640 are 80 away. The INT_MIN row needs a distance wider than int, since
    // 192 - INT_MIN overflows it.
    const Case cases[] = {
        {0, AcceptsAll, 192, 144},
        {500, AcceptsAll, 480, 360},
        {1000, AcceptsAll, 1280, 720}, // 280 away beats 360 away
        {1000, UpTo640, 640, 480},
        {560, AcceptsAll, 480, 360}, // a tie keeps the earlier entry
        {-40, AcceptsAll, 192, 144},
        {INT_MIN, AcceptsAll, 192, 144},
        {INT_MAX, AcceptsAll, 1280, 720},
    };
    for (const Case& c : cases)
    {
        const WebCamCapturePreset* chosen = ChooseWebCamCapturePreset(c.requestedWidth, c.accepts);
        ASSERT_NE(chosen, nullptr) << c.requestedWidth;
        EXPECT_EQ(chosen->width, c.expectedWidth) << c.requestedWidth;
        EXPECT_EQ(chosen->height, c.expectedHeight) << c.requestedWidth;
    }
    // With no preset accepted the result is null, so callers must check it.
    EXPECT_EQ(ChooseWebCamCapturePreset(640, AcceptsNone), nullptr);
}

TEST(WebCamCaptureChoicesTest, RepeatedDeviceNamesGetTheSmallestFreeNumber)
{
    std::vector<std::string> listed;
    for (const char* name : {"Cam", "Cam", "Cam", "Front"})
        listed.push_back(UniqueWebCamDeviceName(listed, name));
    EXPECT_EQ(listed, (std::vector<std::string>{"Cam", "Cam 1", "Cam 2", "Front"}));

    // A camera really named "Cam 1" is skipped over; names compare exactly.
    EXPECT_EQ(UniqueWebCamDeviceName({"Cam 1", "Cam"}, "Cam"), "Cam 2");
    EXPECT_EQ(UniqueWebCamDeviceName({"Cam"}, "cam"), "cam");
    // An empty name is numbered like any other.
    EXPECT_EQ(UniqueWebCamDeviceName({""}, ""), " 1");
}
