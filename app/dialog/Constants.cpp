/*
 * Gathers static helpers over the app bundle, the device's capabilities and the foundation
 * library. Canned texts and sounds mostly come from randomValueOfPlist, which loads a property
 * list and draws one entry, while the start sounds share startSoundIndex. Spoken answers are cut
 * up by wordsInSentence, on which both indexOfListItem and ConfirmationContext rely. The only
 * state that lasts between calls is the installed alert presenter.
 */
#include "app/dialog/Constants.h"

#include "app/dialog/IAddressBookPerson.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/DateFormatter.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/Random.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/Uuid.h"

#include <array>
#include <utility>

namespace quorva {

namespace {

// A phone offers at most seven choices, an iPad fifteen.
constexpr std::array<const char*, 15> listNumberWords = {
    "one", "two", "three", "four", "five", "six", "seven", "eight",
    "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen",
};

int listLimit()
{
    return IDeviceCapabilities::current().isPad() ? 15 : 7;
}

// The position of the first number word that contains word, or -1.
int numberWordContaining(const std::string& word, int limit)
{
    const auto options = foundation::StringOptions::CaseInsensitive | foundation::StringOptions::DiacriticInsensitive;
    // The limit cuts the table short: "teen" gives 12, for "thirteen", with a limit of 15, but -1
    // with a limit of 7. The lowest position wins, so "four" gives 3 and never reaches "fourteen".
    for (int i = 0; i < limit; ++i) {
        if (foundation::rangeOfString(listNumberWords[static_cast<std::size_t>(i)], word, options).found())
            return i;
    }
    return -1;
}

Constants::AlertPresenter& installedAlertPresenter()
{
    // Created empty on first use, so a presenter can be installed or looked up at any point, even
    // during static initialisation.
    static Constants::AlertPresenter presenter;
    return presenter;
}

// The string under the index-th entry, or nothing when the file holds fewer
// entries or the entry is not text.
std::optional<std::string> stringValueAt(const foundation::Dictionary& dictionary, std::size_t index)
{
    // This check must come first, as the iterator arithmetic below is valid only for an index
    // inside the dictionary.
    if (index >= dictionary.size())
        return std::nullopt;
    const std::string* value = (dictionary.begin() + static_cast<std::ptrdiff_t>(index))->second.string();
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace

int Constants::indexOfListItem(const std::string& answer)
{
    // One limit bounds digits and words alike: on a phone both "9" and "nine" lie beyond 7 and end
    // as 0.
    const int limit = listLimit();
    const int value = foundation::intValue(answer);
    if (value >= 1 && value <= limit)
        return value;

    // Reached only when no number in range was read. numberWordContaining counts from 0 and gives
    // -1 for a miss, so the one added below turns "five", at index 4, into 5 and a miss into 0.
    const std::vector<WordWrapper> words = wordsInSentence(answer);
    if (words.empty())
        return value;
    // Only the last word decides: "number two" names 2, "two please" nothing.
    return numberWordContaining(words.back().word, limit) + 1;
}

std::vector<WordWrapper> Constants::wordsInSentence(const std::string& sentence)
{
    std::vector<WordWrapper> words;
    // Each token is taken by non-const reference so that its string can be moved into the result
    // instead of copied.
    for (foundation::WordToken& token : foundation::wordTokens(sentence)) {
        // Word ranges are stored as 32-bit counts; no sentence comes near that.
        const WordRange range{static_cast<std::uint32_t>(token.range.location),
                              static_cast<std::uint32_t>(token.range.length)};
        words.push_back(WordWrapper{std::move(token.word), range});
    }
    return words;
}

std::optional<foundation::Dictionary> Constants::getPlistWithName(const std::string& name)
{
    const std::optional<foundation::Value> plist = foundation::Bundle::main().propertyListForResource(name);
    // A property list whose top level is something other than a dictionary is treated like a
    // missing one.
    if (!plist || !plist->dictionary())
        return std::nullopt;
    return *plist->dictionary();
}

foundation::Value Constants::getPlistValueForKey(const std::string& key)
{
    return foundation::Bundle::main().objectForInfoDictionaryKey(key);
}

bool Constants::getPlistBooleanValueForKey(const std::string& key)
{
    return getPlistValueForKey(key).boolValue();
}

std::string Constants::getUUID()
{
    return foundation::uuidHexString();
}

void Constants::showAlertWithMessage(const std::string& title, const std::string& message)
{
    // A std::function that holds nothing tests false, which selects the log.
    if (const AlertPresenter& presenter = installedAlertPresenter())
        presenter(title, message);
    else
        APP_LOG("%s: %s", title.c_str(), message.c_str());
}

void Constants::setAlertPresenter(AlertPresenter presenter)
{
    // Replaces any earlier presenter; passing an empty function brings the log output back.
    installedAlertPresenter() = std::move(presenter);
}

std::uint32_t Constants::randomNumber()
{
    return foundation::randomUInt32();
}

int Constants::prioritizedRandomNumber()
{
    // Ten digits sum to between 0 and 90 and average 45, so reaching 70 is rare. One call draws
    // 1000 random numbers.
    int count = 0;
    for (int pass = 0; pass < 100; ++pass) {
        std::uint32_t sum = 0;
        for (int digit = 0; digit < 10; ++digit)
            sum += randomNumber() % 10;
        if (sum >= 70)
            ++count;
    }
    return count;
}

int Constants::weekDay(const foundation::Date& date)
{
    return foundation::Calendar().weekday(date);
}

std::string Constants::convertIntToWeekDay(int weekDay)
{
    switch (weekDay) {
    case 1:
        return "Sunday";
    case 2:
        return "Monday";
    case 3:
        return "Tuesday";
    case 4:
        return "Wednesday";
    case 5:
        return "Thursday";
    case 6:
        return "Friday";
    // Takes 7 and also any number outside 1 to 7, so the function has a name for every input.
    default:
        return "Saturday";
    }
}

std::string Constants::displayDateString(const foundation::Date& date)
{
    // The fixed locale keeps the time in English, in line with the English day names put before
    // it, whatever language the device uses.
    const foundation::DateFormatter formatter("h:mm aaa", "en_US");
    return convertIntToWeekDay(weekDay(date)) + " " + formatter.stringFromDate(date);
}

std::optional<std::string> Constants::contactName(const IAddressBookPerson& person)
{
    const std::optional<std::string> first = person.firstName();
    const std::optional<std::string> last = person.lastName();
    if (first && last)
        return *first + " " + *last;
    if (first)
        return first;
    // Also covers a person with neither name, for whom the result is nothing.
    return last;
}

std::optional<std::string> Constants::randomValueOfPlist(const std::string& name)
{
    const std::optional<foundation::Dictionary> plist = getPlistWithName(name);
    // The test for an empty list also protects the remainder below from a division by zero.
    if (!plist || plist->empty())
        return std::nullopt;
    return stringValueAt(*plist, randomNumber() % plist->size());
}

int Constants::startSoundIndex()
{
    // Gives 0 to 4 when the model allows chat, else 0 to 3. Each call draws anew, so
    // startSoundString and startSoundFilePath do not share an index.
    return static_cast<int>(randomNumber() % (Model::currentModelAllowsChat() ? 5u : 4u));
}

std::optional<std::string> Constants::startSoundString()
{
    const std::optional<foundation::Dictionary> plist = getPlistWithName("StartSounds");
    if (!plist)
        return std::nullopt;
    // A list with fewer entries than the drawn index yields nothing, as does an entry that is not
    // text.
    return stringValueAt(*plist, static_cast<std::size_t>(startSoundIndex()));
}

std::optional<std::string> Constants::startSoundFilePath()
{
    const int index = startSoundIndex();
    // The first file carries no number: index 0 names "Start_Sound" and index 3 names
    // "Start_Sound3".
    const std::string name = index == 0 ? "Start_Sound" : foundation::formatString("Start_Sound%d", index);
    return foundation::Bundle::main().pathForResource(name, "mp3");
}

std::optional<std::string> Constants::searchingSoundFileName()
{
    return randomValueOfPlist("WaitingSounds");
}

std::optional<std::string> Constants::searchingSound()
{
    return randomValueOfPlist("WaitingStrings");
}

std::optional<std::string> Constants::foundAnswerSoundFileName()
{
    return randomValueOfPlist("AnsweFoundSounds");
}

std::optional<std::string> Constants::chatBotFailureString()
{
    return randomValueOfPlist("ChatBotFailure");
}

std::optional<std::string> Constants::serverBusyString()
{
    return randomValueOfPlist("ServerBusy");
}

std::optional<foundation::Data> Constants::voiceDataForText(const std::string& text)
{
    // The bundle refuses a name that would lead out of its folder, so an
    // answer's text cannot reach other files.
    return foundation::Bundle::main().dataForResource(text, "mp3");
}

std::string Constants::removeWhiteSpaces(const std::string& text)
{
    // Only the space character is removed, wherever it stands; tabs and line breaks stay.
    return foundation::replacingOccurrences(text, " ", "");
}

std::string Constants::removePreceedingSpaceOfString(const std::string& text)
{
    // Leading and repeated spaces show up as empty pieces, which the loop skips. A space follows
    // each kept piece but the very last, so " a  b " becomes "a b " and one trailing space
    // survives.
    const std::vector<std::string> pieces = foundation::componentsSeparatedByString(text, " ");
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty())
            continue;
        joined += pieces[i];
        if (i + 1 < pieces.size())
            joined += ' ';
    }
    return joined;
}

std::optional<std::string> Constants::stripExtraSpaceFromString(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::string shortened;
    for (const char c : *text) {
        // A space is dropped only when the last character kept is a space too. Thus "  a   b "
        // becomes " a b " here, and the trimming below makes it "a b".
        if (c == ' ' && !shortened.empty() && shortened.back() == ' ')
            continue;
        shortened.push_back(c);
    }
    std::string trimmed = foundation::trimming(shortened, foundation::CharacterSet::WhitespaceAndNewlines);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

std::string Constants::decodeHTMLString(const std::string& text)
{
    // The order is part of the result: "&amp;" goes before "&lt;", so
    // "&amp;lt;" ends as "<".
    static constexpr std::pair<const char*, const char*> references[] = {
        {"&#34;", "\""}, {"&#38;", "&"}, {"&#39;", "'"}, {"&#60;", "<"},  {"&#62;", ">"},
        {"&amp;", "&"},  {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"},
    };
    std::string decoded = text;
    // Each pass works on the result of the one before, so a reference produced late is not decoded
    // again: "&amp;#60;" ends as "&#60;", because the numeric forms have had their turn by the
    // time "&amp;" is replaced.
    for (const auto& [reference, character] : references)
        decoded = foundation::replacingOccurrences(decoded, reference, character);
    return decoded;
}

std::optional<foundation::Regex> Constants::regexForFormat(const std::string& pattern)
{
    return foundation::Regex::compile(pattern, foundation::Regex::Options::CaseInsensitive);
}

bool Constants::compatibleVersion(float version)
{
    return foundation::floatValue(IDeviceCapabilities::current().systemVersion()) <= version;
}

bool Constants::LatestDevice()
{
    // Numeric comparison ranks "10.0" above "6.0", where plain text order would put it below.
    // Anything but Ascending passes, so 6.0 itself counts. CalendarActionContext uses the result
    // to decide whether to ask for calendar access.
    return foundation::compare(IDeviceCapabilities::current().systemVersion(), "6.0",
                               foundation::StringOptions::Numeric) != foundation::ComparisonResult::Ascending;
}

}  // namespace quorva
