/*
 * Checks that the helper returns a texture that is registered, carries the given memory label and
 * holds no pixels, and that it can then be sized and uploaded.
 */
#include "Runtime/Graphics/CreateTexture2DObject.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

TEST(CreateTexture2DObjectTest, MakesARegisteredEmptyTextureUnderTheLabelWithoutUploading)
{
    // Declared before the textures, so the device outlives them.
    ScopedRecordingDevice scoped;
    Texture2D* first = CreateTexture2DObject(4, kMemWebCam);
    Texture2D* second = CreateTexture2DObject(4, kMemTexture);

    EXPECT_NE(first->GetInstanceID(), 0);
    EXPECT_NE(first->GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(LookUpLoadedObject(first->GetInstanceID()), first);
    EXPECT_EQ(first->GetMemoryLabel(), kMemWebCam);
    EXPECT_EQ(second->GetMemoryLabel(), kMemTexture);
    EXPECT_FALSE(first->HasImageData());
    EXPECT_TRUE(scoped.device.uploads.empty()) << "an empty texture is not uploaded when awoken";

    // Usable as made: sizing it and applying reaches the device.
    ASSERT_TRUE(first->InitTexture(76, 76, kTexFormatARGB32, 0, 1));
    // InitTexture allocates the pixels, and Apply is what sends them to the device.
    first->Apply(false, false);
    EXPECT_FALSE(scoped.device.uploads.empty());

    // There is no fixture to own the textures here, so the test destroys them itself.
    DestroyObjectLocked(first);
    DestroyObjectLocked(second);
}
