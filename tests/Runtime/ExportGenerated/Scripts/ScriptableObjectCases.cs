using System;
using Object = MirunEngine.Object;
using MirunEngine;
using MirunEngineInternal;

public class MyAsset : ScriptableObject {}
public class UnlistedAsset : ScriptableObject {}

static class ScriptableObjectCases
{
    public static void CreatesInstancesOfItsScripts()
    {
        MyAsset byName = ScriptableObject.CreateInstance("MyAsset") as MyAsset;
        MyAsset byType = ScriptableObject.CreateInstance(typeof(MyAsset)) as MyAsset;
        MyAsset generic = ScriptableObject.CreateInstance<MyAsset>();
        Check.That(byName != null && byType != null && generic != null, "made by name, type and type argument");
        Check.That(byName != byType, "each its own");
        generic.SetDirty();
        foreach (Object made in new Object[] {byName, byType, generic})
            Object.DestroyImmediate(made);
    }

    public static void FailuresGiveNull()
    {
        Check.That(ScriptableObject.CreateInstance("Nope") == null, "no script of the name");
        Check.That(ScriptableObject.CreateInstance((Type)null) == null, "no type");
        Check.That(ScriptableObject.CreateInstance<UnlistedAsset>() == null, "a null result stays null");
    }

    public static void NewGivesALiveAsset()
    {
        MyAsset asset = new MyAsset();
        Check.That(asset != null, "alive");
        asset.SetDirty();
        Object.DestroyImmediate(asset);
        Check.Throws<NullReferenceException>(() => asset.SetDirty(), "a destroyed receiver");
    }

    public static void CaptureScreenshotRaises()
    {
        Check.Equal("This method only works with internal development builds.",
                    Check.Throws<MirunException>(() => Reproduction.CaptureScreenshot(), "raised"), "message");
    }
}
