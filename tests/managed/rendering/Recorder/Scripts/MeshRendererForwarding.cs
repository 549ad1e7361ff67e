using MirunEngine;

// Mesh, renderer and effect members run on objects without a native side;
// the recorder standing in for the native side shows what reached it.
static class MeshRendererForwarding
{
    static Mesh Shape(object self) { return (Mesh)self; }

    public static void ClearShort(object a) { Shape(a).Clear(); }
    public static void CombineAll(object a, object c) { Shape(a).CombineMeshes((CombineInstance[])c); }
    public static void CombineUnmerged(object a, object c) { Shape(a).CombineMeshes((CombineInstance[])c, false); }
    public static void RecalculateBounds(object a) { Shape(a).RecalculateBounds(); }
    public static void RecalculateNormals(object a) { Shape(a).RecalculateNormals(); }
    public static void ReadBounds(object a) { Shape(a).bounds.ToString(); }
    public static void ReadUv2Alias(object a) { Check.That(Shape(a).uv2Alias == null, "none scripted"); }
    public static void WriteUv2Alias(object a, object c) { Shape(a).uv2Alias = (Vector2[])c; }

    public static void ReadTilingOffset(object a) { ((Renderer)a).lightmapTilingOffset.ToString(); }
    public static void ReadLocalToWorld(object a) { ((Renderer)a).localToWorldMatrix.ToString(); }
    public static void ReadWorldToLocal(object a) { ((Renderer)a).worldToLocalMatrix.ToString(); }

    public static void ConstantFlag(object a)
    {
        SkinnedMeshRenderer skin = (SkinnedMeshRenderer)a;
        skin.constantFlag = false;
        Check.That(skin.constantFlag, "read as true");
    }

    public static void WriteOrthographicAlias(object a) { ((Projector)a).orthographicAlias = true; }
    public static void ReadOrthographicSizeAlias(object a) { Check.Equal(0f, ((Projector)a).orthographicSizeAlias, "scripted zero"); }
    public static void WriteOrthographicSizeAlias(object a) { ((Projector)a).orthographicSizeAlias = 2f; }
    public static void ReadFlareColor(object a) { ((LensFlare)a).color.ToString(); }

    static BoneWeight Weight(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
    {
        BoneWeight weight = new BoneWeight();
        weight.weight0 = w0;
        weight.weight1 = w1;
        weight.weight2 = w2;
        weight.weight3 = w3;
        weight.boneIndex0 = i0;
        weight.boneIndex1 = i1;
        weight.boneIndex2 = i2;
        weight.boneIndex3 = i3;
        return weight;
    }

    public static void BoneWeightEquality()
    {
        BoneWeight a = Weight(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4);
        BoneWeight near = Weight(0.5f, 0.25f + 1e-7f, 0.125f, 0.125f, 1, 2, 3, 4);
        BoneWeight otherBone = Weight(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 5);
        Check.That(a == near && !(a != near), "weights within the tolerance are ==");
        Check.That(!a.Equals(near), "Equals compares weights exactly");
        Check.That(a.Equals((object)Weight(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4)), "same values are Equals");
        Check.That(a != otherBone && !a.Equals(otherBone), "a bone index differs");
        Check.That(!a.Equals("x") && !a.Equals(null) && !a.Equals(new Vector4(0.5f, 0.25f, 0.125f, 0.125f)),
                   "other types are never Equals");
    }

    public static void BoneWeightHash()
    {
        Check.Equal(0, new BoneWeight().GetHashCode(), "all zeros");
        Check.Equal(4, Weight(0, 0, 0, 0, 0, 1, 0, 0).GetHashCode(), "boneIndex1 shifted left by 2");
        // Negative indices and weights show the right shifts copy the sign bit.
        Check.Equal(-1 ^ (-8 >> 2) ^ (-2 >> 1), Weight(0, 0, 0, 0, -1, 0, -8, -2).GetHashCode(), "arithmetic shifts");
        int minusOne = unchecked((int)0xBF800000);
        Check.Equal((minusOne << 5) ^ (minusOne >> 3), Weight(-1f, 0, 0, -1f, 0, 0, 0, 0).GetHashCode(),
                    "weights by their bits");
    }

    public static void CombineInstanceValues()
    {
        CombineInstance fresh = new CombineInstance();
        Check.That(fresh.mesh == null && fresh.subMeshIndex == 0 && fresh.transform == new Matrix4x4(),
                   "a new value is all zeros");
        Matrix4x4 move = Matrix4x4.identity;
        move[0, 3] = 5f;
        fresh.transform = move;
        fresh.subMeshIndex = 2;
        Check.Equal(5f, fresh.transform[0, 3], "the whole matrix is kept");
        Check.Equal(1f, fresh.transform[3, 3], "the whole matrix is kept");
        Check.Equal(2, fresh.subMeshIndex, "submesh index");
    }
}
