#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"

// A GL table that draws nothing and writes down every call as
// "Name arg arg ...", so tests can see what the device sends. Object
// names come out numbered from 1.
class RecordingGL
{
public:
    RecordingGL()
    {
        m_Saved = GLES2();
        Calls().clear();
        NextName() = 1;
        GLES20Functions& table = GLES2();
#define QUORVA_RECORD_ENTRY(ret, name, params, args)                                                             \
    table.name = [] params -> ret {                                                                              \
        Record(#name, ArgsText args);                                                                            \
        return std::type_identity_t<ret>();                                                                      \
    };
        QUORVA_GLES20_FUNCTIONS(QUORVA_RECORD_ENTRY)
#undef QUORVA_RECORD_ENTRY
        table.GenBuffers = [](GLsizei n, GLuint* names) { Generate("GenBuffers", n, names); };
        table.GenTextures = [](GLsizei n, GLuint* names) { Generate("GenTextures", n, names); };
        table.GenVertexArraysOES = [](GLsizei n, GLuint* names) { Generate("GenVertexArraysOES", n, names); };
    }
    ~RecordingGL() { GLES2() = m_Saved; }
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // The calls whose text starts with prefix.
    static std::vector<std::string> Matching(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

private:
    template <class... Args> static std::string ArgsText(Args... args)
    {
        std::string text;
        ((text += " " + ArgText(args)), ...);
        return text;
    }
    template <class T> static std::string ArgText(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return value == nullptr ? "null" : "ptr";
        else if constexpr (std::is_floating_point_v<T>)
        {
            std::string text = std::to_string(value);
            return text.substr(0, text.find_last_not_of('0') + 1);
        }
        else
            return std::to_string(value);
    }
    static void Record(const char* name, const std::string& args) { Calls().push_back(name + args); }
    static GLuint& NextName()
    {
        static GLuint next = 1;
        return next;
    }
    static void Generate(const char* name, GLsizei n, GLuint* names)
    {
        Record(name, " " + std::to_string(n));
        for (GLsizei i = 0; i < n; ++i)
            names[i] = NextName()++;
    }

    GLES20Functions m_Saved;
};
