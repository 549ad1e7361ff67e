using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Cameras from C#, on a 320 x 480 screen, with game objects each case makes
// and destroys.
static class CameraCases
{
    static List<GameObject> made = new List<GameObject>();
    const float Tolerance = 1e-3f;

    static Camera MakeCamera(string name)
    {
        GameObject gameObject = new GameObject(name);
        made.Add(gameObject);
        return gameObject.AddComponent<Camera>();
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (GameObject gameObject in made)
                Object.DestroyImmediate(gameObject);
            made.Clear();
        }
    }

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Check.Near(expected.x, actual.x, Tolerance, what + " x");
        Check.Near(expected.y, actual.y, Tolerance, what + " y");
        Check.Near(expected.z, actual.z, Tolerance, what + " z");
    }

    static object CallHidden(Camera camera, string name, params object[] arguments)
    {
        MethodInfo method = typeof(Camera).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance);
        try
        {
            return method.Invoke(camera, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    public static void PointConversionsOfAPerspectiveCamera()
    {
        Run(() => {
            Camera camera = MakeCamera("eye");
            Near(new Vector3(160f, 240f, 10f), camera.WorldToScreenPoint(new Vector3(0f, 0f, 10f)), "centre");
            // cot 30 degrees over the aspect 320 / 480 is 2.5980762.
            Near(new Vector3(201.56922f, 240f, 10f), camera.WorldToScreenPoint(new Vector3(1f, 0f, 10f)), "one to the right");
            Check.That(camera.WorldToScreenPoint(new Vector3(0f, 1f, -5f)).z < 0f, "a point behind has a negative depth");
            Near(new Vector3(0.5f, 0.5f, 10f), camera.WorldToViewportPoint(new Vector3(0f, 0f, 10f)), "viewport centre");

            Near(Vector3.zero, camera.ScreenToWorldPoint(new Vector3(160f, 240f, 0f)), "depth 0 is the camera");
            Near(new Vector3(1f, 0f, 10f), camera.ScreenToWorldPoint(new Vector3(201.56922f, 240f, 10f)), "back to the world");
            Near(new Vector3(0f, 0f, 10f), camera.ViewportToWorldPoint(new Vector3(0.5f, 0.5f, 10f)), "viewport to world");

            Near(new Vector3(0.5f, 0.25f, 7f), camera.ScreenToViewportPoint(new Vector3(160f, 120f, 7f)), "screen to viewport keeps z");
            Near(new Vector3(80f, 480f, -3f), camera.ViewportToScreenPoint(new Vector3(0.25f, 1f, -3f)), "viewport to screen keeps z");

            Ray ray = camera.ScreenPointToRay(new Vector3(160f, 240f, 77f));
            Near(new Vector3(0f, 0f, 0.3f), ray.origin, "the ray starts on the near plane");
            Near(new Vector3(0f, 0f, 1f), ray.direction, "straight ahead");
            Ray viewportRay = camera.ViewportPointToRay(new Vector3(0.5f, 0.5f, -40f));
            Near(ray.origin, viewportRay.origin, "the viewport ray starts there too");
            Near(ray.direction, viewportRay.direction, "and points the same way");

            camera.transform.position = new Vector3(2f, 3f, 4f);
            Near(new Vector3(2f, 3f, 4f), camera.ScreenToWorldPoint(new Vector3(17f, 33f, 0f)), "depth 0 follows the camera");
            Near(new Vector3(2f, 3f, 9f), camera.ScreenToWorldPoint(new Vector3(160f, 240f, 5f)), "five units deep");
        });
    }

    public static void PointConversionsOfAnOrthographicCamera()
    {
        Run(() => {
            Camera camera = MakeCamera("flat");
            camera.orthographic = true;
            camera.orthographicSize = 5f;
            Near(new Vector3(0f, 0f, 4f), camera.ScreenToWorldPoint(new Vector3(160f, 240f, 4f)), "centre at depth 4");
            Near(new Vector3(0f, 5f, 4f), camera.ScreenToWorldPoint(new Vector3(160f, 480f, 4f)), "top edge at depth 4");
            Near(new Vector3(160f, 480f, 4f), camera.WorldToScreenPoint(new Vector3(0f, 5f, 4f)), "and back");
        });
    }

    // Nothing raises; a singular projection gives the origin.
    public static void DegenerateInputGivesValuesNotExceptions()
    {
        Run(() => {
            Camera camera = MakeCamera("odd");
            Vector3 nan = new Vector3(float.NaN, 0f, 10f);
            camera.WorldToScreenPoint(nan);
            camera.ScreenToWorldPoint(new Vector3(float.PositiveInfinity, 0f, 1f));
            camera.ScreenPointToRay(nan);

            camera.rect = new Rect(0f, 0f, 0f, 0f);
            Check.That(camera.pixelWidth == 0f && camera.pixelHeight == 0f, "an empty pixel rectangle");
            Vector3 viewport = camera.ScreenToViewportPoint(new Vector3(1f, 1f, 1f));
            Check.That(float.IsInfinity(viewport.x) || float.IsNaN(viewport.x), "division by an empty width");
            camera.WorldToScreenPoint(new Vector3(0f, 0f, 10f));
            camera.ScreenPointToRay(new Vector3(1f, 1f, 0f));

            camera.rect = new Rect(0f, 0f, 1f, 1f);
            camera.projectionMatrix = new Matrix4x4();
            Near(Vector3.zero, camera.ScreenToWorldPoint(new Vector3(160f, 240f, 5f)), "a singular matrix");
            Ray ray = camera.ScreenPointToRay(new Vector3(160f, 240f, 0f));
            Near(camera.transform.position, ray.origin, "a failed ray starts at the camera");
            Near(new Vector3(0f, 0f, 1f), ray.direction, "and points along z");
        });
    }

    // Plain settings are stored unchecked; the projection follows them.
    public static void SettingsRoundTripAndDriveTheProjection()
    {
        Run(() => {
            Camera camera = MakeCamera("settings");
            camera.fieldOfView = -5f;
            Check.Equal(-5f, camera.fieldOfView, "field of view unclamped");
            camera.fieldOfViewAlias = 90f;
            Check.Equal(90f, camera.fieldOfView, "the alias sets the field of view");
            Check.Near(1f, camera.projectionMatrix[1, 1], 1e-5f, "cot 45 degrees");
            camera.nearClipPlaneAlias = 2f;
            camera.farClipPlaneAlias = 3f;
            Check.Equal(2f, camera.nearClipPlane, "near alias");
            Check.Equal(3f, camera.farClipPlane, "far alias");
            camera.orthographicAlias = true;
            Check.That(camera.orthographic, "the orthographic alias");
            camera.cullingMask = -7;
            Check.Equal(-7, camera.cullingMask, "culling mask");
            camera.clearFlags = (CameraClearFlags)99;
            Check.Equal(99, (int)camera.clearFlags, "clear flags as given");
            camera.renderingPath = RenderingPath.Forward;
            Check.Equal(RenderingPath.Forward, camera.renderingPath, "rendering path");
            camera.transparencySortMode = TransparencySortMode.Orthographic;
            Check.Equal(TransparencySortMode.Orthographic, camera.transparencySortMode, "sort mode");
            camera.depthTextureMode = DepthTextureMode.DepthNormals;
            Check.Equal(DepthTextureMode.DepthNormals, camera.depthTextureMode, "depth texture mode");
            camera.useOcclusionCulling = false;
            camera.layerCullSpherical = true;
            Check.That(!camera.useOcclusionCulling && camera.layerCullSpherical, "flags");
            Color color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            camera.backgroundColor = color;
            Check.Equal(color, camera.backgroundColor, "background colour");
            Check.Equal(Vector3.zero, camera.velocity, "no velocity before a render");
        });
    }

    public static void RectanglesAndAspect()
    {
        Run(() => {
            Camera camera = MakeCamera("rects");
            Check.Near(320f / 480f, camera.aspect, 1e-6f, "the aspect of the screen");
            camera.rect = new Rect(0f, 0f, 0.5f, 1f);
            Check.Near(160f / 480f, camera.aspect, 1e-6f, "an implicit aspect follows the rectangle");
            Check.Equal(new Rect(0f, 0f, 160f, 480f), camera.pixelRect, "pixel rectangle");
            Check.Equal(160f, camera.pixelWidth, "pixel width");
            Check.Equal(480f, camera.pixelHeight, "pixel height");

            camera.aspect = 2f;
            camera.rect = new Rect(0f, 0f, 1f, 1f);
            Check.Equal(2f, camera.aspect, "a set aspect stays");
            camera.ResetAspect();
            Check.Near(320f / 480f, camera.aspect, 1e-6f, "reset to the rectangle's");

            camera.pixelRect = new Rect(32f, 48f, 160f, 240f);
            Check.Equal(new Rect(0.1f, 0.1f, 0.5f, 0.5f), camera.rect, "pixels over the screen");
            Near(new Vector3(0.5f, 0.5f, 10f), camera.WorldToViewportPoint(new Vector3(0f, 0f, 10f)), "viewport over the pixel rectangle");
        });
    }

    // The screen's, whatever the camera renders into.
    public static void ScreenSize(float width, float height)
    {
        Run(() => {
            Camera camera = MakeCamera("screen");
            Check.Equal(width, camera.GetScreenWidth(), "width");
            Check.Equal(height, camera.GetScreenHeight(), "height");
        });
    }

    public static void MatricesAndTheirResets()
    {
        Run(() => {
            Camera camera = MakeCamera("matrices");
            camera.transform.position = new Vector3(1f, 2f, 3f);
            Matrix4x4 computed = camera.worldToCameraMatrix;
            Check.Equal(-1f, computed[0, 3], "the inverse of the transform");
            Check.Equal(3f, computed[2, 3], "with z flipped");
            Check.Equal(1f, camera.cameraToWorldMatrix[0, 3], "camera to world is its inverse");

            Matrix4x4 custom = new Matrix4x4();
            custom.m00 = custom.m11 = custom.m22 = custom.m33 = 2f;
            camera.worldToCameraMatrix = custom;
            camera.transform.position = Vector3.zero;
            Check.Equal(custom, camera.worldToCameraMatrix, "a set matrix stays while the transform moves");
            camera.ResetWorldToCameraMatrix();
            Check.Equal(0f, camera.worldToCameraMatrix[0, 3], "reset follows the transform again");

            camera.projectionMatrix = custom;
            camera.fieldOfView = 10f;
            Check.Equal(custom, camera.projectionMatrix, "a set projection stays");
            camera.ResetProjectionMatrix();
            Check.Near(1f / (float)Math.Tan(5.0 * Math.PI / 180.0), camera.projectionMatrix[1, 1], 1e-3f, "reset follows the settings");
        });
    }

    public static void LayerCullDistances()
    {
        Run(() => {
            Camera camera = MakeCamera("layers");
            float[] distances = new float[32];
            for (int i = 0; i < 32; ++i)
                distances[i] = i * 10f;
            camera.layerCullDistances = distances;
            float[] read = camera.layerCullDistances;
            Check.Equal(32, read.Length, "32 distances");
            Check.Equal(310f, read[31], "the last copied");
            Check.That(read != camera.layerCullDistances, "a new array each time");

            const string wrongLength = " Array needs to contain exactly 32 floats for layerCullDistances.";
            Object.DestroyImmediate(camera.gameObject);
            foreach (int length in new int[] { 0, 31, 33 })
                Check.Equal(wrongLength, Check.Throws<MirunException>(() => camera.layerCullDistances = new float[length], "length " + length), "message for " + length);
            Check.Equal("(null)", Check.Throws<NullReferenceException>(() => camera.layerCullDistances = null, "null"), "message for null");
            Check.Throws<NullReferenceException>(() => camera.layerCullDistances = distances, "then the destroyed receiver");
        });
    }

    public static void ReceiversAndArgumentsNotThere()
    {
        Run(() => {
            Camera camera = MakeCamera("gone");
            Check.That((bool)CallHidden(camera, "IsFiltered", new object[] { null }), "every game object is filtered");
            Object.DestroyImmediate(camera.gameObject);
            Check.Throws<NullReferenceException>(() => camera.WorldToScreenPoint(Vector3.zero), "a destroyed camera converts nothing");
            Check.Throws<NullReferenceException>(() => Check.That(camera.depth == 0f, "unreached"), "nor reads");
            Check.That((bool)CallHidden(camera, "IsFiltered", new object[] { null }), "filtered even so");
            Camera none = null;
            Check.Throws<NullReferenceException>(() => none.GetScreenWidth(), "a null reference raises in the wrapper");
        });
    }

    public static void MainCurrentAndAllCameras()
    {
        Run(() => {
            Check.That(Camera.main == null, "no main camera");
            Camera[] none = Camera.allCameras;
            Check.That(none != null && none.Length == 0, "an empty array without cameras");

            Camera first = MakeCamera("first");
            Camera second = MakeCamera("second");
            Camera untagged = MakeCamera("untagged");
            first.gameObject.tag = "MainCamera";
            second.gameObject.tag = "MainCamera";
            Check.That(Camera.main == first, "the first tagged camera");
            Check.That(Camera.mainCameraAlias == Camera.main, "the alias");
            first.enabled = false;
            Check.That(Camera.main == second, "a disabled one is skipped");

            Camera[] all = Camera.allCameras;
            Check.Equal(2, all.Length, "the enabled cameras");
            second.depth = 5f;
            Check.That(Camera.allCameras[1] == second, "moved after by depth");
            second.depth = -1f;
            Check.That(Camera.allCameras[0] == second, "moved first at once");
            Check.That(Camera.allCameras[1] == untagged, "the untagged one after");

            Camera.SetupCurrent(second);
            Check.That(Camera.current == second, "set up as current");
            untagged.Render();
            Check.That(Camera.current == second, "a render puts the current camera back");
            untagged.RenderDontRestore();
            Check.That(Camera.current == untagged, "unless told not to");
            untagged.RenderWithShader(null, "Ignored");
            untagged.DoClear();
            Camera.SetupCurrent(null);
            Check.That(Camera.current == null, "no current camera");
        });
    }

    public static void CopyFromTakesPlacementAndViewOnly()
    {
        Run(() => {
            Camera source = MakeCamera("source");
            Camera copy = MakeCamera("copy");
            source.transform.position = new Vector3(1f, 2f, 3f);
            source.transform.localScale = new Vector3(2f, 2f, 2f);
            source.gameObject.layer = 4;
            source.clearFlags = CameraClearFlags.Depth;
            source.backgroundColor = new Color(1f, 0f, 0f, 1f);
            source.depth = 7f;
            source.fieldOfView = 33f;
            source.hdr = true;
            source.renderingPath = RenderingPath.VertexLit;
            float[] distances = new float[32];
            distances[3] = 9f;
            source.layerCullDistances = distances;
            copy.renderingPath = RenderingPath.Forward;

            copy.CopyFrom(null);
            Check.Equal(0f, copy.depth, "nothing copied from null");
            copy.CopyFrom(source);
            Check.Equal(new Vector3(1f, 2f, 3f), copy.transform.position, "position");
            Check.Equal(new Vector3(2f, 2f, 2f), copy.transform.localScale, "scale");
            Check.Equal(4, copy.gameObject.layer, "layer");
            Check.Equal(CameraClearFlags.Depth, copy.clearFlags, "clear flags");
            Check.Equal(new Color(1f, 0f, 0f, 1f), copy.backgroundColor, "colour");
            Check.Equal(7f, copy.depth, "depth");
            Check.Equal(source.projectionMatrix, copy.projectionMatrix, "projection");
            Check.Equal(RenderingPath.Forward, copy.renderingPath, "own rendering path");
            Check.Equal(0f, copy.layerCullDistances[3], "own layer distances");

            Object.DestroyImmediate(copy.gameObject);
            copy.CopyFrom(null);
        });
    }

    public static void ActualRenderingPath(int stored, int expected)
    {
        Run(() => {
            Camera camera = MakeCamera("path");
            camera.renderingPath = (RenderingPath)stored;
            Check.Equal(expected, (int)camera.actualRenderingPath, "path for " + stored);
        });
    }

    // A destroyed texture clears the target.
    public static void TargetTextures(RenderTexture kept, RenderTexture doomed)
    {
        Run(() => {
            Camera camera = MakeCamera("target");
            camera.targetTexture = doomed;
            Check.That(camera.targetTexture == doomed, "a target");
            Object.DestroyImmediate(doomed);
            Check.That((object)camera.targetTexture == null, "a destroyed target reads as none");
            camera.targetTexture = kept;
            camera.targetTexture = doomed;
            Check.That((object)camera.targetTexture == null, "setting a destroyed one clears the target");
            camera.targetTexture = kept;
            camera.targetTexture = null;
            Check.That((object)camera.targetTexture == null, "null clears it too");
        });
    }

    // A missing target is refused before the receiver is looked at.
    public static void CubemapRenders(RenderTexture flat, RenderTexture cube)
    {
        Run(() => {
            Camera camera = MakeCamera("cube");
            Check.That(camera.RenderToCubemap(cube), "a cube render texture takes all faces");
            Check.That(!camera.RenderToCubemap(flat), "a flat one is refused by the camera");
            Object.DestroyImmediate(camera.gameObject);
            Check.That(!camera.RenderToCubemap((Cubemap)null), "no cube map");
            Check.That(!camera.RenderToCubemap((RenderTexture)null, 1), "no render texture");
            Check.Throws<NullReferenceException>(() => camera.RenderToCubemap(cube), "a target, then the destroyed camera");
        });
    }

    public static void HDRReadsTrueOnceARenderHasItInUse()
    {
        Run(() => {
            Camera camera = MakeCamera("hdr");
            camera.hdr = true;
            Check.That(!camera.hdr, "not before a render was prepared");
            Camera.SetupCurrent(camera);
            Check.That(camera.hdr, "in use");
            camera.hdr = false;
            Check.That(!camera.hdr, "the stored flag still decides");
        });
    }

    public static void SetReplacement(Camera camera, string tag)
    {
        camera.SetReplacementShader(null, tag);
    }

    public static void ResetReplacement(Camera camera)
    {
        camera.ResetReplacementShader();
    }
}
