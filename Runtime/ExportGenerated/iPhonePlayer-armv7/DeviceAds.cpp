/*
 * Answers the script ad classes by passing their calls to the installed AdHooks. Two tables pair
 * script method names with functions, and InstallDeviceAdBindings hands them over, one per class.
 * Calls that pass just the record, a flag or a number use the shared owned-record templates
 * directly. The functions written out here handle what needs converting between managed and native
 * form: errors, positions, arrays of size identifiers and a size looked up without a banner.
 */
#include <cstddef>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OwnedRecordBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Misc/AdHooks.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

// The internal calls of the device unit's ad classes, ADBannerView and
// ADInterstitialAd. Each script object keeps the shell's record in its first
// field from InitWrapper to Destroy; a call on an object without one (never
// made, or destroyed) does nothing and reads false, 0, (0, 0) or null.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace DeviceAdBindings
{
// Asks for the installed hooks on each call, so nothing here keeps a reference to them between
// calls.
AdHooks& Ads()
{
    return InstalledHooks<AdHooks>::Get();
}

// An ad's failure as a new MirunEngine.ADError, its fields set by name.
MonoObject* NewADError(const AdErrorRecord& error)
{
    // mono_object_new allocates without running a constructor, so the three stores below are what
    // fills the object.
    MonoClass* klass = GetMonoManager()->GetEngineClass("ADError");
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    // mono_field_set_value wants the address of a value-type field's value but the object itself
    // for a reference field, hence &code here and the bare strings below.
    int code = error.code;
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Code"), &code);
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Description"),
                         StdStringToManaged(error.description));
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Reason"), StdStringToManaged(error.reason));
    return managed;
}

// One body for both ad classes: ReadError is the AdHooks member that fills in the error and tells
// whether there was one.
template <auto ReadError>
MonoObject* GetError(MonoObject* ad)
{
    AdErrorRecord error;
    void* record = OwnedRecordSlot(ad);
    // The record is tested first, so the hook is never asked about a null one, and the error is
    // used only after the hook has returned true.
    if (record == nullptr || !(Ads().*ReadError)(record, error))
        return nullptr;
    return NewADError(error);
}

void GetBannerPosition(MonoObject* banner, Vector2f* position)
{
    *position = ReadOwnedRecord<&AdHooks::GetBannerPosition>(banner);
}

// The vector is dereferenced before the record is looked at, so the pointer must be good even for
// a banner without a record.
void SetBannerPosition(MonoObject* banner, const Vector2f* position)
{
    ActOnOwnedRecord<&AdHooks::SetBannerPosition>(banner, *position);
}

// Returns a new managed array on each call, so a script that changes it does not change the
// banner. An empty list gives an array of length 0, not null.
MonoArray* GetRequiredSizeIdentifiers(MonoObject* banner)
{
    const std::vector<int> identifiers = ReadOwnedRecord<&AdHooks::GetBannerRequiredSizeIdentifiers>(banner);
    // The array has the script's element class but is filled as int. mono_array_set finds an
    // element by the size of the C type, so index 2 lands at byte 8, and the managed element must
    // stay four bytes wide.
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("ADSizeIdentifier"), identifiers.size());
    for (std::size_t i = 0; i < identifiers.size(); ++i)
        mono_array_set(array, int, i, identifiers[i]);
    return array;
}

// A null array requires nothing.
void SetRequiredSizeIdentifiers(MonoObject* banner, MonoArray* identifiers)
{
    // Checked before the array is read, so a banner without a record costs no copying.
    void* record = OwnedRecordSlot(banner);
    if (record == nullptr)
        return;
    // Null and empty arrays both reach the hook as an empty list.
    std::vector<int> required;
    const std::size_t count = identifiers != nullptr ? mono_array_length(identifiers) : 0;
    for (std::size_t i = 0; i < count; ++i)
        required.push_back(mono_array_get(identifiers, int, i));
    Ads().SetBannerRequiredSizeIdentifiers(record, required);
}

// Takes no banner, so it needs no record and works before any InitWrapper.
Vector2f GetSizeFromSizeIdentifier(int identifier)
{
    return Ads().GetBannerSizeFromSizeIdentifier(identifier);
}

// The literals join into one key: Show becomes "MirunEngine.ADBannerView::Show". The function is a
// template argument, so it must be known at compile time.
#define BANNER_CALL(name, function) RegisterBinding<"MirunEngine.ADBannerView::" #name, function>
#define INTERSTITIAL_CALL(name, function) RegisterBinding<"MirunEngine.ADInterstitialAd::" #name, function>

// InitWrapper's function stands in extra parentheses because the comma between its template
// arguments would otherwise split the macro's arguments.
constexpr InternalCallRegistration kBannerRegistrations[] = {
    BANNER_CALL(InitWrapper, (&MakeOwnedRecord<&AdHooks::CreateBanner, &AdHooks::DestroyBanner>)),
    BANNER_CALL(Destroy, &ReleaseOwnedRecord<&AdHooks::DestroyBanner>),
    BANNER_CALL(Show, &ActOnOwnedRecordOnly<&AdHooks::ShowBanner>),
    BANNER_CALL(Hide, &ActOnOwnedRecordOnly<&AdHooks::HideBanner>),
    BANNER_CALL(get_loaded, &GetOwnedRecordFlag<&AdHooks::GetBannerLoaded>),
    BANNER_CALL(get_visible, &GetOwnedRecordFlag<&AdHooks::GetBannerVisible>),
    BANNER_CALL(get_actionInProgress, &GetOwnedRecordFlag<&AdHooks::GetBannerActionInProgress>),
    BANNER_CALL(CancelAction, &ActOnOwnedRecordOnly<&AdHooks::CancelBannerAction>),
    BANNER_CALL(get_error, &GetError<&AdHooks::GetBannerError>),
    BANNER_CALL(get_autoSize, &GetOwnedRecordFlag<&AdHooks::GetBannerAutoSize>),
    BANNER_CALL(set_autoSize, &SetOwnedRecordFlag<&AdHooks::SetBannerAutoSize>),
    BANNER_CALL(get_autoPosition, &GetOwnedRecordNumber<&AdHooks::GetBannerAutoPosition>),
    BANNER_CALL(set_autoPosition, &SetOwnedRecordNumber<&AdHooks::SetBannerAutoPosition>),
    BANNER_CALL(INTERNAL_get_position, &GetBannerPosition),
    BANNER_CALL(INTERNAL_set_position, &SetBannerPosition),
    BANNER_CALL(get_currentSizeIdentifier, &GetOwnedRecordNumber<&AdHooks::GetBannerCurrentSizeIdentifier>),
    BANNER_CALL(set_currentSizeIdentifier, &SetOwnedRecordNumber<&AdHooks::SetBannerCurrentSizeIdentifier>),
    BANNER_CALL(get_requiredSizeIdentifiers, &GetRequiredSizeIdentifiers),
    BANNER_CALL(set_requiredSizeIdentifiers, &SetRequiredSizeIdentifiers),
    BANNER_CALL(GetSizeFromSizeIdentifier, &GetSizeFromSizeIdentifier),
};
// Present acts, yet goes through the flag getter, since the hook's bool has to get back to the
// script.
constexpr InternalCallRegistration kInterstitialRegistrations[] = {
    INTERSTITIAL_CALL(InitWrapper, (&MakeOwnedRecord<&AdHooks::CreateInterstitial, &AdHooks::DestroyInterstitial>)),
    INTERSTITIAL_CALL(Destroy, &ReleaseOwnedRecord<&AdHooks::DestroyInterstitial>),
    INTERSTITIAL_CALL(get_loaded, &GetOwnedRecordFlag<&AdHooks::GetInterstitialLoaded>),
    INTERSTITIAL_CALL(get_visible, &GetOwnedRecordFlag<&AdHooks::GetInterstitialVisible>),
    INTERSTITIAL_CALL(Present, &GetOwnedRecordFlag<&AdHooks::PresentInterstitial>),
    INTERSTITIAL_CALL(get_actionInProgress, &GetOwnedRecordFlag<&AdHooks::GetInterstitialActionInProgress>),
    INTERSTITIAL_CALL(CancelAction, &ActOnOwnedRecordOnly<&AdHooks::CancelInterstitialAction>),
    INTERSTITIAL_CALL(get_error, &GetError<&AdHooks::GetInterstitialError>),
};
#undef BANNER_CALL
#undef INTERSTITIAL_CALL
} // namespace DeviceAdBindings

void InstallDeviceAdBindings()
{
    using namespace DeviceAdBindings;
    SetInternalCallRegistrations("MirunEngine.ADBannerView", kBannerRegistrations);
    SetInternalCallRegistrations("MirunEngine.ADInterstitialAd", kInterstitialRegistrations);
}
