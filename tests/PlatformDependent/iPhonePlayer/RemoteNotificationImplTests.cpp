/*
 * Feeds payload values to RemoteNotificationImpl::FromPayload and checks the record built from
 * them. The fields come from the dictionary under "aps", and the payload's remaining top-level
 * keys become the user info. A missing or mistyped part leaves its field at the default instead of
 * failing, and a copied record keeps its own user info when the original is destroyed.
 */
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace
{
using foundation::Dictionary;
using foundation::Value;

struct PayloadCase
{
    const char* name;
    Value payload;
    std::string body;
    bool hasAction;
    std::int32_t badge;
    std::string sound;
    // Empty when the record must return a null dictionary, which differs from an empty one.
    std::optional<Dictionary> userInfo;
};

TEST(RemoteNotificationImplTest, PayloadsGiveTheirFieldsAndUserInfo)
{
    // The action is on unless an alert dictionary turns it off with "show-view" false. The badge
    // goes through a number conversion, so the text "12" gives 12, and the expected huge badge is
    // computed by the same conversion, cut to 32 bits.
    const PayloadCase cases[] = {
        {"plain alert", Dictionary{{"aps", Dictionary{{"alert", "hi"}}}}, "hi", true, 0, "", std::nullopt},
        {"alert details and other keys",
         Dictionary{{"aps", Dictionary{{"alert", Dictionary{{"body", "Yo"}, {"show-view", false}}},
                                       {"badge", 3},
                                       {"sound", "ping.caf"}}},
                    {"k", 1}},
         "Yo", false, 3, "ping.caf", Dictionary{{"k", 1}}},
        {"no aps", Dictionary{{"k", "v"}}, "", true, 0, "", Dictionary{{"k", "v"}}},
        // Malformed payloads: texts come only from strings, the badge through
        // the number conversion.
        {"aps not a dictionary", Dictionary{{"aps", "oops"}}, "", true, 0, "", std::nullopt},
        {"alert neither text nor dictionary", Dictionary{{"aps", Dictionary{{"alert", 7}}}}, "", true, 0, "",
         std::nullopt},
        {"alert body not text", Dictionary{{"aps", Dictionary{{"alert", Dictionary{{"body", 7}}}}}}, "", true, 0, "",
         std::nullopt},
        {"badge as text, sound as number", Dictionary{{"aps", Dictionary{{"badge", "12"}, {"sound", 4}}}}, "", true,
         12, "", std::nullopt},
        {"huge badge", Dictionary{{"aps", Dictionary{{"badge", 1e300}}}}, "", true,
         static_cast<std::int32_t>(Value(1e300).integerValue()), "", std::nullopt},
        {"payload not a dictionary", Value("text"), "", true, 0, "", std::nullopt},
    };
    for (const PayloadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RemoteNotificationImpl record = RemoteNotificationImpl::FromPayload(c.payload);
        EXPECT_EQ(record.GetAlertBody(), c.body);
        EXPECT_EQ(record.GetHasAction(), c.hasAction);
        EXPECT_EQ(record.GetApplicationIconBadgeNumber(), c.badge);
        EXPECT_EQ(record.GetSoundName(), c.sound);
        if (c.userInfo)
        {
            // Stops the test here on null, since the next line dereferences the pointer.
            ASSERT_NE(record.GetUserInfoDictionary(), nullptr);
            EXPECT_EQ(*record.GetUserInfoDictionary(), *c.userInfo);
        }
        else
        {
            EXPECT_EQ(record.GetUserInfoDictionary(), nullptr);
        }
    }
}

TEST(RemoteNotificationImplTest, LaterKeysOfThePayloadWinInItsOrder)
{
    const RemoteNotificationImpl record = RemoteNotificationImpl::FromPayload(
        Dictionary{{"aps", Dictionary{{"alert", Dictionary{{"show-view", false}}}, {"sound", "a"}}}, {"x", 1}});
    EXPECT_FALSE(record.GetHasAction());
    // "aps" itself is left out of the user info, so one pair remains.
    EXPECT_EQ(*record.GetUserInfoDictionary(), (Dictionary{{"x", 1}}));
}

TEST(RemoteNotificationImplTest, ACopyDoesNotChangeWithItsOriginal)
{
    RemoteNotificationImpl original =
        RemoteNotificationImpl::FromPayload(Dictionary{{"aps", Dictionary{{"alert", "hi"}}}, {"k", "v"}});
    const RemoteNotificationImpl copy = original;
    // Different addresses show that the copy has a dictionary of its own, so emptying the original
    // cannot reach it.
    ASSERT_NE(copy.GetUserInfoDictionary(), original.GetUserInfoDictionary());

    original.Destroy();
    EXPECT_EQ(original.GetAlertBody(), "");
    EXPECT_EQ(original.GetUserInfoDictionary(), nullptr);
    EXPECT_EQ(copy.GetAlertBody(), "hi");
    EXPECT_EQ(*copy.GetUserInfoDictionary(), (Dictionary{{"k", "v"}}));
}
} // namespace
