/*
 * Holds one framebuffer number shared by the whole process, kept signed so that -1 can mean none.
 */
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"

namespace
{
int gDefaultFramebuffer = -1;
} // namespace

void SetGLDefaultFramebuffer(unsigned framebuffer)
{
    gDefaultFramebuffer = static_cast<int>(framebuffer);
}

int GetGLDefaultFramebuffer()
{
    return gDefaultFramebuffer;
}

void ForgetGLDefaultFramebuffer()
{
    gDefaultFramebuffer = -1;
}
