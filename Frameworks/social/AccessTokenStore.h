#pragma once
// Where the social network's session outlives the app: the access token in
// the key store (item "access_token"), its expiration date in the user
// defaults (key "exp_date"). A token that an older version left in the user
// defaults under "access_token" is moved to the key store the first time the
// session is read. The token itself is never logged.

#include "Frameworks/foundation/Date.h"

#include <optional>
#include <string>

namespace social {

struct StoredSession {
    std::string accessToken;
    foundation::Date expirationDate;
};

class AccessTokenStore {
public:
    static constexpr const char* kAccessTokenItem = "access_token";
    static constexpr const char* kExpirationDateKey = "exp_date";

    // A stored token longer than 2 characters with its date; nothing else
    // counts as a session.
    static std::optional<StoredSession> load();
    // Written through at once.
    static void save(const std::string& accessToken, const foundation::Date& expirationDate);
    // Empties both stores.
    static void clear();
};

}  // namespace social
