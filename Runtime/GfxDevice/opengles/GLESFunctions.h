/*
 * Declares the table of ES 1.1 entry points through macro lists, so that one list entry gives both
 * a struct member and its loading. The core list takes in the shared list too, which supplies
 * names used on the table but not written here, such as BindBuffer and Enable. LoadGLESFunctions
 * has to succeed before anything calls through GLES1(), since a new table has nothing to call.
 * Extension members may be null even after a successful load, so callers test the device
 * capabilities first, as DisableAllClientArrays does with hasVertexArrayObjects before
 * BindVertexArrayOES.
 */
#pragma once

// The ES 1.1 device never calls GL directly: it goes through one table of
// entry points loaded when the context is made, so no GL library is linked and
// tests can swap in a table that records the calls. The table only holds what
// ES 1.1 offers, even where the driver could give more.
#include "Runtime/GfxDevice/GLEntryPoints.h"
#include "Runtime/GfxDevice/GLESSharedFunctionList.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

// Every GL ES 1.1 entry point the device uses, once: X(return type, name,
// parameter list, argument list). Extension functions come last and may be
// missing (null) when the context lacks the extension.
#define QUORVA_GLES_CORE_FUNCTIONS(X)                                                                          \
    QUORVA_GLES_SHARED_CORE_FUNCTIONS(X)                                                                       \
    X(void, AlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                                \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                   \
    X(void, ClientActiveTexture, (GLenum texture), (texture))                                                  \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                               \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                      \
      (size, type, stride, pointer))                                                                           \
    X(void, DisableClientState, (GLenum array), (array))                                                       \
    X(void, EnableClientState, (GLenum array), (array))                                                        \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                               \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                     \
    X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                           \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                                \
    X(void, LightModelf, (GLenum pname, GLfloat param), (pname, param))                                        \
    X(void, LightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                              \
    X(void, Lightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))                        \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))              \
    X(void, LoadIdentity, (void), ())                                                                          \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                              \
    X(void, Materialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))                       \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))             \
    X(void, MatrixMode, (GLenum mode), (mode))                                                                 \
    X(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))        \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                           \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                     \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))           \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                       \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                     \
      (size, type, stride, pointer))

// Render surfaces live on the OES framebuffer extension; vertex-array objects
// are optional too.
#define QUORVA_GLES_EXTENSION_FUNCTIONS(X)                                                                     \
    X(void, BindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer))                    \
    X(void, BindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                 \
    X(GLenum, CheckFramebufferStatusOES, (GLenum target), (target))                                            \
    X(void, DeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                 \
    X(void, DeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))              \
    X(void, FramebufferRenderbufferOES, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),        \
      (target, attachment, rbTarget, rb))                                                                      \
    X(void, FramebufferTexture2DOES,                                                                           \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint level),                           \
      (target, attachment, texTarget, tex, level))                                                             \
    X(void, GenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                          \
    X(void, GenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                       \
    X(void, GenerateMipmapOES, (GLenum target), (target))                                                      \
    X(void, GetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint* params),                       \
      (target, pname, params))                                                                                 \
    X(void, RenderbufferStorageOES, (GLenum target, GLenum format, GLsizei w, GLsizei h),                      \
      (target, format, w, h))                                                                                  \
    X(void, BindVertexArrayOES, (GLuint array), (array))                                                       \
    X(void, DiscardFramebufferEXT, (GLenum target, GLsizei count, const GLenum* attachments),                  \
      (target, count, attachments))                                                                            \
    X(void, RenderbufferStorageMultisampleAPPLE, (GLenum target, GLsizei samples, GLenum format, GLsizei w,    \
      GLsizei h), (target, samples, format, w, h))                                                             \
    X(void, ResolveMultisampleFramebufferAPPLE, (void), ())                                                    \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                             \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))

// Joins both lists for uses that treat all entries alike, such as the members of GLESFunctions.
// LoadGLESFunctions expands the two lists separately, because a missing core name makes the load
// fail while a missing extension name does not. A new entry point therefore belongs in one list
// only: in both, the struct would declare the same member twice and not compile. The parentheses
// round the parameter and argument lists keep their commas from splitting the four macro
// arguments, and an entry without parameters is written with (void), ().
#define QUORVA_GLES_FUNCTIONS(X) QUORVA_GLES_CORE_FUNCTIONS(X) QUORVA_GLES_EXTENSION_FUNCTIONS(X)

// GLES1() returns one static object of this type, so a reference taken from it stays valid when
// the table is loaded again and then reaches the newly loaded functions. LoadGLESFunctions starts
// by assigning a new GLESFunctions() over the old contents; the type therefore has to stay
// default-constructible and assignable, and a member added by hand beside the macro would be reset
// at each load.
struct GLESFunctions
{
    // Each list entry becomes a member under the name in the list, without the gl prefix: the
    // ClientActiveTexture entry gives the member that is called as
    // GLES1().ClientActiveTexture(GL_TEXTURE0). Members follow the order of the lists, with the
    // shared core functions first and the extensions last, but callers go by name, so entries can
    // be moved within a list. The return type and parameters of an entry must match the GL
    // prototype, because the driver's function is called through them.
    QUORVA_GLES_FUNCTIONS(QUORVA_GL_TABLE_MEMBER)
};

// Fills the table through the context's lookup (eglGetProcAddress); false
// (with the first missing name) when a core entry point cannot be found.
bool LoadGLESFunctions(GLESFunctions& table, GLEntryPointResolver::Lookup lookup, const char** missing);

// The table the ES 1.1 device and its buffers call through.
GLESFunctions& GLES1();
