#pragma once
// Helpers the whole app shares: the spoken list-index parser, word splitting,
// bundle lists and canned phrases, date display, text clean-up, alerts,
// identifiers and system-version tests. Stateless but for the injected alert
// presenter.

#include "app/dialog/WordWrapper.h"
#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Regex.h"
#include "Frameworks/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class IAddressBookPerson;

class Constants {
public:
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message)>;

    // The 1-based position the user's answer names in a list, or a value below 1.
    static int indexOfListItem(const std::string& answer);
    static std::vector<WordWrapper> wordsInSentence(const std::string& sentence);

    // The bundle's "<name>.plist" as a dictionary; nothing when missing.
    static std::optional<foundation::Dictionary> getPlistWithName(const std::string& name);
    // A value of the app's information property list (null when absent).
    static foundation::Value getPlistValueForKey(const std::string& key);
    static bool getPlistBooleanValueForKey(const std::string& key);

    // 32 upper-case hexadecimal digits, no hyphens.
    static std::string getUUID();
    // Who shows alerts is the screens' business; until they install a
    // presenter, alerts go to the log.
    static void showAlertWithMessage(const std::string& title, const std::string& message);
    static void setAlertPresenter(AlertPresenter presenter);

    static std::uint32_t randomNumber();
    // How many of 100 passes of ten random digits sum to 70 or more: nearly
    // always 0 or 1, now and then more.
    static int prioritizedRandomNumber();

    // 1 = Sunday to 7 = Saturday, in the process's time zone.
    static int weekDay(const foundation::Date& date);
    static std::string convertIntToWeekDay(int weekDay);
    // "Monday 7:05 PM".
    static std::string displayDateString(const foundation::Date& date);
    static std::optional<std::string> contactName(const IAddressBookPerson& person);

    static std::optional<std::string> startSoundString();
    static std::optional<std::string> startSoundFilePath();
    static std::optional<std::string> searchingSoundFileName();
    static std::optional<std::string> searchingSound();
    static std::optional<std::string> foundAnswerSoundFileName();
    static std::optional<std::string> chatBotFailureString();
    static std::optional<std::string> serverBusyString();
    // The recording named by the text itself; nothing when there is none.
    static std::optional<foundation::Data> voiceDataForText(const std::string& text);

    static std::string removeWhiteSpaces(const std::string& text);
    static std::string removePreceedingSpaceOfString(const std::string& text);
    // Runs of blanks shortened to one, then trimmed; nothing when nothing remains.
    static std::optional<std::string> stripExtraSpaceFromString(const std::optional<std::string>& text);
    static std::string decodeHTMLString(const std::string& text);
    // Case-insensitive; nothing for a pattern that does not compile.
    static std::optional<foundation::Regex> regexForFormat(const std::string& pattern);

    // Whether the system version, read as a number, is at most version.
    static bool compatibleVersion(float version);
    // Whether the system is 6.0 or later.
    static bool LatestDevice();

private:
    static std::optional<std::string> randomValueOfPlist(const std::string& name);
    static int startSoundIndex();
};

}  // namespace quorva
