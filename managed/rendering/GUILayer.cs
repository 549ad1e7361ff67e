using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Put next to a camera, it draws the scene's GUI elements over its picture.
    public sealed class GUILayer : Behaviour
    {
        // The element under a screen point (z ignored): of those the camera
        // shows, the one nearest the front; null when none.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
