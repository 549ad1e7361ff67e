/*
 * Raises managed exceptions from native code as C++ exceptions and later turns them into Mono
 * ones. The raise functions throw a ScriptingRaisedException that carries only an image choice,
 * names and text, so no managed exception object is made while native frames unwind.
 * SetPendingScriptingException then resolves the image, builds the managed exception and leaves it
 * pending on the thread.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdio>
#include <utility>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

#include <mono/metadata/exception.h>

namespace
{
std::string FormatBounded(const char* format, va_list arguments)
{
    // vsnprintf cuts longer text and still ends it with a null, so at most 5119 characters fit the
    // 5120-byte buffer.
    char buffer[kRaisedExceptionMessageCapacity];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    return buffer;
}

[[noreturn]] void RaiseFormatted(ScriptingRaisedException::Image image, const char* nameSpace,
                                 const char* className, const char* format, va_list arguments)
    __attribute__((format(printf, 4, 0)));

void RaiseFormatted(ScriptingRaisedException::Image image, const char* nameSpace, const char* className,
                    const char* format, va_list arguments)
{
    // The message is copied into the exception, so it outlives the stack buffer and the caller's
    // argument list.
    throw ScriptingRaisedException(image, nameSpace, className, FormatBounded(format, arguments));
}

MonoImage* ImageOf(ScriptingRaisedException::Image image)
{
    // The class library's image needs no manager; the engine's is null when there is no manager or
    // it holds none.
    if (image == ScriptingRaisedException::Image::kClassLibrary)
        return mono_get_corlib();
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetEngineImage() : nullptr;
}
} // namespace

// Each variadic raise starts its arguments and hands them on; the raise
// never returns, so the list is never ended here.
#define QUORVA_RAISE_VARIADIC(image, nameSpace, className)                                                         \
    va_list arguments;                                                                                             \
    va_start(arguments, format);                                                                                   \
    RaiseFormatted(image, nameSpace, className, format, arguments)

ScriptingRaisedException::ScriptingRaisedException(Image image, std::string nameSpace, std::string className,
                                                   std::string message)
    : m_Image(image), m_Namespace(std::move(nameSpace)), m_ClassName(std::move(className)),
      m_Message(std::move(message))
{
}

// Throws directly instead of going through the formatter, since its message is always empty.
void RaiseNullReferenceException()
{
    throw ScriptingRaisedException(ScriptingRaisedException::Image::kClassLibrary, "System",
                                   "NullReferenceException", "");
}

void RaiseNullReferenceExceptionFormatted(const char* format, ...)
{
    QUORVA_RAISE_VARIADIC(ScriptingRaisedException::Image::kClassLibrary, "System", "NullReferenceException");
}

void RaiseArgumentException(const char* format, ...)
{
    QUORVA_RAISE_VARIADIC(ScriptingRaisedException::Image::kClassLibrary, "System", "ArgumentException");
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    QUORVA_RAISE_VARIADIC(ScriptingRaisedException::Image::kClassLibrary, "System", "IndexOutOfRangeException");
}

void RaiseSecurityException(const char* format, ...)
{
    QUORVA_RAISE_VARIADIC(ScriptingRaisedException::Image::kClassLibrary, "System.Security", "SecurityException");
}

void RaiseSystemException(const char* className, const char* format, va_list arguments)
{
    // Takes a va_list the caller has already started, so it forwards to RaiseCorlibException
    // instead of using the variadic macro.
    RaiseCorlibException("System", className, format, arguments);
}

void RaiseCorlibException(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseFormatted(ScriptingRaisedException::Image::kClassLibrary, nameSpace, className, format, arguments);
}

void RaiseMirunException(const char* format, ...)
{
    // The one raise here whose class is looked up in the engine image rather than the class
    // library.
    QUORVA_RAISE_VARIADIC(ScriptingRaisedException::Image::kEngine, "MirunEngine", "MirunException");
}

#undef QUORVA_RAISE_VARIADIC

void SetPendingScriptingException(const ScriptingRaisedException& raised)
{
    MonoImage* image = ImageOf(raised.GetImage());
    if (image == nullptr)
        image = mono_get_corlib();
    MonoException* exception = mono_exception_from_name_msg(image, raised.GetNamespace().c_str(),
                                                             raised.GetClassName().c_str(),
                                                             raised.GetMessage().c_str());
    // Passing true lets this exception replace one already pending on the thread, so the latest
    // raise wins.
    mono_runtime_set_pending_exception(exception, true);
}
