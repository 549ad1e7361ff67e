#pragma once

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"

class ProceduralTexture;

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// One named input of the generator, kept as stored.
struct SubstanceInput
{
    // Read inputs are marked as coming from the data, never as changed at run time.
    static constexpr std::uint32_t kFromDataFlag = 0x8;
    static constexpr std::uint32_t kChangedFlag = 0x4;

    std::string name;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    std::uint32_t internalIndex = 0;
    std::uint32_t internalIdentifier = 0;
    float minimum = std::numeric_limits<float>::lowest();
    float maximum = std::numeric_limits<float>::max();
    float step = 0.0f;
    std::uint32_t flags = kFromDataFlag;
    std::set<std::uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A material whose textures a generator would compute. The player has none:
// it keeps the package reference, the inputs and its textures (which show
// their baked pixels) and draws as the material it is.
class ProceduralMaterial final : public Material
{
public:
    using Super = Material;
    static constexpr int kClassID = 185;
    static constexpr const char* kClassName = "ProceduralMaterial";
    static constexpr bool kIsAbstract = false;
    static constexpr int kDefaultAnimationUpdateRate = 42;

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    // A new procedural material for a renderer's own copy; the material part
    // is copied by the caller.
    ProceduralMaterial* CloneForInstance() const;
    // Scripts may ask; nothing rebuilds on this platform, so there is nothing to stop.
    static void StopRebuilds() {}
    // Installs the material-instance hook while the class is registered.
    static void InitializeClass();
    static void CleanupClass();

    const std::vector<SubstanceInput>& GetInputs() const { return m_Inputs; }
    std::uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint32_t flags) { m_Flags = flags; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }

private:
    PPtr<SubstanceArchive> m_SubstancePackage;
    int m_Width = 9;
    int m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    std::uint32_t m_Flags = 0;
    int m_AnimationUpdateRate = kDefaultAnimationUpdateRate;
};

template <class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        flags = (flags | kFromDataFlag) & ~kChangedFlag;
}

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
}
