namespace MirunEngine
{
    // The twins of the scene's engine classes; their members come with their
    // own bindings.
    public class Component : Object {}
    public class Behaviour : Component {}
    public class MonoBehaviour : Behaviour {}
    public class ScriptableObject : Object {}
    public class GameObject : Object {}
    public class Transform : Component {}
}
