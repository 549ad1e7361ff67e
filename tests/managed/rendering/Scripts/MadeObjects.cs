using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// What the rendering cases make, destroyed by the test while the
// graphics device lives.
static class MadeObjects
{
    static readonly List<Object> made = new List<Object>();

    public static T Keep<T>(T thing) where T : Object
    {
        made.Add(thing);
        return thing;
    }

    public static void DestroyAll()
    {
        for (int i = made.Count - 1; i >= 0; --i)
            if (made[i] != null)
                Object.DestroyImmediate(made[i], true);
        made.Clear();
    }
}
