using System;

namespace MirunEngine
{
    // The managed twin of a native engine object: the native side reads the
    // instance ID and the cached native pointer in this order.
    public class Object
    {
        int instanceID;
        IntPtr nativePointer;

        public int GetInstanceID() { return instanceID; }
        public IntPtr CachedPointer { get { return nativePointer; } }
    }

    public class Component : Object {}
    public class Behaviour : Component {}
    public class MonoBehaviour : Behaviour {}
    public class ScriptableObject : Object {}
    public class Camera : Behaviour {}
    public class Light : Behaviour {}
    public class RenderTexture : Object {}
    public class GameObject : Object {}
    public class Transform : Component {}
    public class Collider : Component {}
    public class Collision {}
    public class ControllerColliderHit {}

    public class MirunException : Exception
    {
        public MirunException() {}
        public MirunException(string message) : base(message) {}
    }
}
