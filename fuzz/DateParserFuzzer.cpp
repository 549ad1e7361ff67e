// Feeds arbitrary words to every reading of the date parser, at a fixed
// "now". The first line, when there is one, is also tried as the unit word of
// "in ... minutes".
#include "app/dialog/DateParser.h"
#include "Frameworks/foundation/StringUtils.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC", 1);
    quorva::fuzz::silenceAppLog();
    quorva::DateParser::setNowSource([] { return foundation::Date::withTimeIntervalSince1970(1.7e9); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using quorva::DateParser;
    const std::string text(quorva::fuzz::asText(data, size));
    const std::string unitWord = text.substr(0, text.find('\n'));

    DateParser::dateFromString(text);
    DateParser::dateFromString(text, DateParser::PassedTime::StaysToday);
    DateParser::dateWithInKeywordDateStr("minutes", text);
    DateParser::dateWithInKeywordDateStr(unitWord, text);
    DateParser::preprocessDateString(text);
    const foundation::Range time = DateParser::rangeOfTimeString(text);
    if (time.found()) {
        quorva::fuzz::require(time.end() <= foundation::utf16Length(text), "a time found lies within the text");
        DateParser::formattedTimeString(foundation::substringWithRange(text, time));
    }
    DateParser::formattedTimeString(text);
    DateParser::formattedDateString(text);
    DateParser::addAmOrPm(text);
    return 0;
}
