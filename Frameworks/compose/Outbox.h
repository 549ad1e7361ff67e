#pragma once
// Where the composers put what the user sent: one JSON file per item,
// "<kind>-<n>.json" ("message-1.json", "mail-2.json", ...), in a folder, by
// default "outbox" in the user's config folder. Each write posts
// "OUTBOX_DID_WRITE_NOTIFICATION" with the file's "path", so a host can show
// it. Sending can be made to fail, as a phone without a connection would.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>

namespace compose {

inline constexpr const char* kOutboxDidWriteNotification = "OUTBOX_DID_WRITE_NOTIFICATION";

class Outbox {
public:
    static std::string storePath();
    // "" restores the default folder.
    static void setStorePath(std::string folder);
    static bool sendingFails();
    static void setSendingFails(bool fails);

    // The file written, or nullopt when sending fails or the folder cannot
    // be written.
    static std::optional<std::string> send(const std::string& kind, const foundation::Dictionary& item);
};

}  // namespace compose
