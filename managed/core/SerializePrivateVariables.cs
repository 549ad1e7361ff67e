using System;

namespace MirunEngine
{
    // Marks a script class whose private fields are all saved; the scripting
    // host looks the class up by name.
    public sealed class SerializePrivateVariables : Attribute
    {
        public SerializePrivateVariables() {}
    }
}
