using System;
using System.Collections.Generic;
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
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        CapsLock = 16,
        Numeric = 32,
        FunctionKey = 64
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
        short m_KeyCode;
        // A native UTF-8 text owned by this event, or zero.
        IntPtr m_CommandName;

        // The types a disabled clip hides, by bit: 0, 1, 9 and 10.
        const int kClippedPointerTypes = 0x603;

        static Event s_Current;
        static Dictionary<string, KeyEntry> s_KeyNames;

        public Event() {}

        public Event(Event other)
        {
            CopyInternal(other, this);
        }

        // The command name is the only thing an event owns natively.
        ~Event()
        {
            if (m_CommandName != IntPtr.Zero)
                m_CommandName = ConvertStringToCString(m_CommandName, null);
        }

        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        public EventType rawType { get { return (EventType)m_Type; } set { m_Type = (int)value; } }

        // The type as GUI code should see it: a disabled GUI or a disabled
        // clip hides the pointer and key input of the current event. Read in
        // nearly every control, so the case of an enabled GUI inside an enabled
        // clip, which needs no call once the engine shares the clip's flag, is
        // inlined.
        public EventType type
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                int stored = m_Type;
                // A reference compare (Event has no == of its own); the call form compiles to more code.
                if ((object)this == s_Current)
                {
                    bool[] clipEnabled = GUIClip.enabledCopy;
                    if (!GUI.controlsEnabled || clipEnabled == null || !clipEnabled[0])
                        stored = (int)CurrentEventType(stored);
                }
                return (EventType)stored;
            }
        }

        static EventType CurrentEventType(int stored)
        {
            if (!GUI.controlsEnabled)
                return PassesDisabledGUI(stored) ? (EventType)stored : EventType.Ignore;
            return IsClippedPointerType(stored) && !GUIClip.sharedEnabled ? EventType.Ignore : (EventType)stored;
        }

        // Mouse down and up, drag updated and performed.
        static bool IsClippedPointerType(int type)
        {
            return (uint)type <= 10u && ((kClippedPointerTypes >> type) & 1) != 0;
        }

        public EventType GetTypeForControl(int controlID)
        {
            int hot = GUIUtility.hotControlID;
            if (hot == 0)
                return type;
            if (IsPointerType(m_Type))
                return ReachesControl(controlID == hot);
            if (IsKeyboardType(m_Type))
                return ReachesControl(controlID == hot || controlID == GUIUtility.keyboardControlID);
            return (EventType)m_Type;
        }

        EventType ReachesControl(bool controlOwnsInput)
        {
            if (!GUI.controlsEnabled)
                return EventType.Ignore;
            return GUIClip.sharedEnabled || controlOwnsInput ? (EventType)m_Type : EventType.Ignore;
        }

        static bool PassesDisabledGUI(int type)
        {
            return type == (int)EventType.Repaint || type == (int)EventType.Layout || type == (int)EventType.Used;
        }

        static bool IsPointerType(int type) { return type >= 0 && type <= 3; }
        static bool IsKeyboardType(int type) { return type >= 4 && type <= 6; }

        public Vector2 mousePosition { get { return m_MousePosition; } set { m_MousePosition = value; } }
        public Vector2 delta { get { return m_Delta; } set { m_Delta = value; } }
        public int button { get { return m_Button; } set { m_Button = value; } }
        public EventModifiers modifiers { get { return (EventModifiers)m_Modifiers; } set { m_Modifiers = (int)value; } }
        public float pressure { get { return m_Pressure; } set { m_Pressure = value; } }
        public int clickCount { get { return m_ClickCount; } set { m_ClickCount = value; } }
        public char character { get { return m_Character; } set { m_Character = value; } }
        public KeyCode keyCode { get { return (KeyCode)m_KeyCode; } set { m_KeyCode = (short)value; } }

        public string commandName
        {
            get { return ConvertCStringToString(m_CommandName); }
            set { m_CommandName = ConvertStringToCString(m_CommandName, value); }
        }

        // Events have no ray of their own in the player.
        public Ray pointerRay
        {
            get { Vector3 up = new Vector3(0f, 1f, 0f); return new Ray(up, up); }
            set {}
        }

        public bool isKey
        {
            get { EventType t = type; return t == EventType.KeyDown || t == EventType.KeyUp; }
        }

        public bool isMouse
        {
            get { return IsPointerType((int)type); }
        }

        public void Use() { m_Type = (int)EventType.Used; }

        public bool shift { get { return HasModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return HasModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return HasModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return HasModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool capsLock { get { return HasModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool numeric { get { return HasModifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool functionKey { get { return HasModifier(EventModifiers.FunctionKey); } }

        bool HasModifier(EventModifiers bit) { return (m_Modifiers & (int)bit) != 0; }

        void SetModifier(EventModifiers bit, bool on)
        {
            m_Modifiers = on ? m_Modifiers | (int)bit : m_Modifiers & ~(int)bit;
        }

        // "^a" is control-a; "#", "^", "&" and "%" stand for shift, control,
        // alt and command before a key name or a single character.
        public static Event EventFromKeyDescription(string description)
        {
            Event evt = new Event();
            evt.m_Type = (int)EventType.KeyDown;
            if (string.IsNullOrEmpty(description))
                return evt;
            int at = 0;
            for (; at < description.Length; ++at)
            {
                int bit = ModifierOfPrefix(description[at]);
                if (bit == 0)
                    break;
                evt.m_Modifiers |= bit;
            }
            string rest = description.Substring(at).ToLowerInvariant();
            KeyEntry entry;
            if (KeyNames().TryGetValue(rest, out entry))
            {
                evt.m_Character = entry.character;
                evt.m_KeyCode = (short)entry.keyCode;
                if (entry.function == FunctionBit.Set)
                    evt.m_Modifiers |= (int)EventModifiers.FunctionKey;
                else if (entry.function == FunctionBit.Cleared)
                    evt.m_Modifiers &= ~(int)EventModifiers.FunctionKey;
            }
            else if (rest.Length == 1)
            {
                evt.m_Character = rest[0];
                evt.m_KeyCode = (short)rest[0];
                if (evt.m_Modifiers != 0)
                    evt.m_Character = '\0';
            }
            else
            {
                evt.m_KeyCode = (short)KeyCodeNamed(rest, description);
            }
            return evt;
        }

        static int ModifierOfPrefix(char prefix)
        {
            switch (prefix)
            {
                case '#': return (int)EventModifiers.Shift;
                case '^': return (int)EventModifiers.Control;
                case '&': return (int)EventModifiers.Alt;
                case '%': return (int)EventModifiers.Command;
                default: return 0;
            }
        }

        // Enum.Parse would also take numbers and comma lists: names only here.
        static KeyCode KeyCodeNamed(string name, string description)
        {
            foreach (string member in Enum.GetNames(typeof(KeyCode)))
            {
                if (string.Equals(member, name, StringComparison.OrdinalIgnoreCase))
                    return (KeyCode)Enum.Parse(typeof(KeyCode), member);
            }
            Debug.LogLevel2("Unable to find key name that matches '" + name + "' in the key description '" + description + "'");
            return KeyCode.None;
        }

        enum FunctionBit
        {
            Unchanged,
            Set,
            Cleared
        }

        struct KeyEntry
        {
            public char character;
            public KeyCode keyCode;
            public FunctionBit function;

            public KeyEntry(char character, KeyCode keyCode, FunctionBit function)
            {
                this.character = character;
                this.keyCode = keyCode;
                this.function = function;
            }
        }

        static Dictionary<string, KeyEntry> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            Dictionary<string, KeyEntry> names = new Dictionary<string, KeyEntry>();
            for (int digit = 0; digit <= 9; ++digit)
                names["[" + digit + "]"] = new KeyEntry((char)('0' + digit), KeyCode.Keypad0 + digit, FunctionBit.Unchanged);
            names["[.]"] = new KeyEntry('.', KeyCode.KeypadPeriod, FunctionBit.Unchanged);
            names["[/]"] = new KeyEntry('/', KeyCode.KeypadDivide, FunctionBit.Unchanged);
            names["[-]"] = new KeyEntry('-', KeyCode.KeypadMinus, FunctionBit.Unchanged);
            names["[+]"] = new KeyEntry('+', KeyCode.KeypadPlus, FunctionBit.Unchanged);
            names["="] = new KeyEntry('=', KeyCode.Equals, FunctionBit.Unchanged);
            names["[=]"] = new KeyEntry('=', KeyCode.Equals, FunctionBit.Unchanged);
            names["enter"] = new KeyEntry('\n', KeyCode.KeypadEnter, FunctionBit.Unchanged);
            names["up"] = new KeyEntry('\0', KeyCode.UpArrow, FunctionBit.Set);
            names["down"] = new KeyEntry('\0', KeyCode.DownArrow, FunctionBit.Set);
            names["left"] = new KeyEntry('\0', KeyCode.LeftArrow, FunctionBit.Set);
            names["right"] = new KeyEntry('\0', KeyCode.RightArrow, FunctionBit.Set);
            names["insert"] = new KeyEntry('\0', KeyCode.Insert, FunctionBit.Set);
            names["home"] = new KeyEntry('\0', KeyCode.Home, FunctionBit.Set);
            names["end"] = new KeyEntry('\0', KeyCode.End, FunctionBit.Set);
            names["pgdown"] = new KeyEntry('\0', KeyCode.PageDown, FunctionBit.Set);
            names["page up"] = new KeyEntry('\0', KeyCode.PageUp, FunctionBit.Set);
            names["pgup"] = new KeyEntry('\0', KeyCode.PageUp, FunctionBit.Set);
            names["page down"] = new KeyEntry('\0', KeyCode.PageDown, FunctionBit.Set);
            names["backspace"] = new KeyEntry('\0', KeyCode.Backspace, FunctionBit.Set);
            names["delete"] = new KeyEntry('\0', KeyCode.Delete, FunctionBit.Set);
            names["tab"] = new KeyEntry('\0', KeyCode.Tab, FunctionBit.Unchanged);
            for (int f = 1; f <= 15; ++f)
                names["f" + f] = new KeyEntry('\0', KeyCode.F1 + (f - 1), FunctionBit.Set);
            names["escape"] = new KeyEntry('\0', KeyCode.Escape, FunctionBit.Unchanged);
            names["return"] = new KeyEntry('\n', KeyCode.Return, FunctionBit.Cleared);
            names["space"] = new KeyEntry(' ', KeyCode.Space, FunctionBit.Cleared);
            s_KeyNames = names;
            return names;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (ushort)m_KeyCode;
            else if (isMouse)
                hash = m_MousePosition.GetHashCode();
            return unchecked(hash * 37) | m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKey)
                return m_KeyCode == other.m_KeyCode;
            if (isMouse)
                return m_MousePosition == other.m_MousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (m_Character == '\0')
                    return String.Format("Event:{0}   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return String.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type, (int)m_Character, modifiers, keyCode);
            }
            if (isMouse)
                return String.Format("Event:{0}   Position:{1} Modifiers:{2}", type, m_MousePosition, modifiers);
            return String.Format("Event:{0}", type);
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
