/*
 * Builds wrappers around in-memory persons and checks how a wrapper's type picks the phone and
 * email lists, how the display name is joined from its parts, and how a keyword is matched against
 * that name.
 */
#include "app/dialog/ContactWrapper.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// A nullopt name part means the person lacks it. The lists may be empty, and each test passes just
// the parts it needs.
contacts::PersonRef person(std::optional<std::string> first, std::optional<std::string> last,
                           std::vector<std::string> phones, std::vector<std::string> emails)
{
    return std::make_shared<const contacts::Person>(std::move(first), std::move(last),
                                                    contacts::MultiValue(std::move(phones)),
                                                    contacts::MultiValue(std::move(emails)));
}

TEST(ContactWrapper, TypeDecidesWhichListsAreFilled)
{
    const auto anna = person("Anna", "Berg", {"1", "2"}, {"a@example.org"});
    const ContactWrapper both(anna, ContactWrapper::kPhoneNumbersAndEmailIds);
    EXPECT_EQ(both.contactName(), "Anna Berg");
    EXPECT_EQ(both.phoneNumbers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(both.emailIds(), (std::vector<std::string>{"a@example.org"}));

    const ContactWrapper phones(anna, ContactWrapper::kPhoneNumbers);
    EXPECT_EQ(phones.phoneNumbers().size(), 2u);
    EXPECT_FALSE(phones.emailIds());

    const ContactWrapper mail(anna, ContactWrapper::kEmailIds);
    EXPECT_TRUE(mail.phoneNumbers().empty());
    EXPECT_TRUE(mail.emailIds());

    // No addresses at all is nothing, not an empty list.
    EXPECT_FALSE(ContactWrapper(person("Mom", std::nullopt, {"3"}, {}), 0).emailIds());
    // A lone last name comes back without a leading space, and with neither part there is no name
    // at all rather than an empty string.
    EXPECT_EQ(ContactWrapper(person(std::nullopt, "Berg", {}, {}), 0).contactName(), "Berg");
    EXPECT_FALSE(ContactWrapper(person(std::nullopt, std::nullopt, {}, {}), 0).contactName());
}

TEST(ContactWrapper, ExactMatchComparesTrimmedLengths)
{
    ContactWrapper anna(person("Anna", "Berg", {}, {}), ContactWrapper::kPhoneNumbers);
    // Case, the leading space and the newline are ignored: the trimmed keyword has 9 characters,
    // as many as "Anna Berg".
    anna.setKeyword(" anna berg\n");
    EXPECT_TRUE(anna.isExactMatch());
    // Trimmed to 4 characters against 9, so matching the start of the name is not enough.
    anna.setKeyword(" anna ");
    EXPECT_FALSE(anna.isExactMatch());
}

}  // namespace
}  // namespace quorva
