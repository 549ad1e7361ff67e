#pragma once

// The GL ES entry points ES 1.1 and ES 2.0 offer with the same signature,
// once: X(return type, name, parameter list, argument list). Each device
// expands the list into its own table after including its own version's GL
// header, so the list itself links neither.
#define QUORVA_GLES_SHARED_CORE_FUNCTIONS(X)                                                                   \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                        \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                      \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                   \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                      \
      (target, size, data, usage))                                                                             \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                \
      (target, offset, size, data))                                                                            \
    X(void, Clear, (GLbitfield mask), (mask))                                                                  \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                            \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                     \
    X(void, ClearStencil, (GLint s), (s))                                                                      \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                     \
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
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                       \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                      \
      (mode, count, type, indices))                                                                            \
    X(void, Enable, (GLenum cap), (cap))                                                                       \
    X(void, Finish, (void), ())                                                                                \
    X(void, Flush, (void), ())                                                                                 \
    X(void, FrontFace, (GLenum mode), (mode))                                                                  \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                            \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                         \
    X(GLenum, GetError, (void), ())                                                                            \
    X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                           \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                        \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                          \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                   \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),    \
      (x, y, w, h, format, type, pixels))                                                                      \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                   \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                             \
    X(void, StencilMask, (GLuint mask), (mask))                                                                \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                        \
    X(void, TexImage2D,                                                                                        \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format,    \
       GLenum type, const void* pixels),                                                                       \
      (target, level, internalFormat, w, h, border, format, type, pixels))                                     \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                 \
    X(void, TexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,         \
       const void* pixels),                                                                                    \
      (target, level, x, y, w, h, format, type, pixels))                                                       \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
