using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A skin's text cursor and selection settings.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] bool m_FirstEditOption = true;
        [SerializeField] bool m_SecondEditOption = true;
        [SerializeField] Color m_CursorColor = new Color(1f, 1f, 1f, 1f);
        [SerializeField] float m_CursorFlashSpeed = -1f;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1f, 1f);

        public bool firstEditOption { get { return m_FirstEditOption; } set { m_FirstEditOption = value; } }
        public bool secondEditOption { get { return m_SecondEditOption; } set { m_SecondEditOption = value; } }
        public Color cursorColor { get { return m_CursorColor; } set { m_CursorColor = value; } }

        // Seconds per blink; a negative setting means the platform's period.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor { get { return m_SelectionColor; } set { m_SelectionColor = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }
}
