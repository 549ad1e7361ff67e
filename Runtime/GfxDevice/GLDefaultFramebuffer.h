#pragma once

// The framebuffer the platform's surface has the frame drawn into (its main
// one, or its multisample one while that is active). The devices bind it
// again when they leave a render texture; until the surface records one they
// take the framebuffer bound when their targets first changed.
void SetGLDefaultFramebuffer(unsigned framebuffer);
// -1 until the surface records one.
int GetGLDefaultFramebuffer();
void ForgetGLDefaultFramebuffer();
