namespace MirunEngine
{
    // The twins of the scene's engine classes whose members come with their
    // own bindings.
    public class ScriptableObject : Object {}
}
