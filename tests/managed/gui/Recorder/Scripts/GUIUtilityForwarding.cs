using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;

// The GUI pass state, control IDs, keyboard focus and styles against
// recording internal calls. Every case puts the static state back.
static class GUIUtilityForwarding
{
    const BindingFlags Hidden = BindingFlags.Static | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    static object Static(Type type, string name) { return type.GetField(name, Hidden).GetValue(null); }
    static void SetStatic(Type type, string name, object value) { type.GetField(name, Hidden).SetValue(null, value); }
    static object UtilityField(string name) { return Static(typeof(GUIUtility), name); }
    static void SetUtility(string name, object value) { SetStatic(typeof(GUIUtility), name, value); }
    // The rectangle table's type is the engine's own, so it is reached by reflection.
    static object ControlRects() { return UtilityField("controlRects"); }
    static object ControlRectCall(string name, params object[] arguments) { return ControlRects().GetType().GetMethod(name, Hidden).Invoke(ControlRects(), arguments); }
    static int ControlRectCount() { return (int)ControlRects().GetType().GetProperty("Count", Hidden).GetValue(ControlRects(), null); }
    static void SetControlRect(int id, Rect rect) { ControlRectCall("Set", id, rect); }
    static void ClearControlRects() { ControlRectCall("Clear"); }
    static bool HasControlRect(int id) { return (bool)ControlRectCall("TryGetValue", id, null); }

    // The stored rectangle; a check fails for an ID without one.
    static Rect ControlRect(int id)
    {
        object[] arguments = { id, null };
        Check.That((bool)ControlRectCall("TryGetValue", arguments), "a rectangle for control " + id);
        return (Rect)arguments[1];
    }
    static Hashtable NamedControls() { return (Hashtable)Static(typeof(IDList), "s_NamedControls"); }
    static List<int> Focusable(IDList list) { return (List<int>)typeof(IDList).GetField("focusableIds", Hidden).GetValue(list); }
    static IDList CurrentList() { return (IDList)UtilityField("currentIDList"); }
    static TabSearchState SearchState() { return (TabSearchState)UtilityField("tabSearchState"); }

    static object Utility(string name, params object[] arguments)
    {
        MethodInfo method = typeof(GUIUtility).GetMethod(name, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
        try
        {
            return method.Invoke(null, arguments);
        }
        catch (TargetInvocationException wrapped)
        {
            throw wrapped.InnerException;
        }
    }

    static bool InsidePass()
    {
        return (bool)typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
    }

    static void Reset()
    {
        Event.current = null;
        GUI.controlsEnabled = true;
        GUIUtility.hotControlID = 0;
        Utility("Internal_SetKeyboardControl", 0);
        SetUtility("currentIDList", null);
        SetUtility("tabSearchState", TabSearchState.None);
        ClearControlRects();
        NamedControls().Clear();
        SetStatic(typeof(IDList), "s_PendingName", null);
        SetUtility("s_CurrentInstanceID", 0);
        typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, false);
    }

    static Event Stored(EventType type)
    {
        Event evt = new Event();
        evt.rawType = type;
        return evt;
    }

    // Control IDs

    public static void UsedEventsGetNoID()
    {
        try
        {
            SetUtility("currentIDList", new IDList());
            Event.current = Stored(EventType.Used);
            Check.Equal(-1, GUIUtility.NewControlID(5, FocusKind.KeyboardFocus), "a used event");
        }
        finally
        {
            Reset();
        }
    }

    // Every ID keeps its latest rectangle while the table grows well past
    // its first size, and clearing forgets them all.
    public static void ControlRectanglesSurviveGrowthAndClearing()
    {
        try
        {
            // Runs of consecutive IDs, as lists hand them out, and IDs far apart.
            List<int> ids = new List<int>();
            for (int i = 1; i <= 300; ++i)
            {
                ids.Add(i);
                ids.Add(i * 4096);
            }
            foreach (int id in ids)
                SetControlRect(id, new Rect(id, 0f, 1f, 2f));
            SetControlRect(5, new Rect(-5f, 0f, 1f, 2f));
            Check.Equal(ids.Count, ControlRectCount(), "one entry per ID");
            foreach (int id in ids)
                Check.That(ControlRect(id) == new Rect(id == 5 ? -5f : id, 0f, 1f, 2f), "the latest rectangle of " + id);
            Check.That(!HasControlRect(301), "an ID never stored");
            ClearControlRects();
            Check.Equal(0, ControlRectCount(), "cleared");
            Check.That(!HasControlRect(5) && !HasControlRect(4096), "forgotten");
            SetControlRect(4096, new Rect(1f, 2f, 3f, 4f));
            Check.That(ControlRectCount() == 1 && ControlRect(4096) == new Rect(1f, 2f, 3f, 4f), "stored again");
        }
        finally
        {
            Reset();
        }
    }

    // The native list answers 7 to every hint (scripted).
    public static void KeyDownPassesRecordFocusableControls()
    {
        try
        {
            IDList list = new IDList();
            SetUtility("currentIDList", list);
            Event.current = Stored(EventType.KeyDown);
            GUIUtility.NameNextControl("first");
            GUIUtility.NewControlID(new GUIContentItem("abc"), FocusKind.KeyboardFocus);
            GUIUtility.NewControlID(3, FocusKind.PlatformFocus, new Rect(1f, 2f, 3f, 4f));
            GUIUtility.NewControlID(4, FocusKind.NoFocus, new Rect(0f, 0f, 1f, 1f));
            GUIUtility.NewControlID(5, (FocusKind)5);
            Check.Equal(2, Focusable(list).Count, "keyboard focus and an unknown kind are focusable");
            Check.That(ControlRectCount() == 1 && ControlRect(7) == new Rect(1f, 2f, 3f, 4f),
                       "the one real rectangle");
            ClearControlRects();
            GUI.controlsEnabled = false;
            GUIUtility.NewControlID(6, FocusKind.KeyboardFocus, new Rect(1f, 2f, 3f, 4f));
            Check.Equal(2, Focusable(list).Count, "nothing recorded while disabled");
            Check.Equal(0, ControlRectCount(), "no rectangle while disabled");
            GUI.controlsEnabled = true;
            Event.current = Stored(EventType.Layout);
            GUIUtility.NewControlID(6, FocusKind.KeyboardFocus);
            Check.Equal(2, Focusable(list).Count, "nothing recorded in layout");
            Check.That(NamedControls()["first"] != null, "the name went to the first control");
        }
        finally
        {
            Reset();
        }
    }

    // Focus

    class Listener : IKeyboardFocusListener
    {
        public static string heard = "";
        public void OnFocusGained() { heard += "gained;"; }
        public void OnFocusLost() { heard += "lost;"; }
    }

    public static void FocusChangesAreHeard()
    {
        try
        {
            Listener.heard = "";
            Listener listener = (Listener)GUIUtility.StateObjectFor(typeof(Listener), 501);
            Check.That(ReferenceEquals(listener, GUIUtility.StateObjectFor(typeof(Listener), 501)), "one object per class");
            Check.That(ReferenceEquals(listener, GUIUtility.ExistingStateObject(typeof(IKeyboardFocusListener), 501)), "found by interface");
            GUIUtility.keyboardControlID = 501;
            GUIUtility.keyboardControlID = 501;
            Check.Equal("gained;lost;gained;", Listener.heard, "the same control set again");
            Check.Equal("", GUIUtility.NameOfFocusedControl(), "no names");
            NamedControls()["x"] = null;
            GUIUtility.keyboardControlID = -1;
            Check.Equal("", GUIUtility.NameOfFocusedControl(), "a negative focus does not walk the table");
        }
        finally
        {
            Reset();
        }
    }

    class StateA {}
    class StateB {}
    class DerivedA : StateA {}
    class NoDefault
    {
        public NoDefault(int value) { GC.KeepAlive(value); }
    }

    public static void StateObjectsFollowTheirClass()
    {
        object a = GUIUtility.StateObjectFor(typeof(StateA), 601);
        object b = GUIUtility.StateObjectFor(typeof(StateB), 601);
        object again = GUIUtility.StateObjectFor(typeof(StateA), 601);
        Check.That(a != b && b != again && a != again, "each switch of class makes a new object");
        Check.That(ReferenceEquals(again, GUIUtility.StateObjectFor(typeof(StateA), 601)), "the same class keeps it");
        GUIUtility.StateObjectFor(typeof(DerivedA), 602);
        Check.That(GUIUtility.ExistingStateObject(typeof(StateA), 602) is DerivedA, "a derived class is an instance");
        Check.That(GUIUtility.ExistingStateObject(typeof(StateB), 602) == null, "an unrelated class is not");
        Check.That(GUIUtility.ExistingStateObject(typeof(StateA), 603) == null, "no object at all");
        Check.Throws<MissingMethodException>(() => GUIUtility.StateObjectFor(typeof(NoDefault), 604), "no parameterless constructor");
    }

    // A layout pass clears the focusable controls; the others keep them.
    public static void ResetsClearFocusableControlsInLayout()
    {
        try
        {
            IDList list = new IDList();
            Focusable(list).Add(5);
            GUIUtility.UseIDList(list, 0, false, false, true);
            Check.Equal(1, Focusable(list).Count, "kept outside layout");
            GUIUtility.UseIDList(list, 0, false, true, false);
            Check.Equal(1, Focusable(list).Count, "kept without a reset");
            GUIUtility.UseIDList(list, 0, false, true, true);
            Check.Equal(0, Focusable(list).Count, "cleared in layout");
            Event.current = Stored(EventType.Layout);
            GUIUtility.NameNextControl("arranged");
            GUIUtility.NewControlID(FocusKind.NoFocus);
            Check.That(NamedControls()["arranged"] != null, "a name goes to the next control in layout too");
        }
        finally
        {
            Reset();
        }
    }

    public static void NamedControlsTakeFocus()
    {
        try
        {
            SetUtility("currentIDList", new IDList());
            Event.current = Stored(EventType.Repaint);
            GUIUtility.NameNextControl("name");
            GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            GUIUtility.FocusNamedControl("name");
            Check.Equal(7, GUIUtility.keyboardControlID, "focused by name");
            Check.Equal("name", GUIUtility.NameOfFocusedControl(), "and named");
            GUIUtility.FocusNamedControl(null);
            GUIUtility.FocusNamedControl("other");
            Check.Equal(7, GUIUtility.keyboardControlID, "unknown names change nothing");
        }
        finally
        {
            Reset();
        }
    }

    static int MoveFrom(int current, bool forward, bool passOut)
    {
        Utility("Internal_SetKeyboardControl", 0);
        Utility("MoveKeyboardFocus", current, forward, passOut);
        return GUIUtility.keyboardControlID;
    }

    // Pass-out sets the keyboard direction (recorded).
    public static void TabMovesOverFocusableControls()
    {
        try
        {
            IDList list = new IDList();
            Focusable(list).AddRange(new int[] { 10, 20, 30 });
            SetUtility("currentIDList", list);
            Check.Equal(10, MoveFrom(30, true, false), "wraps forward");
            Check.Equal(0, MoveFrom(30, true, true), "passes out forward");
            Check.Equal(10, MoveFrom(-1, true, false), "from none forward");
            Check.Equal(30, MoveFrom(99, false, false), "from an unknown control backward");
            Check.Equal(20, MoveFrom(10, true, false), "the next one");
            Check.Equal(0, MoveFrom(10, false, true), "passes out backward");
        }
        finally
        {
            Reset();
        }
    }

    // As the host calls it after its passes: no current list, a direction
    // of -1 or 1.
    public static void TabOutOfTheLastPass()
    {
        try
        {
            Utility("EndTabControlSearch", -1);
            Utility("EndTabControlSearch", 1);
        }
        finally
        {
            Reset();
        }
    }

    // A key-down pass remembers the scroll region of the focused control;
    // the engine's Tab search that moves the focus on scrolls the newly
    // focused control into view there, and one that moves nothing scrolls
    // nothing. The native list answers 7.
    public static void TabFocusScrollsIntoView()
    {
        Stack regions = (Stack)Static(typeof(GUI), "scrollRegionStates");
        try
        {
            IDList list = new IDList();
            SetUtility("currentIDList", list);
            Event.current = Stored(EventType.KeyDown);
            Utility("BeginTabControlSearch");
            Utility("Internal_SetKeyboardControl", 7);
            ScrollRegionState region = new ScrollRegionState();
            region.visibleRect = new Rect(0f, 0f, 100f, 50f);
            regions.Push(region);
            GUIUtility.NewControlID(FocusKind.KeyboardFocus, new Rect(0f, 10f, 100f, 20f));
            regions.Pop();
            Check.That(UtilityField("scrollTarget") == region, "the focused control's region");
            // The control after it, below the visible part.
            Focusable(list).Add(8);
            SetControlRect(8, new Rect(0f, 80f, 100f, 20f));
            Utility("EndTabControlSearch", 1);
            Check.Equal(8, GUIUtility.keyboardControlID, "the focus moved on");
            Check.Equal(50f, region.scrollPosition.y, "scrolled until the control's bottom shows");
            Check.That(region.apply, "the region takes the scroll at its next opening");
            region.scrollPosition = Vector2.zero;
            Utility("EndTabControlSearch", 1);
            Check.Equal(8, GUIUtility.keyboardControlID, "past the last control the focus passes out");
            Check.Equal(0f, region.scrollPosition.y, "and nothing scrolls");
        }
        finally
        {
            regions.Clear();
            SetUtility("scrollTarget", null);
            Reset();
        }
    }

    // A control named inside a window function brings the focus back to
    // that window when it is focused by name.
    public static void NamedControlsFocusTheirWindow()
    {
        try
        {
            SetUtility("currentIDList", new IDList());
            Event.current = Stored(EventType.Repaint);
            GUIWindowRecord.currentWindow = new GUIWindowRecord(4);
            GUIUtility.NameNextControl("in a window");
            GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            GUIWindowRecord.currentWindow = null;
            GUIUtility.NameNextControl("outside");
            GUIUtility.NewControlID(3, FocusKind.KeyboardFocus);
            GUIUtility.FocusNamedControl("in a window");
            Check.Equal(4, (int)Static(typeof(GUI), "focusedWindowId"), "the window of the named control");
        }
        finally
        {
            GUIWindowRecord.currentWindow = null;
            SetStatic(typeof(GUI), "focusedWindowId", -1);
            Reset();
        }
    }

    static int Applied(TabSearchState state, int direction)
    {
        SetUtility("tabSearchState", state);
        SetUtility("firstFocusable", 1);
        SetUtility("previousFocusable", 0);
        SetUtility("nextFocusable", 3);
        SetUtility("lastFocusable", 4);
        Utility("Internal_SetKeyboardControl", 9);
        GUIUtility.ApplyTabSearchResult(direction);
        return GUIUtility.keyboardControlID;
    }

    // Logs once: for the search that was never started.
    public static void TabSearchResults()
    {
        try
        {
            Check.Equal(9, Applied(TabSearchState.None, 1), "no search");
            Check.Equal(1, Applied(TabSearchState.Searching, 1), "forward while searching");
            Check.Equal(3, Applied(TabSearchState.FoundNext, 1), "forward after the next");
            Check.Equal(4, Applied(TabSearchState.FoundFocused, -1), "backward without a previous");
            Check.Equal(4, Applied(TabSearchState.Searching, -1), "backward while searching");
            Check.Equal(9, Applied(TabSearchState.FoundNext, 0), "no direction");
            GUIUtility.StartTabSearch();
            Check.Equal(TabSearchState.Searching, SearchState(), "started");
            Check.That((int)UtilityField("firstFocusable") == 0 && (int)UtilityField("lastFocusable") == 0, "cleared");
        }
        finally
        {
            Reset();
        }
    }

    // The tab search follows the focusable controls of a key-down pass.
    public static void TabSearchPhases()
    {
        try
        {
            SetUtility("currentIDList", new IDList());
            Event.current = Stored(EventType.KeyDown);
            GUIUtility.StartTabSearch();
            Utility("Internal_SetKeyboardControl", 7);
            GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            Check.Equal(TabSearchState.FoundFocused, SearchState(), "the focused control seen");
            Check.Equal(7, (int)UtilityField("firstFocusable"), "and it is the first");
            GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            Check.Equal(TabSearchState.FoundNext, SearchState(), "the one after it");
            GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            Check.Equal(7, (int)UtilityField("lastFocusable"), "the last one");
        }
        finally
        {
            Reset();
        }
    }

    // Pass ends

    // The clip's end reads the current event, which is gone: the end throws.
    public static void EndGUIClearsThePassWhenAStepThrows()
    {
        try
        {
            typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, true);
            Check.Throws<NullReferenceException>(() => Utility("EndGUI", false, false, new IDList()), "the failing step");
            Check.That(Event.current == null && CurrentList() == null && !InsidePass(), "the pass state is cleared");
        }
        finally
        {
            Reset();
        }
    }

    public static void EndGUIFromExceptions()
    {
        try
        {
            Event evt = Stored(EventType.Repaint);
            IDList list = new IDList();
            Utility("SetBeginGUIArguments", evt, 0, 77, false, list);
            Check.That(ReferenceEquals(Event.current, evt) && GUIUtility.currentInstanceID == 77, "the stored arguments");
            typeof(GUIUtility).GetField("s_InsideGUIPass", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, true);
            SetUtility("currentIDList", list);
            Check.Equal(false, Utility("EndGUIFromException", new Exception("x")), "an ordinary exception");
            Check.Equal(false, Utility("EndGUIFromException", (Exception)null), "none");
            Check.That(InsidePass() && CurrentList() == list, "the pass goes on");
            Check.Equal(true, Utility("EndGUIFromException", new Exception("x", new GUIExitSignal())), "a wrapped exit");
            Check.That(!InsidePass() && CurrentList() == null, "the pass is over");
            Check.Equal(true, Utility("EndGUIFromException", new GUIExitSignal()), "an exit");
            Check.Throws<GUIExitSignal>(GUIUtility.ExitGUI, "exit");
            Check.Throws<ArgumentException>(GUIUtility.RequireInsideGUIPass, "outside a pass");
        }
        finally
        {
            Reset();
        }
    }

    public static void EndGUIFromExit() { Utility("EndGUIFromException", new GUIExitSignal()); }

    // Styles

    static StyleStateRecord[] States(GUIStyle style)
    {
        return new StyleStateRecord[] { style.normal, style.hover, style.active, style.focused, style.onNormal, style.onHover, style.onActive, style.onFocused };
    }

    // One refresh when made, one when the host applies stored data, one
    // per record change and setter; none for the name.
    public static void StyleChangesRefresh()
    {
        GUIStyle s = new GUIStyle();
        typeof(GUIStyle).GetMethod("Apply", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(s, null);
        foreach (StyleStateRecord state in States(s))
            state.textColor = new Color(1f, 1f, 1f, 1f);
        s.name = "n";
        s.padding.left = 1;
        s.border = new EdgeOffsets(1, 2, 3, 4);
        s.fixedWidth = 2f;
        s.clipOffsetAlias = new Vector2(1f, 2f);
        Check.Equal(new Vector2(1f, 2f), s.clipOffset, "one clip offset under two names");
        GC.SuppressFinalize(s);
    }

    public static void StylesCopyTheirRecords()
    {
        GUIStyle original = new GUIStyle();
        original.onFocused.textColor = new Color(1f, 0f, 0f, 1f);
        original.padding = new EdgeOffsets(2, 3, 0, 0);
        original.name = "o";
        original.stretchHeight = true;
        GUIStyle copy = new GUIStyle(original);
        Check.That(!ReferenceEquals(copy.onFocused, original.onFocused), "records of its own");
        Check.Equal(new Color(1f, 0f, 0f, 1f), copy.onFocused.textColor, "the copied colour");
        Check.That(copy.name == "o" && copy.stretchHeight && copy.stretchWidth, "the other fields");
        copy.onFocused.textColor = new Color(0f, 1f, 0f, 1f);
        Check.Equal(new Color(1f, 0f, 0f, 1f), original.onFocused.textColor, "the original keeps its own");
        Check.Equal(new Vector2(16f, 7f), original.ContentToScreenSize(new Vector2(10.2f, 7f)), "rounded up with padding");
        original.fixedWidth = 30f;
        Check.Equal(new Vector2(30f, 7f), original.ContentToScreenSize(new Vector2(10.2f, 7f)), "a fixed width");
        Check.That(!original.HeightDependsOnWidth(), "no word wrap");
        original.wordWrap = true;
        Check.That(original.HeightDependsOnWidth(), "word wrap");
        original.imagePosition = ImagePosition.ImageOnly;
        Check.That(!original.HeightDependsOnWidth(), "an image only");
        Check.Equal("GUIStyle 'o'", original.ToString(), "text");
        Check.Equal(TextClipping.Clip, new GUIStyle().clipping, "clips by default");
        GC.SuppressFinalize(original);
        GC.SuppressFinalize(copy);
    }

    public static float LineHeight(object style) { return ((GUIStyle)style).lineHeight; }

    // The pointer is inside and the control hot, but no touch is on the screen.
    public static void DrawWithoutTouch(object style)
    {
        try
        {
            Event.current = Stored(EventType.Repaint);
            Event.current.mousePosition = new Vector2(5f, 5f);
            GUIUtility.hotControlID = 3;
            ((GUIStyle)style).Draw(new Rect(0f, 0f, 10f, 10f), GUIContentItem.Temp("t"), 3, true);
        }
        finally
        {
            Reset();
        }
    }

    public static void DrawCursorWithSpeed(object style, float speed)
    {
        GUISkin skin = new GUISkin();
        try
        {
            skin.MakeCurrent();
            skin.settings.cursorFlashSpeed = speed;
            skin.settings.cursorColor = new Color(0f, 0f, 1f, 1f);
            Event.current = Stored(EventType.Repaint);
            ((GUIStyle)style).DrawCursor(new Rect(0f, 0f, 10f, 10f), GUIContentItem.Temp("t"), 3, 1);
            Event.current = Stored(EventType.Layout);
            ((GUIStyle)style).DrawCursor(new Rect(0f, 0f, 10f, 10f), GUIContentItem.Temp("t"), 3, 1);
        }
        finally
        {
            Reset();
            typeof(GUISkin).GetField("s_Current", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null);
        }
    }

    // Skins: only the current skin's font is the styles' default font.
    public static int SkinFontsAndChanges()
    {
        GUISkin skin = new GUISkin();
        int changes = 0;
        FieldInfo callback = typeof(GUISkin).GetField("skinChanged", BindingFlags.Static | BindingFlags.NonPublic);
        object before = callback.GetValue(null);
        try
        {
            skin.font = null;
            callback.SetValue(null, Delegate.CreateDelegate(callback.FieldType, typeof(ChangeCounter).GetMethod("Count")));
            ChangeCounter.count = 0;
            skin.MakeCurrent();
            skin.font = null;
            changes = ChangeCounter.count;
        }
        finally
        {
            callback.SetValue(null, before);
            SetStatic(typeof(GUISkin), "s_Current", null);
        }
        return changes;
    }

    static class ChangeCounter
    {
        public static int count;
        public static void Count() { ++count; }
    }

    // GUI state

    static void InsidePassFlag(bool inside)
    {
        SetUtility("s_InsideGUIPass", inside);
    }

    public static void TipsAndTintsOfAPass()
    {
        try
        {
            Check.Throws<ArgumentException>(() => GC.KeepAlive(GUI.currentSkin), "the skin outside a pass");
            GUI.hoverTip = "x";
            Check.Equal("x", GUI.hoverTip, "the tip");
            GUI.tintColor = new Color(1f, 0f, 0f, 1f);
            GUI.controlsEnabled = false;
            typeof(GUI).GetMethod("ResetForPass", Hidden).Invoke(null, null);
            Check.Equal("x", GUI.hoverTip, "the pointer's tip stays");
            Check.Equal("", (string)typeof(GUI).GetProperty("frameTip", Hidden).GetValue(null, null), "the pass's tip goes");
            Check.Equal(new Color(1f, 1f, 1f, 1f), GUI.tintColor, "white again");
            Check.That(GUI.controlsEnabled, "enabled again");
            string[] hints = { "boxHint", "pushButtonHint", "holdButtonHint", "switchHint", "choiceGridHint", "sliderHint", "panelHint", "scrollRegionHint" };
            for (int i = 0; i < hints.Length; ++i)
                for (int j = i + 1; j < hints.Length; ++j)
                    Check.That(!Static(typeof(GUI), hints[i]).Equals(Static(typeof(GUI), hints[j])), hints[i] + " and " + hints[j]);
        }
        finally
        {
            GUI.hoverTip = "";
            Reset();
        }
    }

    // The built-in skin is scripted as none: the pass runs without one.
    public static void SkinOfAPass()
    {
        try
        {
            InsidePassFlag(true);
            GUI.currentSkin = null;
            Check.That(GUI.currentSkin == null, "no default skin here");
        }
        finally
        {
            Reset();
        }
    }

    // Logs once: a style named with no current skin.
    public static void StyleNamedWithoutASkin()
    {
        GUIStyle style = "button";
        Check.That(ReferenceEquals(style, GUISkin.errorStyle), "the error style");
    }

    // With a composition "xy" (scripted): the text drawn is the part before
    // the cursor, the composition, then the part from the anchor; the style
    // is left as it was.
    public static void DrawWithComposition()
    {
        GUISkin skin = new GUISkin();
        try
        {
            skin.MakeCurrent();
            Event.current = Stored(EventType.Repaint);
            TextEditState state = new TextEditState();
            state.style = new GUIStyle();
            state.style.contentOffset = new Vector2(3f, 4f);
            state.content.text = "abcdef";
            state.cursor = 2;
            state.anchor = 4;
            state.position = new Rect(0f, 0f, 40f, 20f);
            state.DrawWithCursor("abcdef");
            Check.Equal("abcdef", state.content.text, "the real text is back");
            Check.Equal(new Vector2(3f, 4f), state.style.contentOffset, "the content offset is back");
            Check.Equal(Vector2.zero, state.style.clipOffset, "no clip offset");
            GC.SuppressFinalize(state.style);
        }
        finally
        {
            Reset();
            SetStatic(typeof(GUISkin), "s_Current", null);
        }
    }
}
