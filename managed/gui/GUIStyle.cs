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

    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8
    }

    public enum TextAlignment
    {
        Left = 0,
        Center = 1,
        Right = 2
    }

    public enum FontStyle
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3
    }

    // Margins around a rectangle, in pixels.
    [Serializable]
    public class RectOffset
    {
        public int left;
        public int right;
        public int top;
        public int bottom;

        public RectOffset() {}
        public RectOffset(int left, int right, int top, int bottom)
        {
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }
    }

    // One look of a control: its background and text colour.
    [Serializable]
    public class GUIStyleState
    {
        public Texture2D background;
        public Color textColor = new Color(0f, 0f, 0f, 1f);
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
    // record that draws and measures; the other fields are handed to that
    // record by Apply, read by name.
    [Serializable]
    public class GUIStyle
    {
        [NonSerialized]
        internal IntPtr m_Ptr;

        public GUIStyleState m_Normal = new GUIStyleState();
        public GUIStyleState m_Hover = new GUIStyleState();
        public GUIStyleState m_Active = new GUIStyleState();
        public GUIStyleState m_Focused = new GUIStyleState();
        public GUIStyleState m_OnNormal = new GUIStyleState();
        public GUIStyleState m_OnHover = new GUIStyleState();
        public GUIStyleState m_OnActive = new GUIStyleState();
        public GUIStyleState m_OnFocused = new GUIStyleState();
        public RectOffset m_Border = new RectOffset();
        public RectOffset m_Padding = new RectOffset();
        public RectOffset m_Margin = new RectOffset();
        public RectOffset m_Overflow = new RectOffset();
        public Font m_Font;
        public ImagePosition m_ImagePosition;
        public TextAnchor m_Alignment;
        public bool m_WordWrap;
        public TextClipping m_TextClipping;
        public Vector2 m_ContentOffset;
        public Vector2 m_ClipOffset;
        public float m_FixedWidth;
        public float m_FixedHeight;
        public int m_FontSize;
        public FontStyle m_FontStyle;

        public GUIStyle()
        {
            Init();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        // Hands the fields to the native record; the scripting host calls it
        // after loading a style's fields.
        public void Apply()
        {
            ApplyToCache();
        }

        internal void ApplyToCache()
        {
            Internal_ApplyToCache(this);
        }

        public Vector2 CalcSize(string text)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, text, null, out size);
            return size;
        }

        public float CalcHeight(string text, float width)
        {
            return Internal_CalcHeight(m_Ptr, text, null, width);
        }

        public void CalcMinMaxWidth(string text, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, text, null, out minWidth, out maxWidth);
        }

        public float lineHeight { get { return Internal_GetLineHeight(m_Ptr); } }

        public void Draw(Rect position, string text, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.image = image;
            arguments.style = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, text, isHover, isActive, on, hasKeyboardFocus);
        }

        public void DrawWithTextSelection(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                          bool drawSelectionAsComposition, int firstSelectedCharacter, int lastSelectedCharacter,
                                          Color cursorColor, Color selectionColor)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.style = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = cursorColor;
            arguments.selectionColor = selectionColor;
            Internal_DrawWithTextSelection(ref arguments, text, isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition);
        }

        public void DrawCursor(Rect position, string text, int pos, Color cursorColor)
        {
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, text, null, pos, ref cursorColor);
        }

        public Vector2 GetCursorPixelPosition(Rect position, string text, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, text, null, cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, string text, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, text, null, ref cursorPixelPosition);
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
