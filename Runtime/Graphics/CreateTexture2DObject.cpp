#include "Runtime/Graphics/CreateTexture2DObject.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/Graphics/Texture2D.h"

Texture2D* CreateTexture2DObject(int awakeMode, MemLabelId label)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, label, kCreateObjectDefault));
    texture->Reset();
    texture->FinishLoad(awakeMode);
    return texture;
}
