/*
 * Keeps the game centre's data in memory, filled from one JSON file, and runs completion handlers
 * on a dispatch queue. reload() parses the file and refills the lists under mutex_; the query
 * methods take the same mutex and return copies, so callers hold no reference into the lists.
 * Scores and achievements added later change memory only and are lost at the next reload().
 * complete() counts pending handlers under a separate mutex, which lets waitUntilCompleted() and
 * setConcurrentCompletions() know when the queue has run dry. The store path has to be set before
 * the first shared(), or be followed by reload().
 */
#include "Frameworks/games/GameCenterStore.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/StorePathSetting.h"
#include "Frameworks/foundation/ClassLookup.h"

#include <algorithm>
#include <filesystem>

namespace games {

namespace {

// A function-local static is built on first use, so the path can be set or asked for even while
// other globals are still being initialised.
foundation::StorePathSetting& storePathSetting()
{
    static foundation::StorePathSetting setting("games.json");
    return setting;
}

// Initialising this variable is what runs the registration, without a call from elsewhere; the
// value itself carries no information.
const bool registered = [] {
    foundation::registerClassName("GKLocalPlayer");
    return true;
}();

// A missing key and a value that is not a string both give an empty string, so callers can't tell
// them apart and treat empty as "not given".
std::string text(const foundation::Dictionary& entry, std::string_view key)
{
    const foundation::Value* value = entry.find(key);
    return value && value->string() ? *value->string() : std::string();
}

// Checks the type first, so a string such as "10" counts as 0 rather than being converted.
std::int64_t number(const foundation::Dictionary& entry, std::string_view key)
{
    const foundation::Value* value = entry.find(key);
    return value && (value->type() == foundation::Value::Type::Integer ||
                     value->type() == foundation::Value::Type::Real)
               ? value->integerValue()
               : 0;
}

// Accepts integers too, because a JSON file may write 50 as well as 50.5 for a percentage.
double real(const foundation::Dictionary& entry, std::string_view key)
{
    const foundation::Value* value = entry.find(key);
    return value && (value->type() == foundation::Value::Type::Integer ||
                     value->type() == foundation::Value::Type::Real)
               ? value->doubleValue()
               : 0;
}

// Only a JSON true counts; the number 1 or the string "true" reads as false.
bool flag(const foundation::Dictionary& entry, std::string_view key)
{
    const foundation::Value* value = entry.find(key);
    return value && value->type() == foundation::Value::Type::Bool && value->boolValue();
}

// Returns a reference, so the empty fallback has to be static to outlive the call. Callers can
// loop over the result without checking whether the key exists.
const foundation::Array& list(const foundation::Dictionary& entry, std::string_view key)
{
    static const foundation::Array none;
    const foundation::Value* value = entry.find(key);
    return value && value->array() ? *value->array() : none;
}

// Builds a record for the local player and for the other players alike. Missing fields stay empty
// or false instead of rejecting the entry, and friends that are not strings are skipped.
PlayerRecord readPlayer(const foundation::Dictionary& entry, const std::filesystem::path& folder)
{
    PlayerRecord player;
    player.playerID = text(entry, "playerID");
    player.alias = text(entry, "alias");
    // The path is joined only when a photo is named: joining an empty name would yield the folder
    // itself, and loadPhotoFile() relies on an empty path to mean no photo. With the store at
    // /data/games.json, "ann.png" becomes /data/ann.png.
    if (const std::string photo = text(entry, "photo"); !photo.empty())
        player.photoPath = (folder / photo).string();
    player.underage = flag(entry, "underage");
    for (const foundation::Value& id : list(entry, "friends"))
        if (id.string())
            player.friends.push_back(*id.string());
    return player;
}

}  // namespace

// Changes the setting only; data already loaded stays until reload() is called.
void GameCenterStore::setStorePath(std::string path)
{
    storePathSetting().set(std::move(path));
}

std::string GameCenterStore::storePath()
{
    return storePathSetting().path();
}

// The first call constructs the store and thereby reads the file; later calls return the same
// object.
GameCenterStore& GameCenterStore::shared()
{
    static GameCenterStore store;
    return store;
}

GameCenterStore::GameCenterStore() : queue_(std::make_unique<foundation::DispatchQueue>("games"))
{
    reload();
}

void GameCenterStore::reload()
{
    // Reading and parsing happen before the lock is taken, so other threads wait only while the
    // lists are refilled. root points into parsed, which therefore has to live until the end of
    // the method.
    const std::string path = storePath();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::optional<std::string> contents = foundation::readWholeFile(path);
    const std::optional<foundation::Value> parsed = contents ? foundation::jsonParse(*contents) : std::nullopt;
    const foundation::Dictionary* root = parsed ? parsed->dictionary() : nullptr;

    std::lock_guard lock(mutex_);
    // Everything is cleared before root is tested, so a failed read can't leave data from the
    // previous store behind.
    localPlayer_.reset();
    players_.clear();
    scores_.clear();
    leaderboards_.clear();
    failures_.clear();
    achievements_.clear();
    descriptions_.clear();
    if (!root)
        return;
    if (const foundation::Value* local = root->find("localPlayer"); local && local->dictionary())
        localPlayer_ = readPlayer(*local->dictionary(), folder);
    for (const foundation::Value& entry : list(*root, "players"))
        if (entry.dictionary())
            players_.push_back(readPlayer(*entry.dictionary(), folder));
    // As in the lists below, an entry that is not an object is skipped and the rest are still
    // read. The file's order is kept, which later decides between equal scores.
    for (const foundation::Value& entry : list(*root, "scores")) {
        if (!entry.dictionary())
            continue;
        const foundation::Dictionary& fields = *entry.dictionary();
        Score score;
        score.category = text(fields, "category");
        score.value = number(fields, "value");
        score.date = static_cast<double>(number(fields, "date"));
        score.formattedValue = text(fields, "formattedValue");
        score.playerID = text(fields, "playerID");
        scores_.push_back(std::move(score));
    }
    // Categories are kept as pairs in file order; when one occurs twice, leaderboard() finds the
    // first.
    for (const foundation::Value& entry : list(*root, "leaderboards")) {
        if (!entry.dictionary())
            continue;
        const foundation::Dictionary& fields = *entry.dictionary();
        leaderboards_.emplace_back(text(fields, "category"),
                                   LeaderboardRecord{text(fields, "title"), static_cast<int>(number(fields, "maxRange"))});
    }
    for (const foundation::Value& entry : list(*root, "achievements")) {
        if (!entry.dictionary())
            continue;
        const foundation::Dictionary& fields = *entry.dictionary();
        Achievement achievement;
        achievement.identifier = text(fields, "identifier");
        achievement.percentComplete = real(fields, "percentComplete");
        achievement.hidden = flag(fields, "hidden");
        achievement.lastReportedDate = real(fields, "lastReportedDate");
        achievements_.push_back(std::move(achievement));
    }
    for (const foundation::Value& entry : list(*root, "achievementDescriptions")) {
        if (!entry.dictionary())
            continue;
        const foundation::Dictionary& fields = *entry.dictionary();
        AchievementDescription description;
        description.identifier = text(fields, "identifier");
        description.title = text(fields, "title");
        description.achievedDescription = text(fields, "achievedDescription");
        description.unachievedDescription = text(fields, "unachievedDescription");
        description.hidden = flag(fields, "hidden");
        description.maximumPoints = static_cast<int>(number(fields, "maximumPoints"));
        if (const std::string image = text(fields, "image"); !image.empty())
            description.imagePath = (folder / image).string();
        descriptions_.push_back(std::move(description));
    }
    // Here the key is the operation's name and the value describes the error, so {"reportScore":
    // {"code": 3}} makes reportScore fail with code 3 and an empty description.
    if (const foundation::Value* failures = root->find("failures"); failures && failures->dictionary()) {
        for (const auto& [operation, value] : *failures->dictionary()) {
            if (!value.dictionary())
                continue;
            const foundation::Dictionary& fields = *value.dictionary();
            GameKitError error{text(fields, "description"), text(fields, "domain"),
                               static_cast<int>(number(fields, "code"))};
            // text() has overwritten the member's default with an empty string when no domain was
            // given, so the default is put back here.
            if (error.domain.empty())
                error.domain = kGameKitErrorDomain;
            failures_.emplace_back(operation, std::move(error));
        }
    }
}

// Returns without waiting for the handler, which runs while neither of the store's mutexes is held
// by this code and may therefore call back into the store.
void GameCenterStore::complete(std::function<void()> handler)
{
    {
        std::lock_guard lock(completionMutex_);
        // Counted before queueing: otherwise a wait started right after complete() could see zero
        // while the handler is still to run. A handler that queues another one raises the count
        // before its own is taken off, so a wait covers the whole chain.
        ++pendingCompletions_;
    }
    queue_->async([this, handler = std::move(handler)] {
        handler();
        finishedOne();
    });
}

// Runs after the handler has returned, and wakes the waiters only when the last pending one is
// done.
void GameCenterStore::finishedOne()
{
    std::lock_guard lock(completionMutex_);
    if (--pendingCompletions_ == 0)
        completionsDone_.notify_all();
}

void GameCenterStore::setConcurrentCompletions(bool concurrent)
{
    // The old queue is replaced only after its handlers have finished. queue_ itself is guarded by
    // neither mutex, so no other thread may call complete() during the swap.
    waitUntilCompleted();
    queue_ = std::make_unique<foundation::DispatchQueue>(
        "games", concurrent ? foundation::DispatchQueue::Attribute::Concurrent
                            : foundation::DispatchQueue::Attribute::Serial);
}

// Must not be called from inside a handler: that handler is still counted, so the count could
// never reach zero.
void GameCenterStore::waitUntilCompleted()
{
    std::unique_lock lock(completionMutex_);
    completionsDone_.wait(lock, [this] { return pendingCompletions_ == 0; });
}

// Operations ask this first and end with the returned error if there is one. Names are compared
// exactly, including case.
std::optional<GameKitError> GameCenterStore::failureFor(std::string_view operation) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [name, error] : failures_)
        if (name == operation)
            return error;
    return std::nullopt;
}

// Tells who could sign in according to the store, not whether they have; LocalPlayer keeps that
// state itself.
std::optional<PlayerRecord> GameCenterStore::localPlayer() const
{
    std::lock_guard lock(mutex_);
    return localPlayer_;
}

std::optional<PlayerRecord> GameCenterStore::player(std::string_view playerID) const
{
    std::lock_guard lock(mutex_);
    // The local player is looked up first and so wins over an entry in players_ with the same
    // identifier.
    if (localPlayer_ && localPlayer_->playerID == playerID)
        return localPlayer_;
    for (const PlayerRecord& player : players_)
        if (player.playerID == playerID)
            return player;
    return std::nullopt;
}

std::vector<Score> GameCenterStore::scoresIn(std::string_view category) const
{
    std::vector<Score> scores;
    {
        std::lock_guard lock(mutex_);
        for (const Score& score : scores_)
            if (score.category == category)
                scores.push_back(score);
    }
    // Sorting works on the copies, after the lock is released. The stable sort leaves equal values
    // in stored order: 10, 30, 10 becomes 30, then the first 10, then the second.
    std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    return scores;
}

void GameCenterStore::addScore(const Score& score)
{
    std::lock_guard lock(mutex_);
    scores_.push_back(score);
}

LeaderboardRecord GameCenterStore::leaderboard(std::string_view category) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [name, record] : leaderboards_)
        if (name == category)
            return record;
    // An unknown category gives an empty title and a maxRange of 0, which Leaderboard replaces
    // with the number of ranked scores.
    return {};
}

std::vector<Achievement> GameCenterStore::achievements() const
{
    std::lock_guard lock(mutex_);
    return achievements_;
}

void GameCenterStore::keepAchievement(const Achievement& achievement)
{
    std::lock_guard lock(mutex_);
    for (Achievement& kept : achievements_) {
        if (kept.identifier == achievement.identifier) {
            // The whole record is replaced, with no comparison of progress, so a lower percentage
            // overwrites a higher one.
            kept = achievement;
            return;
        }
    }
    achievements_.push_back(achievement);
}

// Drops the progress only; the descriptions stay, as they tell which achievements exist.
void GameCenterStore::forgetAchievements()
{
    std::lock_guard lock(mutex_);
    achievements_.clear();
}

std::vector<AchievementDescription> GameCenterStore::achievementDescriptions() const
{
    std::lock_guard lock(mutex_);
    return descriptions_;
}

}  // namespace games
