using System;

namespace MirunEngine
{
    public sealed class HideInInspector : Attribute {}
    public sealed class ImageEffectOpaque : Attribute {}
    public sealed class ImageEffectTransformsToLDR : Attribute {}
}
