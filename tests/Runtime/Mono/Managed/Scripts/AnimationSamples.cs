using MirunEngine;

// A script whose fields curves animate through a subclass of the script named.
public class AnimatedFields : MonoBehaviour
{
    public float speed = 1.0f;
    public bool visible;
    public Vector3 direction;
}

public class MoreAnimatedFields : AnimatedFields
{
    public float extra = 2.0f;
}
