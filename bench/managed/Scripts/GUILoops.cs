using System;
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
