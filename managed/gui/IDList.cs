using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // How a control takes keyboard focus when it asks for its ID.
    public enum FocusKind
    {
        PlatformFocus = 0,
        KeyboardFocus = 1,
        NoFocus = 2
    }

    // The control IDs one GUI owner asked for; its first field holds the
    // native ID sequence, which the host writes after construction.
    public sealed partial class IDList
    {
        IntPtr m_Ptr;

        // The keyboard-focusable controls met in key-down events since the
        // list was last cleared.
        internal List<int> focusableIds = new List<int>();

        static readonly Hashtable s_StateObjects = new Hashtable();
        static readonly Hashtable s_NamedControls = new Hashtable();
        static string s_PendingName;

        internal static string pendingName { get { return s_PendingName; } set { s_PendingName = value; } }
        internal static Hashtable namedControls { get { return s_NamedControls; } }

        internal int GetNext(int hint, FocusKind focus)
        {
            return GetNext(hint, focus, GUIUtility.noRectSentinel);
        }

        // -1 in a used event, without advancing the sequence.
        internal int GetNext(int hint, FocusKind focus, Rect rect)
        {
            Event evt = Event.current;
            EventType type = evt.type;
            if (type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (s_PendingName != null)
            {
                s_NamedControls[s_PendingName] = new NamedControlRecord(id);
                s_PendingName = null;
            }
            if (type == EventType.Layout || evt.rawType != EventType.KeyDown || !GUI.controlsEnabled)
                return id;
            if (GUIUtility.IsFocusable(focus))
            {
                focusableIds.Add(id);
                GUIUtility.AdvanceTabSearch(id);
            }
            if (rect != GUIUtility.noRectSentinel)
            {
                GUIUtility.controlRects[id] = rect;
                if (id == GUIUtility.keyboardControlID)
                    GUIUtility.scrollTarget = GUI.TopScrollRegion();
            }
            return id;
        }

        internal void Reset(bool clearFocusable)
        {
            ResetIdx(m_Ptr);
            if (clearFocusable)
                focusableIds.Clear();
        }

        internal void SkipToControlID(int id)
        {
            Internal_SkipToControlID(m_Ptr, id);
        }

        // One state object per control ID, shared by all lists; asking with
        // another class replaces it.
        internal static object GetStateObject(Type t, int controlID)
        {
            object existing = s_StateObjects[controlID];
            if (existing != null && existing.GetType() == t)
                return existing;
            object made = Activator.CreateInstance(t);
            s_StateObjects[controlID] = made;
            return made;
        }

        internal static object QueryStateObject(Type t, int controlID)
        {
            object existing = s_StateObjects[controlID];
            return t.IsInstanceOfType(existing) ? existing : null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ResetIdx(IntPtr list);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int CalculateNextFromHintList(IntPtr list, int hint);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_SkipToControlID(IntPtr list, int id);
    }
}
