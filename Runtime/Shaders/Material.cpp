/*
 * Keeps a material's values in two places: the saved sheet, and a live property sheet that is
 * handed to the shader when a pass is set. BuildProperties makes the live sheet from the shader's
 * own and then applies the saved values; GetProperties does this on first need, and loading or
 * Reset drops the result. Setters other than SetMatrix write both, so a value outlives a rebuild
 * if the saved sheet has an entry for it. The render queue follows the shader unless its explicit
 * bit is set.
 */
#include "Runtime/Shaders/Material.h"

#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kAwakeFromCode = 4;
constexpr int kBlankMaterialHideFlags = 13;
constexpr int kProceduralMaterialClassID = 185;
// Strips the flag bit that shares m_RenderQueue with the queue number.
constexpr std::uint32_t kQueueMask = ~Material::kExplicitQueueBit;

Material* gBlankMaterial = nullptr;

// Common start of the creating functions: the object gets its instance ID, is reset and finishes
// loading. It comes back with no shader assigned and no live sheet, so the caller must set the
// shader before building properties.
Material* NewMaterial(int hideFlags)
{
    auto* material = static_cast<Material*>(CreateObjectOfClass<Material>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(material);
    material->Reset();
    material->FinishLoad(kAwakeFromCode);
    material->SetHideFlags(hideFlags);
    return material;
}

// True only if the project runs in linear space and the sheet marks this id as a colour to
// convert; other vectors pass through unchanged.
bool ConvertsToLinear(const Glazier::PropertySheet& sheet, int id)
{
    return GetActiveColorSpace() == kLinearColorSpace && sheet.IsLinearColor(id);
}
} // namespace

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material() = default;

IMPLEMENT_OBJECT_SERIALIZE(Material)

void Material::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // The saved values may have just changed, so the live sheet is thrown away and the next
    // GetProperties rebuilds it.
    DropPropertySheet();
}

void Material::Reset()
{
    Super::Reset();
    DropPropertySheet();
}

std::size_t Material::GetMemorySize() const
{
    // The live sheet counts only while it exists, so the figure can grow after the material is
    // first used.
    const std::size_t sheet = m_Properties != nullptr ? static_cast<std::size_t>(m_Properties->GetMemorySize()) : 0;
    return sizeof(Material) + sheet;
}

void Material::DropPropertySheet()
{
    m_Properties.reset();
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = NewMaterial(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = &shader;
    // Done before building, so that the saved sheet has entries for the shader's properties; the
    // setters update existing entries and never add one.
    if (const std::unique_ptr<Glazier::PropertySheet> defaults = shader.CreatePropertySheet())
        material->m_SavedProperties.AddNewShaderProperties(*defaults);
    material->BuildProperties();
    return material;
}

Material* Material::CreateWithShaderText(const std::string& text, int hideFlags)
{
    auto* shader = static_cast<Shader*>(CreateObjectOfClass<Shader>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(shader);
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(text);
    shader->FinishLoad(kAwakeFromCode);
    return CreateMaterial(*shader, hideFlags);
}

Material* Material::CreateCopy(const Material& source, int hideFlags)
{
    Material* material = NewMaterial(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    // Only saved values are copied and the live sheet is built afresh, so anything set on the
    // source's live sheet alone, such as a matrix, stays behind. GetInstantiatedMaterial copies
    // the live sheet instead.
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

void Material::CopyPropertiesFrom(Material& other)
{
    m_SavedProperties = MirunPropertySheet();
    m_SavedProperties.AddMissingFrom(other.m_SavedProperties);
    // GetProperties may have to build the other material's sheet first, which is why other is not
    // const. The copy then gets this material as its owner.
    m_Properties = std::make_unique<Glazier::PropertySheet>(other.GetProperties());
    m_Properties->SetOwner(this);
    if ((m_RenderQueue & kExplicitQueueBit) == 0)
        m_RenderQueue = static_cast<std::uint32_t>(GetShader()->GetRenderQueue());
}

Material* Material::GetInstantiatedMaterial(Material* material, int rendererID, bool quiet)
{
    if (material == nullptr)
        material = DynamicCast<Material>(
            GetBuiltinResourceAccess().GetBuiltinResource("Default-Diffuse.mat", Material::kClassID));
    if (material == nullptr)
        return nullptr;
    // The renderer already owns this instance, so repeated calls do not pile up copies. If
    // renderer 7 gets "Rock (Instance)" and passes it in again, it gets the same object back;
    // renderer 8 passing it in gets a new copy.
    if (material->m_OwnerRenderer == rendererID)
        return material;
    // Only a message: the copy is still made.
    if (!quiet && !GetPlayingFlag())
        LogConsoleMessage("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          0, "Runtime/Shaders/Material", __LINE__, kLogError);

    Material* copy = nullptr;
    if (material->IsDerivedFromClassID(kProceduralMaterialClassID))
        copy = InstalledHooks<MaterialInstanceHooks>::Get().CloneForInstance(*material);
    // Reached by ordinary materials and also when the hook returns no clone.
    if (copy == nullptr)
        copy = NewMaterial(0);
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_RenderQueue = material->m_RenderQueue;
    copy->m_OwnerRenderer = rendererID;
    // A live sheet is copied with whatever was set on it alone; without one, the copy builds its
    // own on first use.
    if (material->m_Properties != nullptr)
    {
        copy->m_Properties = std::make_unique<Glazier::PropertySheet>(*material->m_Properties);
        copy->m_Properties->SetOwner(copy);
    }
    copy->m_SavedProperties = material->m_SavedProperties;
    // Needed here because this path does not go through BuildProperties, which would otherwise do
    // the linking.
    copy->LinkToShader();
    return copy;
}

Material* Material::GetBlankMaterial()
{
    // Made on first use and then shared, so a change made through one caller is seen by the
    // others.
    if (gBlankMaterial == nullptr)
        gBlankMaterial = NewMaterial(kBlankMaterialHideFlags);
    return gBlankMaterial;
}

Shader* Material::GetShader() const
{
    // The default stands in without being stored, so m_Shader keeps its reference and is resolved
    // again at the next call.
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    // The material has to leave the old shader's user list before the reference changes;
    // BuildProperties links it to the new one.
    m_ShaderUser.Unlink();
    m_Shader = shader;
    if (shader == nullptr)
    {
        // A queue set explicitly survives the change of shader; otherwise the default shader's
        // queue is taken.
        if ((m_RenderQueue & kExplicitQueueBit) == 0)
            m_RenderQueue = static_cast<std::uint32_t>(Shader::GetDefault()->GetRenderQueue());
        return;
    }
    if (const std::unique_ptr<Glazier::PropertySheet> defaults = shader->CreatePropertySheet())
        m_SavedProperties.AddNewShaderProperties(*defaults);
    BuildProperties();
}

void Material::LinkToShader()
{
    // Uses the assigned shader only: a material that falls back to the default is not registered
    // as its user.
    if (Shader* shader = m_Shader.Resolve())
        shader->AddMaterialUser(m_ShaderUser);
}

void Material::BuildProperties()
{
    m_Properties.reset();
    Shader* shader = GetShader();
    if ((m_RenderQueue & kExplicitQueueBit) == 0)
        m_RenderQueue = static_cast<std::uint32_t>(shader->GetRenderQueue());
    m_Properties = shader->CreatePropertySheet();
    // A shader may supply no sheet; an empty one keeps GetProperties able to return a reference.
    if (m_Properties == nullptr)
        m_Properties = std::make_unique<Glazier::PropertySheet>();
    m_Properties->SetOwner(this);
    // Comes after the shader's sheet is in place, because the saved values are written into it.
    m_SavedProperties.AssignTo(*m_Properties);
    LinkToShader();
}

// Builds the live sheet on first need. The reference becomes invalid when the sheet is replaced or
// dropped, as by BuildProperties, Reset or CopyPropertiesFrom, so it should not be kept.
Glazier::PropertySheet& Material::GetProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
    return *m_Properties;
}

int Material::GetPassCount()
{
    const Glazier::IntShader* parsed = GetShader()->GetIntShader();
    // Counts the valid passes of the first subshader only, and gives 0 if the shader has no parsed
    // form or no subshaders.
    return parsed != nullptr && !parsed->GetSubShaders().empty() ? parsed->GetSubShaders()[0]->GetValidPassCount()
                                                                  : 0;
}

const ChannelBindings* Material::SetPass(int pass, int subShader)
{
    // The shader takes the subshader before the pass, the reverse of this method's order.
    return GetShader()->SetPass(subShader, pass, &GetProperties());
}

const ChannelBindings* Material::SetPassWithShader(int pass, Shader& shader, int subShader)
{
    // Draws with another shader but this material's values; m_Shader stays as it was.
    return shader.SetPass(subShader, pass, &GetProperties());
}

int Material::GetRenderQueue()
{
    // Called for its side effect: building the sheet also refreshes a queue that follows the
    // shader.
    GetProperties();
    return static_cast<int>(m_RenderQueue & kQueueMask);
}

std::string Material::GetTag(const std::string& tag, bool firstSubShaderOnly, const std::string& defaultValue) const
{
    const Shader* shader = m_Shader.Resolve();
    // Asks the assigned shader and not the default one, so a material without a shader gives
    // defaultValue. The same holds for GetShaderDependencyName, which then gives no value.
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return defaultValue;
    const int value = shader->GetIntShader()->GetTag(TagNameToID(tag.c_str()), firstSubShaderOnly);
    return value != -1 ? TagIDToName(value) : defaultValue;
}

std::optional<std::string> Material::GetShaderDependencyName(const std::string& name) const
{
    const Shader* shader = m_Shader.Resolve();
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return std::nullopt;
    return shader->GetIntShader()->GetDependencyShaderName(name);
}

bool Material::HasProperty(int id)
{
    return GetProperties().HasProperty(id);
}

float Material::GetFloat(int id)
{
    return GetProperties().GetFloat(id);
}

ColorRGBAf Material::GetColor(int id)
{
    const Glazier::PropertySheet& sheet = GetProperties();
    const Vector4f value = sheet.GetVector(id);
    if (!ConvertsToLinear(sheet, id))
        return ColorRGBAf(value.x, value.y, value.z, value.w);
    // The sheet holds such colours in linear space, so they are turned back into the gamma values
    // that SetColor takes. Alpha is never converted.
    return ColorRGBAf(LinearToGammaSpace(value.x), LinearToGammaSpace(value.y), LinearToGammaSpace(value.z), value.w);
}

Matrix4x4f Material::GetMatrix(int id)
{
    const Matrix4x4f* matrix = GetProperties().FindMatrix(id);
    // A missing matrix reads as identity.
    return matrix != nullptr ? *matrix : Matrix4x4f::identity;
}

Vector2f Material::GetTextureScale(int id)
{
    const Glazier::TexEnv* env = GetProperties().GetTexEnv(id);
    // A missing texture slot reads as scale 1, which leaves coordinates unchanged.
    return env != nullptr ? Vector2f(env->GetScaleX(), env->GetScaleY()) : Vector2f(1.0f, 1.0f);
}

Vector2f Material::GetTextureOffset(int id)
{
    const Glazier::TexEnv* env = GetProperties().GetTexEnv(id);
    return env != nullptr ? Vector2f(env->GetOffsetX(), env->GetOffsetY()) : Vector2f();
}

Vector2f Material::GetTexturePivot(int id)
{
    const Glazier::TexEnv* env = GetProperties().GetTexEnv(id);
    return env != nullptr ? Vector2f(env->GetPivotX(), env->GetPivotY()) : Vector2f();
}

Texture* Material::GetTexture(int id) const
{
    // Reads the saved sheet, so unlike the other getters it can be const and never triggers a
    // build.
    const MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id);
    return saved != nullptr ? saved->m_Texture.Resolve() : nullptr;
}

void Material::SetFloat(int id, float value)
{
    // With no saved entry for the id, the value goes to the live sheet alone and is lost at the
    // next rebuild. The setters below follow the same pattern.
    if (float* saved = m_SavedProperties.FindFloat(id))
        *saved = value;
    GetProperties().SetFloat(id, value);
}

void Material::SetColor(int id, const ColorRGBAf& color)
{
    // The saved colour stays as the caller gave it; only the live sheet gets the linear form.
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(id))
        *saved = color;
    Glazier::PropertySheet& sheet = GetProperties();
    if (ConvertsToLinear(sheet, id))
        sheet.SetVector(id, GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                        color.a);
    else
        sheet.SetVector(id, color.r, color.g, color.b, color.a);
}

void Material::SetColorComponent(int id, int component, float value)
{
    // Out-of-range components are ignored without a message, which also guards the array index
    // below.
    if (component < 0 || component > 3)
        return;
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(id))
    {
        float* components[4] = {&saved->r, &saved->g, &saved->b, &saved->a};
        *components[component] = value;
    }
    Glazier::PropertySheet& sheet = GetProperties();
    sheet.SetVectorComponent(id, component, ConvertsToLinear(sheet, id) ? GammaToLinearSpace(value) : value);
}

void Material::SetMatrix(int id, const Matrix4x4f& matrix)
{
    // Matrices have no saved counterpart here, so they last only as long as the live sheet.
    GetProperties().SetMatrix(id, matrix);
}

void Material::SetTexture(int id, Texture* texture)
{
    if (MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Texture = texture;
    GetProperties().SetTexture(id, texture);
}

void Material::SetTextureScale(int id, float x, float y)
{
    if (MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Scale = Vector2f(x, y);
    GetProperties().SetTextureScale(id, x, y);
}

void Material::SetTextureOffset(int id, float x, float y)
{
    if (MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Offset = Vector2f(x, y);
    GetProperties().SetTextureOffset(id, x, y);
}

void Material::SetTextureSTComponent(int id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id))
    {
        // Components 0 and 1 are the scale, 2 and 3 the offset: component 2 with 0.25 sets the x
        // offset to 0.25.
        float* components[4] = {&saved->m_Scale.x, &saved->m_Scale.y, &saved->m_Offset.x, &saved->m_Offset.y};
        *components[component] = value;
    }
    GetProperties().SetTextureSTComponent(id, component, value);
}

void Material::SetTextureRotation(int id, float degrees)
{
    // Both places receive the angle in degrees, with no conversion here.
    if (MirunTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->rotation = degrees;
    GetProperties().SetTextureRotation(id, degrees);
}
