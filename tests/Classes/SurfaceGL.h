/*
 * Replaces entries of the GLES2 function table with fakes, so that surface code can be checked by
 * the text log of its calls. The fakes are captureless lambdas, so the state they share (the error
 * queue, the refusal switch and the name counter) is static and outlives the object; the
 * constructor resets it for each test. A test queues errors or turns refusal on, runs the code and
 * then reads Calls().
 */
#pragma once

#include <deque>
#include <string>

#include "Classes/iPhone_GlesSupport.h"
#include "tests/Runtime/GfxDevice/opengles20/RecordingGL.h"

// The recording table with both surface extensions, GL errors that tests queue,
// and discards written down with their attachments.
class SurfaceGL : public RecordingGL
{
public:
    SurfaceGL()
    {
        Errors().clear();
        RefuseStorage() = false;
        NextName() = 1;
        GLES20Functions& table = GLES2();
        table.GenFramebuffers = [](GLsizei n, GLuint* names) { Name("GenFramebuffers", n, names); };
        table.GenRenderbuffers = [](GLsizei n, GLuint* names) { Name("GenRenderbuffers", n, names); };
        table.RenderbufferStorage = [](GLenum target, GLenum format, GLsizei width, GLsizei height) {
            Calls().push_back("RenderbufferStorage " + std::to_string(target) + " " + std::to_string(format) + " " +
                              std::to_string(width) + " " + std::to_string(height));
            // A zero-width request is logged but raises no error even while storage is refused.
            // The error waits in the queue until GetError is called.
            if (RefuseStorage() && width > 0)
                Errors().push_back(GL_OUT_OF_MEMORY);
        };
        table.GetString = [](GLenum) {
            return reinterpret_cast<const GLubyte*>(
                "GL_OES_rgb8_rgba8 GL_EXT_discard_framebuffer GL_APPLE_framebuffer_multisample");
        };
        table.GetError = []() -> GLenum {
            if (Errors().empty())
                return GL_NO_ERROR;
            // Errors come out oldest first, one per call, so a loop that drains them ends on
            // GL_NO_ERROR.
            const GLenum error = Errors().front();
            Errors().pop_front();
            return error;
        };
        table.DiscardFramebufferEXT = [](GLenum target, GLsizei count, const GLenum* attachments) {
            std::string text = "Discard " + std::to_string(target);
            for (GLsizei i = 0; i < count; ++i)
                text += " " + std::to_string(attachments[i]);
            Calls().push_back(text);
        };
    }
    // Leaves the surface's extension flags off for the next test.
    ~SurfaceGL()
    {
        GLES2().GetString = [](GLenum) -> const GLubyte* { return nullptr; };
        CheckGLESExtensions();
    }
    SurfaceGL(const SurfaceGL&) = delete;
    SurfaceGL& operator=(const SurfaceGL&) = delete;

    static std::deque<GLenum>& Errors()
    {
        static std::deque<GLenum> errors;
        return errors;
    }
    static bool& RefuseStorage()
    {
        static bool refuse = false;
        return refuse;
    }

private:
    static GLuint& NextName()
    {
        static GLuint next = 1;
        return next;
    }
    static void Name(const char* call, GLsizei n, GLuint* names)
    {
        Calls().push_back(std::string(call) + " " + std::to_string(n));
        // Both kinds of object share one counter: two framebuffers get 1 and 2, and the next
        // renderbuffer gets 3.
        for (GLsizei i = 0; i < n; ++i)
            names[i] = NextName()++;
    }
};
