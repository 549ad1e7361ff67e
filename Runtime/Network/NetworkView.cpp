/*
 * Ties a network view's life to the manager's lists and keeps its view ID usable. FinishLoad
 * enters the view in the list of all views, stamps scene IDs loaded from disk with the current
 * level prefix and, outside play, repairs them. AddToManager and RemoveFromManager move it in and
 * out of the list for its synchronisation mode. These moves and group changes advance
 * s_ListChanges.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/RPCRegistrationHook.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void NetworkView::InitializeClass()
{
    SetRPCRegistrationHook(&NetworkManager::AddScriptRPCName);
}

void NetworkView::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr)
        return;
    manager->GetAllViews().PushBack(m_AllViewsNode);
    if ((awakeMode & kDidLoadFromDisk) != 0 && m_ViewID.m_Type == NetworkViewID::kScene)
        m_ViewID.m_LevelPrefix = std::uint32_t(manager->GetLevelPrefix());
    if (!GetPlayingFlag())
        RepairSceneViewID();
}

// Needs a manager; FinishLoad has checked for one before calling.
void NetworkView::RepairSceneViewID()
{
    NetworkManager& manager = *GetNetworkManager();
    if (m_ViewID.IsUnassigned()) {
        manager.InfoLog(__FILE__, __LINE__, "Allocating scene view ID to new object");
        m_ViewID = manager.NextSceneViewID();
    } else if (manager.IsSceneViewIDTaken(*this)) {
        LogConsoleMessageString("Fixing invalid scene view ID " + m_ViewID.ToString(), 0, __FILE__, __LINE__, kLogLog);
        m_ViewID = manager.NextSceneViewID();
    }
}

void NetworkView::Reset()
{
    Super::Reset();
    // A nonzero ID counts as set, without checking that its object can be found.
    if (m_Observed.GetInstanceID() != 0)
        return;
    if (GameObject* gameObject = GetGameObject())
        m_Observed = gameObject->QueryComponent<Transform>();
}

std::uint64_t NetworkView::s_ListChanges = 0;

void NetworkView::AddToManager()
{
    if (NetworkManager* manager = GetNetworkManager())
        (m_StateSynchronization != kOff ? manager->GetSyncedViews() : manager->GetUnsyncedViews()).PushBack(m_ListNode);
    ++s_ListChanges;
}

void NetworkView::RemoveFromManager()
{
    // Needs no list name, so it holds even if the synchronisation mode changed since the add.
    m_ListNode.Unlink();
    ++s_ListChanges;
}

void NetworkView::SetGroup(int group)
{
    if (group < 0 || group >= 32) {
        LogConsoleMessage("Groups must be between 0 and 31.", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    m_Group = group;
    // The kept recipients were chosen by the old group's bit in the send masks.
    m_StateRecipients.current = false;
    ++s_ListChanges;
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)
