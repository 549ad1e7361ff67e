using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The GUI's stack of clipping rectangles. The calls that take an event
    // rewrite its mouse position into the innermost clip's coordinates; only
    // a repaint sets up the graphics device.
    public sealed class GUIClip
    {
        GUIClip() {}

        public static void Push(Rect screenRect)
        {
            Push(screenRect, Vector2.zero);
        }

        public static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Event evt = Event.current;
            Push(evt, evt.type, screenRect, scrollOffset, Vector2.zero, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Begin(Event evt, EventType type);
        public static void Push(Event evt, EventType type, Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(evt, type, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pop(Event evt, EventType type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reapply(Event evt, EventType type);
        public static void SetMatrix(Event evt, EventType type, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(evt, type, ref matrix);
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End(EventType type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndThroughException();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 GetMatrix();

        public static Vector2 absoluteMousePosition
        {
            get { Vector2 value = Vector2.zero; INTERNAL_GetAbsoluteMousePosition(out value); return value; }
            set { INTERNAL_CALL_SetAbsoluteMousePosition(ref value); }
        }
        public static Vector2 absoluteGUIScroll
        {
            set { INTERNAL_CALL_SetAbsoluteGUIScroll(ref value); }
        }
        public static void SetGUIClipRect(Rect rect)
        {
            INTERNAL_CALL_SetGUIClipRect(ref rect);
        }

        public static extern Rect visibleRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Rect topmostRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The engine points the native clip state at this one-element array,
        // which it keeps equal to the flag, so the event's type query needs no
        // call; null without the engine, where the flag is asked for.
        static bool[] s_EnabledCopy;

        internal static bool[] enabledCopy
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get { return s_EnabledCopy; }
        }

        internal static bool sharedEnabled
        {
            get
            {
                bool[] copy = s_EnabledCopy;
                return copy != null ? copy[0] : enabled;
            }
        }

        // Inlined: GUI code maps points often, and each wrapper would otherwise
        // be a managed call of its own before the internal one.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 Clip(Vector2 absolutePos) { return INTERNAL_CALL_Clip_Vector2_icall(ref absolutePos); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 Unclip(Vector2 pos) { return INTERNAL_CALL_Unclip_Vector2_icall(ref pos); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Rect Clip(Rect absoluteRect) { return INTERNAL_CALL_Clip_Rect_icall(ref absoluteRect); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Rect Unclip(Rect rect) { return INTERNAL_CALL_Unclip_Rect_icall(ref rect); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event evt, EventType type, ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event evt, EventType type, ref Matrix4x4 matrix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteMousePosition(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteGUIScroll(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGUIClipRect(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Clip_Vector2_icall(ref Vector2 absolutePos);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Unclip_Vector2_icall(ref Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Clip_Rect_icall(ref Rect absoluteRect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Unclip_Rect_icall(ref Rect rect);
    }
}
