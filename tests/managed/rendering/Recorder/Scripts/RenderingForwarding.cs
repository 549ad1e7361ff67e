using MirunEngine;

// Each case makes one managed call on objects without a native side; the
// recorder standing in for the native side shows what reached it.
static class RenderingForwarding
{
    static Camera Eye(object self) { return (Camera)self; }
    static Light Lamp(object self) { return (Light)self; }

    public static void CubemapAllFaces(object a, object c) { Eye(a).RenderToCubemap((Cubemap)c); }
    public static void CubemapSomeFaces(object a, object c) { Eye(a).RenderToCubemap((Cubemap)c, 5); }
    public static void RenderTextureAllFaces(object a, object c) { Eye(a).RenderToCubemap((RenderTexture)c); }
    public static void RenderTextureSomeFaces(object a, object c) { Eye(a).RenderToCubemap((RenderTexture)c, 0); }
    public static void ReadBackground(object a) { Eye(a).backgroundColor.ToString(); }
    public static void WriteRect(object a) { Eye(a).rect = new Rect(1f, 2f, 3f, 4f); }
    public static void ReadVelocity(object a) { Eye(a).velocity.ToString(); }
    public static void ResetWorldToCamera(object a) { Eye(a).ResetWorldToCameraMatrix(); }
    public static void ResetProjection(object a) { Eye(a).ResetProjectionMatrix(); }
    public static void ResetAspect(object a) { Eye(a).ResetAspect(); }
    public static void ResetReplacement(object a) { Eye(a).ResetReplacementShader(); }
    public static void ToScreen(object a) { Eye(a).WorldToScreenPoint(new Vector3(1f, 2f, 3f)); }
    public static void ToRay(object a) { Eye(a).ViewportPointToRay(new Vector3(1f, 2f, 3f)); }
    public static void FieldOfViewAlias(object a) { Eye(a).fieldOfViewAlias = 2f; }
    public static void NearAlias(object a) { Check.Equal(0f, Eye(a).nearClipPlaneAlias, "scripted zero"); }
    public static void FarAlias(object a) { Eye(a).farClipPlaneAlias = 3f; }
    public static void OrthographicAlias(object a) { Eye(a).orthographicAlias = true; }
    public static void MainAlias() { Check.That(Camera.mainCameraAlias == null, "none scripted"); }
    public static void ReadColor(object a) { Lamp(a).color.ToString(); }
    public static void WriteColor(object a) { Lamp(a).color = new Color(1f, 0f, 0.5f, 1f); }

    // None of them reaches native code.
    public static void InertSettings(object a)
    {
        Light light = Lamp(a);
        light.inertValueA = 3f;
        light.inertValueB = 4f;
        light.inertFlag = false;
        Check.Equal(0f, light.inertValueA + light.inertValueB, "read as zero");
        Check.That(light.inertFlag, "read as true");
    }
}
