/*
 * Keeps resource images alive while objects may still point into them, even after the file's image
 * group is gone. Record stores shared references under the object's instance ID, and
 * ReleaseImagesOfGoneObjects later sweeps out entries whose object has left the registry. The
 * mutex guards the map, while the atomic count mirrors its size so that Record can test it without
 * locking.
 */
#include "Runtime/Serialize/ResourceImageUsers.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct ImageUser
{
    // Only compared with the registry's answer, not dereferenced, since the object may be gone
    // already.
    const Object* object = nullptr;
    bool awaitingIntegration = false;
    std::vector<std::shared_ptr<ResourceImage>> images;
};

struct ImageUserTable
{
    Mutex mutex;
    std::map<int, ImageUser> users;
    // Lets reads from files without images skip the lock while nobody holds one.
    std::atomic<std::size_t> userCount{0};
};

ImageUserTable& GetImageUserTable()
{
    static ImageUserTable table;
    return table;
}
} // namespace

namespace ResourceImageUsers
{
void Record(const Object& object, const ResourceImageGroup& images, bool awaitingIntegration)
{
    ImageUserTable& table = GetImageUserTable();
    // While entries exist the call must go on even without images, because this object may have an
    // older entry to drop.
    if (!images.HasImageBytes() && table.userCount.load(std::memory_order_acquire) == 0)
        return;
    Mutex::AutoLock lock(table.mutex);
    if (!images.HasImageBytes())
    {
        table.users.erase(object.GetInstanceID());
        table.userCount.store(table.users.size(), std::memory_order_release);
        return;
    }
    ImageUser user;
    user.object = &object;
    user.awaitingIntegration = awaitingIntegration;
    for (int slot = 0; slot < ResourceImageGroup::kSlotCount; ++slot)
    {
        const std::shared_ptr<ResourceImage>& image = images.GetSharedImage(slot);
        if (image != nullptr && image->GetSize() != 0)
            user.images.push_back(image);
    }
    table.users[object.GetInstanceID()] = std::move(user);
    table.userCount.store(table.users.size(), std::memory_order_release);
}

void ReleaseImagesOfGoneObjects()
{
    ImageUserTable& table = GetImageUserTable();
    Mutex::AutoLock lock(table.mutex);
    for (auto it = table.users.begin(); it != table.users.end();)
    {
        ImageUser& user = it->second;
        if (LookUpLoadedObjectLocked(it->first) == user.object)
        {
            // From here on the object counts as integrated, so the next sweep that misses it in
            // the registry drops the entry.
            user.awaitingIntegration = false;
            ++it;
        }
        else if (user.awaitingIntegration)
            ++it;
        else
            it = table.users.erase(it);
    }
    table.userCount.store(table.users.size(), std::memory_order_release);
}

void ReleaseAll()
{
    ImageUserTable& table = GetImageUserTable();
    Mutex::AutoLock lock(table.mutex);
    // An image whose last reference was held here is freed at once, so no array may still point
    // into it.
    table.users.clear();
    table.userCount.store(0, std::memory_order_release);
}

std::size_t GetUserCount()
{
    ImageUserTable& table = GetImageUserTable();
    Mutex::AutoLock lock(table.mutex);
    return table.users.size();
}
} // namespace ResourceImageUsers
