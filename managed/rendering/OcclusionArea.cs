using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A box of the world for which occlusion data was baked.
    public sealed class OcclusionArea : Component
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_center(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_center(ref Vector3 value);

        public Vector3 center
        {
            get { Vector3 value = new Vector3(); INTERNAL_get_center(ref value); return value; }
            set { INTERNAL_set_center(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector3 value);

        public Vector3 size
        {
            get { Vector3 value = new Vector3(); INTERNAL_get_size(ref value); return value; }
            set { INTERNAL_set_size(ref value); }
        }
    }
}
