using System;
using System.Globalization;
using System.Threading;
using MirunEngine;

// Text forms, read under the invariant culture so the machine's locale
// cannot change the decimal separator.
static class TextCases
{
    public static void TextForms()
    {
        CultureInfo previous = Thread.CurrentThread.CurrentCulture;
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        try
        {
            Check.Equal("(1.0, -2.5)", new Vector2(1f, -2.5f).ToString(), "Vector2");
            Check.Equal("(0.12, 3.00)", new Vector2(0.123f, 3f).ToString("F2"), "Vector2 F2");
            Check.Equal("(1.3, 0.0, 100.0)", new Vector3(1.26f, 0f, 100f).ToString(), "Vector3 rounds to one place");
            Check.Equal("(1.26, 0, 100)", new Vector3(1.26f, 0f, 100f).ToString("G"), "Vector3 G");
            Check.Equal("(1.0, 2.0, 3.0, 4.0)", new Vector4(1f, 2f, 3f, 4f).ToString(), "Vector4");
            Check.Equal("(1E+10, NaN, 0, -1)", new Vector4(1e10f, float.NaN, 0f, -1f).ToString("G"), "Vector4 G");
            Check.Equal("RGBA(1.000, 0.500, 0.250, 0.000)", new Color(1f, 0.5f, 0.25f, 0f).ToString(), "Color");
            Check.Equal("RGBA(1.0, 0.5, 0.3, 0.0)", new Color(1f, 0.5f, 0.26f, 0f).ToString("F1"), "Color F1");
            Check.Equal("RGBA(255, 0, 127, 1)", new Color32(255, 0, 127, 1).ToString(), "Color32");
            Check.Equal("RGBA(FF, 00, 7F, 01)", new Color32(255, 0, 127, 1).ToString("X2"), "Color32 X2");
            Ray ray = new Ray(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 2f));
            Check.Equal("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)", ray.ToString(), "Ray");
            Check.Equal("Origin: (1, 2, 3), Dir: (0, 0, 1)", ray.ToString("G"), "Ray G");
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = previous;
        }
    }
}
