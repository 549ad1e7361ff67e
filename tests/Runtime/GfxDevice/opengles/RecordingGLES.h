#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"

// An ES 1.1 table that draws nothing and writes down every call as
// "Name arg arg ...", so tests can see what the device sends. GetString
// answers with the strings a test sets.
class RecordingGLES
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

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // The extension string the context reports; null for none.
    static const char*& Extensions()
    {
        static const char* extensions = "";
        return extensions;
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

    GLESFunctions m_Saved;
};
