#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// A manager that lives for the whole run and is loaded from the main data file at start-up.
class GlobalGameManager : public GameManager
{
public:
    using Super = GameManager;
    static constexpr int kClassID = 6;
    static constexpr const char* kClassName = "GlobalGameManager";
    static constexpr bool kIsAbstract = true;

    GlobalGameManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    // Managers are named after their class ("TimeManager").
    const char* GetName() const override;
};
