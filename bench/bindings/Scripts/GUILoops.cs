using System;
using System.Runtime.CompilerServices;
using MirunEngine;

// A style's size of a 20-character text and an unclip of a point from C#,
// each with a loop of an empty internal call of the same shape.
static class GUILoops
{
    const string kText = "abcde fghij klmno pq";

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptyCalcSize(IntPtr style, string text, Texture image, out Vector2 size);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector2 EmptyUnclip(ref Vector2 point);

    public static GUIStyle MakeStyle(Font font)
    {
        GUIStyle style = new GUIStyle();
        style.font = font;
        style.padding = new EdgeOffsets(2, 3, 4, 5);
        return style;
    }

    public static IntPtr StyleAddress(GUIStyle style)
    {
        return (IntPtr)typeof(GUIStyle).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic |
                                                          System.Reflection.BindingFlags.Instance).GetValue(style);
    }

    public static float CalcSize(GUIStyle style, int count)
    {
        GUIContentItem content = new GUIContentItem(kText);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += style.CalcSize(content).x;
        return sum;
    }

    // What the public CalcSize does around its internal call, with the empty call.
    public static float CalcSizeEmpty(GUIStyle style, int count)
    {
        IntPtr address = StyleAddress(style);
        GUIContentItem content = new GUIContentItem(kText);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
        {
            Vector2 size;
            EmptyCalcSize(address, content.text, content.image, out size);
            sum += size.x;
        }
        return sum;
    }

    public static float Unclip(int count)
    {
        float sum = 0f;
        Vector2 point = new Vector2(3f, 4f);
        for (int i = 0; i < count; ++i)
            sum += GUIClip.Unclip(point).x;
        return sum;
    }

    public static float UnclipEmpty(int count)
    {
        float sum = 0f;
        Vector2 point = new Vector2(3f, 4f);
        for (int i = 0; i < count; ++i)
            sum += EmptyUnclip(ref point).x;
        return sum;
    }
}
