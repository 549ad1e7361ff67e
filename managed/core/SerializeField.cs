using System;

namespace MirunEngine
{
    // Marks a private field the engine saves with its script; the scripting
    // host looks the class up by name.
    public sealed class SerializeField : Attribute
    {
        public SerializeField() {}
    }
}
