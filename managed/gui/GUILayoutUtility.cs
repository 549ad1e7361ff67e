using System;
using System.Collections.Generic;

namespace MirunEngine
{
    // Automatic layout between GUI events: in the layout event every request
    // adds an item to the running script's (or window's) tree and gets a
    // placeholder; the tree is then measured and placed; every later event
    // hands the placed rectangles out again in request order. The engine
    // finds this class and its ClearCachedLayouts by name.
    public static class GUILayoutUtility
    {
        internal static Dictionary<int, GUILayoutCache> mainCaches;
        internal static Dictionary<int, GUILayoutCache> windowCaches;
        // The selected cache's fields, copied at the start of every pass.
        internal static GUILayoutCache current;
        internal static readonly Rect placeholderRect;
        static GUIStyle s_SpacerStyle;

        static GUILayoutUtility()
        {
            mainCaches = new Dictionary<int, GUILayoutCache>();
            windowCaches = new Dictionary<int, GUILayoutCache>();
            current = new GUILayoutCache();
            placeholderRect = new Rect(0f, 0f, 1f, 1f);
        }

        // Items with this very style are plain space: counted in the sums,
        // left out of margin handling. It never stretches.
        public static GUIStyle spacerStyle
        {
            get
            {
                if (s_SpacerStyle == null)
                    s_SpacerStyle = new GUIStyle();
                s_SpacerStyle.stretchWidth = false;
                return s_SpacerStyle;
            }
        }

        // For identity tests while measuring, without the fetch's reset.
        internal static GUIStyle spacerStyleIfMade { get { return s_SpacerStyle; } }

        // Frames

        // The engine drops every tree when it unloads assets or loads a level.
        public static void ClearCachedLayouts()
        {
            mainCaches.Clear();
            windowCaches.Clear();
        }

        public static GUILayoutCache SelectCache(int id, bool isWindow)
        {
            Dictionary<int, GUILayoutCache> caches = isWindow ? windowCaches : mainCaches;
            GUILayoutCache cache;
            if (!caches.TryGetValue(id, out cache))
            {
                cache = new GUILayoutCache();
                caches[id] = cache;
            }
            current.CopyFrom(cache);
            return cache;
        }

        // The root's cursor starts again in every other event, so that two
        // events after one layout event hand out the same rectangles.
        public static void BeginMainFrame(int instanceID)
        {
            GUILayoutCache cache = SelectCache(instanceID, false);
            if (Event.current.type == EventType.Layout)
                StartTree(cache, new GUILayoutStack());
            else
                current.topStack.ResetCursor();
        }

        public static void BeginWindowFrame(int windowID, GUIStyle style, GUILayoutConstraint[] constraints)
        {
            GUILayoutCache cache = SelectCache(windowID, true);
            if (Event.current.type != EventType.Layout)
                return;
            GUILayoutStack root = new GUILayoutStack();
            root.style = style;
            root.windowId = windowID;
            if (constraints != null)
                root.ApplyConstraints(constraints);
            StartTree(cache, root);
        }

        static void StartTree(GUILayoutCache cache, GUILayoutStack root)
        {
            cache.topStack = root;
            current.topStack = root;
            current.openStacks.Clear();
            current.openStacks.Push(root);
            cache.areaStacks = new GUILayoutStack();
            current.areaStacks = cache.areaStacks;
        }

        public static void EndMainFrame()
        {
            if (Event.current.type == EventType.Layout)
                LayoutFrame();
        }

        // Entries a container of several GUI views would take; this player
        // has one view.
        public static void BeginContainerFrame(int containerID) {}
        public static void EndContainerFrame(int containerID) {}

        // Layout passes

        // A script's main area starts at the screen's corner and is no larger
        // than the screen; a window's root is laid out against its window.
        public static void LayoutFrame()
        {
            GUILayoutStack root = current.topStack;
            if (root.windowId == -1)
            {
                root.MeasureWidth();
                root.PlaceHorizontally(0f, Math.Min((float)Screen.width, root.maxWidth));
                root.MeasureHeight();
                root.PlaceVertically(0f, Math.Min((float)Screen.height, root.maxHeight));
            }
            else
            {
                LayoutStack(root);
            }
            LayoutAreas(current.areaStacks);
        }

        public static void LayoutToScreen()
        {
            GUILayoutStack root = current.topStack;
            root.MeasureWidth();
            root.PlaceHorizontally(0f, Screen.width);
            root.MeasureHeight();
            root.PlaceVertically(0f, Screen.height);
            LayoutAreas(current.areaStacks);
        }

        // The height the main area needs at the given width.
        public static float LayoutToWidth(float width)
        {
            GUILayoutStack root = current.topStack;
            if (root == null)
                return 0f;
            if (root.windowId != -1)
            {
                LayoutStack(root);
                return 0f;
            }
            root.MeasureWidth();
            root.PlaceHorizontally(0f, width);
            root.MeasureHeight();
            root.PlaceVertically(0f, Math.Min((float)Screen.height, root.maxHeight));
            float needed = root.minHeight;
            LayoutAreas(current.areaStacks);
            return needed;
        }

        public static void LayoutAreas(GUILayoutStack container)
        {
            foreach (GUILayoutItem area in container.items)
                LayoutStack((GUILayoutStack)area);
            container.cursor = 0;
        }

        // A stack is kept within the limits it had before measuring; a
        // window's root within its window, and a root that came out another
        // size moves the window to it.
        public static void LayoutStack(GUILayoutStack stack)
        {
            if (stack.isWindowStack)
            {
                LayoutWindowRoot(stack, GUIWindowRegistry.activeRegistry.FindWindow(stack.windowId));
                return;
            }
            float givenMin = stack.minWidth, givenMax = stack.maxWidth;
            stack.MeasureWidth();
            stack.PlaceHorizontally(stack.rect.x, Mathf.Clamp(stack.maxWidth, givenMin, givenMax));
            givenMin = stack.minHeight;
            givenMax = stack.maxHeight;
            stack.MeasureHeight();
            stack.PlaceVertically(stack.rect.y, Mathf.Clamp(stack.maxHeight, givenMin, givenMax));
        }

        static void LayoutWindowRoot(GUILayoutStack stack, GUIWindowRecord window)
        {
            Rect frame = window.rect;
            stack.MeasureWidth();
            stack.PlaceHorizontally(frame.x, Mathf.Clamp(frame.width, stack.minWidth, stack.maxWidth));
            stack.MeasureHeight();
            stack.PlaceVertically(frame.y, Mathf.Clamp(frame.height, stack.minHeight, stack.maxHeight));
            if (stack.rect != frame)
            {
                window.rect = stack.rect;
                window.moved = true;
            }
        }

        // Stacks

        public static GUILayoutStack CreateStack(Type stackType)
        {
            if (!typeof(GUILayoutStack).IsAssignableFrom(stackType))
                throw new ArgumentException("A layout stack cannot be made of type " + stackType + ": it must be GUILayoutStack or derive from it");
            return (GUILayoutStack)Activator.CreateInstance(stackType);
        }

        public static GUILayoutStack BeginStack(GUIStyle style, GUILayoutConstraint[] constraints, Type stackType)
        {
            GUIUtility.RequireInsideGUIPass();
            GUILayoutStack stack;
            if (CollectsItems(Event.current.type))
            {
                stack = NewStack(style, stackType);
                if (constraints != null)
                    stack.ApplyConstraints(constraints);
                current.topStack.Add(stack);
            }
            else
            {
                stack = FetchStack(current.topStack);
            }
            OpenStack(stack);
            return stack;
        }

        public static void EndStack()
        {
            current.openStacks.Pop();
            current.topStack = (GUILayoutStack)current.openStacks.Peek();
        }

        // A free-floating stack, laid out on its own after the main tree.
        public static GUILayoutStack BeginAreaStack(GUIStyle style, Type stackType)
        {
            GUIUtility.RequireInsideGUIPass();
            GUILayoutStack stack;
            if (CollectsItems(Event.current.type))
            {
                stack = NewStack(style, stackType);
                current.areaStacks.Add(stack);
            }
            else
            {
                stack = FetchStack(current.areaStacks);
            }
            OpenStack(stack);
            return stack;
        }

        public static GUILayoutStack TopStack { get { return current.topStack; } }

        // A used event builds stacks as the layout event does, so the
        // requests inside them get placeholders.
        static bool CollectsItems(EventType type)
        {
            return type == EventType.Layout || type == EventType.Used;
        }

        static GUILayoutStack NewStack(GUIStyle style, Type stackType)
        {
            GUILayoutStack stack = CreateStack(stackType);
            stack.style = style != null ? style : GUIStyle.noneStyle;
            return stack;
        }

        static GUILayoutStack FetchStack(GUILayoutStack parent)
        {
            GUILayoutStack stack = parent.NextItem() as GUILayoutStack;
            if (stack == null)
                throw new ArgumentException("A layout group was opened where the layout event had a control, in a " + Event.current.type +
                                            " event: the GUI code must ask for the same controls in every event");
            stack.ResetCursor();
            return stack;
        }

        static void OpenStack(GUILayoutStack stack)
        {
            current.openStacks.Push(stack);
            current.topStack = stack;
        }

        // Rectangles

        public static Rect GetRect(GUIContentItem content, GUIStyle style)
        {
            return GetRect(content, style, null);
        }

        // Text that wraps is measured once its width is known.
        public static Rect GetRect(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUIUtility.RequireInsideGUIPass();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    if (style.HeightDependsOnWidth())
                    {
                        current.topStack.Add(new GUILayoutWrapItem(style, content, constraints));
                    }
                    else
                    {
                        Vector2 size = style.CalcSize(content);
                        current.topStack.Add(new GUILayoutItem(size.x, size.x, size.y, size.y, style, constraints));
                    }
                    return placeholderRect;
                case EventType.Used:
                    return placeholderRect;
                default:
                    return current.topStack.NextItem().rect;
            }
        }

        public static Rect GetRect(float width, float height)
        {
            return GetRect(width, width, height, height, GUIStyle.noneStyle, null);
        }

        public static Rect GetRect(float width, float height, GUIStyle style)
        {
            return GetRect(width, width, height, height, style, null);
        }

        public static Rect GetRect(float width, float height, params GUILayoutConstraint[] constraints)
        {
            return GetRect(width, width, height, height, GUIStyle.noneStyle, constraints);
        }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GetRect(width, width, height, height, style, constraints);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.noneStyle, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUILayoutConstraint[] constraints)
        {
            return GetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.noneStyle, constraints);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.topStack.Add(new GUILayoutItem(minWidth, maxWidth, minHeight, maxHeight, style, constraints));
                    return placeholderRect;
                case EventType.Used:
                    return placeholderRect;
                default:
                    return current.topStack.NextItem().rect;
            }
        }

        public static Rect GetLastRect()
        {
            GUIUtility.RequireInsideGUIPass();
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
                return placeholderRect;
            return current.topStack.LastRect();
        }

        public static Rect GetAspectRect(float aspect)
        {
            return GetAspectRect(aspect, GUIStyle.noneStyle, null);
        }

        public static Rect GetAspectRect(float aspect, GUIStyle style)
        {
            return GetAspectRect(aspect, style, null);
        }

        public static Rect GetAspectRect(float aspect, params GUILayoutConstraint[] constraints)
        {
            return GetAspectRect(aspect, GUIStyle.noneStyle, constraints);
        }

        // The item measures no content: the style is taken and not used.
        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUIUtility.RequireInsideGUIPass();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.topStack.Add(new GUILayoutAspectItem(aspect, constraints));
                    return placeholderRect;
                case EventType.Used:
                    return placeholderRect;
                default:
                    return current.topStack.NextItem().rect;
            }
        }
    }
}
