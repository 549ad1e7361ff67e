/*
 * Tests the C# banner and interstitial classes against a fake ad platform. While a ScopedHooks is
 * in scope, managed calls reach FakeAds, which hands out its records as untyped pointers; the
 * tests then read or change those records directly. A managed ad keeps its record's pointer in its
 * first instance field, which is how a test gets from one to the other. Creating and destroying
 * take a lock because Mono runs finalizers on a thread of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Misc/AdHooks.h"
#include "Runtime/Mono/ManagedFields.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// What C# sets on a banner, readable by the test. Destroying it raises destructions and frees
// nothing, so a record released twice shows up as 2.
struct FakeBanner
{
    bool visible = false;
    bool autoSize = false;
    int autoPosition = 0;
    Vector2f position;
    int currentSize = 0;
    std::vector<int> requiredSizes;
    int destructions = 0;
};

// presented tells whether the ad has been shown, presentations how often a showing began; the two
// differ once Present is repeated.
struct FakeInterstitial
{
    bool loaded = false;
    bool presented = false;
    int presentations = 0;
    int destructions = 0;
};

// An ad platform that keeps every record it made until it goes itself, so
// a finalizer that runs late never reaches freed memory; records another
// platform made are left alone.
class FakeAds final : public AdHooks
{
public:
    void* CreateBanner() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The vector owns the record through a pointer, so the address handed out stays valid when
        // the vector grows.
        return banners.emplace_back(std::make_unique<FakeBanner>()).get();
    }
    void DestroyBanner(void* record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A record that is not in the list is ignored, so a late finalizer for another platform's
        // banner changes no count here.
        if (FakeBanner* banner = Owned(banners, record))
            ++banner->destructions;
    }
    void ShowBanner(void* record) override { Banner(record).visible = true; }
    void HideBanner(void* record) override { Banner(record).visible = false; }
    bool GetBannerVisible(void* record) override { return Banner(record).visible; }
    // Reports the same error for whichever banner is asked, without looking at the record.
    bool GetBannerError(void*, AdErrorRecord& error) override
    {
        error = AdErrorRecord {7, "No inventory", ""};
        return true;
    }
    Vector2f GetBannerPosition(void* record) override { return Banner(record).position; }
    void SetBannerPosition(void* record, const Vector2f& position) override { Banner(record).position = position; }
    int GetBannerCurrentSizeIdentifier(void* record) override { return Banner(record).currentSize; }
    void SetBannerCurrentSizeIdentifier(void* record, int identifier) override
    {
        Banner(record).currentSize = identifier;
    }
    std::vector<int> GetBannerRequiredSizeIdentifiers(void* record) override { return Banner(record).requiredSizes; }
    void SetBannerRequiredSizeIdentifiers(void* record, const std::vector<int>& identifiers) override
    {
        Banner(record).requiredSizes = identifiers;
    }
    bool GetBannerAutoSize(void* record) override { return Banner(record).autoSize; }
    void SetBannerAutoSize(void* record, bool autoSize) override { Banner(record).autoSize = autoSize; }
    int GetBannerAutoPosition(void* record) override { return Banner(record).autoPosition; }
    void SetBannerAutoPosition(void* record, int position) override { Banner(record).autoPosition = position; }
    Vector2f GetBannerSizeFromSizeIdentifier(int identifier) override
    {
        // Identifier 2 is 480 by 32; every other one, known or not, is 320 by 50.
        return identifier == 2 ? Vector2f(480, 32) : Vector2f(320, 50);
    }

    void* CreateInterstitial() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return interstitials.emplace_back(std::make_unique<FakeInterstitial>()).get();
    }
    void DestroyInterstitial(void* record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (FakeInterstitial* interstitial = Owned(interstitials, record))
            ++interstitial->destructions;
    }
    bool GetInterstitialLoaded(void* record) override { return Interstitial(record).loaded; }
    bool GetInterstitialVisible(void* record) override
    {
        // Both flags are needed, because presented is not reset: clearing loaded afterwards makes
        // the ad invisible again.
        return Interstitial(record).loaded && Interstitial(record).presented;
    }
    // Without a loaded ad this fails and changes nothing. Once loaded, each call returns true but
    // just the first counts: three calls give true, true, true and leave presentations at 1.
    bool PresentInterstitial(void* record) override
    {
        FakeInterstitial& interstitial = Interstitial(record);
        if (!interstitial.loaded)
            return false;
        if (!interstitial.presented)
            ++interstitial.presentations;
        interstitial.presented = true;
        return true;
    }

    // Records are appended in the order they are made and not removed, so index 0 is the first and
    // back() the newest.
    std::vector<std::unique_ptr<FakeBanner>> banners;
    std::vector<std::unique_ptr<FakeInterstitial>> interstitials;

private:
    // Looks a record up by address alone and does not read through the pointer, which may belong
    // to another platform. The caller must hold m_Mutex, since a record added meanwhile could move
    // the vector's storage during the search.
    template <class Record>
    static Record* Owned(const std::vector<std::unique_ptr<Record>>& records, void* record)
    {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [record](const std::unique_ptr<Record>& made) { return made.get() == record; });
        return found != records.end() ? found->get() : nullptr;
    }
    // Casts without asking Owned, so the pointer must be a banner that this fake made. The same
    // goes for the interstitial below.
    static FakeBanner& Banner(void* record) { return *static_cast<FakeBanner*>(record); }
    static FakeInterstitial& Interstitial(void* record) { return *static_cast<FakeInterstitial*>(record); }

    std::mutex m_Mutex;
};

class AdBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("AdCases"), method, arguments);
    }
    // Returns the object made by a C# factory method, or null after a recorded failure.
    static MonoObject* Make(const char* method)
    {
        MonoObject* made = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("AdCases"), method, {}, &made), "");
        return made;
    }
    // Reads the native pointer from the managed object's first instance field, so the ad must not
    // be null.
    static void* RecordOf(MonoObject* ad) { return *static_cast<void**>(FirstInstanceFieldAddress(ad)); }

    // A member of the fixture, so it outlives the ScopedHooks that each test declares locally.
    FakeAds m_Ads;
};

TEST_F(AdBindingTest, WithoutThePlatformEveryCallIsNeutral)
{
    // The base class itself, with nothing overridden, plays the platform that has no ads.
    AdHooks none;
    ScopedHooks<AdHooks> hooks(&none);
    EXPECT_EQ(Run("WithoutThePlatform"), "");
}

TEST_F(AdBindingTest, DestroyedAdsReleaseTheirRecordOnceAndDoNothing)
{
    ScopedHooks<AdHooks> hooks(&m_Ads);
    EXPECT_EQ(Run("DestroyedAdsAreInert"), "");
    // Asserted and not just expected, because the lines below index the vector.
    ASSERT_EQ(m_Ads.banners.size(), 1u);
    EXPECT_EQ(m_Ads.banners[0]->destructions, 1);
    EXPECT_FALSE(m_Ads.banners[0]->visible) << "Show after Destroy reached no record";
    ASSERT_EQ(m_Ads.interstitials.size(), 1u);
    EXPECT_EQ(m_Ads.interstitials[0]->destructions, 1);
}

TEST_F(AdBindingTest, BannerSettingsSizesAndErrors)
{
    ScopedHooks<AdHooks> hooks(&m_Ads);
    EXPECT_EQ(Run("Banner"), "");
    MonoObject* banner = Make("MakeBanner");
    // The Banner case may have made banners of its own, so the one from MakeBanner is looked for
    // at the end of the list.
    EXPECT_EQ(RecordOf(banner), m_Ads.banners.back().get());
}

TEST_F(AdBindingTest, PresentNeedsALoadedAdAndPresentsOnce)
{
    ScopedHooks<AdHooks> hooks(&m_Ads);
    MonoObject* ad = Make("MakeInterstitial");
    auto* record = static_cast<FakeInterstitial*>(RecordOf(ad));
    ASSERT_NE(record, nullptr);
    // Runs the C# Present case on the same ad and copies its result, an array that must hold at
    // least three booleans, into a vector that can be compared in one step.
    const auto present = [&] {
        MonoObject* results = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("AdCases"), "Present", {ad}, &results), "");
        auto* array = reinterpret_cast<MonoArray*>(results);
        std::vector<bool> presented;
        for (int i = 0; i < 3; ++i)
            presented.push_back(mono_array_get(array, MonoBoolean, i) != 0);
        return presented;
    };
    // The parentheses keep the commas of the list from being read as separate macro arguments.
    EXPECT_EQ(present(), (std::vector<bool> {false, false, false}));
    // Changes the native record behind the managed ad, so the same object that was just refused
    // can now be presented.
    record->loaded = true;
    EXPECT_EQ(present(), (std::vector<bool> {true, true, true}));
    EXPECT_EQ(record->presentations, 1);
}
} // namespace
