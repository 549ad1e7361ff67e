using System;
using System.Collections;

namespace MirunEngine
{
    // Floating windows. A declaration only records the window; the host's
    // BeginWindows hands each event to the one window it concerns, and
    // EndWindows paints the windows back to front over the scripts' controls
    // and lays them out. Each window function runs with the GUI state of its
    // declaration, inside the window's clip, on its own IDs and layout tree.
    public static partial class GUI
    {
        public delegate void WindowFunction(int id);

        // Event types that go to the window under the pointer, like moves.
        const int kDragUpdatedType = 9;
        const int kDragPerformType = 10;
        const int kPointerRoutedType = 15;

        internal static GUIWindowRegistry mainWindowRegistry;

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            return ShowWindowCore(id, clientRect, func, GUIContentItem.Temp(text), currentSkin.window);
        }

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return ShowWindowCore(id, clientRect, func, GUIContentItem.Temp(image), currentSkin.window);
        }

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, GUIContentItem content)
        {
            return ShowWindowCore(id, clientRect, func, content, currentSkin.window);
        }

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return ShowWindowCore(id, clientRect, func, GUIContentItem.Temp(text), style);
        }

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return ShowWindowCore(id, clientRect, func, GUIContentItem.Temp(image), style);
        }

        public static Rect ShowWindow(int id, Rect clientRect, WindowFunction func, GUIContentItem title, GUIStyle style)
        {
            return ShowWindowCore(id, clientRect, func, title, style);
        }

        // A dragged or re-laid-out window keeps its rectangle for one
        // declaration, then follows the script again.
        internal static Rect ShowWindowCore(int id, Rect clientRect, WindowFunction func, GUIContentItem title, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            Hashtable windows = GUIWindowRegistry.activeRegistry.windows;
            GUIWindowRecord window = windows[id] as GUIWindowRecord;
            if (window == null)
            {
                window = new GUIWindowRecord(id);
                windows[id] = window;
                windowOrderDirty = true;
            }
            if (!window.moved)
                window.rect = clientRect;
            window.moved = false;
            window.style = style;
            window.title.text = title.text;
            window.title.image = title.image;
            window.title.tooltip = title.tooltip;
            window.windowFunction = func;
            window.used = true;
            window.enabled = controlsEnabled;
            window.tintColor = tintColor;
            window.backdropTint = backdropTint;
            window.matrix = clipMatrix;
            window.skin = currentSkin;
            window.contentTint = contentTint;
            return window.rect;
        }

        // Without a rectangle the whole window is the handle.
        public static void WindowDragHandle()
        {
            WindowDragHandle(new Rect(0f, 0f, 10000f, 10000f));
        }

        // The drag is followed in unclipped screen space and brought back
        // through the window's matrix, so a scaled window moves with the
        // pointer.
        public static void WindowDragHandle(Rect position)
        {
            GUIUtility.RequireInsideGUIPass();
            GUIWindowRecord window = GUIWindowRecord.currentWindow;
            if (window == null)
            {
                Debug.LogLevel2("A window drag handle can only be used inside a window function");
                return;
            }
            int id = GUIUtility.NewControlID(FocusKind.NoFocus);
            WindowDragState state = (WindowDragState)GUIUtility.StateObjectFor(typeof(WindowDragState), id);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition) && GUIUtility.hotControlID == 0)
                    {
                        GUIUtility.hotControlID = id;
                        evt.Use();
                        Vector3 corner = window.matrix.MultiplyPoint(new Vector3(window.rect.x, window.rect.y, 0f));
                        state.dragStartOffset = GUIClip.absoluteMousePosition - new Vector2(corner.x, corner.y);
                        state.dragStartRect = window.rect;
                    }
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControlID == id)
                    {
                        GUIUtility.hotControlID = 0;
                        evt.Use();
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControlID == id)
                    {
                        Vector2 corner = GUIClip.absoluteMousePosition - state.dragStartOffset;
                        Vector3 p = window.matrix.inverse.MultiplyPoint(new Vector3(corner.x, corner.y, 0f));
                        window.rect = new Rect(p.x, p.y, state.dragStartRect.width, state.dragStartRect.height);
                        window.moved = true;
                        evt.Use();
                    }
                    break;
            }
        }

        public static void RaiseWindow(int id)
        {
            GUIUtility.RequireInsideGUIPass();
            GUIWindowRecord window = GUIWindowRegistry.activeRegistry.FindWindow(id);
            if (window == null)
                return;
            int smallest = 0;
            foreach (GUIWindowRecord other in GUIWindowRegistry.activeRegistry.windows.Values)
                smallest = Math.Min(smallest, other.depth);
            window.depth = smallest - 1;
            windowOrderDirty = true;
        }

        public static void LowerWindow(int id)
        {
            GUIUtility.RequireInsideGUIPass();
            GUIWindowRecord window = GUIWindowRegistry.activeRegistry.FindWindow(id);
            if (window == null)
                return;
            int largest = 0;
            foreach (GUIWindowRecord other in GUIWindowRegistry.activeRegistry.windows.Values)
                largest = Math.Max(largest, other.depth);
            window.depth = largest + 1;
            windowOrderDirty = true;
        }

        public static void GiveWindowFocus(int id)
        {
            GUIUtility.RequireInsideGUIPass();
            focusedWindowId = id;
        }

        public static void ClearWindowFocus()
        {
            GUIUtility.RequireInsideGUIPass();
            focusedWindowId = -1;
        }

        // Front to back.
        public static ArrayList WindowsByDepth()
        {
            ArrayList sorted = new ArrayList(GUIWindowRegistry.activeRegistry.windows.Values);
            sorted.Sort();
            return sorted;
        }

        // Leaves the matrix of the window last looked at; the caller restores it.
        public static GUIWindowRecord WindowUnderPointer()
        {
            foreach (GUIWindowRecord window in WindowsByDepth())
            {
                clipMatrix = window.matrix;
                if (window.rect.Contains(Event.current.mousePosition))
                    return window;
            }
            return null;
        }

        // The host calls this by name for every event, before any script's
        // GUI code sees it; the first argument is not read.
        static void BeginWindows(int skinMode, IDList idList, int containerID)
        {
            GUILayoutCache layout = GUILayoutUtility.current;
            GUILayoutStack topStack = layout.topStack;
            Stack openStacks = layout.openStacks;
            GUILayoutStack areaStacks = layout.areaStacks;
            GUIWindowRegistry.activeRegistry = RegistryOfContainer(containerID);
            Matrix4x4 matrix = clipMatrix;
            try
            {
                GUIWindowRecord window = WindowForEvent(Event.current.type);
                if (window == null)
                    return;
                window.LoadGUIState();
                IDList outer = GUIUtility.currentIDList;
                UseWindowIDList(idList, window);
                window.RunWindowFunction();
                GUIUtility.UseIDList(outer, GUIUtility.currentInstanceID, false, false, false);
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }
            finally
            {
                clipMatrix = matrix;
                layout.topStack = topStack;
                layout.openStacks = openStacks;
                layout.areaStacks = areaStacks;
            }
        }

        static GUIWindowRegistry RegistryOfContainer(int containerID)
        {
            if (containerID == 0)
            {
                if (mainWindowRegistry == null)
                    mainWindowRegistry = new GUIWindowRegistry();
                return mainWindowRegistry;
            }
            if (GUIWindowRegistry.registriesByContainer == null)
                GUIWindowRegistry.registriesByContainer = new Hashtable();
            GUIWindowRegistry registry = GUIWindowRegistry.registriesByContainer[containerID] as GUIWindowRegistry;
            if (registry == null)
            {
                registry = new GUIWindowRegistry();
                GUIWindowRegistry.registriesByContainer[containerID] = registry;
            }
            return registry;
        }

        // While a control holds the pointer, its releases and drags reach the
        // focused window wherever the pointer is.
        static GUIWindowRecord WindowForEvent(EventType type)
        {
            switch ((int)type)
            {
                case (int)EventType.Layout:
                    foreach (GUIWindowRecord window in GUIWindowRegistry.activeRegistry.windows.Values)
                        window.used = false;
                    return null;
                case (int)EventType.MouseDown:
                    return FocusWindowUnderPointer();
                case (int)EventType.MouseUp:
                case (int)EventType.MouseDrag:
                    return GUIUtility.hotControlID == 0 ? WindowUnderPointer() : FocusedWindow();
                case kDragUpdatedType:
                case kDragPerformType:
                case kPointerRoutedType:
                    return WindowUnderPointer();
                case (int)EventType.Repaint:
                    return null;
                default:
                    return FocusedWindow();
            }
        }

        static GUIWindowRecord FocusedWindow()
        {
            return GUIWindowRegistry.activeRegistry.windows[focusedWindowId] as GUIWindowRecord;
        }

        // A press focuses the window it hits and brings it to the front; one
        // that hits nothing drops the focus.
        static GUIWindowRecord FocusWindowUnderPointer()
        {
            focusedWindowId = -1;
            GUIWindowRecord hit = WindowUnderPointer();
            if (hit != null)
            {
                focusedWindowId = hit.id;
                hit.depth = -1;
            }
            if (hit != null || windowOrderDirty)
            {
                int depth = 0;
                foreach (GUIWindowRecord window in WindowsByDepth())
                    window.depth = depth++;
                windowOrderDirty = false;
            }
            return hit;
        }

        static void UseWindowIDList(IDList idList, GUIWindowRecord window)
        {
            GUIUtility.UseIDList(idList, window.id, true, Event.current.rawType == EventType.Layout, true);
        }

        // Run at the end of a GUI pass that finishes the windows.
        static void EndWindows(IDList idList)
        {
            GUILayoutCache layout = GUILayoutUtility.current;
            GUILayoutStack topStack = layout.topStack;
            Stack openStacks = layout.openStacks;
            GUILayoutStack areaStacks = layout.areaStacks;
            ResetForPass();
            try
            {
                EventType type = Event.current.type;
                if (type == EventType.Repaint)
                    PaintWindows(idList);
                else if (type == EventType.Layout)
                    ArrangeWindows(idList);
            }
            finally
            {
                layout.topStack = topStack;
                layout.openStacks = openStacks;
                layout.areaStacks = areaStacks;
            }
        }

        // The pass end's entry.
        internal static void EndWindowsOfPass(IDList idList)
        {
            EndWindows(idList);
        }

        static void PaintWindows(IDList idList)
        {
            IDList outer = GUIUtility.currentIDList;
            ArrayList backToFront = WindowsByDepth();
            backToFront.Reverse();
            foreach (GUIWindowRecord window in backToFront)
            {
                window.LoadGUIState();
                bool hover = window.rect.Contains(Event.current.mousePosition);
                if (!ReferenceEquals(window.style, GUIStyle.noneStyle))
                    window.style.Draw(window.rect, window.title, hover, false, focusedWindowId == window.id, false);
                if (hover)
                    GUIUtility.mouseUsed = true;
                UseWindowIDList(idList, window);
                window.RunWindowFunction();
            }
            GUIUtility.UseIDList(outer, GUIUtility.currentInstanceID, false, false, false);
        }

        // Windows not declared since the last layout event are dropped. The
        // walk runs over a copy, and the new table replaces the old one only
        // after it, so window functions may declare windows.
        static void ArrangeWindows(IDList idList)
        {
            GUIWindowRegistry registry = GUIWindowRegistry.activeRegistry;
            Hashtable arranged = new Hashtable();
            IDList outer = GUIUtility.currentIDList;
            foreach (GUIWindowRecord window in new ArrayList(registry.windows.Values))
            {
                if (!window.used)
                    continue;
                GUILayoutUtility.BeginWindowFrame(window.id, window.style, new GUILayoutConstraint[] {
                    GUIAutoLayout.FixedWidth(window.rect.width), GUIAutoLayout.FixedHeight(window.rect.height) });
                window.LoadGUIState();
                UseWindowIDList(idList, window);
                window.RunWindowFunction();
                GUILayoutUtility.LayoutFrame();
                arranged[window.id] = window;
            }
            GUIUtility.UseIDList(outer, GUIUtility.currentInstanceID, false, false, false);
            registry.windows = arranged;
        }
    }
}
