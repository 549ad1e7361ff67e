#pragma once
// What every chat provider needs to talk to its service: the user's words as
// a query value, the reply as text, and the identifiers a device keeps with
// each service.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorva {

// The chat services read a blank as "+". Everything else that could end the
// value or start a new parameter ("&", "=", "#", a literal "+") is
// percent-escaped as UTF-8, so the user's words can never add parameters.
std::string chatQueryValue(const std::string& text);

// The reply as UTF-8 text; nothing when it is not valid UTF-8.
std::optional<std::string> chatReplyText(const foundation::Data& body);

// The piece of reply after the first marker, up to the first end mark after
// it (or to the end); nothing when there is no reply or no marker.
std::optional<std::string> replyTextBetween(const std::optional<std::string>& reply, std::string_view marker,
                                            std::string_view endMark);

// The identifier stored in the user defaults under key; on first use a new
// UUID text is made and kept, so one device keeps one conversation.
std::string storedChatIdentifier(const std::string& key);

}  // namespace quorva
