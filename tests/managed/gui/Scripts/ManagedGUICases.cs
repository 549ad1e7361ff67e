using System;
using System.Collections;
using System.Reflection;
using MirunEngine;

// The GUI skin on a live skin object.
static class ManagedGUICases
{
    static GUIStyle Named(string name)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        return style;
    }

    public static void SkinsFindStylesByLowerCaseName(GUISkin skin)
    {
        int count = 0;
        foreach (GUIStyle style in skin)
            ++count;
        Check.Equal(20, count, "a new skin's styles");
        Check.Equal(1, skin.customStyles.Length, "one empty custom slot");
        Check.Equal("box", skin.box.name, "the slot's name");
        Check.That(ReferenceEquals(skin.FindStyle("BOX"), skin.box), "a slot by name");

        GUIStyle myBox = Named("MyBox");
        GUIStyle box = Named("Box");
        GUIStyle later = Named("mybox");
        skin.customStyles = new GUIStyle[] { myBox, null, box };
        Check.That(ReferenceEquals(skin.FindStyle("mybox"), myBox), "lower case");
        Check.That(ReferenceEquals(skin.FindStyle("MYBOX"), myBox), "upper case");
        Check.That(ReferenceEquals(skin.FindStyle("box"), box), "a custom style replaces a slot");
        skin.customStyles = new GUIStyle[] { myBox, later };
        Check.That(ReferenceEquals(skin.FindStyle("MyBox"), later), "a later custom style replaces an earlier one");
        Check.That(skin.FindStyle("none") == null, "a missing style");
        Check.That(skin.FindStyle(null) == null, "no name");

        skin.settings.cursorFlashSpeed = 0f;
        Check.Equal(0f, skin.settings.cursorFlashSpeed, "no blinking");
        skin.settings.cursorFlashSpeed = -1f;
        Check.Equal(2f, skin.settings.cursorFlashSpeed, "the platform's blink period");
    }

    // Logs one warning naming the style, the skin and the event type.
    public static void MissingStylesDrawInTheErrorStyle(GUISkin skin)
    {
        Event.current = new Event();
        Event.current.rawType = EventType.Repaint;
        try
        {
            GUIStyle found = skin.GetStyle("Nothing");
            Check.That(ReferenceEquals(found, GUISkin.errorStyle), "the error style");
            Check.That(found.stretchHeight, "stretches");
            Check.Equal(new Color(1f, 0f, 0f, 1f), found.normal.textColor, "red text");
        }
        finally
        {
            Event.current = null;
        }
    }

    public static void DestroyedSkinsFindNothing(GUISkin skin)
    {
        Check.That(skin.FindStyle("box") == null, "find");
        Check.That(ReferenceEquals(skin.GetStyle("box"), GUISkin.errorStyle), "get");
    }

    // Copies own their texts; the collector frees each once (the leak
    // checker of the address-sanitised build sees the rest).
    public static void EventTextsSurviveCopiesAndCollections(int count)
    {
        Event kept = new Event();
        for (int i = 0; i < count; ++i)
        {
            Event evt = new Event();
            evt.commandName = "Command " + (i % 7);
            Event copy = new Event(evt);
            if (i % 3 == 0)
                copy.commandName = null;
            if (i % 5 == 0)
                kept = copy;
            if (i % 10000 == 0)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
        Check.That(kept.commandName == "" || kept.commandName.StartsWith("Command "), "the kept copy's text");
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    // The current event's type, of each type from 0 to 12, as GUI code reads
    // it with the GUI enabled or not; the current event is left as it was.
    public static string CurrentEventTypes(bool guiEnabled)
    {
        Event before = Event.current;
        Event evt = new Event();
        Event.current = evt;
        GUI.controlsEnabled = guiEnabled;
        string types = "";
        for (int type = 0; type <= 12; ++type)
        {
            evt.rawType = (EventType)type;
            types += (int)evt.type + " ";
        }
        GUI.controlsEnabled = true;
        Event.current = before;
        return types;
    }

    public static void CurrentSkinNamesStyles(GUISkin skin)
    {
        skin.MakeCurrent();
        GUIStyle style = "BUTTON";
        Check.That(ReferenceEquals(style, skin.button), "a style named in the current skin");
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}

// A script whose GUI code reads the current event and takes it.
public class EventTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        Event evt = Event.current;
        seen = evt.type + " " + evt.mousePosition.x + "," + evt.mousePosition.y + " " + evt.keyCode;
        evt.Use();
    }
}

// A script whose GUI code leaves its pass early.
public class EarlyLeaver : MonoBehaviour
{
    public static bool ended;

    void OnGUI()
    {
        ended = false;
        GUIUtility.ExitGUI();
        ended = true;
    }
}

// The text editing state with the engine's clipboard and styles.
static class TextEditCases
{
    static TextEditState Editing(string text, int cursor, int anchor)
    {
        TextEditState state = new TextEditState();
        state.content.text = text;
        state.cursor = cursor;
        state.anchor = anchor;
        return state;
    }

    static void ExpectCommand(string text, int from, int command, int expected)
    {
        TextEditState state = Editing(text, from, from);
        state.RunCommand(command);
        Check.Equal(expected, state.cursor, "\"" + text + "\" from " + from + ", command " + command + ": cursor");
        Check.Equal(expected, state.anchor, "\"" + text + "\" from " + from + ", command " + command + ": anchor");
    }

    public static void WordAndLineMovement()
    {
        ExpectCommand("ab cd", 0, 13, 2);
        ExpectCommand("ab cd", 0, 16, 3);
        ExpectCommand("ab  cd", 6, 17, 4);
        ExpectCommand("ab  cd", 4, 17, 0);
        ExpectCommand("ab cd", 5, 12, 3);
        ExpectCommand("a\tb", 1, 16, 2);
        ExpectCommand("ab\ncd\nef", 4, 4, 3);
        ExpectCommand("ab\ncd\nef", 4, 5, 5);
        ExpectCommand("ab\ncd\nef", 1, 14, 2);
        ExpectCommand("ab\ncd\nef", 2, 14, 5);
        ExpectCommand("ab\ncd\nef", 7, 15, 6);
        ExpectCommand("abc", 2, 0, 1);
        ExpectCommand("abc", 3, 1, 3);
        TextEditState selected = Editing("abcdef", 4, 1);
        selected.RunCommand(0);
        Check.That(selected.cursor == 1 && selected.anchor == 1, "left collapses a selection to its lower end");
    }

    public static void EditsAndTheClipboard()
    {
        GUIUtility.systemCopyBuffer = "";
        TextEditState state = Editing("abc", 0, 0);
        Check.That(!state.Backspace(), "backspace at the start");
        Check.Equal("abc", state.content.text, "nothing removed");
        Check.That(!state.Paste(), "an empty clipboard");
        state.isPassword = true;
        state.anchor = 3;
        Check.That(!state.Cut(), "cut in a password field");
        state.Copy();
        Check.Equal("", GUIUtility.systemCopyBuffer, "nothing copied from a password field");
        state.isPassword = false;
        Check.That(!state.RunCommand(41), "copy reports nothing");
        Check.Equal("abc", GUIUtility.systemCopyBuffer, "though it copies");
        state.SaveBackup();
        Check.That(state.RunCommand(40), "cut");
        Check.Equal("", state.content.text, "cut out");
        Check.That(state.RunCommand(42), "paste");
        Check.That(state.RunCommand(42), "paste again");
        Check.Equal("abcabc", state.content.text, "pasted twice");
        state.Undo();
        Check.That(state.content.text == "abc" && state.cursor == 0 && state.anchor == 3, "undone");
        state = Editing("one two", 7, 7);
        Check.That(state.RunCommand(38), "word back");
        Check.Equal("one ", state.content.text, "the last word");
        state = Editing("one two", 0, 0);
        Check.That(state.RunCommand(39), "word forward");
        Check.Equal("two", state.content.text, "the first word and the space after it");
        GUIUtility.systemCopyBuffer = "";
    }

    public static void IndicesAreClampedAndFocusSelects()
    {
        TextEditState state = Editing("abc", 10, -2);
        state.ClampIndices();
        Check.That(state.cursor == 3 && state.anchor == 0 && state.dropCursor == -1, "clamped");
        state.OnFocusGained();
        Check.That(state.cursor == 0 && state.anchor == 3, "a single line selects all");
        state.multiline = true;
        state.OnFocusGained();
        Check.That(state.cursor == 0 && state.anchor == 0, "a block puts both at 0");
        Check.That(!Editing("abc", 5, 5).Delete(), "past the end: nothing to delete");
    }

    // A drag that ends inside its own selection changes nothing.
    public static void DropsMoveTheSelection()
    {
        TextEditState inside = Editing("abcdef", 4, 1);
        inside.dropCursor = 2;
        inside.MoveSelectionToDropCursor();
        Check.Equal("abcdef", inside.content.text, "a drop inside the selection");
        Check.Equal(-1, inside.dropCursor, "the drop is cleared");
        TextEditState after = Editing("abcdef", 2, 1);
        after.dropCursor = 4;
        after.MoveSelectionToDropCursor();
        Check.Equal("acdbef", after.content.text, "moved forward");
        Check.That(after.cursor == 4 && after.anchor == 4, "after the moved text");
        TextEditState before = Editing("abcdef", 5, 4);
        before.dropCursor = 1;
        before.MoveSelectionToDropCursor();
        Check.Equal("aebcdf", before.content.text, "moved back");
    }

    public static void WordSnappedDrags()
    {
        TextEditState state = Editing("hello world", 7, 7);
        state.SetDragMode(true);
        typeof(TextEditState).GetMethod("SelectToIndex", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
            .Invoke(state, new object[] { 1 });
        Check.That(state.cursor == 0 && state.anchor == 11, "from 7 back to 1: " + state.cursor + ".." + state.anchor);
        state = Editing("hello world", 2, 2);
        state.SelectWord();
        Check.That(state.cursor == 5 && state.anchor == 0 && state.justSelectedWord, "the word: " + state.cursor + ".." + state.anchor);
    }

    // Logs four times: for commands 8, 9, 24 and 25.
    public static void EmptyTextStaysAtZero()
    {
        GUIUtility.systemCopyBuffer = "";
        for (int command = 0; command <= 44; ++command)
        {
            TextEditState state = Editing("", 0, 0);
            state.RunCommand(command);
            Check.That(state.cursor == 0 && state.anchor == 0, "command " + command);
        }
        Check.That(!Editing("", 0, 0).RunCommand(8), "an unimplemented command");
    }

    static int[] Commands(string group)
    {
        Array entries = (Array)typeof(TextEditState).GetField(group, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static).GetValue(null);
        int[] commands = new int[entries.Length];
        for (int i = 0; i < entries.Length; ++i)
        {
            object entry = entries.GetValue(i);
            commands[i] = (int)entry.GetType().GetField("command").GetValue(entry);
        }
        return commands;
    }

    static void ExpectCommands(int[] expected, string group)
    {
        int[] actual = Commands(group);
        Check.Equal(expected.Length, actual.Length, group + " size");
        for (int i = 0; i < expected.Length; ++i)
            Check.Equal(expected[i], actual[i], group + " entry " + i);
    }

    static Hashtable Table(int platform)
    {
        return (Hashtable)typeof(TextEditState).GetMethod("BuildKeyCommands", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)
            .Invoke(null, new object[] { platform });
    }

    public static void KeyTables()
    {
        ExpectCommands(new int[] { 0, 1, 2, 3, 18, 19, 20, 21, 36, 37, 37 }, "s_AlwaysKeys");
        ExpectCommands(new int[] { 10, 11, 12, 13, 15, 14, 10, 11, 6, 7, 22, 23, 26, 27, 34, 35, 30, 31, 34, 35, 26, 27, 22, 23,
                                   43, 40, 41, 42, 36, 37, 0, 1, 4, 5, 39, 38 }, "s_DesktopKeys");
        ExpectCommands(new int[] { 10, 11, 12, 13, 15, 14, 17, 16, 15, 14, 32, 33, 34, 35, 28, 29, 39, 38, 43, 40, 41, 42, 40, 41, 42 },
                       "s_HandheldKeys");
        Hashtable handheld = Table(2);
        Check.Equal(40, handheld[Event.EventFromKeyDescription("^x")], "a handheld cut");
        Check.Equal(17, handheld[Event.EventFromKeyDescription("^left")], "the handheld word end");
        Check.Equal(12, Table(8)[Event.EventFromKeyDescription("^left")], "the player's word left");
        Check.Equal(Table(5).Count, Table(7).Count, "the handheld platforms share a table");

        TextEditState state = Editing("abc", 3, 3);
        Event key = Event.EventFromKeyDescription("backspace");
        key.capsLock = true;
        Check.That(state.HandleKey(key), "found with caps lock held");
        Check.Equal("ab", state.content.text, "and run");
        Check.That(key.capsLock, "the event's modifiers are unchanged");
        Check.That(!state.HandleKey(Event.EventFromKeyDescription("f5")), "a key without a command");
    }
}

// Pressable controls at (10, 10, 100, 20): each pass appends what the control
// returned, whether it holds the pointer and what became of the event.
static class PressLog
{
    public static readonly Rect area = new Rect(10f, 10f, 100f, 20f);
    // The test data holds no skin.
    public static readonly GUIStyle style = new GUIStyle();

    public static string Entry(bool result)
    {
        return (result ? "T" : "F") + (GUIUtility.hotControlID != 0 ? "h" : "-") + (Event.current.type == EventType.Used ? "u" : "-") + " ";
    }
}

public class PushButtonTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI() { seen += PressLog.Entry(GUI.PushButton(PressLog.area, "Go", PressLog.style)); }
}

public class HoldButtonTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI() { seen += PressLog.Entry(GUI.HoldButton(PressLog.area, "Go", PressLog.style)); }
}

public class ToggleTaker : MonoBehaviour
{
    public static string seen = "";
    public static bool value;

    void OnGUI()
    {
        GUI.valueChanged = false;
        value = GUI.SwitchToggle(PressLog.area, value, "On", PressLog.style);
        seen += PressLog.Entry(value) + (GUI.valueChanged ? "c " : "");
    }
}

// A box takes an ID of its own without a rectangle; a label takes none.
public class LabelAndBoxTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUI.ShowLabel(new Rect(0f, 0f, 50f, 20f), new GUIContentItem("Name", "tip"), PressLog.style);
        int before = GUIUtility.NewControlID(FocusKind.NoFocus);
        GUI.ShowBox(new Rect(0f, 30f, 50f, 20f), "Box", PressLog.style);
        int after = GUIUtility.NewControlID(FocusKind.NoFocus);
        Rect tipRect = (Rect)Internal("hoverTipRect");
        seen = Internal("frameTip") + " " + (after - before) + " " + tipRect.width + "x" + tipRect.height;
    }

    // The pass's tip and its rectangle are the engine's own.
    static object Internal(string property)
    {
        return typeof(GUI).GetProperty(property, BindingFlags.NonPublic | BindingFlags.Static).GetValue(null, null);
    }
}

// The tipped label inside a clip at (10, 20): the pointer is read in the
// clip's space, the tip's rectangle is placed on the screen.
public class ClippedLabelTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIClip.Push(new Rect(10f, 20f, 100f, 100f));
        GUI.ShowLabel(new Rect(0f, 0f, 50f, 20f), new GUIContentItem("Name", "tip"), PressLog.style);
        GUIClip.Pop(Event.current, Event.current.type);
        Rect tipRect = (Rect)typeof(GUI).GetProperty("hoverTipRect", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null, null);
        seen = GUI.hoverTip + " " + tipRect.x + "," + tipRect.y + " " + tipRect.width + "x" + tipRect.height;
    }
}

// A grid without a style draws and picks with the skin's button, whose
// cells are 10 wide: a release at x 30 is nearest the second cell (a style
// of its own would have made it the first of two 50-pixel cells).
public class ButtonStyledGridTaker : MonoBehaviour
{
    public static string seen = "";
    public static GUISkin skin;

    void OnGUI()
    {
        GUI.currentSkin = skin;
        skin.button.fixedWidth = 10f;
        seen += GUI.ChoiceGrid(new Rect(0f, 0f, 100f, 20f), 0, new string[] { "a", "b" }, 2) + " ";
    }
}

// An image stretched over (8, 8, 16, 16) in each pass.
public class ImageTaker : MonoBehaviour
{
    public static Texture image;

    void OnGUI() { GUI.ShowImage(new Rect(8f, 8f, 16f, 16f), image); }
}

// A 40-pixel field at (4, 4) holding a text at least twice as wide, drawn
// with the cursor at the end: the field scrolls so that the cursor shows,
// and the style and the text are put back. "ok" or what went wrong. The
// skin gives the selection's colours.
public class ScrolledFieldTaker : MonoBehaviour
{
    public static string seen = "";
    public static GUISkin skin;

    void OnGUI()
    {
        GUI.currentSkin = skin;
        TextEditState state = new TextEditState();
        // Not focused: the scroll is the subject, not the cursor's drawing.
        state.controlId = GUIUtility.NewControlID(FocusKind.KeyboardFocus);
        state.style = new GUIStyle();
        state.style.normal.textColor = new Color(1f, 1f, 1f, 1f);
        state.style.contentOffset = new Vector2(3f, 0f);
        state.position = new Rect(4f, 4f, 40f, 20f);
        string text = "";
        for (int i = 0; i < 100 && state.style.CalcSize(new GUIContentItem(text)).x < 80f; ++i)
            text += (char)('a' + i % 26);
        state.content.text = text;
        state.cursor = text.Length;
        state.anchor = text.Length;
        state.DrawWithCursor(text);

        float shown = state.cursorPixel.x - state.scrollOffset.x;
        seen = "";
        if (state.style.CalcSize(state.content).x < 80f)
            seen += "no text twice as wide; ";
        if (shown < 0f || shown > state.position.width)
            seen += "the cursor outside at " + shown + "; ";
        if (state.content.text != text)
            seen += "the text drawn left behind; ";
        if (state.style.contentOffset != new Vector2(3f, 0f))
            seen += "content offset " + state.style.contentOffset + "; ";
        if (state.style.clipOffset != Vector2.zero)
            seen += "clip offset " + state.style.clipOffset + "; ";
        if (seen == "")
            seen = "ok";
    }
}

// Two named fields; the test asks once for the second's focus, and Tab
// wraps round the script's own fields. Each pass adds the focused name.
public class NamedFieldsTaker : MonoBehaviour
{
    public static string seen = "";
    public static bool focusSecond;
    string first = "a";
    string second = "b";

    void OnGUI()
    {
        GUI.NameNextControl("first field");
        first = GUI.EditLine(new Rect(0f, 0f, 100f, 20f), first, PressLog.style);
        GUI.NameNextControl("second field");
        second = GUI.EditLine(new Rect(0f, 30f, 100f, 20f), second, PressLog.style);
        GUIUtility.HandleTabKey();
        if (focusSecond)
        {
            focusSecond = false;
            GUI.FocusNamedControl("second field");
        }
        seen += GUI.FocusedControlName() + "; ";
    }
}

// A script whose style is stored with it.
public class StyledScript : MonoBehaviour
{
    public GUIStyle style = new GUIStyle();
}

static class StoredStyles
{
    public static void GiveAFixedSize(StyledScript script)
    {
        script.style.fixedWidth = 30f;
        script.style.fixedHeight = 12f;
    }

    // The native style answers with a fixed size only once it has the values.
    public static void MeasureTheFixedSize(StyledScript script)
    {
        Check.Equal(new Vector2(30f, 12f), script.style.CalcSize(new GUIContentItem("")), "the native style's size");
    }
}

// Outside a pass every control refuses.
static class ControlsOutsideAPass
{
    public static void Refuse()
    {
        Rect r = new Rect(0f, 0f, 10f, 10f);
        Check.Throws<ArgumentException>(() => GUI.ShowLabel(r, "a", new GUIStyle()), "label");
        Check.Throws<ArgumentException>(() => GUI.ShowBox(r, "a", new GUIStyle()), "box");
        Check.Throws<ArgumentException>(() => GUI.PushButton(r, "a", new GUIStyle()), "push");
        Check.Throws<ArgumentException>(() => GUI.HoldButton(r, "a", new GUIStyle()), "hold");
        Check.Throws<ArgumentException>(() => GUI.SwitchToggle(r, true, "a", new GUIStyle()), "toggle");
        Check.Throws<ArgumentException>(() => GUI.ShowImage(r, null), "image");
        Check.Throws<ArgumentException>(() => GUI.ChoiceGrid(r, 0, new string[] { "a" }, 1, new GUIStyle()), "grid");
        Check.Throws<ArgumentException>(() => GUI.HorizontalDragSlider(r, 0f, 0f, 1f, new GUIStyle(), new GUIStyle()), "slider");
        Check.Throws<ArgumentException>(() => GUI.VerticalDragSlider(r, 0f, 0f, 1f, new GUIStyle(), new GUIStyle()), "vertical slider");
        Check.Throws<ArgumentException>(() => GUI.ShowImageRegion(r, null, r), "image region");
        Check.Throws<ArgumentException>(() => GUI.ChoiceBar(r, 0, new string[] { "a" }, new GUIStyle()), "bar");
        Check.Throws<ArgumentException>(() => GUI.EditLine(r, "a", new GUIStyle()), "line");
        Check.Throws<ArgumentException>(() => GUI.EditBlock(r, "a", new GUIStyle()), "block");
        Check.Throws<ArgumentException>(() => GUI.EditSecret(r, "a", '*', new GUIStyle()), "secret");
    }
}

// A slider over (0, 0, 110, 20) without trough padding; the test sets the
// range, the thumb's width (negative: no thumb style), the page size and the
// repeat clock (negative: the local time), and reads back each pass's value.
public class SliderTaker : MonoBehaviour
{
    public static string seen = "";
    public static float value;
    public static float start;
    public static float end;
    public static float size;
    public static float thumbWidth;
    public static double clockMs;

    static readonly DateTime s_ClockStart = new DateTime(2000, 1, 1);

    void OnGUI()
    {
        typeof(GUI).GetField("s_RepeatClock", BindingFlags.NonPublic | BindingFlags.Static)
            .SetValue(null, clockMs < 0 ? (DateTime?)null : s_ClockStart.AddMilliseconds(clockMs));
        Rect area = new Rect(0f, 0f, 110f, 20f);
        GUIStyle thumb = null;
        if (thumbWidth >= 0f)
        {
            thumb = new GUIStyle();
            thumb.fixedWidth = thumbWidth;
        }
        int id = GUIUtility.NewControlID(FocusKind.PlatformFocus, area);
        MethodInfo core = typeof(GUI).GetMethod("DragSliderCore", BindingFlags.NonPublic | BindingFlags.Static);
        value = (float)core.Invoke(null, new object[] { area, value, size, start, end, PressLog.style, thumb, true, id });
        seen += value.ToString("0.###") + (GUIUtility.hotControlID != 0 ? "h " : "- ");
    }
}

// The thumb's rectangle of a forward and a reversed horizontal slider.
static class SliderShapes
{
    static Rect ThumbRect(float start, float end)
    {
        Type handler = typeof(GUI).Assembly.GetType("MirunEngine.SliderHandler");
        GUIStyle trough = new GUIStyle();
        trough.padding = new EdgeOffsets(0, 0, 3, 3);
        GUIStyle thumb = new GUIStyle();
        thumb.fixedWidth = 10f;
        object made = Activator.CreateInstance(handler, new object[] { new Rect(0f, 5f, 110f, 20f), 5f, 0f, start, end, trough, thumb, true, 1 });
        return (Rect)handler.GetProperty("ThumbRect", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(made, null);
    }

    public static void ReversedThumbsSpanTheHeight()
    {
        Check.Equal(new Rect(50f, 5f, 10f, 20f), ThumbRect(10f, 0f), "reversed: the whole height, at the value's place");
        Check.Equal(new Rect(50f, 8f, 10f, 14f), ThumbRect(0f, 10f), "forward: inside the trough's padding");
    }
}

// Two cells of 50 with a 4-pixel gap over (0, 0, 104, 20); an empty grid
// before it takes no control ID.
public class ChoiceGridTaker : MonoBehaviour
{
    public static string seen = "";
    public static int selected;

    void OnGUI()
    {
        GUIStyle style = new GUIStyle();
        style.margin = new EdgeOffsets(4, 4, 4, 4);
        int before = GUIUtility.NewControlID(FocusKind.NoFocus);
        int unchanged = GUI.ChoiceGrid(new Rect(0f, 0f, 104f, 20f), 7, new GUIContentItem[0], 2, style);
        int after = GUIUtility.NewControlID(FocusKind.NoFocus);
        GUI.valueChanged = false;
        selected = GUI.ChoiceGrid(new Rect(0f, 0f, 104f, 20f), selected, new GUIContentItem[] { new GUIContentItem("a"), null }, 2, style);
        seen += (unchanged == 7 && after == before + 1 ? "" : "?") + selected + (GUIUtility.hotControlID != 0 ? "h" : "-") + (GUI.valueChanged ? "c " : " ");
    }
}

// The grid's geometry, read by reflection.
static class ChoiceGeometry
{
    static object Call(string method, params object[] arguments)
    {
        return typeof(GUI).GetMethod(method, BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, arguments);
    }

    static GUIStyle WithMargins(int left, int right)
    {
        GUIStyle style = new GUIStyle();
        style.margin = new EdgeOffsets(left, right, 0, 0);
        return style;
    }

    public static void SpacingCellsAndNearestCells()
    {
        GUIStyle first = WithMargins(1, 6), middle = WithMargins(2, 3), last = WithMargins(5, 1);
        Check.Equal(0, (int)Call("ChoiceSpacing", 1, middle, first, middle, last), "one column");
        Check.Equal(6, (int)Call("ChoiceSpacing", 2, middle, first, middle, last), "two: first's right against last's left");
        Check.Equal(6 + 5 + 3 * 2, (int)Call("ChoiceSpacing", 5, middle, first, middle, last), "five");

        GUIStyle plain = new GUIStyle();
        Rect[] cells = (Rect[])Call("ChoiceCellRects", new Rect(10.5f, 0f, 20f, 10f), 2, 2, 10f, 10f, plain, plain, plain, plain, false);
        Check.Equal(new Rect(10f, 0f, 10f, 10f), cells[0], "10.5 rounds down to even");
        Check.Equal(new Rect(20f, 0f, 10f, 10f), cells[1], "20.5 rounds down to even, 30.5 too");
        cells = (Rect[])Call("ChoiceCellRects", new Rect(11.5f, 0f, 20f, 10f), 3, 2, 10f, 10f, plain, plain, plain, plain, false);
        Check.Equal(new Rect(12f, 0f, 10f, 10f), cells[0], "11.5 rounds up to even");
        Check.Equal(new Rect(12f, 10f, 10f, 10f), cells[2], "the next row");

        Rect[] apart = { new Rect(0f, 0f, 10f, 10f), new Rect(20f, 0f, 10f, 10f) };
        Check.Equal(-1, (int)Call("ChoiceCellAt", apart, new Vector2(15f, 5f), false), "between, not nearest");
        Check.Equal(0, (int)Call("ChoiceCellAt", apart, new Vector2(15f, 5f), true), "a tie keeps the earlier");
        Check.Equal(1, (int)Call("ChoiceCellAt", apart, new Vector2(16f, 5f), true), "the nearer");
        Check.Equal(1, (int)Call("ChoiceCellAt", apart, new Vector2(20f, 5f), false), "inside");
    }
}

// Where each fit puts an image, read by reflection.
static class ImageFits
{
    static string Fit(Rect position, int fit, float imageAspect)
    {
        Type record = typeof(GUI).Assembly.GetType("MirunEngine.InternalDrawTextureArguments");
        object arguments = Activator.CreateInstance(record);
        object[] call = { position, (ImageFit)fit, imageAspect, arguments };
        bool drawn = (bool)typeof(GUI).GetMethod("FitImage", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, call);
        if (!drawn)
            return "none";
        Rect screen = (Rect)record.GetField("screenRect").GetValue(call[3]);
        Rect source = (Rect)record.GetField("sourceRect").GetValue(call[3]);
        return Text(screen) + " from " + Text(source);
    }

    static string Text(Rect r)
    {
        return r.x + "," + r.y + "," + r.width + "," + r.height;
    }

    public static void EachFitPlacesTheImage()
    {
        Rect square = new Rect(0f, 0f, 100f, 100f);
        Check.Equal("0,0,100,100 from 0,0,1,1", Fit(square, 0, 2f), "stretch");
        Check.Equal("0,0,100,100 from 0.25,0,0.5,1", Fit(square, 1, 2f), "crop a wide image");
        Check.Equal("0,0,100,100 from 0,0.25,1,0.5", Fit(square, 1, 0.5f), "crop a tall image");
        Check.Equal("0,25,100,50 from 0,0,1,1", Fit(square, 2, 2f), "fit a wide image");
        Check.Equal("35,10,50,100 from 0,0,1,1", Fit(new Rect(10f, 10f, 100f, 100f), 2, 0.5f), "fit a tall image");
        Check.Equal("none", Fit(square, 3, 2f), "an unknown fit");
    }
}

// A line field cut to 3 at (0, 0, 100, 20), a block field at (0, 30, 100, 20)
// and a password field at (0, 60, 100, 20); each pass appends the three
// results and whether a value changed.
public class TextFieldTaker : MonoBehaviour
{
    public static string seen = "";
    public static string line = "abcdef";
    public static string block = "";
    public static string secret = "pw";

    void OnGUI()
    {
        GUI.valueChanged = false;
        line = GUI.EditLine(new Rect(0f, 0f, 100f, 20f), line, 3, PressLog.style);
        block = GUI.EditBlock(new Rect(0f, 30f, 100f, 20f), block, PressLog.style);
        bool changedBefore = GUI.valueChanged;
        GUI.valueChanged = false;
        secret = GUI.EditSecret(new Rect(0f, 60f, 100f, 20f), secret, '*', PressLog.style);
        seen += line + "|" + block + "|" + secret + (changedBefore || GUI.valueChanged ? " c " : " ");
    }
}

// Password fields show mask characters only while painting and pressed.
static class SecretMasks
{
    public static void MaskOnPaintAndPress()
    {
        MethodInfo masked = typeof(GUI).GetMethod("MaskedText", BindingFlags.NonPublic | BindingFlags.Static);
        Event.current = new Event();
        try
        {
            // Pointer types read as ignored outside a pass's clip.
            EventType[] types = { EventType.Repaint, EventType.KeyDown, EventType.Layout };
            string[] shown = { "**", "pw", "pw" };
            for (int i = 0; i < types.Length; ++i)
            {
                Event.current.rawType = types[i];
                Check.Equal(shown[i], (string)masked.Invoke(null, new object[] { "pw", '*' }), types[i].ToString());
            }
        }
        finally
        {
            Event.current = null;
        }
    }
}

// A choice bar's end styles by name, in a skin made current for the case.
static class ChoiceStyles
{
    static void SetStatic(Type type, string field, object value)
    {
        type.GetField(field, BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, value);
    }

    static GUIStyle Named(string name)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        return style;
    }

    static string Found(GUIStyle style)
    {
        object[] call = { style, null, null, null, " first", " mid", " last" };
        typeof(GUI).GetMethod("FindChoiceStyles", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, call);
        return ((GUIStyle)call[1]).name + "|" + ((GUIStyle)call[2]).name + "|" + ((GUIStyle)call[3]).name;
    }

    public static void EndStylesFallBackToTheMiddleThenTheStyle(GUISkin skin)
    {
        skin.customStyles = new GUIStyle[] { Named("tab first"), Named("tab mid"), Named("pill mid"), Named("pill last") };
        SetStatic(typeof(GUIUtility), "s_InsideGUIPass", true);
        SetStatic(typeof(GUI), "s_CurrentSkin", skin);
        try
        {
            Check.Equal("tab first|tab mid|tab mid", Found(Named("tab")), "no last style");
            Check.Equal("pill mid|pill mid|pill last", Found(Named("pill")), "no first style");
            Check.Equal("plain|plain|plain", Found(Named("plain")), "no styles of its name");
            Check.Equal("button|button|button", Found(null), "none: the skin's button");
        }
        finally
        {
            SetStatic(typeof(GUI), "s_CurrentSkin", null);
            SetStatic(typeof(GUIUtility), "s_InsideGUIPass", false);
        }
    }
}
