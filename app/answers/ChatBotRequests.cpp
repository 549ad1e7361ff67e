/*
 * Turns a user's words into a query value, reply bytes into checked text, and a defaults key into
 * a lasting identifier. The two reply steps can be chained: bytes that are not UTF-8 become an
 * empty optional, which the cutting step passes on as no reply. Nothing is held here between
 * calls, as the identifiers live in the user defaults.
 */
#include "app/answers/ChatBotRequests.h"

#include "app/dialog/Constants.h"
#include "Frameworks/foundation/IcuText.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/UserDefaults.h"

namespace quorva {

std::string chatQueryValue(const std::string& text)
{
    std::string value;
    bool first = true;
    // Escaping word by word keeps the joining "+" apart from a typed one: "a+b c" becomes
    // "a%2Bb+c".
    for (const std::string& word : foundation::componentsSeparatedByString(text, " ")) {
        if (!first)
            value += '+';
        value += foundation::percentEscapeAllButUnreserved(word);
        first = false;
    }
    return value;
}

std::optional<std::string> chatReplyText(const foundation::Data& body)
{
    std::string text(body.begin(), body.end());
    if (!foundation::isValidUtf8(text))
        return std::nullopt;
    return text;
}

std::optional<std::string> replyTextBetween(const std::optional<std::string>& reply, std::string_view marker,
                                            std::string_view endMark)
{
    if (!reply)
        return std::nullopt;
    const std::size_t found = reply->find(marker);
    if (found == std::string::npos)
        return std::nullopt;
    const std::size_t start = found + marker.size();
    // With marker "A:" and end mark ";", the reply "xA:hi;" gives found 1, start 3 and end 5, so
    // two characters are cut out: "hi".
    const std::size_t end = reply->find(endMark, start);
    return reply->substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string storedChatIdentifier(const std::string& key)
{
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    if (std::optional<std::string> stored = defaults.stringForKey(key))
        return *stored;
    std::string identifier = Constants::getUUID();
    // Stored before it is returned, so the next call with the same key finds this identifier and
    // makes no second one.
    defaults.setObject(key, foundation::Value(identifier));
    defaults.synchronize();
    return identifier;
}

}  // namespace quorva
