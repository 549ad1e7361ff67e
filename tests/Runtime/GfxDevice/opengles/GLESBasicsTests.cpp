/*
 * Checks two small helpers of the ES 1.1 device without a real driver: the lookup of an extension
 * name and the translation of blend factors into GL enumerants. The extension tests put a string
 * into the recording GL table and count how often it is fetched. The blend tests compare either
 * the translated pair or the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLESBlendFactors.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"
#include "tests/Runtime/GfxDevice/opengles/RecordingGLES.h"

TEST(GLESExtensions, MatchesWholeWordsOnly)
{
    RecordingGLES gl;
    RecordingGLES::Extensions() = "GL_OES_depth24 GL_OES_framebuffer_object GL_IMG_texture_npot";
    EXPECT_TRUE(HasGLExtension("GL_OES_depth24"));
    EXPECT_TRUE(HasGLExtension("GL_IMG_texture_npot"));
    // The name is a prefix of GL_OES_depth24, so a plain substring search would wrongly find it.
    // The next check does the same with the tail of a name.
    EXPECT_FALSE(HasGLExtension("GL_OES_depth"));
    EXPECT_FALSE(HasGLExtension("OES_framebuffer_object"));
    EXPECT_FALSE(HasGLExtension(""));
    // This text does occur in the list and ends at word boundaries, yet it is two names, so a
    // query containing a space has to fail.
    EXPECT_FALSE(HasGLExtension("GL_OES_depth24 GL_OES_framebuffer_object"));
    EXPECT_FALSE(HasGLExtension(" "));
}

TEST(GLESExtensions, ReadsTheStringOnceButRetriesWhenThereWasNone)
{
    RecordingGLES gl;
    RecordingGLES::Extensions() = nullptr;
    EXPECT_FALSE(HasGLExtension("GL_OES_depth24"));
    RecordingGLES::Extensions() = "GL_OES_depth24";
    EXPECT_TRUE(HasGLExtension("GL_OES_depth24"));
    EXPECT_TRUE(HasGLExtension("GL_OES_depth24"));
    // Three lookups make two fetches: the first got null and was not kept, the second got the
    // string, and the third used the stored one.
    EXPECT_EQ(RecordingGLES::Matching("GetString").size(), 2u);
}

TEST(GLESBlendFactors, TranslatesWhatES11Offers)
{
    const GLESBlendFactors alpha = TranslateBlendFactorsGLES(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    EXPECT_EQ(alpha.error, nullptr);
    EXPECT_EQ(alpha.source, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(alpha.destination, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    const GLESBlendFactors multiply = TranslateBlendFactorsGLES(kBlendDstColor, kBlendSrcColor);
    EXPECT_EQ(multiply.error, nullptr);
    EXPECT_EQ(multiply.source, static_cast<GLenum>(GL_DST_COLOR));
    EXPECT_EQ(multiply.destination, static_cast<GLenum>(GL_SRC_COLOR));
}

TEST(GLESBlendFactors, NamesTheFactorES11Lacks)
{
    const std::string source = "Blend mode not supported by OpenGLES! Check source factor";
    const std::string destination = "Blend mode not supported by OpenGLES! Check destination factor";
    struct Case
    {
        int source;
        int destination;
        const std::string& error;
    };
    // ES 1.1 has no source factor that uses the source's own colour and no destination factor that
    // uses the destination's own colour.
    const Case cases[] = {
        {kBlendSrcColor, kBlendZero, source},
        {kBlendOneMinusSrcColor, kBlendOne, source},
        {kBlendOne, kBlendDstColor, destination},
        {kBlendOne, kBlendOneMinusDstColor, destination},
        {kBlendOne, kBlendSrcAlphaSaturate, destination},
        // The destination's fault is named even when the source is also bad.
        {kBlendSrcColor, kBlendDstColor, destination},
        {99, kBlendZero, source},
    };
    for (const Case& c : cases)
    {
        const GLESBlendFactors result = TranslateBlendFactorsGLES(c.source, c.destination);
        // Must be fatal: the next line compares the text with a std::string, which is undefined
        // for a null pointer.
        ASSERT_NE(result.error, nullptr) << c.source << " " << c.destination;
        EXPECT_EQ(result.error, c.error) << c.source << " " << c.destination;
    }
}
