#pragma once

// Whether the current ES 1.1 context names the extension, as a whole word of
// its extension string. The string is read once and kept; a context that
// gives none is asked again next time.
bool HasGLExtension(const char* name);

// Drops the kept extension string, for a new context.
void ForgetGLExtensions();
