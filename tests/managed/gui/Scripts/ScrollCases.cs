using System;
using System.Reflection;
using MirunEngine;

// Scroll bars, regions and panels in the host's GUI passes, on a skin whose
// bar styles the test sizes: bars 10 wide, arrows 10 long.
static class ScrollFixtures
{
    public static GUISkin skin;

    static GUIStyle Sized(string name, float width, float height)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        style.fixedWidth = width;
        style.fixedHeight = height;
        return style;
    }

    public static void Fit(GUISkin fitted)
    {
        skin = fitted;
        fitted.customStyles = new[] {
            Sized("hbar", 0f, 10f), Sized("hbarthumb", 0f, 0f), Sized("hbarleftbutton", 10f, 0f), Sized("hbarrightbutton", 10f, 0f),
            Sized("vbar", 10f, 0f), Sized("vbarthumb", 0f, 0f), Sized("vbarupbutton", 0f, 10f), Sized("vbardownbutton", 0f, 10f),
        };
    }

    public static GUIStyle Bar(bool horizontal)
    {
        return skin.FindStyle(horizontal ? "hbar" : "vbar");
    }

    static readonly DateTime s_ClockStart = new DateTime(2000, 1, 1);

    public static void SetClock(double ms)
    {
        typeof(GUI).GetField("s_RepeatClock", BindingFlags.NonPublic | BindingFlags.Static)
            .SetValue(null, ms < 0 ? (DateTime?)null : s_ClockStart.AddMilliseconds(ms));
    }

    public static int RepeatingScroller()
    {
        return (int)typeof(GUI).GetProperty("repeatingScroller", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null, null);
    }

    public static string V(Vector2 v)
    {
        return "(" + v.x + "," + v.y + ")";
    }
}

// Two vertical bars, 20 x 100 at x 0 and x 50, with arrows at their ends.
// Records each bar's value, whether a value changed, and whether an arrow
// is held.
public class ArrowTaker : MonoBehaviour
{
    public static string seen = "";
    public static float first;
    public static float second;
    public static float top;
    public static float bottom;
    public static double clockMs = -1;

    void OnGUI()
    {
        GUI.currentSkin = ScrollFixtures.skin;
        ScrollFixtures.SetClock(clockMs);
        GUI.valueChanged = false;
        first = GUI.VerticalScrollBar(new Rect(0f, 0f, 20f, 100f), first, 10f, top, bottom, ScrollFixtures.Bar(false));
        second = GUI.VerticalScrollBar(new Rect(50f, 0f, 20f, 100f), second, 10f, top, bottom, ScrollFixtures.Bar(false));
        ScrollFixtures.SetClock(-1);
        seen += first + "/" + second + (GUI.valueChanged ? "c" : "") + (ScrollFixtures.RepeatingScroller() != 0 ? "h" : "") + " ";
    }
}

// One region at (0, 0, 100, 100) over the content the test sets; records
// the scroll it returned, the clipped area's size, where content (0, 0)
// lands and the ID of the control after it.
public class RegionTaker : MonoBehaviour
{
    public static string seen = "";
    public static Rect content;
    public static Vector2 scroll;
    public static bool alwaysVertical;
    static int s_LayoutNext;

    void OnGUI()
    {
        GUI.currentSkin = ScrollFixtures.skin;
        Vector2 got = GUI.OpenScrollRegion(new Rect(0f, 0f, 100f, 100f), scroll, content, false, alwaysVertical,
                                           ScrollFixtures.Bar(true), ScrollFixtures.Bar(false), GUIStyle.noneStyle);
        Rect visible = GUIClip.visibleRect;
        Vector2 origin = GUIUtility.GUIPointToScreen(new Vector2(0f, 0f));
        GUI.CloseScrollRegion();
        int next = GUIUtility.NewControlID(FocusKind.NoFocus);
        if (Event.current.type == EventType.Layout)
            s_LayoutNext = next;
        seen += Event.current.type + " " + ScrollFixtures.V(got) + " " + visible.width + "x" + visible.height + " at " + ScrollFixtures.V(origin) +
                (next == s_LayoutNext ? " same ID" : " ID " + next) + "|";
    }
}

// A control at (0, 0) of a panel at (20, 30).
public class PanelTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUI.OpenPanel(new Rect(20f, 30f, 100f, 100f));
        Vector2 corner = GUIUtility.GUIPointToScreen(new Vector2(0f, 0f));
        Rect visible = GUIClip.visibleRect;
        GUI.ClosePanel();
        seen += ScrollFixtures.V(corner) + " " + visible.width + "x" + visible.height;
    }
}

// Leaves its region open by an early exit in the first pass.
public class RegionLeaver : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        seen += (GUI.TopScrollRegion() == null ? "none" : "stale") + " ";
        GUI.OpenScrollRegion(new Rect(0f, 0f, 100f, 100f), Vector2.zero, new Rect(0f, 0f, 50f, 50f), false, false, GUIStyle.noneStyle,
                             ScrollFixtures.Bar(false), GUIStyle.noneStyle);
        GUIUtility.ExitGUI();
    }
}

public class UnopenedRegionCloser : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        try
        {
            GUI.CloseScrollRegion();
        }
        catch (InvalidOperationException)
        {
            seen = "stack";
        }
    }
}

static class ScrollCases
{
    static string V(Vector2 v) { return ScrollFixtures.V(v); }

    public static void ScrollIntoView()
    {
        ScrollRegionState state = new ScrollRegionState();
        state.visibleRect = new Rect(0f, 0f, 50f, 40f);
        state.ScrollIntoView(new Rect(-10f, 30f, 80f, 20f));
        Check.Equal("(10,10)", V(state.scrollPosition), "both corrections against the area as it was");
        Check.That(state.apply, "handed to the next opening");

        state = new ScrollRegionState();
        state.visibleRect = new Rect(0f, 0f, 50f, 40f);
        state.scrollPosition = new Vector2(30f, 0f);
        state.ScrollIntoView(new Rect(10f, 0f, 10f, 10f));
        Check.Equal("(10,0)", V(state.scrollPosition), "back to a rectangle left of the area");
    }

    public static void RequestsOutsideAPass()
    {
        typeof(GUI).GetField("scrollRegionStates", BindingFlags.NonPublic | BindingFlags.Static).FieldType.GetMethod("Clear")
            .Invoke(typeof(GUI).GetField("scrollRegionStates", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null), null);
        Check.That(GUI.TopScrollRegion() == null, "no region open");
        GUI.RevealInScrollRegion(new Rect(0f, 0f, 10f, 10f));
        Check.Throws<ArgumentException>(() => GUI.OpenPanel(new Rect(0f, 0f, 1f, 1f), GUIContentItem.noneContent, GUIStyle.noneStyle), "a panel");
        Check.Throws<ArgumentException>(() => GUI.OpenScrollRegion(new Rect(0f, 0f, 1f, 1f), Vector2.zero, new Rect(), false, false,
                                                                   GUIStyle.noneStyle, GUIStyle.noneStyle, null), "a region");
        Check.Throws<ArgumentException>(() => GUI.CloseScrollRegion(), "closing a region");
        Check.Throws<ArgumentException>(() => GUI.VerticalScrollBar(new Rect(), 0f, 1f, 0f, 10f), "a scroll bar");
    }

    public static void Factories()
    {
        GUILayoutConstraint width = GUIAutoLayout.FixedWidth(3f);
        Check.Equal("FixedWidth Single 3", width.kind + " " + width.value.GetType().Name + " " + width.value, "a size");
        GUILayoutConstraint stretch = GUIAutoLayout.StretchHeight(true);
        Check.Equal("StretchHeight Int32 1", stretch.kind + " " + stretch.value.GetType().Name + " " + stretch.value, "a stretch");
        Check.Equal(0, (int)GUIAutoLayout.StretchWidth(false).value, "no stretch");
        string kinds = "";
        foreach (GUILayoutConstraint c in new[] { GUIAutoLayout.FixedWidth(1f), GUIAutoLayout.FixedHeight(1f), GUIAutoLayout.MinWidth(1f),
                                                  GUIAutoLayout.MaxWidth(1f), GUIAutoLayout.MinHeight(1f), GUIAutoLayout.MaxHeight(1f),
                                                  GUIAutoLayout.StretchWidth(true), GUIAutoLayout.StretchHeight(true) })
            kinds += (int)c.kind;
        Check.Equal("01234567", kinds, "the kinds");
    }
}
