using System;
using System.Collections;

namespace MirunEngine
{
    // One floating window: what its last declaration said, the GUI state it
    // was declared under, and where it stands in the stack (smaller depth is
    // further in front, so a sorted list runs front to back).
    public sealed partial class GUIWindowRecord : IComparable
    {
        const string kHintPrefix = "GUIWindow#";

        public int id;
        public Rect rect;
        // Layout or a drag changed rect; the next declaration keeps it.
        public bool moved;
        public GUIStyle style;
        public GUIContentItem title = new GUIContentItem();
        public GUI.WindowFunction windowFunction;
        public GUISkin skin;
        public int depth;
        // Declared since the last layout event.
        public bool used;
        public Color tintColor;
        public Color backdropTint;
        public Color contentTint;
        public Matrix4x4 matrix;
        public int idHint;
        public bool enabled;

        // The record whose window function is running, or none.
        public static GUIWindowRecord currentWindow;

        // A new window goes to the back of the active registry's stack.
        public GUIWindowRecord(int id)
        {
            this.id = id;
            idHint = (kHintPrefix + id).GetHashCode();
            depth = GUIWindowRegistry.activeRegistry.windows.Count;
        }

        public int CompareTo(object other)
        {
            return depth - ((GUIWindowRecord)other).depth;
        }

        public void LoadGUIState()
        {
            GUI.tintColor = tintColor;
            GUI.backdropTint = backdropTint;
            GUI.contentTint = contentTint;
            GUI.clipMatrix = matrix;
            GUI.currentSkin = skin;
            GUI.controlsEnabled = enabled;
        }

        // The window's controls draw in its own coordinates; the clip, the
        // focus look and the running window are put back also when the
        // script's function throws.
        public void RunWindowFunction()
        {
            GUIUtility.NewControlID(idHint, FocusKind.NoFocus);
            currentWindow = this;
            GUIClip.Push(rect, Vector2.zero);
            GUIStyle.drawKeyboardFocus = GUI.focusedWindowId == id;
            try
            {
                windowFunction(id);
            }
            finally
            {
                GUIStyle.drawKeyboardFocus = true;
                Event evt = Event.current;
                GUIClip.Pop(evt, evt.type);
                currentWindow = null;
            }
        }
    }

    // The windows of one GUI view, by window ID.
    public sealed partial class GUIWindowRegistry
    {
        public Hashtable windows = new Hashtable();

        public static GUIWindowRegistry activeRegistry = new GUIWindowRegistry();
        // The registries of views other than the main one, by container ID.
        public static Hashtable registriesByContainer;

        public GUIWindowRecord FindWindow(int id)
        {
            GUIWindowRecord window = windows[id] as GUIWindowRecord;
            if (window == null)
                Debug.LogLevel2("There is no GUI window with the ID " + id + " in this view");
            return window;
        }
    }

    // What a window's drag handle remembers from the press that began a drag.
    public sealed class WindowDragState
    {
        // The pointer minus the window's corner, both in unclipped screen space.
        public Vector2 dragStartOffset;
        public Rect dragStartRect;
    }
}
