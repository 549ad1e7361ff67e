using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A level's baked light probes: 27 coefficients each (9 for each of red,
    // green and blue).
    public sealed class LightProbes : Object
    {
        public extern int count { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int cellCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3[] positions { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // count * 27 floats, probe after probe.
        public extern float[] coefficients { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The 27 coefficients at the position; the renderer, when given,
        // remembers where the search ended.
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
            INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position, Renderer renderer, float[] coefficients);
    }
}
