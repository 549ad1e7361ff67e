/*
 * Keeps one login session split over two stores: the token in the shared key store, its expiration
 * date in the user defaults. Loading first moves over any token still in the defaults, then reads
 * both halves. Saving and clearing go to the key store first and then synchronize the defaults.
 */
#include "Frameworks/social/AccessTokenStore.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/security/KeyStore.h"

namespace social {

namespace {

void moveTokenOutOfUserDefaults()
{
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    const std::optional<std::string> token = defaults.stringForKey(AccessTokenStore::kAccessTokenItem);
    if (!token)
        return;
    // Removed from the defaults only once the key store holds it, so a
    // failed move loses nothing.
    if (!token->empty() && !security::KeyStore::shared().setSecret(AccessTokenStore::kAccessTokenItem, *token)) {
        APP_LOG("Could not move the access token into the key store");
        return;
    }
    // An empty token gets here without touching the key store, so its entry is simply dropped.
    // After this, later loads return at the check above.
    defaults.removeObjectForKey(AccessTokenStore::kAccessTokenItem);
    defaults.synchronize();
}

}  // namespace

std::optional<StoredSession> AccessTokenStore::load()
{
    moveTokenOutOfUserDefaults();
    const std::optional<std::string> token = security::KeyStore::shared().secretForItem(kAccessTokenItem);
    const std::optional<foundation::Date> expires = foundation::UserDefaults::standard().dateForKey(kExpirationDateKey);
    // Two characters are too few, three pass. The date is not compared with the present, so an
    // expired session is returned as well and the caller has to check it.
    if (!token || token->size() <= 2 || !expires)
        return std::nullopt;
    return StoredSession{*token, *expires};
}

void AccessTokenStore::save(const std::string& accessToken, const foundation::Date& expirationDate)
{
    security::KeyStore::shared().setSecret(kAccessTokenItem, accessToken);
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    defaults.setObject(kExpirationDateKey, expirationDate);
    defaults.synchronize();
}

void AccessTokenStore::clear()
{
    security::KeyStore::shared().removeSecret(kAccessTokenItem);
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(kExpirationDateKey);
    defaults.synchronize();
}

}  // namespace social
