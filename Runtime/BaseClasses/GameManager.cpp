/*
 * Gives the player-loop hooks bodies that do nothing, so a manager overrides just those it needs.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/GlobalManagerTable.h"

GameManager::GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode)
{
}

GameManager::~GameManager()
{
    // A manager does not know its own slot, so the whole table is searched for its address.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (GetGlobalManager(slot) == this)
            SetGlobalManager(slot, nullptr);
    }
}

void GameManager::Update()
{
}

void GameManager::BeginFixedUpdates()
{
}

void GameManager::BeforeRender()
{
}

void GameManager::FixedUpdate()
{
}

void GameManager::EndFixedUpdates()
{
}

void GameManager::LevelUnloaded()
{
}

std::int32_t GameManager::RaycastAny(const Ray&, float, int)
{
    // Zero means that nothing was hit.
    return 0;
}

void GameManager::PausedUpdate()
{
}

void GameManager::ApplicationQuit()
{
}

void GameManager::NetworkUpdate()
{
}
