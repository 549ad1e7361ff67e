#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// A manager that belongs to the loaded level and is replaced when another level loads.
class LevelGameManager : public GameManager
{
public:
    using Super = GameManager;
    static constexpr int kClassID = 3;
    static constexpr const char* kClassName = "LevelGameManager";
    static constexpr bool kIsAbstract = true;

    LevelGameManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    // Managers are named after their class ("TimeManager").
    const char* GetName() const override;
};
