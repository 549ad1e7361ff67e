using System;
using System.Reflection;
using MirunEngine;

// Automatic layout of a column of 20 rows of 10 fixed-size controls against
// the same four passes over flat arrays.
static class LayoutLoops
{
    const int kRows = 20;
    const int kColumns = 10;
    const float kItemWidth = 20f;
    const float kItemHeight = 16f;

    static GUILayoutStack[] s_Rows;

    // The tree of one layout event, collected once.
    public static int EnterLayoutEvent(int instanceID)
    {
        typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, true);
        Event evt = new Event();
        evt.rawType = EventType.Layout;
        Event.current = evt;
        GUIStyle cell = new GUIStyle();
        cell.stretchWidth = false;
        GUILayoutUtility.BeginMainFrame(instanceID);
        s_Rows = new GUILayoutStack[kRows];
        for (int row = 0; row < kRows; ++row)
        {
            s_Rows[row] = GUILayoutUtility.BeginStack(GUIStyle.noneStyle, null, typeof(GUILayoutStack));
            s_Rows[row].vertical = false;
            for (int column = 0; column < kColumns; ++column)
                GUILayoutUtility.GetRect(kItemWidth, kItemHeight, cell);
            GUILayoutUtility.EndStack();
        }
        return kRows * kColumns;
    }

    // A stack measures its maxima only while they are unset, as a freshly
    // collected one has them.
    static void Unmeasure(GUILayoutStack stack)
    {
        stack.minWidth = stack.maxWidth = stack.minHeight = stack.maxHeight = 0f;
        stack.stretchWidth = stack.stretchHeight = 0;
    }

    public static float LayoutFrames(int frames)
    {
        GUILayoutStack root = GUILayoutUtility.TopStack;
        for (int frame = 0; frame < frames; ++frame)
        {
            Unmeasure(root);
            foreach (GUILayoutStack row in s_Rows)
                Unmeasure(row);
            GUILayoutUtility.LayoutFrame();
        }
        return root.items[kRows - 1].rect.y;
    }

    static readonly float[] s_MinWidth = Filled(kItemWidth);
    static readonly float[] s_MaxWidth = Filled(kItemWidth);
    static readonly float[] s_MinHeight = Filled(kItemHeight);
    static readonly float[] s_MaxHeight = Filled(kItemHeight);
    static readonly float[] s_X = new float[kRows * kColumns];
    static readonly float[] s_Y = new float[kRows * kColumns];
    static readonly float[] s_Width = new float[kRows * kColumns];
    static readonly float[] s_Height = new float[kRows * kColumns];
    static readonly float[] s_RowMin = new float[kRows];
    static readonly float[] s_RowMax = new float[kRows];

    static float[] Filled(float value)
    {
        float[] values = new float[kRows * kColumns];
        for (int i = 0; i < values.Length; ++i)
            values[i] = value;
        return values;
    }

    // Row sums and the widest row, each row placed across its share of the
    // width; then the tallest item of each row, the column's sum, and the
    // rows placed down it.
    public static float FlatFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            double widest = 0.0;
            for (int row = 0; row < kRows; ++row)
            {
                double min = 0.0, max = 0.0;
                for (int i = row * kColumns; i < (row + 1) * kColumns; ++i)
                {
                    min += s_MinWidth[i];
                    max += s_MaxWidth[i];
                }
                s_RowMin[row] = (float)min;
                s_RowMax[row] = (float)max;
                widest = Math.Max(widest, max);
            }
            double width = Math.Min(320.0, widest);
            for (int row = 0; row < kRows; ++row)
            {
                double range = s_RowMax[row] - s_RowMin[row];
                double share = range != 0.0 ? Math.Min(1.0, Math.Max(0.0, (width - s_RowMin[row]) / range)) : 0.0;
                double x = 0.0;
                for (int i = row * kColumns; i < (row + 1) * kColumns; ++i)
                {
                    double w = s_MinWidth[i] + (s_MaxWidth[i] - s_MinWidth[i]) * share;
                    s_X[i] = Mathf.Round((float)x);
                    s_Width[i] = Mathf.Round((float)w);
                    x += w;
                }
            }
            double height = 0.0;
            for (int row = 0; row < kRows; ++row)
            {
                float tallest = 0f;
                for (int i = row * kColumns; i < (row + 1) * kColumns; ++i)
                    tallest = Math.Max(tallest, s_MaxHeight[i]);
                s_RowMax[row] = tallest;
                height += tallest;
            }
            double y = 0.0;
            for (int row = 0; row < kRows; ++row)
            {
                for (int i = row * kColumns; i < (row + 1) * kColumns; ++i)
                {
                    s_Y[i] = Mathf.Round((float)y);
                    s_Height[i] = Mathf.Clamp(s_RowMax[row], s_MinHeight[i], s_MaxHeight[i]);
                }
                y += s_RowMax[row];
            }
        }
        return s_Y[kRows * kColumns - 1];
    }
}
