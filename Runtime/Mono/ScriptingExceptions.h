#pragma once

#include <cstdarg>
#include <exception>
#include <string>

// A managed exception raised by native code. Mono's own raise unwinds past
// native frames without running their destructors, so native code throws
// this C++ exception instead; the internal-call boundary (InternalCallBoundary.h)
// catches it once the native frames have released what they hold and hands
// the managed exception to the runtime, which throws it when the call returns.
// Raised outside an internal call, it surfaces as this C++ exception.
class ScriptingRaisedException : public std::exception
{
public:
    enum class Image
    {
        kClassLibrary,  // the class is looked up in the class library
        kEngine         // the class is looked up in the engine assembly
    };

    ScriptingRaisedException(Image image, std::string nameSpace, std::string className, std::string message);

    const char* what() const noexcept override { return m_Message.c_str(); }

    Image GetImage() const { return m_Image; }
    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetClassName() const { return m_ClassName; }
    const std::string& GetMessage() const { return m_Message; }

private:
    Image m_Image;
    std::string m_Namespace;
    std::string m_ClassName;
    std::string m_Message;
};

// Formatted messages are cut to this many bytes, terminator included.
inline constexpr int kRaisedExceptionMessageCapacity = 5120;

// System.NullReferenceException with an empty message.
[[noreturn]] void RaiseNullReferenceException();
[[noreturn]] void RaiseNullReferenceExceptionFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.Security.SecurityException.
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The class of that name in namespace "System".
[[noreturn]] void RaiseSystemException(const char* className, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));
// A class of the class library.
[[noreturn]] void RaiseCorlibException(const char* nameSpace, const char* className, const char* format,
                                       va_list arguments) __attribute__((format(printf, 3, 0)));
// MirunEngine.MirunException, from the engine assembly.
[[noreturn]] void RaiseMirunException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes the managed exception and leaves it pending on the calling thread;
// the runtime throws it when the current internal call returns.
void SetPendingScriptingException(const ScriptingRaisedException& raised);
