using System;
using Object = MirunEngine.Object;
using MirunEngine;

static class ResourceCases
{
    static string Names(Object[] objects)
    {
        string[] names = new string[objects.Length];
        for (int i = 0; i < objects.Length; ++i)
            names[i] = objects[i].name;
        return string.Join(",", names);
    }

    public static void LoadFindsTheFirstMatchOfThePathInAnyCase()
    {
        Check.Equal("Orc", Resources.Load("ENEMIES/orc").name, "a path in another case");
        Transform component = Resources.Load("Enemies/Orc", typeof(Transform)) as Transform;
        Check.That(component != null, "the prefab's own component of the type");
        Check.Equal("Orc", component.gameObject.name, "whose game object");
        Check.That(Resources.Load("Enemies/Orc", typeof(Camera)) == null, "no component of the type");
        Check.That(Resources.Load("Enemies") == null, "a folder is no entry");
        Check.That(Resources.Load("Enemies/Orc ") == null, "the path is matched exactly");
        Check.That(Resources.LoadAssetAtPath("Enemies/Orc", typeof(Object)) == null, "no asset database");
    }

    public static void LoadAllTakesTheFolderAndWhatIsUnderIt()
    {
        Check.Equal("A,AB", Names(Resources.LoadAll("a")), "a and a/b, not ab");
        Check.Equal("A,AB", Names(Resources.LoadAll("A", typeof(GameObject))), "in any case");
        Check.Equal("A,AB,Ab,Orc", Names(Resources.LoadAll("")), "the empty path takes everything");
        Check.Equal("A,AB,Ab,Orc", Names(Resources.LoadAll("", typeof(Transform))), "components of game objects");
        Check.Equal(0, Resources.LoadAll("", typeof(Camera)).Length, "nothing of the type");
        Check.Equal(0, Resources.LoadAll("a/b/c").Length, "a path longer than every entry");
    }

    public static void ANullTypeRaisesBeforeThePathIsLookedAt()
    {
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => Resources.Load(null, null), "Load"), "Load");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => Resources.LoadAll("a", null), "LoadAll"),
                    "LoadAll");
    }

    public static void BuiltinResourcesAreOfTheRequestedClass()
    {
        Object found = Resources.GetBuiltinResource(typeof(Texture2D), "Arial.ttf");
        Check.That(found is Texture2D, "of the class");
        Check.Equal("Arial.ttf", found.name, "by name");
        Check.That(Resources.GetBuiltinResource(typeof(Object), "Arial.ttf") == found, "of a base class");
        Check.That(Resources.GetBuiltinResource(typeof(Material), "Arial.ttf") == null, "of another class");
        Check.That(Resources.GetBuiltinResource(typeof(Texture2D), "Missing.png") == null, "no such name");
    }

    public static void Unload(Object asset)
    {
        Resources.UnloadAsset(asset);
    }
}
