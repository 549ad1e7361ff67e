/*
 * Stores each sent item as a numbered JSON file and then announces it. The folder and the failure
 * switch are shared by the whole process and guarded by one mutex. send() reads them through the
 * locking getters and holds no lock while it writes or posts, so an observer may call back into
 * Outbox.
 */
#include "Frameworks/compose/Outbox.h"

#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/UserConfig.h"

#include <filesystem>
#include <fstream>
#include <mutex>

namespace compose {

namespace {

std::mutex outboxMutex;
std::string chosenFolder;
bool failing = false;

}  // namespace

std::string Outbox::storePath()
{
    std::lock_guard lock(outboxMutex);
    return chosenFolder.empty() ? foundation::userConfigDirectory() + "/outbox" : chosenFolder;
}

void Outbox::setStorePath(std::string folder)
{
    std::lock_guard lock(outboxMutex);
    chosenFolder = std::move(folder);
}

bool Outbox::sendingFails()
{
    std::lock_guard lock(outboxMutex);
    return failing;
}

void Outbox::setSendingFails(bool fails)
{
    std::lock_guard lock(outboxMutex);
    failing = fails;
}

std::optional<std::string> Outbox::send(const std::string& kind, const foundation::Dictionary& item)
{
    if (sendingFails())
        return std::nullopt;
    const std::filesystem::path folder = storePath();
    std::error_code failure;
    // An error here is not examined: a folder that could not be made shows up as a failed stream
    // below.
    std::filesystem::create_directories(folder, failure);
    // The first free number: earlier items are never overwritten.
    std::filesystem::path path;
    // With message-1.json and message-2.json present, the next message becomes message-3.json.
    // Each kind has its own count.
    for (int number = 1;; ++number) {
        path = folder / (kind + "-" + std::to_string(number) + ".json");
        if (!std::filesystem::exists(path, failure))
            break;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << foundation::jsonWrite(foundation::Value(item), true) << '\n';
    // Closing flushes the buffer, so the test below also catches errors that appear only then.
    file.close();
    if (!file) {
        PLAIN_LOG("Cannot write the outbox item %s", path.string().c_str());
        return std::nullopt;
    }
    foundation::NotificationCenter::defaultCenter().post(kOutboxDidWriteNotification, nullptr,
                                                         foundation::Dictionary{{"path", path.string()}});
    return path.string();
}

}  // namespace compose
