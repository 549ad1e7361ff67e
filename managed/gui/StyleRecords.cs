using System;

namespace MirunEngine
{
    // How a style looks in one interaction state. A change asks the owning
    // style, when there is one, to refresh its native cache.
    [Serializable]
    public sealed class StyleStateRecord
    {
        [SerializeField] Texture2D m_Background;
        [SerializeField] Color m_TextColor = new Color(0f, 0f, 0f, 1f);
        [NonSerialized]
        internal GUIStyle owner;

        public StyleStateRecord() {}

        public Texture2D background
        {
            get { return m_Background; }
            set { m_Background = value; Refresh(); }
        }

        public Color textColor
        {
            get { return m_TextColor; }
            set { m_TextColor = value; Refresh(); }
        }

        public void Assign(StyleStateRecord other)
        {
            m_Background = other.m_Background;
            m_TextColor = other.m_TextColor;
            Refresh();
        }

        void Refresh()
        {
            if (owner != null)
                owner.ApplyToCache();
        }
    }

    // Four edge widths in pixels, for borders, padding, margins and overflow.
    [Serializable]
    public sealed class EdgeOffsets
    {
        [SerializeField] int m_Left;
        [SerializeField] int m_Right;
        [SerializeField] int m_Top;
        [SerializeField] int m_Bottom;
        [NonSerialized]
        internal GUIStyle owner;

        public EdgeOffsets() {}

        public EdgeOffsets(int left, int right, int top, int bottom)
        {
            m_Left = left;
            m_Right = right;
            m_Top = top;
            m_Bottom = bottom;
        }

        public int left { get { return m_Left; } set { m_Left = value; Refresh(); } }
        public int right { get { return m_Right; } set { m_Right = value; Refresh(); } }
        public int top { get { return m_Top; } set { m_Top = value; Refresh(); } }
        public int bottom { get { return m_Bottom; } set { m_Bottom = value; Refresh(); } }

        public int horizontal { get { return m_Left + m_Right; } }
        public int vertical { get { return m_Top + m_Bottom; } }

        // Grows r by the offsets.
        public Rect Add(Rect r)
        {
            float l = m_Left, rt = m_Right, t = m_Top, b = m_Bottom;
            return new Rect(r.x - l, r.y - t, r.width + l + rt, r.height + t + b);
        }

        // Shrinks r by the offsets.
        public Rect Remove(Rect r)
        {
            float l = m_Left, rt = m_Right, t = m_Top, b = m_Bottom;
            return new Rect(r.x + l, r.y + t, r.width - l - rt, r.height - t - b);
        }

        public void Assign(EdgeOffsets other)
        {
            m_Left = other.m_Left;
            m_Right = other.m_Right;
            m_Top = other.m_Top;
            m_Bottom = other.m_Bottom;
            Refresh();
        }

        public override string ToString()
        {
            return String.Format("EdgeOffsets (l:{0} r:{1} t:{2} b:{3})", m_Left, m_Right, m_Top, m_Bottom);
        }

        void Refresh()
        {
            if (owner != null)
                owner.ApplyToCache();
        }
    }
}
