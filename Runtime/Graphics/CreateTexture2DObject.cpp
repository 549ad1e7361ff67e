/*
 * Creates a Texture2D from code in a fixed order, so that FinishLoad runs on an object that has
 * its ID and has been reset.
 */
#include "Runtime/Graphics/CreateTexture2DObject.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"

Texture2D* CreateTexture2DObject(int awakeMode, MemLabelId label)
{
    auto* texture = static_cast<Texture2D*>(CreateObjectOfClass<Texture2D>(label, kCreateObjectDefault));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->FinishLoad(awakeMode);
    return texture;
}
