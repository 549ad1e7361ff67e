#pragma once

#include <string>
#include <type_traits>

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"
#include "tests/Runtime/GfxDevice/GLCallLog.h"

// An ES 1.1 table that draws nothing and writes down every call as
// "Name arg arg ...", so tests can see what the device sends. GetString
// answers with the strings a test sets.
class RecordingGLES : public GLCallLog<RecordingGLES>
{
public:
    RecordingGLES()
    {
        m_Saved = GLES1();
        Calls().clear();
        Extensions() = "";
        ForgetGLExtensions();
        GLESFunctions& table = GLES1();
#define QUORVA_RECORD_ENTRY(ret, name, params, args)                                                             \
    table.name = [] params -> ret {                                                                              \
        Record(#name, ArgsText args);                                                                            \
        return std::type_identity_t<ret>();                                                                      \
    };
        QUORVA_GLES_FUNCTIONS(QUORVA_RECORD_ENTRY)
#undef QUORVA_RECORD_ENTRY
        table.GetString = [](GLenum name) -> const GLubyte* {
            Record("GetString", ArgsText(name));
            const char* text = name == GL_EXTENSIONS ? Extensions() : nullptr;
            return reinterpret_cast<const GLubyte*>(text);
        };
    }
    ~RecordingGLES()
    {
        GLES1() = m_Saved;
        ForgetGLExtensions();
    }
    RecordingGLES(const RecordingGLES&) = delete;
    RecordingGLES& operator=(const RecordingGLES&) = delete;

    // The extension string the context reports; null for none.
    static const char*& Extensions()
    {
        static const char* extensions = "";
        return extensions;
    }

private:
    GLESFunctions m_Saved;
};
