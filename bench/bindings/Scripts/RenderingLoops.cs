using System.Runtime.CompilerServices;
using MirunEngine;

// A camera's point conversion and a light's intensity from C#, each against a
// loop of an empty internal call of the same shape.
static class RenderingLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 EmptyConversion(Camera camera, ref Vector3 position);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern float EmptyRead(Light light);

    // A camera at the origin, looking along z.
    public static Camera MakeCamera()
    {
        return new GameObject("Eye", typeof(Camera)).GetComponent<Camera>();
    }

    public static Light MakeLight()
    {
        Light light = new GameObject("Lamp", typeof(Light)).GetComponent<Light>();
        light.intensity = 0.5f;
        return light;
    }

    public static float WorldToScreenPoint(Camera camera, int count)
    {
        Vector3 point = new Vector3(1f, 2f, 10f);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += camera.WorldToScreenPoint(point).z;
        return sum;
    }

    public static float WorldToScreenPointEmpty(Camera camera, int count)
    {
        Vector3 point = new Vector3(1f, 2f, 10f);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += EmptyConversion(camera, ref point).z;
        return sum;
    }

    public static float ReadIntensity(Light light, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += light.intensity;
        return sum;
    }

    public static float ReadIntensityEmpty(Light light, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += EmptyRead(light);
        return sum;
    }
}
