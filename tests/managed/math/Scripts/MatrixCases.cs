using System;
using MirunEngine;

static class MatrixCases
{
    static void Near(float expected, Matrix4x4 m, int row, int column, string what)
    {
        Check.Near(expected, m[row, column], 1e-6f, what + " (" + row + "," + column + ")");
    }

    public static void Members()
    {
        Matrix4x4 moved = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.one);
        Check.That(moved[0, 3] == 1f && moved[1, 3] == 2f && moved[2, 3] == 3f, "translation");
        Check.That(moved.MultiplyPoint(Vector3.zero).Equals(new Vector3(1f, 2f, 3f)), "MultiplyPoint");
        Check.That(moved.MultiplyPointAffine(Vector3.zero).Equals(new Vector3(1f, 2f, 3f)), "MultiplyPointAffine");
        Check.That(moved.MultiplyDirection(Vector3.upUnit).Equals(Vector3.upUnit), "direction ignores translation");
        Check.That(moved.inverse.MultiplyPoint(new Vector3(1f, 2f, 3f)).Equals(Vector3.zero), "inverse");

        Matrix4x4 perspective = Matrix4x4.Perspective(90f, 1f, 1f, 10f);
        Near(-1f, perspective, 3, 2, "perspective");
        Near(0f, perspective, 3, 3, "perspective");
        Near(1f, perspective, 1, 1, "perspective");
        Near(-1.2222222f, perspective, 2, 2, "perspective");
        Near(-2.2222223f, perspective, 2, 3, "perspective");
        Matrix4x4 ortho = Matrix4x4.Ortho(0f, 2f, 0f, 2f, -1f, 1f);
        Check.That(ortho[0, 0] == 1f && ortho[0, 3] == -1f && ortho[2, 2] == -1f, "ortho");

        Matrix4x4 inverted;
        Check.That(Matrix4x4.Inverse(Matrix4x4.zero).Equals(Matrix4x4.zero), "Inverse of zero");
        Check.That(!Matrix4x4.Invert(Matrix4x4.zero, out inverted) && inverted.Equals(Matrix4x4.zero), "Invert of zero");
        Matrix4x4 zeroRow = Matrix4x4.identity;
        zeroRow.SetRow(1, Vector4.zero);
        Check.That(zeroRow.inverse.Equals(Matrix4x4.zero) && !Matrix4x4.Invert(zeroRow, out inverted), "zero row");
        Check.That(Matrix4x4.Invert(moved, out inverted) && inverted[0, 3] == -1f, "Invert");

        Matrix4x4 m = Matrix4x4.TRS(new Vector3(4f, -5f, 6f), Quaternion.Euler(10f, 20f, 30f), new Vector3(1f, 2f, 3f));
        Check.That((Matrix4x4.identity * m).Equals(m), "identity * m exactly");
        Check.That(Matrix4x4.identity.isIdentity && !m.isIdentity, "isIdentity");
        Matrix4x4 almost = Matrix4x4.identity;
        almost[2, 1] = 2e-5f;
        Check.That(!almost.isIdentity, "2e-5 away");
        almost[2, 1] = 9e-6f;
        Check.That(almost.isIdentity && almost == Matrix4x4.identity && !almost.Equals(Matrix4x4.identity), "close");
        Check.That(m.transpose[0, 1] == m[1, 0] && m.transpose.transpose.Equals(m), "transpose");
        Check.That(Matrix4x4.Scale(new Vector3(2f, 3f, 4f)).MultiplyPoint(Vector3.one).Equals(new Vector3(2f, 3f, 4f)), "Scale");

        Check.Throws<IndexOutOfRangeException>(() => { float f = m[16]; f += 1f; }, "index 16");
        Check.Equal(m[4], m[4, 0], "(4, 0) is position 4");
        Check.Equal(m[5], m[1, 1], "(1, 1) is position 5");
        Matrix4x4 partly = Matrix4x4.zero;
        Check.Throws<IndexOutOfRangeException>(() => partly.SetRow(4, new Vector4(1f, 2f, 3f, 4f)), "row 4");
        Check.That(partly[4] == 1f && partly[8] == 2f && partly[12] == 3f, "written before the raise");
        Check.That(m.GetColumn(2).Equals(new Vector4(m[0, 2], m[1, 2], m[2, 2], m[3, 2])), "GetColumn");
        Check.Equal(m.GetHashCode(), Matrix4x4.TRS(new Vector3(4f, -5f, 6f), Quaternion.Euler(10f, 20f, 30f),
                                                    new Vector3(1f, 2f, 3f)).GetHashCode(), "hash");
    }

    // For each pair of matrices (32 floats) and a point (3): a * b, then the
    // point through a by MultiplyPoint and MultiplyPointAffine.
    public static float[] Products(float[] inputs)
    {
        int count = inputs.Length / 35;
        float[] results = new float[count * 22];
        for (int i = 0; i < count; ++i)
        {
            int at = i * 35;
            Matrix4x4 a = new Matrix4x4(), b = new Matrix4x4();
            for (int k = 0; k < 16; ++k)
            {
                a[k] = inputs[at + k];
                b[k] = inputs[at + 16 + k];
            }
            Vector3 p = new Vector3(inputs[at + 32], inputs[at + 33], inputs[at + 34]);
            Matrix4x4 product = a * b;
            for (int k = 0; k < 16; ++k)
                results[i * 22 + k] = product[k];
            Vector3 projected = a.MultiplyPoint(p), affine = a.MultiplyPointAffine(p);
            results[i * 22 + 16] = projected.x;
            results[i * 22 + 17] = projected.y;
            results[i * 22 + 18] = projected.z;
            results[i * 22 + 19] = affine.x;
            results[i * 22 + 20] = affine.y;
            results[i * 22 + 21] = affine.z;
        }
        return results;
    }
}
