using System;
using MirunEngine;

// Material property blocks from C#; the test reads the native block back.
static class PropertyBlockCases
{
    public static void Fill(MaterialPropertyBlock block)
    {
        block.AddFloat(5, 2.5f);
        block.AddVector(6, new Vector4(1f, 2f, 3f, 4f));
        block.AddColor(7, new Color(0.25f, 0.5f, 0.75f, 1f));
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix[0, 3] = 9f;
        block.AddMatrix(8, matrix);
    }

    public static void FillAndClear(MaterialPropertyBlock block)
    {
        Fill(block);
        block.Clear();
        block.AddFloat(3, 1f);
    }

    public static void ReleasedBlockRaises(MaterialPropertyBlock block)
    {
        Check.Throws<NullReferenceException>(() => block.AddFloat(1, 1f), "AddFloat");
        Check.Throws<NullReferenceException>(() => block.AddColor(1, new Color(1f, 0f, 0f, 1f)), "AddColor");
        Check.Throws<NullReferenceException>(() => block.Clear(), "Clear");
    }
}
