using System;
using MirunEngine;
using Object = MirunEngine.Object;

// LOD groups, text assets and procedural materials on the running engine.
static class ManagedGroupAndAssetCases
{
    public static LODGroup NewGroup()
    {
        GameObject owner = MadeObjects.Keep(new GameObject("Group"));
        return owner.AddComponent<LODGroup>();
    }

    public static void GroupValuesReadBack(LODGroup group, int levels)
    {
        group.localReferencePoint = new Vector3(1, 2, 3);
        Check.Equal(new Vector3(1, 2, 3), group.localReferencePoint, "reference point");
        group.size = 4.5f;
        Check.Equal(4.5f, group.size, "size");
        Check.Equal(levels, group.lodCount, "the group's levels");
    }

    public static void TextReadsUpToTheFirstZero(TextAsset asset)
    {
        Check.Equal("ab", asset.text, "text");
        Check.Equal(5, asset.bytes.Length, "bytes");
        Check.Equal((byte)'d', asset.bytes[4], "the bytes after the zero");
        Check.Equal(asset.text, asset.ToString(), "its text form");
    }

    public static void TextOfOtherBytesIsEmpty(TextAsset asset)
    {
        Check.Equal("", asset.text, "text");
        Check.Equal("", asset.ToString(), "its text form");
        Check.Equal(3, asset.bytes.Length, "bytes");
    }

    public static void DestroyedTextRaises(TextAsset asset)
    {
        Object.DestroyImmediate(asset, true);
        Check.Equal("", Check.Throws<NullReferenceException>(() => asset.ToString(), "text form"), "message");
        Check.Throws<NullReferenceException>(() => { byte[] unused = asset.bytes; }, "bytes");
    }

    public static void ProceduralMaterialIsAMaterialOfEmptyText()
    {
        ProceduralMaterial material = MadeObjects.Keep(new ProceduralMaterial());
        Check.That(material != null, "made");
        Check.That(material.shader != null, "with a shader");
        MadeObjects.Keep(material.shader);
        ProceduralMaterial.StopRebuilds();
    }
}
