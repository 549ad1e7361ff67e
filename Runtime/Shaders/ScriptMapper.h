#pragma once

#include <map>
#include <string>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Shader;

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// Every shader of the game by name.
struct NameToObjectMap
{
    std::map<PPtr<Shader>, std::string, ShaderReferenceLess> m_ObjectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
};

// Finds shaders by the name their text declares, including the old names of
// built-in shaders.
class ScriptMapper final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 94;
    static constexpr const char* kClassName = "ScriptMapper";
    static constexpr bool kIsAbstract = false;

    ScriptMapper(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    // A visible shader beats a hidden built-in one of the same name; of
    // several visible ones the last in the index wins. Old built-in names
    // are searched under their new name. Null when nothing matches.
    Shader* FindShader(const std::string& name) const;
    // Whether the name index lost an entry.
    bool RemoveShader(const Shader* shader);
    // For the tools that write a game's data.
    void AddShader(Shader* shader);
    void RebuildNameIndex();

private:
    Shader* FindShaderWithoutRenaming(const std::string& name) const;

    NameToObjectMap m_Shaders;
    std::multimap<std::string, PPtr<Shader>> m_NameIndex;
};

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}

// Null until the manager is loaded or made.
ScriptMapper* GetScriptMapper();
