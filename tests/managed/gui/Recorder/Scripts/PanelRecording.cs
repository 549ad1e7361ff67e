using System.Reflection;
using MirunEngine;

// Panels and scroll regions against recording internal calls, each case in
// a GUI pass of its own that it closes again.
static class PanelRecording
{
    const BindingFlags Hidden = BindingFlags.Static | BindingFlags.NonPublic;

    static void Enter(EventType type, float x, float y)
    {
        typeof(GUIUtility).GetField("s_InsideGUIPass", Hidden).SetValue(null, true);
        typeof(GUIUtility).GetField("currentIDList", Hidden).SetValue(null, new IDList());
        Event evt = new Event();
        evt.rawType = type;
        evt.mousePosition = new Vector2(x, y);
        Event.current = evt;
    }

    static void Leave()
    {
        typeof(GUIUtility).GetField("s_InsideGUIPass", Hidden).SetValue(null, false);
        typeof(GUIUtility).GetField("currentIDList", Hidden).SetValue(null, null);
        Event.current = null;
    }

    // A panel at (20, 30, 100, 100), with a look of its own or none.
    public static void Panel(int type, float x, float y, bool styled)
    {
        Enter((EventType)type, x, y);
        try
        {
            GUI.OpenPanel(new Rect(20f, 30f, 100f, 100f), GUIContentItem.noneContent, styled ? new GUIStyle() : GUIStyle.noneStyle);
            GUI.ClosePanel();
        }
        finally
        {
            Leave();
        }
    }

    // Content that fits a region at (0, 0, 100, 100), painted.
    public static void Region(bool withBackground)
    {
        Enter(EventType.Repaint, 50f, 50f);
        try
        {
            GUIStyle bar = GUIStyle.noneStyle;
            Rect position = new Rect(0f, 0f, 100f, 100f);
            Rect content = new Rect(0f, 0f, 50f, 50f);
            GUIStyle background = new GUIStyle();
            if (withBackground)
                GUI.OpenScrollRegion(position, Vector2.zero, content, false, false, bar, bar, background);
            else
                GUI.OpenScrollRegion(position, Vector2.zero, content, false, false, bar, bar);
            GUI.CloseScrollRegion();
        }
        finally
        {
            Leave();
        }
    }
}
