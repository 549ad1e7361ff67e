#pragma once

#include <map>
#include <string>
#include <utility>

#include "Runtime/GameCode/BuiltinResourceAccess.h"

// Built-in resources by name and class, as a test installs them; the
// resources it replaced (the running engine's) come back after it.
class FakeBuiltinResources final : public BuiltinResourceAccess
{
public:
    FakeBuiltinResources() : m_Replaced(GetBuiltinResourceAccess()) { SetBuiltinResourceAccess(this); }
    ~FakeBuiltinResources() override { SetBuiltinResourceAccess(&m_Replaced); }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        const auto found = resources.find({name, classID});
        return found != resources.end() ? found->second : nullptr;
    }
    std::map<std::pair<std::string, int>, Object*> resources;

private:
    BuiltinResourceAccess& m_Replaced;
};

// One pass that shows _MainTex times twice the vertex colour, so that 0.5
// grey shows the texture unchanged.
inline const char* const kTestGUITextureShader =
    "Shader \"Test GUI Texture\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } "
    "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord } "
    "SetTexture [_MainTex] { combine texture * primary DOUBLE } } } }";
