using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using MirunEngine;

// The GUI's event and control-ID loops against the stored field and the
// native ID list called directly.
static class GUILoops
{
    static Event Current(EventType type)
    {
        Event evt = new Event();
        evt.rawType = type;
        Event.current = evt;
        GUI.controlsEnabled = true;
        return evt;
    }

    public static int FilteredTypes(int count)
    {
        Event evt = Current(EventType.MouseDown);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (int)evt.type;
        return sum;
    }

    public static int StoredTypes(int count)
    {
        Event evt = Current(EventType.MouseDown);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (int)evt.rawType;
        return sum;
    }

    // One repaint pass of count controls with eight repeating hints.
    public static int ControlIDs(IDList list, int count)
    {
        Current(EventType.Repaint);
        GUIUtility.UseIDList(list, 0, false, false, true);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += GUIUtility.NewControlID(i & 7, FocusKind.KeyboardFocus);
        return sum;
    }

    // One key-down pass of count focusable controls with rectangles.
    public static int KeyDownControlIDs(IDList list, int count)
    {
        Current(EventType.KeyDown);
        GUIUtility.UseIDList(list, 0, false, true, true);
        Rect where = new Rect(5f, 6f, 70f, 20f);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += GUIUtility.NewControlID(i & 7, FocusKind.KeyboardFocus, where);
        return sum;
    }

    const int kButtons = 100;
    static readonly GUIStyle s_ButtonStyle = new GUIStyle();
    static readonly Rect[] s_ButtonRects = ButtonRects();
    static readonly int[] s_ButtonIDs = new int[kButtons];

    static Rect[] ButtonRects()
    {
        Rect[] rects = new Rect[kButtons];
        for (int i = 0; i < kButtons; ++i)
            rects[i] = new Rect((i % 10) * 60f, (i / 10) * 24f, 56f, 20f);
        return rects;
    }

    // Buttons run inside a GUI pass, which the bench opens once.
    public static int EnterPaintPass(IDList list)
    {
        typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, true);
        Current(EventType.Repaint);
        // The IDs the buttons take: the same hints, in the same order.
        int hint = (int)typeof(GUI).GetField("pushButtonHint", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
        GUIUtility.UseIDList(list, 0, false, false, true);
        for (int i = 0; i < kButtons; ++i)
            s_ButtonIDs[i] = GUIUtility.NewControlID(hint, FocusKind.PlatformFocus, s_ButtonRects[i]);
        return kButtons;
    }

    // One paint pass of an OnGUI with 100 push buttons at fixed rectangles.
    public static int PushButtons(IDList list, int passes)
    {
        int pressed = 0;
        for (int pass = 0; pass < passes; ++pass)
        {
            GUIUtility.UseIDList(list, 0, false, false, true);
            for (int i = 0; i < kButtons; ++i)
                pressed += GUI.PushButton(s_ButtonRects[i], "OK", s_ButtonStyle) ? 1 : 0;
        }
        return pressed;
    }

    // The same drawing as the buttons' paint, called directly with their IDs.
    public static int DirectButtonDraws(IDList list, int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 0; i < kButtons; ++i)
                s_ButtonStyle.Draw(s_ButtonRects[i], GUIContentItem.Temp("OK"), s_ButtonIDs[i], false);
        return 0;
    }

    public static int DirectControlIDs(IntPtr list, int count)
    {
        ResetIdx(list);
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += CalculateNextFromHintList(list, i & 7);
        return sum;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void ResetIdx(IntPtr list);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int CalculateNextFromHintList(IntPtr list, int hint);
}
