namespace MirunEngine
{
    // The twins of the physics components; their members come with their own bindings.
    public class Rigidbody : Component {}
    public class Collider : Component {}
    public class Joint : Component {}
    public class HingeJoint : Joint {}
    public class ConstantForce : Behaviour {}
}
