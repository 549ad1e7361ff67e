#include "Runtime/Filters/Misc/BuiltinFont.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"

Font* GetBuiltinFont()
{
    // By instance ID: the engine destroys every object when it stops, and a
    // later start loads the font again.
    static int fontID = 0;
    if (auto* font = DynamicCast<Font>(LookUpLoadedObject(fontID)))
        return font;
    auto* font = DynamicCast<Font>(GetBuiltinResourceAccess().GetBuiltinResource("Arial.ttf", Font::kClassID));
    fontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}
