using System.Reflection;
using MirunEngine;

// Paint passes of 100 layout buttons inside a scroll view against the same
// buttons in a plain column; each kind keeps its own ID list and layout tree.
static class ScrollViewLoops
{
    const int kButtons = 100;
    const int kScrolledOwner = 2;
    const int kPlainOwner = 3;
    static GUIStyle s_Button;
    static GUIStyle s_Bar;
    static GUILayoutConstraint[] s_Size;
    static IDList s_ScrolledList;
    static IDList s_PlainList;

    // Buttons of 60 x 20 on a screen tall enough for all of them, so the
    // view shows no bars.
    public static int Enter(IDList scrolled, IDList plain)
    {
        typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, true);
        GUI.controlsEnabled = true;
        s_ScrolledList = scrolled;
        s_PlainList = plain;
        s_Button = new GUIStyle();
        s_Bar = new GUIStyle();
        s_Size = new[] { GUIAutoLayout.FixedWidth(60f), GUIAutoLayout.FixedHeight(20f) };
        Pass(EventType.Layout, true);
        Pass(EventType.Layout, false);
        return kButtons;
    }

    static void Pass(EventType type, bool scrolled)
    {
        Event evt = new Event();
        evt.rawType = type;
        Event.current = evt;
        GUIClip.Begin(evt, type);
        int owner = scrolled ? kScrolledOwner : kPlainOwner;
        GUIUtility.UseIDList(scrolled ? s_ScrolledList : s_PlainList, owner, false, type == EventType.Layout, true);
        GUILayoutUtility.BeginMainFrame(owner);
        if (scrolled)
            GUIAutoLayout.OpenScrollView(Vector2.zero, false, false, s_Bar, s_Bar, GUIStyle.noneStyle, s_Size[0]);
        else
            GUIAutoLayout.OpenColumn(s_Size[0]);
        for (int i = 0; i < kButtons; ++i)
            GUIAutoLayout.LayoutButton("OK", s_Button, s_Size);
        if (scrolled)
            GUIAutoLayout.CloseScrollView();
        else
            GUIAutoLayout.CloseColumn();
        GUILayoutUtility.EndMainFrame();
        GUIClip.End(type);
    }

    public static int ScrolledPaintPasses(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            Pass(EventType.Repaint, true);
        return passes;
    }

    public static int PlainPaintPasses(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            Pass(EventType.Repaint, false);
        return passes;
    }
}
