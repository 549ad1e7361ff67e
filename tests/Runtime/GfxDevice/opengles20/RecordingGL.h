/*
 * Swaps the global GLES function table for recording functions while an instance lives, and puts
 * the old table back at the end. The table's entries are lambdas without captures, so the log and
 * the name counter are static and shared by all instances. Construct it before the code under test
 * makes its first GL call, and let only one live at a time.
 */
#pragma once

#include <string>
#include <type_traits>

#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "tests/Runtime/GfxDevice/GLCallLog.h"

// A GL table that draws nothing and writes down every call as
// "Name arg arg ...", so tests can see what the device sends. Object
// names come out numbered from 1.
class RecordingGL : public GLCallLog<RecordingGL>
{
public:
    RecordingGL()
    {
        m_Saved = GLES2();
        Calls().clear();
        NextName() = 1;
        GLES20Functions& table = GLES2();
// Value-initialising the return type gives 0 for numbers and null for pointers. The
// type_identity_t wrapper lets the same expression work for void and for pointer types, which
// cannot be written directly as ret().
#define QUORVA_RECORD_ENTRY(ret, name, params, args)                                                             \
    table.name = [] params -> ret {                                                                              \
        Record(#name, ArgsText args);                                                                            \
        return std::type_identity_t<ret>();                                                                      \
    };
        // This must come before the Gen assignments below, since it fills every listed entry and
        // would overwrite them.
        QUORVA_GLES20_FUNCTIONS(QUORVA_RECORD_ENTRY)
#undef QUORVA_RECORD_ENTRY
        table.GenBuffers = [](GLsizei n, GLuint* names) { Generate("GenBuffers", n, names); };
        table.GenTextures = [](GLsizei n, GLuint* names) { Generate("GenTextures", n, names); };
        table.GenVertexArraysOES = [](GLsizei n, GLuint* names) { Generate("GenVertexArraysOES", n, names); };
    }
    ~RecordingGL() { GLES2() = m_Saved; }
    // A copy would restore the table a second time when destroyed, possibly under a newer
    // recorder.
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;


private:
    static GLuint& NextName()
    {
        static GLuint next = 1;
        return next;
    }
    // One counter serves buffers, textures and vertex arrays: after GenTextures for two names
    // returns 1 and 2, a GenBuffers call gets 3. Names are therefore unique across kinds.
    static void Generate(const char* name, GLsizei n, GLuint* names)
    {
        Record(name, " " + std::to_string(n));
        for (GLsizei i = 0; i < n; ++i)
            names[i] = NextName()++;
    }

    GLES20Functions m_Saved;
};
