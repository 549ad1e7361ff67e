using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3
    }

    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1
    }

    // What a style draw passes by reference: the image, the native style and where.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public Texture image;
        public IntPtr style;
        public Rect position;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr style;
        public Texture image;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
    }

    // How a control looks and measures. Its first field holds the native
    // style that draws and measures from a cached copy of the settings; the
    // native side reads the settings by field name.
    [Serializable]
    public class GUIStyle
    {
        [NonSerialized]
        internal IntPtr m_Ptr;

        [SerializeField] string m_Name = "";
        [SerializeField] StyleStateRecord m_Normal = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_Hover = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_Active = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_Focused = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_OnNormal = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_OnHover = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_OnActive = new StyleStateRecord();
        [SerializeField] StyleStateRecord m_OnFocused = new StyleStateRecord();
        [SerializeField] EdgeOffsets m_Border = new EdgeOffsets();
        [SerializeField] EdgeOffsets m_Padding = new EdgeOffsets();
        [SerializeField] EdgeOffsets m_Margin = new EdgeOffsets();
        [SerializeField] EdgeOffsets m_Overflow = new EdgeOffsets();
        [SerializeField] Font m_Font;
        [SerializeField] ImagePosition m_ImagePosition;
        [SerializeField] TextAnchor m_Alignment;
        [SerializeField] bool m_WordWrap;
        [SerializeField] TextClipping m_TextClipping = TextClipping.Clip;
        [SerializeField] Vector2 m_ContentOffset;
        [SerializeField] Vector2 m_ClipOffset;
        [SerializeField] float m_FixedWidth;
        [SerializeField] float m_FixedHeight;
        [SerializeField] int m_FontSize;
        [SerializeField] FontStyle m_FontStyle;
        [SerializeField] bool m_StretchWidth = true;
        [SerializeField] bool m_StretchHeight;

        static bool s_DrawKeyboardFocus = true;
        static GUIStyle s_NoneStyle;

        public GUIStyle()
        {
            Init();
            LinkRecords();
            ApplyToCache();
        }

        // The copy owns records of its own with the other's values.
        public GUIStyle(GUIStyle other)
        {
            Init();
            StyleStateRecord[] states = States();
            StyleStateRecord[] otherStates = other.States();
            for (int i = 0; i < states.Length; ++i)
                states[i].Assign(otherStates[i]);
            EdgeOffsets[] offsets = Offsets();
            EdgeOffsets[] otherOffsets = other.Offsets();
            for (int i = 0; i < offsets.Length; ++i)
                offsets[i].Assign(otherOffsets[i]);
            m_Name = other.m_Name;
            m_Font = other.m_Font;
            m_ImagePosition = other.m_ImagePosition;
            m_Alignment = other.m_Alignment;
            m_WordWrap = other.m_WordWrap;
            m_TextClipping = other.m_TextClipping;
            m_ContentOffset = other.m_ContentOffset;
            m_ClipOffset = other.m_ClipOffset;
            m_FixedWidth = other.m_FixedWidth;
            m_FixedHeight = other.m_FixedHeight;
            m_FontSize = other.m_FontSize;
            m_FontStyle = other.m_FontStyle;
            m_StretchWidth = other.m_StretchWidth;
            m_StretchHeight = other.m_StretchHeight;
            LinkRecords();
            ApplyToCache();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        StyleStateRecord[] States()
        {
            return new StyleStateRecord[] { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused };
        }

        EdgeOffsets[] Offsets()
        {
            return new EdgeOffsets[] { m_Border, m_Padding, m_Margin, m_Overflow };
        }

        void LinkRecords()
        {
            foreach (StyleStateRecord state in States())
                state.owner = this;
            foreach (EdgeOffsets offsets in Offsets())
                offsets.owner = this;
        }

        // The scripting host calls this after filling the fields from stored
        // data, which may have replaced the records.
        void Apply()
        {
            LinkRecords();
            ApplyToCache();
        }

        public void ApplyToCache()
        {
            Internal_ApplyToCache(this);
        }

        // The name is not part of the native cache.
        public string name { get { return m_Name; } set { m_Name = value; } }

        public StyleStateRecord normal { get { return m_Normal; } set { m_Normal.Assign(value); } }
        public StyleStateRecord hover { get { return m_Hover; } set { m_Hover.Assign(value); } }
        public StyleStateRecord active { get { return m_Active; } set { m_Active.Assign(value); } }
        public StyleStateRecord focused { get { return m_Focused; } set { m_Focused.Assign(value); } }
        public StyleStateRecord onNormal { get { return m_OnNormal; } set { m_OnNormal.Assign(value); } }
        public StyleStateRecord onHover { get { return m_OnHover; } set { m_OnHover.Assign(value); } }
        public StyleStateRecord onActive { get { return m_OnActive; } set { m_OnActive.Assign(value); } }
        public StyleStateRecord onFocused { get { return m_OnFocused; } set { m_OnFocused.Assign(value); } }
        public EdgeOffsets border { get { return m_Border; } set { m_Border.Assign(value); } }
        public EdgeOffsets padding { get { return m_Padding; } set { m_Padding.Assign(value); } }
        public EdgeOffsets margin { get { return m_Margin; } set { m_Margin.Assign(value); } }
        public EdgeOffsets overflow { get { return m_Overflow; } set { m_Overflow.Assign(value); } }

        public Font font { get { return m_Font; } set { m_Font = value; ApplyToCache(); } }
        public ImagePosition imagePosition { get { return m_ImagePosition; } set { m_ImagePosition = value; ApplyToCache(); } }
        public TextAnchor alignment { get { return m_Alignment; } set { m_Alignment = value; ApplyToCache(); } }
        public bool wordWrap { get { return m_WordWrap; } set { m_WordWrap = value; ApplyToCache(); } }
        public TextClipping clipping { get { return m_TextClipping; } set { m_TextClipping = value; ApplyToCache(); } }
        public Vector2 contentOffset { get { return m_ContentOffset; } set { m_ContentOffset = value; ApplyToCache(); } }
        public Vector2 clipOffset { get { return m_ClipOffset; } set { m_ClipOffset = value; ApplyToCache(); } }
        public Vector2 clipOffsetAlias { get { return clipOffset; } set { clipOffset = value; } }
        public float fixedWidth { get { return m_FixedWidth; } set { m_FixedWidth = value; ApplyToCache(); } }
        public float fixedHeight { get { return m_FixedHeight; } set { m_FixedHeight = value; ApplyToCache(); } }
        public int fontSize { get { return m_FontSize; } set { m_FontSize = value; ApplyToCache(); } }
        public FontStyle fontStyle { get { return m_FontStyle; } set { m_FontStyle = value; ApplyToCache(); } }
        public bool stretchWidth { get { return m_StretchWidth; } set { m_StretchWidth = value; ApplyToCache(); } }
        public bool stretchHeight { get { return m_StretchHeight; } set { m_StretchHeight = value; ApplyToCache(); } }

        public static bool drawKeyboardFocus { get { return s_DrawKeyboardFocus; } set { s_DrawKeyboardFocus = value; } }

        public static GUIStyle noneStyle
        {
            get
            {
                if (s_NoneStyle == null)
                    s_NoneStyle = new GUIStyle();
                return s_NoneStyle;
            }
        }

        public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); } }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawNative(position, null, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawNative(position, text, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawNative(position, null, image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContentItem content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawNative(position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContentItem content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        // The look follows the pointer only while a touch is on the screen.
        public void Draw(Rect position, GUIContentItem content, int controlID, bool on)
        {
            bool inside = position.Contains(Event.current.mousePosition) && Internal_AnyTouchesOnScreen();
            bool over = inside && GUIClip.enabled;
            int hot = GUIUtility.hotControlID;
            bool isHover = over && (hot == controlID || hot == 0);
            if (over)
                GUIUtility.mouseUsed = true;
            bool isActive = controlID == hot && GUI.controlsEnabled && inside;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControlID && GUI.controlsEnabled && s_DrawKeyboardFocus;
            DrawNative(position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        void DrawNative(Rect position, string text, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.image = image;
            arguments.style = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, text, isHover, isActive, on, hasKeyboardFocus);
        }

        // Transparent in the blink's dark half; a speed of 0 never blinks.
        static Color CursorColor(GUISettings settings)
        {
            float speed = settings.cursorFlashSpeed;
            if (speed == 0f)
                return settings.cursorColor;
            float phase = ((Time.realtimeSinceStartup - Internal_GetCursorFlashOffset()) % speed) / speed;
            return phase < 0.5f ? settings.cursorColor : new Color(0f, 0f, 0f, 0f);
        }

        public void DrawCursor(Rect position, GUIContentItem content, int controlID, int characterIndex)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            ApplyToCache();
            Color cursorColor = CursorColor(GUISkin.current.settings);
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, characterIndex, ref cursorColor);
        }

        public void DrawWithTextSelection(Rect position, GUIContentItem content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContentItem content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                          bool drawSelectionAsComposition)
        {
            GUISettings settings = GUISkin.current.settings;
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.style = m_Ptr;
            arguments.image = content.image;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor(settings);
            arguments.selectionColor = settings.selectionColor;
            bool isHover = position.Contains(Event.current.mousePosition);
            bool isActive = controlID == GUIUtility.hotControlID;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControlID && s_DrawKeyboardFocus;
            Internal_DrawWithTextSelection(ref arguments, content.text, isHover, isActive, false, hasKeyboardFocus, drawSelectionAsComposition);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContentItem content, int cursorStringIndex)
        {
            ApplyToCache();
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image, cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContentItem content, Vector2 cursorPixelPosition)
        {
            ApplyToCache();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image, ref cursorPixelPosition);
        }

        public Vector2 CalcSize(GUIContentItem content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(GUIContentItem content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContentItem content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        public Vector2 ContentToScreenSize(Vector2 contentSize)
        {
            float width = m_FixedWidth != 0f ? m_FixedWidth : Mathf.Ceil(contentSize.x + m_Padding.left + m_Padding.right);
            float height = m_FixedHeight != 0f ? m_FixedHeight : Mathf.Ceil(contentSize.y + m_Padding.top + m_Padding.bottom);
            return new Vector2(width, height);
        }

        public bool HeightDependsOnWidth()
        {
            return m_FixedHeight == 0f && m_WordWrap && m_ImagePosition != ImagePosition.ImageOnly;
        }

        public override string ToString()
        {
            return String.Format("GUIStyle '{0}'", m_Name);
        }

        // A style named in the current skin.
        public static implicit operator GUIStyle(string name)
        {
            if (GUISkin.current == null)
            {
                Debug.LogLevel2("The style '" + name + "' was named with no current skin: styles are found by name only inside a GUI pass");
                return GUISkin.errorStyle;
            }
            return GUISkin.current.GetStyle(name);
        }

        internal static float cursorFlashOffset { get { return Internal_GetCursorFlashOffset(); } }
        internal static bool anyTouchesOnScreen { get { return Internal_AnyTouchesOnScreen(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ApplyToCache(GUIStyle style);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(ref Internal_DrawArguments arguments, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, string text, Texture image, int pos, ref Color cursorColor);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, string text, Texture image, out Vector2 result);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, string text, Texture image, float width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image, out float minWidth, out float maxWidth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, string text, Texture image, int cursorStringIndex, out Vector2 result);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, string text, Texture image, ref Vector2 cursorPixelPosition);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashOffset();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_AnyTouchesOnScreen();
    }
}
