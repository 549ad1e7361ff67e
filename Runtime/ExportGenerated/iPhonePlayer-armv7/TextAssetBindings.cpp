/*
 * Both getters resolve the managed object to its native asset and copy the contents into a new
 * managed string or array. The install function registers the table that ties the script method
 * names to them.
 */
#include <cstring>
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/TextAsset.h"

// The internal calls of MirunEngine.TextAsset: the same bytes read as text
// (up to the first 0 byte) and whole.
namespace TextAssetBindings
{
DEFINE_MANAGED_TO_NATIVE(TextAsset)

MonoString* GetText(MonoObject* self)
{
    return NewManagedString(RequireNative(ManagedToNativeTextAsset(self)).GetScript().c_str());
}

MonoArray* GetBytes(MonoObject* self)
{
    const std::string& contents = RequireNative(ManagedToNativeTextAsset(self)).GetScript();
    // Sized by the whole contents, so the bytes 'a', 'b', 0, 'c' give four elements here while
    // GetText gives "ab".
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), contents.size());
    // An empty asset gives a zero-length array, not null, and such an array has no element 0 to
    // copy to.
    if (!contents.empty())
        std::memcpy(mono_array_addr_with_size(bytes, 1, 0), contents.data(), contents.size());
    return bytes;
}

constexpr InternalCallRegistration kTextAssetRegistrations[] = {
    RegisterBinding<"MirunEngine.TextAsset::get_text", &GetText>,
    RegisterBinding<"MirunEngine.TextAsset::get_bytes", &GetBytes>,
};
} // namespace TextAssetBindings

void InstallTextAssetBindings()
{
    SetInternalCallRegistrations("MirunEngine.TextAsset", TextAssetBindings::kTextAssetRegistrations);
}
