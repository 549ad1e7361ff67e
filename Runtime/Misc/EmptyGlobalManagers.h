#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

// Global managers whose subsystems are not built yet. Start-up loads every
// global slot from the main data, so each must be producible and readable:
// it is registered with its class ID, stores no fields and does nothing.
// When a subsystem lands it replaces its alias below with its own class.
template <int ClassID, const char* ClassName> class EmptyGlobalManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = ClassID;
    static constexpr const char* kClassName = ClassName;
    static constexpr bool kIsAbstract = false;

    EmptyGlobalManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
};

inline constexpr char kMasterServerInterfaceClassName[] = "MasterServerInterface";

using MasterServerInterface = EmptyGlobalManager<155, kMasterServerInterfaceClassName>;

// Registers the class stubs of every manager above.
void RegisterEmptyGlobalManagers();
