#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "tests/Runtime/GfxDevice/opengles/RecordingGLES.h"

// Texture times vertex colour, for colour and for alpha.
inline constexpr std::uint32_t kTextureTimesPrimary = 0x01010103u;
inline constexpr std::uint32_t kTextureTimesPrimaryAlpha = 0x01050107u;

// Each channel feeding its own input.
inline ChannelBindings DirectBindings(std::initializer_list<int> channels)
{
    ChannelBindings bindings;
    for (int channel : channels)
        bindings.Bind(channel, ChannelBindings::IdentityInputOfChannel(channel));
    return bindings;
}

// An ES 1.1 device on the recording table: two texture units, installed as
// the run's device, with the calls of its creation cleared.
struct GLESDeviceFixture : ::testing::Test
{
    GLESDeviceFixture()
    {
        GetGraphicsCaps() = DeviceCaps();
        testing::internal::CaptureStdout();
        device.reset(CreateGfxDeviceGLES());
        creationOutput = testing::internal::GetCapturedStdout();
        GetGraphicsCaps().maxTexUnits = 2;
        SetGfxDevice(device.get());
        RecordingGLES::Calls().clear();
    }
    ~GLESDeviceFixture() override
    {
        SetGfxDevice(nullptr);
        device.reset();
        GetGraphicsCaps() = DeviceCaps();
    }

    static std::vector<std::string>& Calls() { return RecordingGLES::Calls(); }
    // "Name a b c" with GL enumerants as numbers, as the table records them.
    template <class... Args> static std::string Call(const char* name, Args... args)
    {
        std::string text = name;
        ((text += " " + std::to_string(args)), ...);
        return text;
    }

    RecordingGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    std::string creationOutput;
};
