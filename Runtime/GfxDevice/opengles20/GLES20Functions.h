/*
 * Names the entry points in macro lists and lets each use expand them in its own way. Expanded
 * with QUORVA_GL_TABLE_MEMBER, the joined list becomes the fields of the table; expanded with the
 * two resolve macros, its halves become the loading code. One new row therefore adds both the
 * field and its lookup, and the two cannot drift apart. LoadGLES20Functions must have returned
 * true before the device calls through GLES2(), and a function from the extension list also needs
 * its pointer or its capability flag checked first.
 */
#pragma once

// The ES 2.0 device never calls GL directly: it goes through one table of
// entry points loaded when the context is made, so no GL library is linked and
// tests can swap in a table that records the calls.
#include "Runtime/GfxDevice/GLEntryPoints.h"
#include "Runtime/GfxDevice/GLESSharedFunctionList.h"

// Tells gl2.h to leave out its function prototypes while still giving the types, enums and
// function-pointer types. A direct call such as glUseProgram then fails to compile here instead of
// failing at link time. The define has to stand before the include, because the header reads it
// while being included and sets it to 1 when it is absent. If gl2.h had already been included with
// that default, this line would be a conflicting redefinition and the include guard would skip the
// second include.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// Every GL ES 2.0 entry point the device uses, once: X(return type, name,
// parameter list, argument list). Extension functions come last and may be
// missing (null) when the context lacks the extension.
#define QUORVA_GLES20_CORE_FUNCTIONS(X)                                                                        \
    QUORVA_GLES_SHARED_CORE_FUNCTIONS(X)                                                                       \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                  \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))    \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                       \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                    \
    X(void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                   \
    X(void, BlendFuncSeparate, (GLenum sRGB, GLenum dRGB, GLenum sA, GLenum dA), (sRGB, dRGB, sA, dA))         \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                               \
    X(void, CompileShader, (GLuint shader), (shader))                                                          \
    X(GLuint, CreateProgram, (void), ())                                                                       \
    X(GLuint, CreateShader, (GLenum type), (type))                                                             \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                    \
    X(void, DeleteProgram, (GLuint program), (program))                                                        \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                 \
    X(void, DeleteShader, (GLuint shader), (shader))                                                           \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                                 \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                  \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),           \
      (target, attachment, rbTarget, rb))                                                                      \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint lvl), \
      (target, attachment, texTarget, tex, lvl))                                                               \
    X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                             \
    X(void, GenerateMipmap, (GLenum target), (target))                                                         \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                          \
    X(void, GetActiveAttrib,                                                                                   \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,              \
       GLchar* name),                                                                                          \
      (program, index, bufSize, length, size, type, name))                                                     \
    X(void, GetActiveUniform,                                                                                  \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,              \
       GLchar* name),                                                                                          \
      (program, index, bufSize, length, size, type, name))                                                     \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                         \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log),                \
      (program, bufSize, length, log))                                                                         \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))             \
    X(void, GetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params)) \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* log),                  \
      (shader, bufSize, length, log))                                                                          \
    X(void, GetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),                \
      (shader, bufSize, length, source))                                                                       \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                        \
    X(void, GetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params))        \
    X(void, LinkProgram, (GLuint program), (program))                                                          \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h),                         \
      (target, format, w, h))                                                                                  \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),    \
      (shader, count, string, length))                                                                         \
    X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))  \
    X(void, StencilOpSeparate, (GLenum face, GLenum fail, GLenum zfail, GLenum zpass),                         \
      (face, fail, zfail, zpass))                                                                              \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))               \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    X(void, Uniform1i, (GLint location, GLint value), (location, value))                                       \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
      (location, count, transpose, value))                                                                     \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
      (location, count, transpose, value))                                                                     \
    X(void, UseProgram, (GLuint program), (program))                                                           \
    X(void, VertexAttribPointer,                                                                               \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),      \
      (index, size, type, normalized, stride, pointer))

// These rows are kept apart because the loader resolves them with its own macro. The suffix is
// part of the name, as ES exports extension functions with it. Callers decide by capability:
// ProbeGLES20Caps accepts vertex arrays only with a non-null BindVertexArrayOES, and mapping only
// after a trial with MapBufferRangeEXT and UnmapBufferOES. A function without parameters is
// written (void), (). Each row but the last must end in a backslash, and a // comment inside the
// list would swallow the rows after it, since lines are joined before comments are removed.
#define QUORVA_GLES20_EXTENSION_FUNCTIONS(X)                                                                   \
    X(void, BindVertexArrayOES, (GLuint array), (array))                                                       \
    X(void, DiscardFramebufferEXT, (GLenum target, GLsizei count, const GLenum* attachments),                  \
      (target, count, attachments))                                                                            \
    X(void, RenderbufferStorageMultisampleAPPLE, (GLenum target, GLsizei samples, GLenum format, GLsizei w,    \
      GLsizei h), (target, samples, format, w, h))                                                             \
    X(void, ResolveMultisampleFramebufferAPPLE, (void), ())                                                    \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                             \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))                                      \
    X(void*, MapBufferOES, (GLenum target, GLenum access), (target, access))                                   \
    X(void*, MapBufferRangeEXT, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),       \
      (target, offset, length, access))                                                                        \
    X(GLboolean, UnmapBufferOES, (GLenum target), (target))

// Joins both lists for uses that treat every row alike. Nothing but a space stands between the
// expansions, so the macro given as X must bring its own semicolon or other ending. A name may
// appear in only one of the lists, the shared one included: a repeated row would declare the same
// table member twice and stop the build. The loader does not use this joined form, because it
// resolves core and extension rows differently.
#define QUORVA_GLES20_FUNCTIONS(X) QUORVA_GLES20_CORE_FUNCTIONS(X) QUORVA_GLES20_EXTENSION_FUNCTIONS(X)

// Holds the pointers by value, so a whole table can be replaced by one assignment. GLES2() returns
// a reference to a single static object, and loading into it writes in place, so a reference taken
// earlier sees the new pointers. The loader resets the table before it looks anything up. After it
// returns false, some members may be set and others not, so the table should not be used then.
struct GLES20Functions
{
    // Each row gives one member named by the row's second item, without the gl prefix. The row
    // (GLuint, CreateShader, (GLenum type), (type)) is thus called as gl.CreateShader(kind) and
    // returns a GLuint. Extension members are declared whatever the context supports, which is why
    // code can compare gl.MapBufferRangeEXT with nullptr at run time. No semicolon follows, as the
    // member macro supplies it.
    QUORVA_GLES20_FUNCTIONS(QUORVA_GL_TABLE_MEMBER)
};

// Fills the table through the context's lookup (eglGetProcAddress); false
// (with the first missing name) when a core entry point cannot be found.
bool LoadGLES20Functions(GLES20Functions& table, GLEntryPointResolver::Lookup lookup, const char** missing);

// The table the device and its buffers and programs call through.
GLES20Functions& GLES2();
