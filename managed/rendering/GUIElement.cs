using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A flat screen element placed by its game object's transform. Without a
    // camera an element is laid out against the whole screen.
    public class GUIElement : Behaviour
    {
        // Whether the point's x and y lie inside the element; z is ignored.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return HitTest(screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect GetScreenRect(Camera camera);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);
    }
}
