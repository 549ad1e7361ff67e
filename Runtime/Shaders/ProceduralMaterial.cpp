/*
 * Gives a renderer its own copy of a procedural material through the hook that InitializeClass
 * installs and CleanupClass takes out. The hook answers null for any other material, which leaves
 * the plain copy to be made. CloneForInstance carries over procedural fields only.
 */
#include "Runtime/Shaders/ProceduralMaterial.h"

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Flag bits a renderer's own copy drops, then the ones it always carries.
constexpr std::uint32_t kInstanceClearedFlags = 0xaa;
constexpr std::uint32_t kInstanceSetFlags = 0x88;

class ProceduralInstances final : public MaterialInstanceHooks
{
public:
    Material* CloneForInstance(Material& material) override
    {
        auto* procedural = DynamicCast<ProceduralMaterial>(&material);
        return procedural != nullptr ? procedural->CloneForInstance() : nullptr;
    }
};

ProceduralInstances gProceduralInstances;
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

ProceduralMaterial* ProceduralMaterial::CloneForInstance() const
{
    auto* clone =
        static_cast<ProceduralMaterial*>(CreateObjectOfClass<ProceduralMaterial>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(clone);
    // Reset and FinishLoad run on the new object first, so neither can overwrite the fields copied
    // below.
    clone->Reset();
    clone->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_Inputs = m_Inputs;
    // Flags 0xff become 0x55 after clearing and 0xdd after setting: bits 0x2 and 0x20 are lost,
    // 0x8 and 0x80 end up set.
    clone->m_Flags = (m_Flags & ~kInstanceClearedFlags) | kInstanceSetFlags;
    return clone;
}

void ProceduralMaterial::InitializeClass()
{
    InstalledHooks<MaterialInstanceHooks>::Install(&gProceduralInstances);
}

void ProceduralMaterial::CleanupClass()
{
    InstalledHooks<MaterialInstanceHooks>::Install(nullptr);
}
