/*
 * Checks how a reverb zone's fields and preset relate to the properties held by its kit reverb.
 * SetUp adds one zone to the started manager, which gives it a kit reverb; KitProperties then
 * reads that object, so a test can see where a field and the kit differ. The remaining tests cover
 * clamping, reloading, restarting and the stored form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioReverbZone.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"

// A started audio manager in the global slot, and one enabled zone.
class AudioReverbZoneTest : public AudioClipTestBase
{
protected:
    void SetUp() override
    {
        AudioClipTestBase::SetUp();
        m_Zone = NewTestObject<AudioReverbZone>();
        m_Zone->AddToManager();
    }
    void TearDown() override
    {
        // The zone goes first, while the manager from the base fixture is still there.
        DestroyObjectLocked(m_Zone);
        AudioClipTestBase::TearDown();
    }

    audiokit::ReverbProperties KitProperties() const
    {
        audiokit::ReverbProperties properties;
        EXPECT_EQ(m_Zone->GetKitReverb().getProperties(&properties), audiokit::Ok);
        return properties;
    }

    AudioReverbZone* m_Zone = nullptr;
};

TEST_F(AudioReverbZoneTest, FieldsReachTheKitOnlyUnderTheUserPreset)
{
    EXPECT_EQ(m_Zone->GetReverbPreset(), 1);
    EXPECT_EQ(m_Zone->GetRoom(), -1000);
    // Under preset 1 the field takes -500 but the kit keeps the preset's -1000. Choosing 27 sends
    // the stored field, and later setters reach the kit at once.
    m_Zone->SetRoom(-500);
    EXPECT_EQ(m_Zone->GetRoom(), -500);
    EXPECT_EQ(KitProperties().room, -1000);
    m_Zone->SetReverbPreset(27);
    EXPECT_EQ(KitProperties().room, -500);
    m_Zone->SetDiffusion(50.0f);
    EXPECT_FLOAT_EQ(KitProperties().diffusion, 50.0f);
}

TEST_F(AudioReverbZoneTest, PresetsOutsideTheTableAreTheUsers)
{
    m_Zone->SetReverbPreset(-1);
    m_Zone->SetRoom(-700);
    EXPECT_EQ(KitProperties().room, -700);
    EXPECT_EQ(KitProperties().environment, -1);
}

TEST_F(AudioReverbZoneTest, SettersClampDistancesAndProperties)
{
    m_Zone->SetMinDistance(-3.0f);
    EXPECT_FLOAT_EQ(m_Zone->GetMinDistance(), 0.0f);
    m_Zone->SetMinDistance(12.0f);
    // The maximum cannot fall below the minimum, so 4 becomes 12. The room is capped at 0 and the
    // decay time at 20.
    m_Zone->SetMaxDistance(4.0f);
    EXPECT_FLOAT_EQ(m_Zone->GetMaxDistance(), 12.0f);
    m_Zone->SetRoom(500);
    EXPECT_EQ(m_Zone->GetRoom(), 0);
    m_Zone->SetDecayTime(100.0f);
    EXPECT_FLOAT_EQ(m_Zone->GetDecayTime(), 20.0f);
}

TEST_F(AudioReverbZoneTest, TheSamePresetKeepsTheFieldsAndAwakeClearsTheRolloff)
{
    m_Zone->SetRoom(-400);
    // Choosing the current preset again does nothing, so -400 stays. FinishLoad does apply the
    // preset, which brings back -1000.
    m_Zone->SetReverbPreset(1);
    EXPECT_EQ(m_Zone->GetRoom(), -400);
    m_Zone->SetRoomRolloffFactor(5.0f);
    m_Zone->FinishLoad(0);
    EXPECT_FLOAT_EQ(m_Zone->GetRoomRolloffFactor(), 0.0f);
    EXPECT_EQ(m_Zone->GetRoom(), -1000);
}

TEST_F(AudioReverbZoneTest, RestartReleasesAndRecreatesListedZones)
{
    const audiokit::Reverb before = m_Zone->GetKitReverb();
    ASSERT_TRUE(before);
    m_Manager->RestartAudioSystem();
    // Fetched from the zone again, because the restart released the earlier reverb.
    ASSERT_TRUE(m_Zone->GetKitReverb());
    bool active = false;
    m_Zone->GetKitReverb().getActive(&active);
    EXPECT_TRUE(active);
    // Takes the zone off the manager's list but keeps its kit reverb, which is merely switched
    // off.
    m_Zone->RemoveFromManager();
    EXPECT_TRUE(m_Manager->GetReverbZones().empty());
    m_Zone->GetKitReverb().getActive(&active);
    EXPECT_FALSE(active);
}

TEST_F(AudioReverbZoneTest, StoredFieldsRoundTripByteExact)
{
    m_Zone->SetReverbPreset(27);
    m_Zone->SetRoom(-321);
    m_Zone->SetRoomLF(-45);
    m_Zone->SetDensity(33.0f);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*m_Zone);
    AudioReverbZone* copy = NewTestObject<AudioReverbZone>();
    // The returned count must equal the whole size, so no stored byte is left unread.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->GetRoom(), -321);
    EXPECT_EQ(copy->GetRoomLF(), -45);
    EXPECT_FLOAT_EQ(copy->GetDensity(), 33.0f);
    DestroyObjectLocked(copy);
}
