using System;
using System.Collections;
using System.Reflection;
using MirunEngine;

// Two windows declared by a script in the host's GUI passes, with styles of
// no look. Each window function records the event it saw, its window and,
// with a star, whether it draws keyboard focus; in paint events also where
// its (0, 0) lands on the screen. Each window is its own drag handle.
public class WindowScript : MonoBehaviour
{
    public static string seen = "";
    public static Rect[] rects;
    public static bool[] declared;
    public static Matrix4x4 matrix;
    // Laid-out windows with content of this size.
    public static bool layout;
    public static Vector2 contentSize;
    // A call the next OnGUI makes once: "raise", "lower", "focus" or "clear"
    // with a window ID, or "handle", a drag handle outside any window.
    public static string request = "";
    public static int requestID;
    public static int throwingWindow;

    public static void Reset()
    {
        seen = "";
        rects = new[] { new Rect(10f, 10f, 100f, 50f), new Rect(60f, 30f, 100f, 50f) };
        declared = new[] { true, true };
        matrix = Matrix4x4.identity;
        layout = false;
        contentSize = new Vector2(50f, 20f);
        request = "";
        throwingWindow = 0;
        WindowProbe.ResetWindows();
    }

    void OnGUI()
    {
        GUI.clipMatrix = matrix;
        GUI.tintColor = new Color(0.5f, 0.5f, 0.5f, 1f);
        for (int i = 0; i < rects.Length; ++i)
        {
            if (!declared[i])
                continue;
            rects[i] = layout ? GUIAutoLayout.LayoutWindow(i + 1, rects[i], Content, "w", GUIStyle.noneStyle)
                              : GUI.ShowWindow(i + 1, rects[i], Content, "w", GUIStyle.noneStyle);
        }
        GUI.tintColor = new Color(1f, 1f, 1f, 1f);
        switch (request)
        {
            case "raise": GUI.RaiseWindow(requestID); break;
            case "lower": GUI.LowerWindow(requestID); break;
            case "focus": GUI.GiveWindowFocus(requestID); break;
            case "clear": GUI.ClearWindowFocus(); break;
            case "handle": GUI.WindowDragHandle(); break;
        }
        request = "";
    }

    static void Content(int id)
    {
        Event evt = Event.current;
        seen += evt.type + " " + id + (GUIStyle.drawKeyboardFocus ? "*" : "");
        if (evt.type == EventType.Repaint)
            seen += " " + WindowProbe.V(GUIUtility.GUIPointToScreen(Vector2.zero)) + " tint " + GUI.tintColor.r;
        if (layout)
        {
            Rect content = GUILayoutUtility.GetRect(contentSize.x, contentSize.y);
            if (evt.type == EventType.Repaint)
                seen += " content " + LayoutFixtures.R(content);
        }
        seen += "|";
        if (id == throwingWindow)
            throw new InvalidOperationException("window function failed");
        GUI.WindowDragHandle();
    }
}

static class WindowProbe
{
    const BindingFlags kStatics = BindingFlags.NonPublic | BindingFlags.Static;

    public static string V(Vector2 v)
    {
        return "(" + v.x + "," + v.y + ")";
    }

    static void SetStatic(Type type, string name, object value)
    {
        type.GetField(name, kStatics | BindingFlags.Public).SetValue(null, value);
    }

    static object GetStatic(Type type, string name)
    {
        return type.GetField(name, kStatics | BindingFlags.Public).GetValue(null);
    }

    public static void ResetWindows()
    {
        SetStatic(typeof(GUI), "focusedWindowId", -1);
        SetStatic(typeof(GUI), "windowOrderDirty", false);
        SetStatic(typeof(GUI), "mainWindowRegistry", null);
        SetStatic(typeof(GUIWindowRegistry), "registriesByContainer", null);
        GUIWindowRegistry.activeRegistry = new GUIWindowRegistry();
        GUIWindowRecord.currentWindow = null;
        GUIUtility.hotControlID = 0;
    }

    // Each window of the main view as ID:depth and its rectangle, by ID,
    // then the focused window.
    public static string Windows()
    {
        GUIWindowRegistry main = (GUIWindowRegistry)GetStatic(typeof(GUI), "mainWindowRegistry");
        ArrayList ids = main != null ? new ArrayList(main.windows.Keys) : new ArrayList();
        ids.Sort();
        string text = "";
        foreach (int id in ids)
        {
            GUIWindowRecord window = (GUIWindowRecord)main.windows[id];
            text += id + ":" + window.depth + LayoutFixtures.R(window.rect) + (window.moved ? "m" : "") + " ";
        }
        return text + "f" + GetStatic(typeof(GUI), "focusedWindowId");
    }

    public static string ContainerWindows(int containerID)
    {
        Hashtable registries = (Hashtable)GetStatic(typeof(GUIWindowRegistry), "registriesByContainer");
        GUIWindowRegistry registry = registries != null ? registries[containerID] as GUIWindowRegistry : null;
        return registry == null ? "none" : registry.windows.Count.ToString();
    }

    // The engine's authorization dialog, read through its private fields.
    static object DialogField(object dialog, string name)
    {
        return dialog.GetType().GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(dialog);
    }

    public static string DialogSkin(object dialog)
    {
        return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(DialogField(dialog, "m_Skin")).ToString();
    }

    public static string DialogWindow(object dialog)
    {
        return LayoutFixtures.R((Rect)DialogField(dialog, "windowRect"));
    }

    // Where the dialog's button of the index was laid out, on the screen.
    public static string DialogButtonCentre(object dialog, int index)
    {
        GUIStyle button = ((GUISkin)DialogField(dialog, "m_Skin")).button;
        Rect window = (Rect)DialogField(dialog, "windowRect");
        IDictionary caches = (IDictionary)typeof(GUILayoutUtility).GetField("windowCaches", kStatics).GetValue(null);
        ArrayList found = new ArrayList();
        CollectItemsOfStyle(((GUILayoutCache)caches[0]).topStack, button, found);
        Rect r = (Rect)found[index];
        return (window.x + r.x + r.width / 2f) + "," + (window.y + r.y + r.height / 2f);
    }

    static void CollectItemsOfStyle(GUILayoutStack stack, GUIStyle style, ArrayList found)
    {
        foreach (GUILayoutItem item in stack.items)
        {
            GUILayoutStack inner = item as GUILayoutStack;
            if (inner != null)
                CollectItemsOfStyle(inner, style, found);
            else if (item.style == style)
                found.Add(item.rect);
        }
    }

    // After a window function threw: the focus look is back and no window runs.
    public static void NothingLeftOfTheThrowingWindow()
    {
        Check.That(GUIStyle.drawKeyboardFocus, "keyboard focus is drawn again");
        Check.That(GUIWindowRecord.currentWindow == null, "no window function runs");
    }

    // Outside a pass the window calls refuse; the host's two entries, which
    // run inside its passes, do not check.
    public static void WindowCallsNeedAPass()
    {
        GUI.WindowFunction none = delegate(int id) {};
        Check.Throws<ArgumentException>(() => GUI.ShowWindow(1, new Rect(0f, 0f, 1f, 1f), none, "w", GUIStyle.noneStyle), "ShowWindow");
        Check.Throws<ArgumentException>(() => GUI.WindowDragHandle(), "WindowDragHandle");
        Check.Throws<ArgumentException>(() => GUI.RaiseWindow(1), "RaiseWindow");
        Check.Throws<ArgumentException>(() => GUI.LowerWindow(1), "LowerWindow");
        Check.Throws<ArgumentException>(() => GUI.GiveWindowFocus(1), "GiveWindowFocus");
        Check.Throws<ArgumentException>(() => GUI.ClearWindowFocus(), "ClearWindowFocus");
    }

    // The constructor puts a new window behind those already there, and
    // records sort front to back.
    public static void RecordsOrderByDepth()
    {
        GUIWindowRegistry.activeRegistry = new GUIWindowRegistry();
        GUIWindowRecord first = new GUIWindowRecord(5);
        GUIWindowRegistry.activeRegistry.windows[5] = first;
        GUIWindowRecord second = new GUIWindowRecord(6);
        Check.Equal(0, first.depth, "the first window's depth");
        Check.Equal(1, second.depth, "the second window's depth");
        Check.That(first.idHint != second.idHint, "each window has its own ID hint");
        Check.Equal(new GUIWindowRecord(5).idHint, first.idHint, "the hint depends on the ID alone");
        first.depth = 3;
        ArrayList sorted = new ArrayList { first, second };
        sorted.Sort();
        Check.Equal(6, ((GUIWindowRecord)sorted[0]).id, "the smaller depth sorts first");
        Check.That(GUIWindowRegistry.activeRegistry.FindWindow(99) == null, "an unknown ID finds nothing");
        GUIWindowRegistry.activeRegistry = new GUIWindowRegistry();
    }
}

// Settings of the window script that tests choose.
static class WindowScale
{
    public static void Double()
    {
        WindowScript.matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2f, 2f, 1f));
    }

    public static void Flatten()
    {
        WindowScript.matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(0f, 0f, 1f));
    }

    public static void LaidOut()
    {
        WindowScript.layout = true;
        WindowScript.rects[0] = new Rect(10f, 10f, 200f, 100f);
        WindowScript.declared[1] = false;
    }

    public static void LargeContent()
    {
        WindowScript.contentSize = new Vector2(300f, 150f);
    }
}

// Two overlapping windows framed in solid colours, the front one (declared
// first) showing an image at its corner.
public class WindowPixelTaker : MonoBehaviour
{
    public static Texture2D front;
    public static Texture2D back;
    public static Texture2D content;

    void OnGUI()
    {
        GUI.ShowWindow(1, new Rect(8f, 8f, 24f, 24f), Content, "", Frame(front));
        GUI.ShowWindow(2, new Rect(20f, 20f, 24f, 24f), Content, "", Frame(back));
    }

    static GUIStyle Frame(Texture2D background)
    {
        GUIStyle style = new GUIStyle();
        style.normal.background = background;
        return style;
    }

    static void Content(int id)
    {
        if (id == 1)
            GUI.ShowImage(new Rect(0f, 0f, 4f, 4f), content);
    }
}
