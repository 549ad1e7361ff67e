using MirunEngine;

public class Thrower : MonoBehaviour
{
    public static void Throw()
    {
        throw new MirunException("thrown by a script");
    }
}

namespace MirunEditor
{
    public static class EditorOnly
    {
        public static void Marker() {}
    }
}
