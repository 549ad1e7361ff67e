using System;
using System.Reflection;
using MirunEngine;

// The immediate-mode GUI calls from C#: the clip stack seen through an
// event, event texts, control IDs, styles and the GUI's flags.
static class GUICases
{
    // An engine-internal static call, its exception unwrapped.
    static object Call(Type type, string name, params object[] arguments)
    {
        MethodInfo method = type.GetMethod(name, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
        try
        {
            return method.Invoke(null, arguments);
        }
        catch (TargetInvocationException wrapped)
        {
            throw wrapped.InnerException;
        }
    }

    static int NextID(IntPtr list, int hint)
    {
        return (int)Call(typeof(IDList), "CalculateNextFromHintList", list, hint);
    }

    static object Utility(string name, params object[] arguments)
    {
        return Call(typeof(GUIUtility), name, arguments);
    }

    static Event MouseAt(float x, float y)
    {
        Event evt = new Event();
        evt.rawType = EventType.Layout;
        evt.mousePosition = new Vector2(x, y);
        return evt;
    }

    public static void EmptyStackClipsToZero()
    {
        GUIClip.EndThroughException();
        Check.Equal(Vector2.zero, GUIClip.Clip(new Vector2(5f, 7f)), "clip of a point");
        Check.Equal(Vector2.zero, GUIClip.Unclip(new Vector2(5f, 7f)), "unclip of a point");
        Check.Equal(new Rect(), GUIClip.Clip(new Rect(1f, 2f, 3f, 4f)), "clip of a rectangle");
        Check.Equal(new Rect(), GUIClip.Unclip(new Rect(1f, 2f, 3f, 4f)), "unclip of a rectangle");
        Check.Equal(new Rect(), GUIClip.topmostRect, "no innermost clip");
    }

    // The same event reads the mouse in the pushed clip's coordinates.
    public static void EventFollowsThePushedClip()
    {
        Event evt = MouseAt(100f, 100f);
        GUIClip.absoluteGUIScroll = Vector2.zero;
        GUIClip.Begin(evt, EventType.Layout);
        Check.Equal(new Vector2(100f, 100f), GUIClip.absoluteMousePosition, "the absolute mouse");
        GUIClip.Push(evt, EventType.Layout, new Rect(10f, 20f, 50f, 50f), Vector2.zero, Vector2.zero, false);
        Check.Equal(new Vector2(90f, 80f), evt.mousePosition, "the mouse inside the clip");
        Check.Equal(new Rect(10f, 20f, 50f, 50f), GUIClip.topmostRect, "the innermost clip");
        Check.Equal(new Vector2(10f, 20f), GUIClip.Unclip(Vector2.zero), "its origin on the screen");
        GUIClip.Pop(evt, EventType.Layout);
        Check.Equal(new Vector2(100f, 100f), evt.mousePosition, "back at the root");
        GUIClip.End(EventType.Layout);
    }

    static void ExpectMaps(Vector2 from, Vector2 to, string what)
    {
        Vector3 mapped = GUIClip.GetMatrix().MultiplyPoint(new Vector3(from.x, from.y, 0f));
        Check.That(new Vector2(mapped.x, mapped.y) == to, what + ": " + mapped);
    }

    // The GUI matrix turns and scales around a pivot in screen coordinates;
    // points inside a clip go to the screen and back unchanged.
    public static void PivotsAndClipRoundTrips()
    {
        Event evt = MouseAt(0f, 0f);
        Event.current = evt;
        try
        {
            GUIClip.Begin(evt, EventType.Layout);
            GUIUtility.RotateGUIAroundPivot(90f, new Vector2(10f, 20f));
            ExpectMaps(new Vector2(11f, 20f), new Vector2(10f, 21f), "a quarter turn");
            GUIClip.SetMatrix(evt, EventType.Layout, Matrix4x4.identity);
            GUIUtility.ScaleGUIAroundPivot(new Vector2(2f, 3f), new Vector2(10f, 20f));
            ExpectMaps(new Vector2(11f, 21f), new Vector2(12f, 23f), "a scale");
            GUIClip.SetMatrix(evt, EventType.Layout, Matrix4x4.identity);
            GUIClip.Push(evt, EventType.Layout, new Rect(10f, 20f, 50f, 50f), new Vector2(-3f, -4f), Vector2.zero, false);
            Vector2 inside = new Vector2(7f, 9f);
            Check.Equal(inside, GUIClip.Clip(GUIClip.Unclip(inside)), "clip after unclip");
            Check.Equal(GUIClip.Unclip(inside), GUIUtility.GUIPointToScreen(inside), "to the screen");
            GUIClip.Pop(evt, EventType.Layout);
            GUIClip.End(EventType.Layout);
        }
        finally
        {
            Event.current = null;
        }
    }

    public static void PushOnAnEmptyStack()
    {
        GUIClip.EndThroughException();
        GUIClip.Push(MouseAt(0f, 0f), EventType.Layout, new Rect(0f, 0f, 5f, 5f), Vector2.zero, Vector2.zero, false);
    }

    public static void PopTheRoot()
    {
        Event evt = MouseAt(0f, 0f);
        GUIClip.Begin(evt, EventType.Layout);
        GUIClip.Pop(evt, EventType.Layout);
    }

    // Begin and one push, then End with the type.
    public static void EndUnbalanced(int type)
    {
        Event evt = MouseAt(0f, 0f);
        GUIClip.Begin(evt, EventType.Layout);
        GUIClip.Push(evt, EventType.Layout, new Rect(0f, 0f, 5f, 5f), Vector2.zero, Vector2.zero, false);
        GUIClip.End((EventType)type);
    }

    // The clip keeps the previous inverse.
    public static void SingularMatrix()
    {
        Event evt = MouseAt(30f, 40f);
        GUIClip.Begin(evt, EventType.Layout);
        GUIClip.SetMatrix(evt, EventType.Layout, Matrix4x4.Scale(new Vector3(2f, 2f, 0f)));
        Check.Equal(new Vector2(30f, 40f), evt.mousePosition, "the mouse keeps the old inverse");
        GUIClip.EndThroughException();
    }

    public static void ZeroWidthClipRect()
    {
        GUIClip.SetGUIClipRect(new Rect(5f, 6f, 0f, 10f));
    }

    static IntPtr CommandBuffer(Event evt)
    {
        FieldInfo field = typeof(Event).GetField("m_CommandName", BindingFlags.NonPublic | BindingFlags.Instance);
        return (IntPtr)field.GetValue(evt);
    }

    // The copy between two existing events that the copying constructor makes.
    static void CopyInto(Event source, Event target)
    {
        Call(typeof(Event), "CopyInternal", source, target);
    }

    public static void CommandNamesAreOwnedCopies()
    {
        Event source = new Event();
        Event target = new Event();
        Check.Equal("", source.commandName, "no command name");
        source.commandName = "Paste \u00e9";
        target.commandName = "Copy";
        CopyInto(source, target);
        Check.Equal("Paste \u00e9", target.commandName, "copied");
        Check.That(CommandBuffer(source) != CommandBuffer(target), "each event owns its text");
        source.commandName = "Cut";
        Check.Equal("Paste \u00e9", target.commandName, "the copy does not follow");
        source.commandName = null;
        Check.Equal(IntPtr.Zero, CommandBuffer(source), "null frees the text and leaves none");
        Check.Equal("", source.commandName, "and reads empty");
        target.commandName = null;
        Check.Throws<NullReferenceException>(() => CopyInto(null, source), "a null event");
    }

    // Dropped events free their texts when collected, each once.
    public static void DroppedEventsFreeTheirTexts()
    {
        for (int i = 0; i < 100; ++i)
        {
            Event evt = new Event();
            evt.commandName = "Command " + i;
            new Event(evt);
        }
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    public static void ControlIDsFollowTheHints(IntPtr list)
    {
        int first = NextID(list, 5);
        int second = NextID(list, 5);
        int third = NextID(list, 7);
        Check.Equal(first + 1, second, "consecutive");
        Check.Equal(second + 1, third, "consecutive");
        Call(typeof(IDList), "ResetIdx", list);
        Check.Equal(first, NextID(list, 5), "the same pass again");
        Check.Equal(second, NextID(list, 5), "the same pass again");
        Check.Equal(third, NextID(list, 7), "the same pass again");
        Call(typeof(IDList), "ResetIdx", list);
        Call(typeof(IDList), "Internal_SkipToControlID", list, second);
        Check.Equal(second, NextID(list, 5), "skipped back to the second");
    }

    public static void DestroyedListsRaise()
    {
        string[] messages = {
            Check.Throws<NullReferenceException>(() => Call(typeof(IDList), "ResetIdx", IntPtr.Zero), "reset"),
            Check.Throws<NullReferenceException>(() => NextID(IntPtr.Zero, 1), "next"),
            Check.Throws<NullReferenceException>(() => Call(typeof(IDList), "Internal_SkipToControlID", IntPtr.Zero, 1), "skip"),
        };
        Check.Equal("ResetIDx accessing GUI state from destroyed monobehaviour", messages[0], "reset");
        Check.Equal("CalculateNextFromHintList accessing GUI state from destroyed monobehaviour", messages[1], "next");
        Check.Equal("SkipToControlID accessing GUI state from destroyed monobehaviour", messages[2], "skip");
    }

    public static void FlagsAndConstants()
    {
        Utility("SetMouseUsed", true);
        Check.Equal(false, Utility("GetMouseUsed"), "mouse use is set only while allowed");
        Utility("SetHasKeyboardControl", false);
        Utility("SetKeyboardDirection", -1);
        Check.Equal(-1, Utility("GetKeyboardDirection"), "keyboard direction");
        Utility("SetKeyboardScriptInstanceID", 42);
        Check.Equal(false, Utility("CurrentScriptHasKeyboardFocus"), "no script's OnGUI runs");
        Utility("SetDidGUIWindowsEatLastEvent", true);
        GUIUtility.textFieldInput = true;
        Check.Equal(true, GUIUtility.textFieldInput, "text-field input");
        GUIUtility.textFieldInput = false;
        Check.Equal(2.0f, new GUISettings().cursorFlashSpeed, "the platform's cursor flash speed");
        Check.Equal(true, GUI.usePageScrollbars, "page scroll bars");
        GUI.depth = 3;
        Check.Equal(3, GUI.depth, "depth");
        Check.Equal(0f, Call(typeof(GUIStyle), "Internal_GetCursorFlashOffset"), "no input yet");
        Check.Equal(false, Call(typeof(GUIStyle), "Internal_AnyTouchesOnScreen"), "no touches");
        Call(typeof(GUI), "InternalRepaintEditorWindow");
        Utility("Internal_ExitGUI");
        Utility("UpdateUndoName");
    }

    public static void GizmosDrawNothing()
    {
        Gizmos.color = new Color(1f, 0f, 0f, 1f);
        Check.Equal(new Color(1f, 1f, 1f, 1f), Gizmos.color, "gizmo colour");
        Gizmos.matrix = Matrix4x4.Scale(new Vector3(2f, 2f, 2f));
        Check.Equal(Matrix4x4.identity, Gizmos.matrix, "gizmo matrix");
        Gizmos.DrawLine(Vector3.zero, Vector3.one);
        Gizmos.DrawWireSphere(Vector3.zero, 1f);
        Gizmos.DrawSphere(Vector3.zero, 1f);
        Gizmos.DrawWireCube(Vector3.zero, Vector3.one);
        Gizmos.DrawCube(Vector3.zero, Vector3.one);
        Gizmos.DrawIcon(Vector3.zero, null, true);
        Gizmos.DrawGUITexture(new Rect(0f, 0f, 1f, 1f), null, 0, 0, 0, 0, null);
        Gizmos.DrawFrustum(Vector3.zero, 60f, 10f, 1f, 1f);
    }

    public static void CopyBufferRoundTrip()
    {
        GUIUtility.systemCopyBuffer = "copied \u00fc";
        Check.Equal("copied \u00fc", GUIUtility.systemCopyBuffer, "through the clipboard");
        GUIUtility.systemCopyBuffer = null;
        Check.Equal("", GUIUtility.systemCopyBuffer, "null is empty");
    }

    public static object LoadSkin(int index)
    {
        return Utility("Internal_LoadSkin", index, typeof(GUISkin));
    }

    public static object WindowsIDList()
    {
        return Utility("GetInGameWindowsIDList");
    }

    public static void Colors()
    {
        GUI.UpdateColors(new Color(1f, 0f, 0f, 1f), new Color(0f, 1f, 0f, 1f), new Color(0f, 0f, 1f, 1f));
        GUI.controlsEnabled = false;
    }

    public static object BlendMaterial()
    {
        Call(typeof(GUI), "InitializeGUIClipTexture");
        return typeof(GUI).GetProperty("blendMaterial", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
    }

    public static IntPtr StyleAddress(GUIStyle style)
    {
        return (IntPtr)typeof(GUIStyle).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(style);
    }

    // Border (1, 2, 3, 4), padding (5, 6, 7, 8) and the rest of the table.
    public static GUIStyle AppliedStyle(Font font, Texture2D background)
    {
        GUIStyle style = new GUIStyle();
        style.border = new EdgeOffsets(1, 2, 3, 4);
        style.padding = new EdgeOffsets(5, 6, 7, 8);
        style.margin = new EdgeOffsets(9, 10, 11, 12);
        style.overflow = new EdgeOffsets(-1, -2, -3, -4);
        style.onFocused.background = background;
        style.onFocused.textColor = new Color(0.25f, 0.5f, 0.75f, 1f);
        style.font = font;
        style.alignment = TextAnchor.LowerRight;
        style.wordWrap = true;
        style.clipping = TextClipping.Clip;
        style.imagePosition = ImagePosition.TextOnly;
        style.contentOffset = new Vector2(1.5f, -2.5f);
        style.clipOffset = new Vector2(3f, 4f);
        style.fixedWidth = 0f;
        style.fixedHeight = 30f;
        style.fontSize = 0;
        style.fontStyle = FontStyle.Normal;
        return style;
    }

    public static Vector2 CalcSize(GUIStyle style, string text)
    {
        return style.CalcSize(new GUIContentItem(text));
    }

    // Texts of any length measure without harm: empty, null and past the
    // 16,384 units a text mesh can hold.
    public static void TextsOfAnyLength(GUIStyle style)
    {
        string longText = new string('a', 20000);
        Rect position = new Rect(0f, 0f, 100f, 40f);
        Check.Equal(style.CalcSize(new GUIContentItem("")), style.CalcSize(new GUIContentItem((string)null)), "null is the empty text");
        Vector2 size = style.CalcSize(new GUIContentItem(longText));
        Check.That(size.x >= 0f && size.y > 0f, "a long text measures: " + size);
        Check.That(style.CalcHeight(new GUIContentItem(longText), 100f) > 0f, "and has a height");
        float min, max;
        style.CalcMinMaxWidth(new GUIContentItem(longText), out min, out max);
        Check.That(max >= min, "its widths");
        style.GetCursorPixelPosition(position, new GUIContentItem(longText), 19999);
        style.GetCursorStringIndex(position, new GUIContentItem(longText), new Vector2(50f, 5f));
        style.GetCursorPixelPosition(position, new GUIContentItem(""), 3);
    }

    // Every style call on a cleaned-up style raises instead of reading freed memory.
    public static void CleanedUpStylesRaise(GUIStyle style)
    {
        MethodInfo cleanup = typeof(GUIStyle).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
        cleanup.Invoke(style, null);
        Check.Equal(IntPtr.Zero, StyleAddress(style), "the address is cleared");
        cleanup.Invoke(style, null);
        Check.Throws<NullReferenceException>(() => style.CalcSize(new GUIContentItem("ab")), "size");
        Check.Throws<NullReferenceException>(() => style.CalcHeight(new GUIContentItem("ab"), 10f), "height");
        float min, max;
        Check.Throws<NullReferenceException>(() => style.CalcMinMaxWidth(new GUIContentItem("ab"), out min, out max), "widths");
        Check.Throws<NullReferenceException>(() => { float h = style.lineHeight; }, "line height");
        Check.Throws<NullReferenceException>(() => style.Draw(new Rect(0f, 0f, 9f, 9f), "ab", false, false, false, false), "draw");
        Check.Throws<NullReferenceException>(() => Call(typeof(GUIStyle), "INTERNAL_CALL_Internal_DrawCursor", IntPtr.Zero,
                                                        new Rect(0f, 0f, 9f, 9f), "ab", null, 1, new Color()), "cursor");
        Check.Throws<NullReferenceException>(() => style.GetCursorPixelPosition(new Rect(0f, 0f, 9f, 9f), new GUIContentItem("ab"), 1), "pixel");
        Check.Throws<NullReferenceException>(() => style.GetCursorStringIndex(new Rect(0f, 0f, 9f, 9f), new GUIContentItem("ab"), Vector2.zero), "index");
        Check.Throws<NullReferenceException>(() => style.ApplyToCache(), "apply");
    }

    public static void SetDefaultFont(Font font)
    {
        Call(typeof(GUIStyle), "SetDefaultFont", font);
    }
}

// Stands for the skin asset among the built-in resources.
public class GUICaseSkin : MonoBehaviour {}
