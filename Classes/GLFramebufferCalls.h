#pragma once

#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"

// The framebuffer calls the shell's surfaces make, from whichever table fits
// the context: ES 2.0 has them in its core, ES 1.1 in the OES framebuffer
// extension, with the same enumerants. The multisample and discard entries
// are null when the context lacks those extensions.
struct GLFramebufferCalls
{
    void(GL_APIENTRY* genFramebuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* bindFramebuffer)(GLenum, GLuint);
    void(GL_APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* genRenderbuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* bindRenderbuffer)(GLenum, GLuint);
    void(GL_APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(GL_APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void(GL_APIENTRY* framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    GLenum(GL_APIENTRY* checkFramebufferStatus)(GLenum);
    void(GL_APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei);
    void(GL_APIENTRY* flush)();
    void(GL_APIENTRY* finish)();
    void(GL_APIENTRY* getIntegerv)(GLenum, GLint*);
    GLenum(GL_APIENTRY* getError)();
    void(GL_APIENTRY* readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void(GL_APIENTRY* renderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    void(GL_APIENTRY* resolveMultisampleFramebuffer)();
    void(GL_APIENTRY* discardFramebuffer)(GLenum, GLsizei, const GLenum*);
};

// apiVersion 1 for ES 1.1, else ES 2.0.
GLFramebufferCalls GLFramebufferCallsFor(int apiVersion);
