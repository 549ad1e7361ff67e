#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

inline GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    for (Object* object : gameObjects)
    {
        if (name == object->GetName())
            return static_cast<GameObject*>(object);
    }
    return nullptr;
}

// Each test runs the player's own start-up on a data folder written by the
// data-folder tool, in place of the test environment's engine, and shuts the
// player down again before the environment's engine comes back.
class PlayerDataTest : public ::testing::Test
{
protected:
    void SetUp() override { m_CurrentDirectory = GetCurrentDirectory(); }

    void TearDown() override
    {
        if (m_Started)
            PlayerCleanup(true, true);
        SetCurrentDirectory(m_CurrentDirectory);
        StartEngineForTests();
        ResumePlayer();
    }

    void WriteData(const DataFolderContents& contents = DataFolderContents())
    {
        if (m_BundleLayout)
        {
            ASSERT_TRUE(CreateDirectory(DataFolder()));
        }
        ASSERT_TRUE(WriteDataFolder(DataFolder(), contents));
    }

    // Replaces the environment's engine with the player's.
    bool StartPlayer(bool withGraphics = true)
    {
        StopEngineForTests();
        m_Started = true;
        const bool started = PlayerInitEngineNoGraphics(DataFolder(), m_Folder.path());
        return started && (!withGraphics || PlayerInitEngineGraphics());
    }

    // The cleanup leaves the player paused by the system; the next test
    // starts with it running.
    static void ResumePlayer()
    {
        BuildSettings* settings = NewTestObject<BuildSettings>();
        SetGlobalManager(kBuildSettingsSlot, settings);
        SetPlayerPause(kPlayerRunning);
        DestroyObjectLocked(settings);
    }

    // The data as a bundle lays it out, in "Data" inside the application
    // folder, where the player finds the default resource file; otherwise
    // the folder is both.
    std::string DataFolder() const
    {
        return m_BundleLayout ? AppendPathName(m_Folder.path(), "Data") : m_Folder.path();
    }

    quorva::test::TemporaryDirectory m_Folder;
    std::string m_CurrentDirectory;
    bool m_Started = false;
    bool m_BundleLayout = false;
};
