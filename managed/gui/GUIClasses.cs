using System;

namespace MirunEngine
{
    // A skin's stored object; its managed members come with the skin itself.
    public sealed class GUISkin : ScriptableObject {}
}
