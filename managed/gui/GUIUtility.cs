using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Where the keyboard-focus search of the Tab key stands: 1 searching,
    // 2 the focused control seen, 3 the control after it seen.
    public enum TabSearchState
    {
        None = 0,
        Searching = 1,
        FoundFocused = 2,
        FoundNext = 3
    }

    // What a control's state object hears when its control gains or loses
    // keyboard focus.
    public interface IKeyboardFocusListener
    {
        void OnFocusGained();
        void OnFocusLost();
    }

    // Thrown to leave a GUI pass early; the pass ends cleanly.
    public sealed class GUIExitSignal : Exception
    {
        public GUIExitSignal() {}
    }

    // The state of one GUI pass: the running script and its control IDs,
    // the hot and focused controls, the Tab key's focus search, and the
    // start and end of each pass, which the scripting host calls by name.
    public static class GUIUtility
    {
        internal static readonly Rect noRectSentinel = new Rect(0f, 0f, 1f, 1f);
        internal static object scrollTarget;
        internal static readonly ControlRectTable controlRects = new ControlRectTable();
        internal static TabSearchState tabSearchState;
        internal static int firstFocusable;
        internal static int previousFocusable;
        internal static int nextFocusable;
        internal static int lastFocusable;
        internal static IDList currentIDList;
        static int s_HotControl;
        static int s_KeyboardControl;
        static int s_SkinMode;
        static int s_CurrentInstanceID;
        static IDList s_PassIDList;
        internal static bool useLayout;
        static bool s_InsideGUIPass;
        static readonly List<int> s_NoFocusableIds = new List<int>();

        // Host calls

        static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, bool useLayout, IDList list)
        {
            s_SkinMode = skinMode;
            s_CurrentInstanceID = instanceID;
            Event.current = evt;
            s_PassIDList = list;
            GUIUtility.useLayout = useLayout;
        }

        static void BeginGUI()
        {
            s_InsideGUIPass = true;
            GUI.currentSkin = null;
            GUI.ResetForPass();
            Event evt = Event.current;
            GUIClip.Begin(evt, evt.type);
            UseIDList(s_PassIDList, s_CurrentInstanceID, false, evt.type == EventType.Layout, true);
            if (useLayout)
                GUILayoutUtility.BeginMainFrame(s_CurrentInstanceID);
            GUI.valueChanged = false;
        }

        // The pass state is cleared whatever the steps before it throw.
        static void EndGUI(bool doLayout, bool layoutWindows, IDList list)
        {
            try
            {
                currentIDList = list;
                if (doLayout)
                    GUILayoutUtility.EndMainFrame();
                if (layoutWindows)
                    GUI.EndWindowsOfPass(GetInGameWindowsIDList() as IDList);
                UseIDList(list, s_CurrentInstanceID, false, false, true);
                GUIClip.End(Event.current.type);
            }
            finally
            {
                Event.current = null;
                Internal_ExitGUI();
                s_InsideGUIPass = false;
                currentIDList = null;
            }
        }

        static bool EndGUIFromException(Exception e)
        {
            if (e == null || !(e is GUIExitSignal || e.InnerException is GUIExitSignal))
                return false;
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                Internal_ExitGUI();
                s_InsideGUIPass = false;
                currentIDList = null;
            }
            return true;
        }

        static void BeginTabControlSearch()
        {
            controlRects.Clear();
            scrollTarget = null;
        }

        // The host hands the Tab direction as 1 or -1; read as a flag, -1
        // would be forward too. A control newly focused inside a scroll
        // region is scrolled into view.
        static void EndTabControlSearch(int direction)
        {
            int before = s_KeyboardControl;
            MoveKeyboardFocus(s_KeyboardControl, direction > 0, true);
            Rect position;
            ScrollRegionState region = scrollTarget as ScrollRegionState;
            if (s_KeyboardControl != before && region != null && controlRects.TryGetValue(s_KeyboardControl, out position))
                region.ScrollIntoView(position);
        }

        // Without notification: the host saves and restores focus.
        static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        static void Internal_SetKeyboardControl(int value) { s_KeyboardControl = value; }

        // Control IDs

        public static int NewControlID(FocusKind focus) { return currentIDList.GetNext(0, focus); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int NewControlID(int hint, FocusKind focus) { return currentIDList.GetNext(hint, focus); }
        public static int NewControlID(GUIContentItem content, FocusKind focus) { return currentIDList.GetNext(content.ControlHash(), focus); }
        public static int NewControlID(FocusKind focus, Rect position) { return currentIDList.GetNext(0, focus, ref position); }
        public static int NewControlID(GUIContentItem content, FocusKind focus, Rect position) { return currentIDList.GetNext(content.ControlHash(), focus, ref position); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int NewControlID(int hint, FocusKind focus, Rect position) { return currentIDList.GetNext(hint, focus, ref position); }

        public static object StateObjectFor(Type t, int controlID) { return IDList.GetStateObject(t, controlID); }
        public static object ExistingStateObject(Type t, int controlID) { return IDList.QueryStateObject(t, controlID); }

        public static void UseIDList(IDList list, int instanceID, bool isWindow, bool isLayout, bool resetIndex)
        {
            currentIDList = list;
            GUILayoutUtility.SelectCache(instanceID, isWindow);
            if (resetIndex && list != null)
                list.Reset(isLayout);
        }

        public static void SkipControlIDsTo(int controlID)
        {
            currentIDList.SkipToControlID(controlID);
        }

        // Hot and focused controls

        // The control that owns the pointer; 0 for none.
        public static int hotControlID
        {
            get { return s_HotControl; }
            set { s_HotControl = value; }
        }

        public static bool HasHotControl() { return s_HotControl != 0; }

        // The control with keyboard focus; 0 for none. Its state object hears
        // the change, also when the same control is set again.
        public static int keyboardControlID
        {
            get { return s_KeyboardControl; }
            set
            {
                IKeyboardFocusListener old = ExistingStateObject(typeof(IKeyboardFocusListener), s_KeyboardControl) as IKeyboardFocusListener;
                if (old != null)
                    old.OnFocusLost();
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_CurrentInstanceID);
                IKeyboardFocusListener gained = ExistingStateObject(typeof(IKeyboardFocusListener), value) as IKeyboardFocusListener;
                if (gained != null)
                    gained.OnFocusGained();
            }
        }

        public static void NameNextControl(string name)
        {
            IDList.pendingName = name;
        }

        public static void FocusNamedControl(string name)
        {
            IDList.NamedControlRecord record = name != null ? IDList.namedControls[name] as IDList.NamedControlRecord : null;
            if (record != null && record.controlID != s_KeyboardControl)
                record.Restore();
        }

        public static string NameOfFocusedControl()
        {
            if (s_KeyboardControl < 0)
                return "";
            foreach (DictionaryEntry entry in IDList.namedControls)
            {
                if (((IDList.NamedControlRecord)entry.Value).controlID == s_KeyboardControl)
                    return (string)entry.Key;
            }
            return "";
        }

        public static void ExitGUI()
        {
            throw new GUIExitSignal();
        }

        // Tab-key focus search

        // Keyboard focus, and any kind this platform does not know; never the
        // platform's own focus or none.
        internal static bool IsFocusable(FocusKind focus)
        {
            return focus != FocusKind.PlatformFocus && focus != FocusKind.NoFocus;
        }

        // Whether rect is noRectSentinel, compared by component as the Rect
        // operator does, without copying both rectangles into its call.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static bool IsNoRect(ref Rect rect)
        {
            return rect.x == 0f && rect.y == 0f && rect.width == 1f && rect.height == 1f;
        }

        internal static void AdvanceTabSearch(int id)
        {
            switch (tabSearchState)
            {
                case TabSearchState.Searching:
                    if (firstFocusable == 0)
                        firstFocusable = id;
                    if (id == s_KeyboardControl)
                        tabSearchState = TabSearchState.FoundFocused;
                    else
                        previousFocusable = id;
                    break;
                case TabSearchState.FoundFocused:
                    nextFocusable = id;
                    tabSearchState = TabSearchState.FoundNext;
                    break;
                case TabSearchState.FoundNext:
                    lastFocusable = id;
                    break;
            }
        }

        public static void StartTabSearch()
        {
            firstFocusable = 0;
            previousFocusable = 0;
            nextFocusable = 0;
            lastFocusable = 0;
            tabSearchState = TabSearchState.Searching;
        }

        public static void ApplyTabSearchResult(int direction)
        {
            if (tabSearchState == TabSearchState.None)
            {
                Debug.LogLevel2("A tab search result was applied with no tab search started; direction " + direction);
                return;
            }
            if (direction == 1)
                ApplyForward();
            else if (direction == -1)
                ApplyBackward();
        }

        static void ApplyForward()
        {
            switch (tabSearchState)
            {
                case TabSearchState.Searching:
                case TabSearchState.FoundFocused:
                    s_KeyboardControl = firstFocusable;
                    break;
                case TabSearchState.FoundNext:
                    s_KeyboardControl = nextFocusable;
                    break;
                default:
                    LogUnknownTabSearchState();
                    break;
            }
        }

        static void ApplyBackward()
        {
            switch (tabSearchState)
            {
                case TabSearchState.Searching:
                    s_KeyboardControl = lastFocusable;
                    break;
                case TabSearchState.FoundFocused:
                case TabSearchState.FoundNext:
                    s_KeyboardControl = previousFocusable != 0 ? previousFocusable : lastFocusable;
                    break;
                default:
                    LogUnknownTabSearchState();
                    break;
            }
        }

        static void LogUnknownTabSearchState()
        {
            Debug.LogLevel2("The tab search is in an unknown state: " + (int)tabSearchState);
        }

        // Tab inside one script wraps round its controls.
        public static void HandleTabKey()
        {
            Event evt = Event.current;
            if (evt.type != EventType.KeyDown || evt.keyCode != KeyCode.Tab)
                return;
            if (currentIDList != null && currentIDList.focusableIds.Contains(s_KeyboardControl))
                MoveKeyboardFocus(s_KeyboardControl, !evt.shift, false);
        }

        // With passOutAtEnds, moving past either end hands the focus on to
        // the next or previous script instead of wrapping.
        static void MoveKeyboardFocus(int current, bool forward, bool passOutAtEnds)
        {
            // Outside a pass there is no list: the focus passes on or stays.
            List<int> ids = currentIDList != null ? currentIDList.focusableIds : s_NoFocusableIds;
            int n = ids.Count;
            int at = current == -1 ? -1 : ids.IndexOf(current);
            if (at < 0 && current != -1)
                at = forward ? -1 : n;
            int next = forward ? at + 1 : at - 1;
            if (next >= n)
            {
                if (passOutAtEnds)
                    SetKeyboardDirection(1);
                else if (n > 0)
                    keyboardControlID = ids[0];
            }
            else if (next < 0)
            {
                if (passOutAtEnds)
                    SetKeyboardDirection(-1);
                else if (n > 0)
                    keyboardControlID = ids[n - 1];
            }
            else
            {
                keyboardControlID = ids[next];
            }
        }

        // Skins

        public static GUISkin LoadSkin(int skinMode)
        {
            return Internal_LoadSkin(skinMode, typeof(GUISkin)) as GUISkin;
        }

        public static GUISkin DefaultSkin()
        {
            return LoadSkin(s_SkinMode);
        }

        // Pass checks and coordinates

        public static void RequireInsideGUIPass()
        {
            if (!s_InsideGUIPass)
                throw new ArgumentException("GUI functions can only be called from inside a GUI pass (OnGUI)");
        }

        public static Vector2 GUIPointToScreen(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint); }
        public static Vector2 ScreenPointToGUI(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        public static void RotateGUIAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 before = GUI.clipMatrix;
            GUI.clipMatrix = Matrix4x4.identity;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Vector3 pivot = new Vector3(p.x, p.y, 0f);
            Vector3 unit = new Vector3(1f, 1f, 1f);
            Matrix4x4 around = Matrix4x4.TRS(pivot, Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f)), unit) *
                               Matrix4x4.TRS(-pivot, Quaternion.identity, unit);
            GUI.clipMatrix = around * before;
        }

        public static void ScaleGUIAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 before = GUI.clipMatrix;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Vector3 pivot = new Vector3(p.x, p.y, 0f);
            Matrix4x4 around = Matrix4x4.TRS(pivot, Quaternion.identity, new Vector3(scale.x, scale.y, 1f)) *
                               Matrix4x4.TRS(-pivot, Quaternion.identity, new Vector3(1f, 1f, 1f));
            GUI.clipMatrix = around * before;
        }

        public static bool mouseUsed { get { return GetMouseUsed(); } set { SetMouseUsed(value); } }
        public static int currentInstanceID { get { return s_CurrentInstanceID; } }

        public static extern bool textFieldInput { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardScriptInstanceID(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool CurrentScriptHasKeyboardFocus();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetKeyboardDirection();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardDirection(int direction);
        // Marks the running script as having taken keyboard control; the value is not looked at.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetHasKeyboardControl(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool GetMouseUsed();
        // Only while the GUI allows it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetMouseUsed(bool used);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object GetInGameWindowsIDList();
        // The default skins; only skin 0 is ever there. The type is not looked at.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object Internal_LoadSkin(int skinNumber, Type type);
        public static extern string systemCopyBuffer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();
    }
}
