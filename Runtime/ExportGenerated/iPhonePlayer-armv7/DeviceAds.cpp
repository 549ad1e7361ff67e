#include <cstddef>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Misc/AdHooks.h"
#include "Runtime/Mono/ManagedFields.h"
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
AdHooks& Ads()
{
    return InstalledHooks<AdHooks>::Get();
}

void*& RecordSlot(MonoObject* ad)
{
    return *static_cast<void**>(FirstInstanceFieldAddress(ad));
}

// An ad's failure as a new MirunEngine.ADError, its fields set by name.
MonoObject* NewADError(const AdErrorRecord& error)
{
    MonoClass* klass = GetMonoManager()->GetEngineClass("ADError");
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    int code = error.code;
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Code"), &code);
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Description"),
                         StdStringToManaged(error.description));
    mono_field_set_value(managed, mono_class_get_field_from_name(klass, "m_Reason"), StdStringToManaged(error.reason));
    return managed;
}

// The record's getter of kind Result, or Result{} without a record.
template <auto Getter, class Result = decltype((Ads().*Getter)(nullptr))>
auto ReadRecord(MonoObject* ad)
{
    void* record = RecordSlot(ad);
    return record != nullptr ? (Ads().*Getter)(record) : Result {};
}

template <auto Getter>
MonoBoolean GetFlag(MonoObject* ad)
{
    return ReadRecord<Getter>(ad);
}

template <auto Getter>
int GetNumber(MonoObject* ad)
{
    return ReadRecord<Getter>(ad);
}

template <auto Operation>
void Act(MonoObject* ad)
{
    if (void* record = RecordSlot(ad))
        (Ads().*Operation)(record);
}

template <auto Setter>
void SetFlag(MonoObject* ad, MonoBoolean value)
{
    if (void* record = RecordSlot(ad))
        (Ads().*Setter)(record, value != 0);
}

template <auto Setter>
void SetNumber(MonoObject* ad, int value)
{
    if (void* record = RecordSlot(ad))
        (Ads().*Setter)(record, value);
}

template <auto Create, auto Destroy>
void InitWrapper(MonoObject* ad)
{
    void*& slot = RecordSlot(ad);
    (Ads().*Destroy)(slot);
    slot = (Ads().*Create)();
}

// Also from the object's finalizer.
template <auto Destroy>
void DestroyRecord(MonoObject* ad)
{
    void*& slot = RecordSlot(ad);
    void* record = slot;
    slot = nullptr;
    if (record != nullptr)
        (Ads().*Destroy)(record);
}

template <auto ReadError>
MonoObject* GetError(MonoObject* ad)
{
    AdErrorRecord error;
    void* record = RecordSlot(ad);
    if (record == nullptr || !(Ads().*ReadError)(record, error))
        return nullptr;
    return NewADError(error);
}

void GetBannerPosition(MonoObject* banner, Vector2f* position)
{
    *position = ReadRecord<&AdHooks::GetBannerPosition>(banner);
}

void SetBannerPosition(MonoObject* banner, const Vector2f* position)
{
    if (void* record = RecordSlot(banner))
        Ads().SetBannerPosition(record, *position);
}

MonoArray* GetRequiredSizeIdentifiers(MonoObject* banner)
{
    const std::vector<int> identifiers = ReadRecord<&AdHooks::GetBannerRequiredSizeIdentifiers>(banner);
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("ADSizeIdentifier"), identifiers.size());
    for (std::size_t i = 0; i < identifiers.size(); ++i)
        mono_array_set(array, int, i, identifiers[i]);
    return array;
}

// A null array requires nothing.
void SetRequiredSizeIdentifiers(MonoObject* banner, MonoArray* identifiers)
{
    void* record = RecordSlot(banner);
    if (record == nullptr)
        return;
    std::vector<int> required;
    const std::size_t count = identifiers != nullptr ? mono_array_length(identifiers) : 0;
    for (std::size_t i = 0; i < count; ++i)
        required.push_back(mono_array_get(identifiers, int, i));
    Ads().SetBannerRequiredSizeIdentifiers(record, required);
}

Vector2f GetSizeFromSizeIdentifier(int identifier)
{
    return Ads().GetBannerSizeFromSizeIdentifier(identifier);
}

#define BANNER_CALL(name, function) RegisterBinding<"MirunEngine.ADBannerView::" #name, function>
#define INTERSTITIAL_CALL(name, function) RegisterBinding<"MirunEngine.ADInterstitialAd::" #name, function>

constexpr InternalCallRegistration kBannerRegistrations[] = {
    BANNER_CALL(InitWrapper, (&InitWrapper<&AdHooks::CreateBanner, &AdHooks::DestroyBanner>)),
    BANNER_CALL(Destroy, &DestroyRecord<&AdHooks::DestroyBanner>),
    BANNER_CALL(Show, &Act<&AdHooks::ShowBanner>),
    BANNER_CALL(Hide, &Act<&AdHooks::HideBanner>),
    BANNER_CALL(get_loaded, &GetFlag<&AdHooks::GetBannerLoaded>),
    BANNER_CALL(get_visible, &GetFlag<&AdHooks::GetBannerVisible>),
    BANNER_CALL(get_actionInProgress, &GetFlag<&AdHooks::GetBannerActionInProgress>),
    BANNER_CALL(CancelAction, &Act<&AdHooks::CancelBannerAction>),
    BANNER_CALL(get_error, &GetError<&AdHooks::GetBannerError>),
    BANNER_CALL(get_autoSize, &GetFlag<&AdHooks::GetBannerAutoSize>),
    BANNER_CALL(set_autoSize, &SetFlag<&AdHooks::SetBannerAutoSize>),
    BANNER_CALL(get_autoPosition, &GetNumber<&AdHooks::GetBannerAutoPosition>),
    BANNER_CALL(set_autoPosition, &SetNumber<&AdHooks::SetBannerAutoPosition>),
    BANNER_CALL(INTERNAL_get_position, &GetBannerPosition),
    BANNER_CALL(INTERNAL_set_position, &SetBannerPosition),
    BANNER_CALL(get_currentSizeIdentifier, &GetNumber<&AdHooks::GetBannerCurrentSizeIdentifier>),
    BANNER_CALL(set_currentSizeIdentifier, &SetNumber<&AdHooks::SetBannerCurrentSizeIdentifier>),
    BANNER_CALL(get_requiredSizeIdentifiers, &GetRequiredSizeIdentifiers),
    BANNER_CALL(set_requiredSizeIdentifiers, &SetRequiredSizeIdentifiers),
    BANNER_CALL(GetSizeFromSizeIdentifier, &GetSizeFromSizeIdentifier),
};
constexpr InternalCallRegistration kInterstitialRegistrations[] = {
    INTERSTITIAL_CALL(InitWrapper, (&InitWrapper<&AdHooks::CreateInterstitial, &AdHooks::DestroyInterstitial>)),
    INTERSTITIAL_CALL(Destroy, &DestroyRecord<&AdHooks::DestroyInterstitial>),
    INTERSTITIAL_CALL(get_loaded, &GetFlag<&AdHooks::GetInterstitialLoaded>),
    INTERSTITIAL_CALL(get_visible, &GetFlag<&AdHooks::GetInterstitialVisible>),
    INTERSTITIAL_CALL(Present, &GetFlag<&AdHooks::PresentInterstitial>),
    INTERSTITIAL_CALL(get_actionInProgress, &GetFlag<&AdHooks::GetInterstitialActionInProgress>),
    INTERSTITIAL_CALL(CancelAction, &Act<&AdHooks::CancelInterstitialAction>),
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
