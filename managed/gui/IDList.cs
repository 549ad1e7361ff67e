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

        // The no-rectangle value, passed by reference so that a request
        // without a rectangle copies nothing; never written.
        static Rect s_NoRect = GUIUtility.noRectSentinel;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal int GetNext(int hint, FocusKind focus)
        {
            return GetNext(hint, focus, ref s_NoRect);
        }

        // -1 in a used event, without advancing the sequence. Inlined into
        // the caller, so a request makes no managed frame of its own; the
        // rarer work is in calls of its own. The rectangle comes by
        // reference: a Rect passed by value is copied at each frame.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal int GetNext(int hint, FocusKind focus, ref Rect rect)
        {
            Event evt = Event.current;
            EventType stored = evt.rawType;
            // The current event's type is its stored one or, hidden, Ignore:
            // only a stored Used can read as Used, and a stored key press
            // never reads as Layout, so the type is looked at only for Used.
            if (stored == EventType.Used && evt.type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (s_PendingName != null)
                NamePendingControl(id);
            if (stored == EventType.KeyDown && GUI.controlsEnabled)
                RecordKeyPressControl(id, focus, ref rect);
            return id;
        }

        static void NamePendingControl(int id)
        {
            s_NamedControls[s_PendingName] = new NamedControlRecord(id);
            s_PendingName = null;
        }

        // What the Tab key's focus moves need from a key press: the focusable
        // controls in order, the search's progress and where each control is.
        void RecordKeyPressControl(int id, FocusKind focus, ref Rect rect)
        {
            if (GUIUtility.IsFocusable(focus))
            {
                focusableIds.Add(id);
                if (GUIUtility.tabSearchState != TabSearchState.None)
                    GUIUtility.AdvanceTabSearch(id);
            }
            if (GUIUtility.IsNoRect(ref rect))
                return;
            if (id == GUIUtility.keyboardControlID)
                GUIUtility.scrollTarget = GUI.TopScrollRegion();
            GUIUtility.controlRects.Set(id, ref rect);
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
