#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

// The engine's default resources as the data-folder tool writes them, read
// through the persistent manager (the test's own when none runs) and a
// built-in table of the engine's rows, which engine code asks while this
// lives. What was loaded from the file is unloaded at the end.
class WrittenDefaultResources
{
public:
    WrittenDefaultResources() : m_Previous(GetBuiltinResourceAccess())
    {
        const std::string file = m_Folder.file("default resources");
        EXPECT_TRUE(WriteDefaultResources(file));
        if (GetPersistentManager() == nullptr)
            m_OwnManager.emplace(2);
        GetPersistentManager()->SetPathRemap(kDefaultResourcesPath, file);
        m_Table.SetResourceFileName(kDefaultResourcesPath);
        m_Table.InitializeDefaultResources();
        SetBuiltinResourceAccess(&m_Table);
    }
    ~WrittenDefaultResources()
    {
        SetBuiltinResourceAccess(&m_Previous);
        for (const BuiltinResourceManager::Resource& row : m_Table.GetResources())
            if (LookUpLoadedObject(row.instanceID) != nullptr)
                UnloadObject(row.instanceID);
    }
    WrittenDefaultResources(const WrittenDefaultResources&) = delete;
    WrittenDefaultResources& operator=(const WrittenDefaultResources&) = delete;

    BuiltinResourceManager& Table() { return m_Table; }

private:
    quorva::test::TemporaryDirectory m_Folder;
    std::optional<PathNamePersistentManager> m_OwnManager;
    BuiltinResourceManager m_Table;
    BuiltinResourceAccess& m_Previous;
};
