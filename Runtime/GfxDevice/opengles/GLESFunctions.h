#pragma once

// The ES 1.1 device never calls GL directly: it goes through one table of
// entry points loaded when the context is made, so no GL library is linked and
// tests can swap in a table that records the calls. The table only holds what
// ES 1.1 offers, even where the driver could give more.
#include "Runtime/GfxDevice/GLEntryPoints.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

// Every GL ES 1.1 entry point the device uses, once: X(return type, name,
// parameter list, argument list). Extension functions come last and may be
// missing (null) when the context lacks the extension.
#define QUORVA_GLES_CORE_FUNCTIONS(X)                                                                          \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                        \
    X(void, AlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                                \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                      \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                   \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                   \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                      \
      (target, size, data, usage))                                                                             \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                \
      (target, offset, size, data))                                                                            \
    X(void, Clear, (GLbitfield mask), (mask))                                                                  \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                            \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                     \
    X(void, ClearStencil, (GLint s), (s))                                                                      \
    X(void, ClientActiveTexture, (GLenum texture), (texture))                                                  \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                               \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                     \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                      \
      (size, type, stride, pointer))                                                                           \
    X(void, CompressedTexImage2D,                                                                              \
      (GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h, GLint border, GLsizei size,    \
       const void* data),                                                                                      \
      (target, level, internalFormat, w, h, border, size, data))                                               \
    X(void, CopyTexSubImage2D,                                                                                 \
      (GLenum target, GLint level, GLint dx, GLint dy, GLint x, GLint y, GLsizei w, GLsizei h),                \
      (target, level, dx, dy, x, y, w, h))                                                                     \
    X(void, CullFace, (GLenum mode), (mode))                                                                   \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                   \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                \
    X(void, DepthFunc, (GLenum func), (func))                                                                  \
    X(void, DepthMask, (GLboolean flag), (flag))                                                               \
    X(void, Disable, (GLenum cap), (cap))                                                                      \
    X(void, DisableClientState, (GLenum array), (array))                                                       \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                       \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                      \
      (mode, count, type, indices))                                                                            \
    X(void, Enable, (GLenum cap), (cap))                                                                       \
    X(void, EnableClientState, (GLenum array), (array))                                                        \
    X(void, Finish, (void), ())                                                                                \
    X(void, Flush, (void), ())                                                                                 \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                               \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                     \
    X(void, FrontFace, (GLenum mode), (mode))                                                                  \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                            \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                         \
    X(GLenum, GetError, (void), ())                                                                            \
    X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                           \
    X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                           \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                        \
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
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                          \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                   \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),    \
      (x, y, w, h, format, type, pixels))                                                                      \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                   \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                             \
    X(void, StencilMask, (GLuint mask), (mask))                                                                \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                        \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                           \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                     \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))           \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                       \
    X(void, TexImage2D,                                                                                        \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format,    \
       GLenum type, const void* pixels),                                                                       \
      (target, level, internalFormat, w, h, border, format, type, pixels))                                     \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                 \
    X(void, TexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,         \
       const void* pixels),                                                                                    \
      (target, level, x, y, w, h, format, type, pixels))                                                       \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                     \
      (size, type, stride, pointer))                                                                           \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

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
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                             \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))

#define QUORVA_GLES_FUNCTIONS(X) QUORVA_GLES_CORE_FUNCTIONS(X) QUORVA_GLES_EXTENSION_FUNCTIONS(X)

struct GLESFunctions
{
    QUORVA_GLES_FUNCTIONS(QUORVA_GL_TABLE_MEMBER)
};

// Fills the table through the context's lookup (eglGetProcAddress); false
// (with the first missing name) when a core entry point cannot be found.
bool LoadGLESFunctions(GLESFunctions& table, GLEntryPointResolver::Lookup lookup, const char** missing);

// The table the ES 1.1 device and its buffers call through.
GLESFunctions& GLES1();
