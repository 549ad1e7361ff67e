namespace MirunEngine
{
    // The twins of the physics components whose members come with their own bindings.
    public class Joint : Component {}
    public class HingeJoint : Joint {}
}
