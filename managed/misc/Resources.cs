using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public static class Resources
    {
        // Every loaded object of the type: assets, inactive and hidden ones included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);
    }
}
