#include "tools/datafolder/DefaultDiffuseMaterial.h"

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Stands for the diffuse shader while the material is made and written: the
// material takes its properties from it, and its references go to the
// diffuse shader's file ID. It is not written itself.
constexpr const char* kDiffuseProperties =
    "Shader \"Diffuse\" {\n"
    "  Properties {\n"
    "    _Color (\"Main Color\", Color) = (1,1,1,1)\n"
    "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
    "  }\n"
    "  SubShader { Pass { } }\n"
    "}\n";
} // namespace

std::vector<Object*> AddDefaultDiffuseMaterial(SerializedFileWriter& writer)
{
    Material* material = Material::CreateWithShaderText(kDiffuseProperties, 0);
    material->SetName("Default-Diffuse");
    Shader* shader = material->GetShader();
    writer.MapObjectInThisFile(shader->GetInstanceID(), kNormalDiffuseShaderFileID);
    writer.AddObject(*material, kDefaultDiffuseMaterialFileID);
    return {shader, material};
}
