using System;
using MirunEngine;

// Scripts laid out by the host's GUI passes on a 320 x 480 screen. Each
// appends what its requests were handed to its seen text.
static class LayoutPasses
{
    // 30 x 10 cells that never stretch.
    public static GUIStyle Cell()
    {
        GUIStyle cell = LayoutFixtures.Style(0, 0, 0, 0);
        cell.fixedWidth = 30f;
        cell.fixedHeight = 10f;
        return cell;
    }

    public static string Type()
    {
        return Event.current.type.ToString();
    }
}

public class EveryRequestForm : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIStyle cell = LayoutPasses.Cell();
        Rect sized = GUILayoutUtility.GetRect(40f, 20f, cell);
        Rect grid = GUILayoutGridItem.GetRect(GUIContentItem.TempArray(new[] { "a", "b", "c" }), 2, cell);
        Rect aspect = GUILayoutUtility.GetAspectRect(4f, cell, LayoutFixtures.C(GUILayoutConstraintKind.FixedWidth, 80f));
        Rect content = GUILayoutUtility.GetRect(GUIContentItem.Temp("abc"), cell);
        Rect last = GUILayoutUtility.GetLastRect();
        seen += LayoutPasses.Type() + " " + LayoutFixtures.R(sized) + LayoutFixtures.R(grid) + LayoutFixtures.R(aspect) + " y" + content.y +
                (last == content ? " last" : " " + LayoutFixtures.R(last)) + "|";
    }
}

public class TallerThanTheScreen : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        Rect tall = GUILayoutUtility.GetRect(10f, 10f, 100f, 1000f, LayoutPasses.Cell());
        seen += LayoutFixtures.R(tall) + " " + GUILayoutUtility.TopStack.rect.height + "|";
    }
}

public class OneRequest : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        try
        {
            seen += LayoutPasses.Type() + LayoutFixtures.R(GUILayoutUtility.GetRect(40f, 20f, LayoutPasses.Cell())) + " ";
        }
        catch (ArgumentException)
        {
            seen += LayoutPasses.Type() + " mismatch ";
        }
    }
}

public class TwoRequests : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIStyle cell = LayoutPasses.Cell();
        seen += LayoutFixtures.R(GUILayoutUtility.GetRect(30f, 10f, cell)) + LayoutFixtures.R(GUILayoutUtility.GetRect(50f, 10f, cell)) + " ";
    }
}

// A row, a control below it and a free area.
public class RowAndArea : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIStyle cell = LayoutPasses.Cell();
        bool layout = Event.current.type == EventType.Layout;
        GUILayoutStack row = GUILayoutUtility.BeginStack(GUIStyle.noneStyle, null, typeof(GUILayoutStack));
        if (layout)
            row.vertical = false;
        Rect a = GUILayoutUtility.GetRect(40f, 20f, cell);
        Rect b = GUILayoutUtility.GetRect(30f, 10f, cell);
        GUILayoutUtility.EndStack();
        Rect c = GUILayoutUtility.GetRect(20f, 20f, cell);
        GUILayoutStack area = GUILayoutUtility.BeginAreaStack(GUIStyle.noneStyle, typeof(GUILayoutStack));
        if (layout)
        {
            area.rect = new Rect(100f, 200f, 0f, 0f);
            area.minWidth = area.maxWidth = 50f;
            area.minHeight = area.maxHeight = 40f;
        }
        Rect d = GUILayoutUtility.GetRect(10f, 10f, cell);
        GUILayoutUtility.EndStack();
        seen += LayoutFixtures.R(a) + LayoutFixtures.R(b) + LayoutFixtures.R(c) + LayoutFixtures.R(d) + " ";
    }
}

// A control in the layout event, a group where it was afterwards.
public class GroupWhereAControlWas : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        if (Event.current.type == EventType.Layout)
        {
            GUILayoutUtility.GetRect(10f, 10f);
            return;
        }
        try
        {
            GUILayoutUtility.BeginStack(GUIStyle.noneStyle, null, typeof(GUILayoutStack));
        }
        catch (ArgumentException)
        {
            seen += "mismatch ";
        }
    }
}

static class LayoutUtilityCases
{
    // Frames of a window run with the window ID, outside any script pass.
    public static void WindowsKeepTheirTrees()
    {
        GUIWindowRecord moved = new GUIWindowRecord(7);
        moved.rect = new Rect(10f, 20f, 100f, 50f);
        GUIWindowRecord fitting = new GUIWindowRecord(8);
        fitting.rect = new Rect(10f, 20f, 30f, 30f);
        GUIWindowRegistry.activeRegistry.windows[7] = moved;
        GUIWindowRegistry.activeRegistry.windows[8] = fitting;
        Event.current = new Event();
        try
        {
            foreach (GUIWindowRecord window in new[] { moved, fitting })
            {
                Event.current.rawType = EventType.Layout;
                GUILayoutUtility.BeginWindowFrame(window.id, GUIStyle.noneStyle, null);
                GUILayoutUtility.TopStack.isWindowStack = true;
                Check.Equal(window.id, GUILayoutUtility.TopStack.windowId, "the root's window");
                GUILayoutUtility.GetRect(30f, 30f, LayoutPasses.Cell());
                GUILayoutUtility.EndMainFrame();
            }
            Check.Equal("(10,20,30,30) True", LayoutFixtures.R(moved.rect) + " " + moved.moved, "a window resized to its root");
            Check.That(!fitting.moved, "a window that fits stays");

            // A script's frame between the window's events.
            GUILayoutUtility.BeginMainFrame(-12345);
            GUILayoutUtility.GetRect(5f, 5f);

            Event.current.rawType = EventType.Repaint;
            GUILayoutUtility.BeginWindowFrame(7, GUIStyle.noneStyle, null);
            GUILayoutUtility.TopStack.cursor = 0;
            Check.Equal("(10,20,30,30)", LayoutFixtures.R(GUILayoutUtility.GetRect(30f, 30f)), "the window's own tree");
        }
        finally
        {
            Event.current = null;
            GUIWindowRegistry.activeRegistry.windows.Remove(7);
            GUIWindowRegistry.activeRegistry.windows.Remove(8);
        }
    }

    public static void SpacersNeverStretch()
    {
        GUIStyle spacer = GUILayoutUtility.spacerStyle;
        spacer.stretchWidth = true;
        Check.That(ReferenceEquals(spacer, GUILayoutUtility.spacerStyle), "one spacer style");
        Check.That(!GUILayoutUtility.spacerStyle.stretchWidth, "cleared on every fetch");
    }

    // Requests that need a pass refuse outside one.
    public static void RequestsNeedAPass()
    {
        Check.Throws<ArgumentException>(() => GUILayoutUtility.GetRect(GUIContentItem.Temp("x"), GUIStyle.noneStyle), "the content form");
        Check.Throws<ArgumentException>(() => GUILayoutUtility.GetAspectRect(1f), "the aspect form");
        Check.Throws<ArgumentException>(() => GUILayoutUtility.BeginStack(GUIStyle.noneStyle, null, typeof(GUILayoutStack)), "a group");
    }
}
