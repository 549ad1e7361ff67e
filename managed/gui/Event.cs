using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12
    }

    // The native event's fields, in place after the object header: native
    // code reads and writes them there.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        int m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        char m_Character;
        char m_KeyCode;
        // A native UTF-8 text owned by this event, or zero.
        IntPtr m_CommandName;

        // The command name is the only thing an event owns natively.
        ~Event()
        {
            m_CommandName = ConvertStringToCString(m_CommandName, null);
        }

        public EventType type { get { return (EventType)m_Type; } set { m_Type = (int)value; } }
        public Vector2 mousePosition { get { return m_MousePosition; } set { m_MousePosition = value; } }
        public Vector2 delta { get { return m_Delta; } set { m_Delta = value; } }
        public void Use() { m_Type = (int)EventType.Used; }

        public string commandName
        {
            get { return ConvertCStringToString(m_CommandName); }
            set { m_CommandName = ConvertStringToCString(m_CommandName, value); }
        }

        // Every field of source, the command name as a text of this event's own.
        public void CopyFrom(Event source)
        {
            CopyInternal(source, this);
        }

        // Frees previous and returns a new native copy of text; zero for null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr ConvertStringToCString(IntPtr previous, string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string ConvertCStringToString(IntPtr text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void CopyInternal(object source, object destination);
    }
}
