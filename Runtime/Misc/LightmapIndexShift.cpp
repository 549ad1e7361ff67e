/*
 * Walks the loaded objects once and moves their lightmap indices past the lightmaps already in
 * use, changing renderers directly and sending the offset to Terrain scripts as a message.
 */
#include "Runtime/Misc/LightmapIndexShift.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Mono/MonoBehaviour.h"

void ShiftLoadedLightmapIndices(const std::vector<Object*>& loaded, int offset)
{
    if (offset <= 0)
        return;
    for (Object* object : loaded)
    {
        if (auto* renderer = DynamicCast<Renderer>(object))
        {
            // With an offset of 3, index 1 becomes 4. A second run over the same objects would
            // shift them again, so call it once per load.
            if (renderer->IsLightmapped())
                renderer->SetLightmapIndex(renderer->GetLightmapIndex() + offset);
        }
        else if (auto* behaviour = DynamicCast<MonoBehaviour>(object))
        {
            if (behaviour->GetScriptClassName() != "Terrain")
                continue;
            MessageData data = MessageData::FromInt(offset);
            // MonoBehaviour's own HandleMessage is the scripting host's
            // dispatcher; the component's delivers to this one component.
            static_cast<Component*>(behaviour)->HandleMessage(kShiftLightmapIndex, data);
        }
    }
}
