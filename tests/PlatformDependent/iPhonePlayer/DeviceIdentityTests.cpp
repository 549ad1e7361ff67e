/*
 * Checks what the player reports about its device: generation, names, screen density, system
 * version and unique identifier. Most of these are cached, so the tests depend on how the device
 * is changed: RunOn also empties the cache, as at a fresh start, while ChangeDevice leaves it,
 * which shows what is kept. The identifier tests put a fake address reader in place, steered and
 * observed through globals. The last test reads the host's real interfaces.
 */
#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "PlatformDependent/iPhonePlayer/LinkAddress.h"
#include "PlatformDependent/iPhonePlayer/SystemInfoImpl.h"
#include "tests/PlatformDependent/iPhonePlayer/DeviceFactsFixture.h"

namespace
{
using DeviceIdentityTest = DeviceFactsTest;

TEST_F(DeviceIdentityTest, TheGenerationComesFromTheMachineTableOnce)
{
    struct Case
    {
        std::string machine;
        int generation;
    };
    // 0 means the machine has no generation. The name must match to its end, so "iPhone4,1x" and
    // "iPhone4" give 0. After "iPad2," even 4096 digits still give 10, so the length of that
    // number must not overflow anything.
    const Case cases[] = {
        {"iPhone1,1", 1},
        {"iPhone1,2", 2},
        {"iPod3,1", 6},
        {"iPhone3,2", 8},
        {"iPod4,1", 9},
        {"iPad2,5", 10},
        {"iPhone4,1", 11},
        {"iPad3,6", 12},
        {"iPad4,1", 0},
        {"iPhone4,1x", 0},
        {"iPhone4", 0},
        {"", 0},
        {"iPad2," + std::string(4096, '9'), 10},
        {"iPad\xC3\xA9,1", 0},
    };
    for (const Case& c : cases)
    {
        RunOn([&](ui::DeviceFacts& facts) { facts.machine = c.machine; });
        EXPECT_EQ(GetDeviceGeneration(), c.generation) << c.machine;
    }

    // The last case left 0 in the cache, and it stays although the new machine would give 1.
    // Unlike an empty text, a generation of 0 is kept.
    ChangeDevice([](ui::DeviceFacts& facts) { facts.machine = "iPhone1,1"; });
    EXPECT_EQ(GetDeviceGeneration(), 0);
}

TEST_F(DeviceIdentityTest, IdentityTextsAreKeptOnceReadAndAnEmptyOneIsReadAgain)
{
    RunOn([](ui::DeviceFacts& facts) {
        facts.name = "";
        facts.model = "iPhone";
        facts.systemName = "iPhone OS";
        facts.systemVersion = "5.1";
    });
    EXPECT_EQ(GetDeviceName(), "");
    EXPECT_EQ(SystemInfoImpl::GetOperatingSystem(), "iPhone OS 5.1");
    EXPECT_EQ(SystemInfoImpl::GetProcessorType(), "ARMv7");
    EXPECT_EQ(GetDeviceModel(), "iPhone");

    ChangeDevice([](ui::DeviceFacts& facts) {
        facts.name = "Arvie's phone";
        facts.model = "iPod touch";
        facts.systemName = "iOS";
        facts.systemVersion = "6.0";
    });
    // The first read gave an empty name, which was not kept, so the new one is read. The model had
    // been read before the change and stays "iPhone".
    EXPECT_EQ(GetDeviceName(), "Arvie's phone");
    EXPECT_EQ(GetDeviceModel(), "iPhone");
    // These two were read earlier only through GetOperatingSystem, which was enough to keep each
    // of them.
    EXPECT_EQ(DeviceSettingsImpl::GetSystemName(), "iPhone OS");
    EXPECT_EQ(DeviceSettingsImpl::GetSystemVersion(), "5.1");

    ChangeDevice([](ui::DeviceFacts& facts) { facts.name = "Another"; });
    EXPECT_EQ(GetDeviceName(), "Arvie's phone");
}

TEST_F(DeviceIdentityTest, TheScreenDensityFollowsTheScaleAndTabletsShowFewerDots)
{
    struct Case
    {
        const char* machine;
        float scale;
        float dpi;
    };
    // A screen without a scale counts as 1.
    const Case cases[] = {{"iPhone3,1", 2.0f, 320.0f}, {"iPhone2,1", 1.0f, 160.0f}, {"iPad2,1", 1.0f, 130.0f},
                          {"iPad2,1", 2.0f, 260.0f},   {"iPad", 0.0f, 130.0f},      {"", 1.0f, 160.0f}};
    for (const Case& c : cases)
    {
        // The density is 160 times the scale, or 130 times for a machine whose name begins with
        // "iPad": at scale 2 that gives 320 and 260. An empty name counts as a phone.
        RunOn([&](ui::DeviceFacts& facts) {
            facts.machine = c.machine;
            facts.screenScale = c.scale;
        });
        EXPECT_FLOAT_EQ(GetScreenDPI(), c.dpi) << c.machine << " at " << c.scale;
    }
}

TEST_F(DeviceIdentityTest, SystemVersionsCompareAsNumbers)
{
    struct Case
    {
        const char* version;
        const char* min;
        const char* max;
        bool inRange;
    };
    // The lower bound belongs to the range and the upper one does not. Parts are compared as
    // numbers, so 4.10 comes after 4.9, although as text it would come before. An empty version is
    // in no range here.
    const Case cases[] = {
        {"4.3", "4.3", "5.0", true},  {"4.3.1", "4.3", "5.0", true}, {"5.0", "4.3", "5.0", false},
        {"4.2.9", "4.3", "5.0", false}, {"4.8", "4.0", "4.9", true},  {"4.10", "4.0", "4.9", false},
        {"", "4.0", "4.9", false},
    };
    for (const Case& c : cases)
    {
        RunOn([&](ui::DeviceFacts& facts) { facts.systemVersion = c.version; });
        EXPECT_EQ(IsSystemVersionInRange(c.min, c.max), c.inRange)
            << c.version << " in [" << c.min << ", " << c.max << ")";
    }
}

// The fake interface: an address, or a failure to report.
LinkAddressStatus gFakeStatus = LinkAddressStatus::kRead;
int gFakeReads = 0;
std::string gFakeInterface;

// Fills in the address whatever status it returns, so a caller that ignored the status would get
// an identifier out of a failed read.
LinkAddressStatus ReadFakeLinkAddress(const std::string& interfaceName, LinkAddress& address)
{
    ++gFakeReads;
    gFakeInterface = interfaceName;
    address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    return gFakeStatus;
}

class UniqueIdentifierTest : public DeviceFactsTest
{
protected:
    void SetUp() override
    {
        // The base empties the cache first, so the first read in a test reaches the fake. Its
        // TearDown also takes the fake out again.
        DeviceFactsTest::SetUp();
        gFakeStatus = LinkAddressStatus::kRead;
        gFakeReads = 0;
        SetLinkAddressReader(&ReadFakeLinkAddress);
    }
};

TEST_F(UniqueIdentifierTest, IsTheDigestOfTheHardwareAddressReadOnce)
{
    RunOn([](ui::DeviceFacts& facts) { facts.linkInterface = "eth7"; });
    EXPECT_EQ(GetDeviceUniqueIdentifier(), "64ef59ed159b1cfd56057da3b82a7677");
    EXPECT_EQ(GetDeviceUniqueIdentifier(), "64ef59ed159b1cfd56057da3b82a7677");
    // The second call was answered from the cache, without another read.
    EXPECT_EQ(gFakeReads, 1);
    EXPECT_EQ(gFakeInterface, "eth7");
}

TEST_F(UniqueIdentifierTest, EachFailureIsPrintedOnEveryCallAndNothingIsKept)
{
    struct Case
    {
        LinkAddressStatus status;
        const char* line;
    };
    const Case cases[] = {{LinkAddressStatus::kNoInterfaceIndex, "Error: if_nametoindex error\n"},
                          {LinkAddressStatus::kInterfaceListUnreadable, "Error: sysctl, take 1\n"},
                          {LinkAddressStatus::kOutOfMemory, "Could not allocate memory. error!\n"},
                          {LinkAddressStatus::kNoLinkAddress, "Error: sysctl, take 2\n"}};
    for (const Case& c : cases)
    {
        ForgetCachedDeviceFacts();
        gFakeStatus = c.status;
        gFakeReads = 0;
        // Two calls with the same failure must read twice and print twice, which shows that the
        // empty result is not cached.
        for (int call = 0; call < 2; ++call)
        {
            testing::internal::CaptureStdout();
            EXPECT_EQ(GetDeviceUniqueIdentifier(), "");
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        }
        EXPECT_EQ(gFakeReads, 2);
        // The cache is not emptied here: once the reader succeeds, the next call gives the
        // identifier, so the failure left nothing behind.
        gFakeStatus = LinkAddressStatus::kRead;
        EXPECT_EQ(GetDeviceUniqueIdentifier(), "64ef59ed159b1cfd56057da3b82a7677") << c.line;
    }
}

TEST(HostLinkAddress, AnUnknownInterfaceHasNoIndexAndLoopbackHasSixZeroBytes)
{
    LinkAddress address{};
    EXPECT_EQ(ReadHostLinkAddress("quorva-none0", address), LinkAddressStatus::kNoInterfaceIndex);
    EXPECT_EQ(ReadHostLinkAddress("", address), LinkAddressStatus::kNoInterfaceIndex);

    // Filled with ones so that the zeros expected below must have been written by the read and not
    // left over from the start.
    address.fill(0xFF);
    ASSERT_EQ(ReadHostLinkAddress("lo", address), LinkAddressStatus::kRead);
    EXPECT_EQ(address, LinkAddress{});
}
} // namespace
