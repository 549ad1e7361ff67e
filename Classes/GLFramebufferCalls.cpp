/*
 * Gives callers one set of framebuffer functions for either GL ES version. The versions keep them
 * in different tables under different names, so each branch copies its own, and SetCommonCalls
 * copies those named alike in both. The result is a copy of the pointers: the table must have been
 * loaded for the context first, and a later load does not reach copies already made.
 */
#include "Classes/GLFramebufferCalls.h"

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

namespace
{
// A template because the two tables are separate types that merely share these member names.
template <class Table> void SetCommonCalls(GLFramebufferCalls& calls, const Table& gl)
{
    calls.viewport = gl.Viewport;
    calls.flush = gl.Flush;
    calls.finish = gl.Finish;
    calls.getIntegerv = gl.GetIntegerv;
    calls.getError = gl.GetError;
    calls.readPixels = gl.ReadPixels;
    // This and the two entries below come from extensions, so a caller must check them for null
    // before use.
    calls.renderbufferStorageMultisample = gl.RenderbufferStorageMultisampleAPPLE;
    calls.resolveMultisampleFramebuffer = gl.ResolveMultisampleFramebufferAPPLE;
    calls.discardFramebuffer = gl.DiscardFramebufferEXT;
}
} // namespace

GLFramebufferCalls GLFramebufferCallsFor(int apiVersion)
{
    GLFramebufferCalls calls{};
    // Only 1 selects the ES 1.1 table; any other value falls through to ES 2.0.
    if (apiVersion == 1)
    {
        const GLESFunctions& gl = GLES1();
        calls.genFramebuffers = gl.GenFramebuffersOES;
        calls.bindFramebuffer = gl.BindFramebufferOES;
        calls.deleteFramebuffers = gl.DeleteFramebuffersOES;
        calls.genRenderbuffers = gl.GenRenderbuffersOES;
        calls.bindRenderbuffer = gl.BindRenderbufferOES;
        calls.deleteRenderbuffers = gl.DeleteRenderbuffersOES;
        calls.renderbufferStorage = gl.RenderbufferStorageOES;
        calls.framebufferRenderbuffer = gl.FramebufferRenderbufferOES;
        calls.framebufferTexture2D = gl.FramebufferTexture2DOES;
        calls.checkFramebufferStatus = gl.CheckFramebufferStatusOES;
        SetCommonCalls(calls, gl);
        return calls;
    }
    const GLES20Functions& gl = GLES2();
    calls.genFramebuffers = gl.GenFramebuffers;
    calls.bindFramebuffer = gl.BindFramebuffer;
    calls.deleteFramebuffers = gl.DeleteFramebuffers;
    calls.genRenderbuffers = gl.GenRenderbuffers;
    calls.bindRenderbuffer = gl.BindRenderbuffer;
    calls.deleteRenderbuffers = gl.DeleteRenderbuffers;
    calls.renderbufferStorage = gl.RenderbufferStorage;
    calls.framebufferRenderbuffer = gl.FramebufferRenderbuffer;
    calls.framebufferTexture2D = gl.FramebufferTexture2D;
    calls.checkFramebufferStatus = gl.CheckFramebufferStatus;
    SetCommonCalls(calls, gl);
    return calls;
}
