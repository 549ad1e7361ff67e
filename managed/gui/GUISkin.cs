using System;
using System.Collections;
using System.Collections.Generic;

namespace MirunEngine
{
    // The styles of all GUI controls, found by lower-case name.
    [Serializable]
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_LineField;
        [SerializeField] GUIStyle m_BlockField;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollBar;
        [SerializeField] GUIStyle m_HorizontalScrollBarThumb;
        [SerializeField] GUIStyle m_ScrollLeftButton;
        [SerializeField] GUIStyle m_ScrollRightButton;
        [SerializeField] GUIStyle m_VerticalScrollBar;
        [SerializeField] GUIStyle m_VerticalScrollBarThumb;
        [SerializeField] GUIStyle m_ScrollUpButton;
        [SerializeField] GUIStyle m_ScrollDownButton;
        [SerializeField] GUIStyle m_ScrollRegion;

        // The stored name of the list is the public field's; assigning a new
        // list is noticed at the next lookup, which rebuilds the table.
        public GUIStyle[] customStyles;

        [SerializeField] GUISettings m_Settings;

        [NonSerialized] Dictionary<string, GUIStyle> m_Styles;
        [NonSerialized] GUIStyle[] m_TableCustomStyles;

        static GUISkin s_Current;
        static GUIStyle s_ErrorStyle;

        internal delegate void SkinChangedDelegate();
        internal static SkinChangedDelegate skinChanged;

        public GUISkin()
        {
            customStyles = new GUIStyle[1];
        }

        public static GUISkin current { get { return s_Current; } }

        public GUISettings settings
        {
            get
            {
                if (m_Settings == null)
                    m_Settings = new GUISettings();
                return m_Settings;
            }
        }

        public static GUIStyle errorStyle
        {
            get
            {
                if (s_ErrorStyle == null)
                    s_ErrorStyle = new GUIStyle();
                return s_ErrorStyle;
            }
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (ReferenceEquals(s_Current, this))
                    GUIStyle.SetDefaultFont(m_Font);
                BuildStyleTable();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; BuildStyleTable(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; BuildStyleTable(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; BuildStyleTable(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; BuildStyleTable(); } }
        public GUIStyle lineField { get { return m_LineField; } set { m_LineField = value; BuildStyleTable(); } }
        public GUIStyle blockField { get { return m_BlockField; } set { m_BlockField = value; BuildStyleTable(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; BuildStyleTable(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; BuildStyleTable(); } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb; } set { m_HorizontalSliderThumb = value; BuildStyleTable(); } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; BuildStyleTable(); } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb; } set { m_VerticalSliderThumb = value; BuildStyleTable(); } }
        public GUIStyle horizontalScrollBar { get { return m_HorizontalScrollBar; } set { m_HorizontalScrollBar = value; BuildStyleTable(); } }
        public GUIStyle horizontalScrollBarThumb { get { return m_HorizontalScrollBarThumb; } set { m_HorizontalScrollBarThumb = value; BuildStyleTable(); } }
        public GUIStyle scrollLeftButton { get { return m_ScrollLeftButton; } set { m_ScrollLeftButton = value; BuildStyleTable(); } }
        public GUIStyle scrollRightButton { get { return m_ScrollRightButton; } set { m_ScrollRightButton = value; BuildStyleTable(); } }
        public GUIStyle verticalScrollBar { get { return m_VerticalScrollBar; } set { m_VerticalScrollBar = value; BuildStyleTable(); } }
        public GUIStyle verticalScrollBarThumb { get { return m_VerticalScrollBarThumb; } set { m_VerticalScrollBarThumb = value; BuildStyleTable(); } }
        public GUIStyle scrollUpButton { get { return m_ScrollUpButton; } set { m_ScrollUpButton = value; BuildStyleTable(); } }
        public GUIStyle scrollDownButton { get { return m_ScrollDownButton; } set { m_ScrollDownButton = value; BuildStyleTable(); } }
        public GUIStyle scrollRegion { get { return m_ScrollRegion; } set { m_ScrollRegion = value; BuildStyleTable(); } }

        // The slots in table order, each under its name in the table.
        GUIStyle[] Slots()
        {
            return new GUIStyle[] {
                m_Box, m_Button, m_Toggle, m_Label, m_LineField, m_BlockField, m_Window,
                m_HorizontalSlider, m_HorizontalSliderThumb, m_VerticalSlider, m_VerticalSliderThumb,
                m_HorizontalScrollBar, m_HorizontalScrollBarThumb, m_ScrollLeftButton, m_ScrollRightButton,
                m_VerticalScrollBar, m_VerticalScrollBarThumb, m_ScrollUpButton, m_ScrollDownButton, m_ScrollRegion
            };
        }

        static readonly string[] s_SlotNames = {
            "box", "button", "toggle", "label", "linefield", "blockfield", "window",
            "horizontalslider", "horizontalsliderthumb", "verticalslider", "verticalsliderthumb",
            "horizontalscrollbar", "horizontalscrollbarthumb", "scrollleftbutton", "scrollrightbutton",
            "verticalscrollbar", "verticalscrollbarthumb", "scrollupbutton", "scrolldownbutton", "scrollregion"
        };

        void FillEmptySlots()
        {
            if (m_Box == null) m_Box = new GUIStyle();
            if (m_Button == null) m_Button = new GUIStyle();
            if (m_Toggle == null) m_Toggle = new GUIStyle();
            if (m_Label == null) m_Label = new GUIStyle();
            if (m_LineField == null) m_LineField = new GUIStyle();
            if (m_BlockField == null) m_BlockField = new GUIStyle();
            if (m_Window == null) m_Window = new GUIStyle();
            if (m_HorizontalSlider == null) m_HorizontalSlider = new GUIStyle();
            if (m_HorizontalSliderThumb == null) m_HorizontalSliderThumb = new GUIStyle();
            if (m_VerticalSlider == null) m_VerticalSlider = new GUIStyle();
            if (m_VerticalSliderThumb == null) m_VerticalSliderThumb = new GUIStyle();
            if (m_HorizontalScrollBar == null) m_HorizontalScrollBar = new GUIStyle();
            if (m_HorizontalScrollBarThumb == null) m_HorizontalScrollBarThumb = new GUIStyle();
            if (m_ScrollLeftButton == null) m_ScrollLeftButton = new GUIStyle();
            if (m_ScrollRightButton == null) m_ScrollRightButton = new GUIStyle();
            if (m_VerticalScrollBar == null) m_VerticalScrollBar = new GUIStyle();
            if (m_VerticalScrollBarThumb == null) m_VerticalScrollBarThumb = new GUIStyle();
            if (m_ScrollUpButton == null) m_ScrollUpButton = new GUIStyle();
            if (m_ScrollDownButton == null) m_ScrollDownButton = new GUIStyle();
            if (m_ScrollRegion == null) m_ScrollRegion = new GUIStyle();
        }

        internal void BuildStyleTable()
        {
            FillEmptySlots();
            Dictionary<string, GUIStyle> styles = new Dictionary<string, GUIStyle>();
            GUIStyle[] slots = Slots();
            for (int i = 0; i < slots.Length; ++i)
            {
                slots[i].name = s_SlotNames[i];
                styles[s_SlotNames[i]] = slots[i];
            }
            if (customStyles != null)
            {
                foreach (GUIStyle style in customStyles)
                {
                    if (style != null)
                        styles[(style.name ?? "").ToLowerInvariant()] = style;
                }
            }
            m_Styles = styles;
            m_TableCustomStyles = customStyles;
            errorStyle.stretchHeight = true;
            errorStyle.normal.textColor = new Color(1f, 0f, 0f, 1f);
        }

        void EnsureStyleTable()
        {
            if (m_Styles == null || !ReferenceEquals(m_TableCustomStyles, customStyles))
                BuildStyleTable();
        }

        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogLevel2("The GUI skin was destroyed: no style named '" + styleName + "' can be found in it");
                return null;
            }
            EnsureStyleTable();
            GUIStyle found;
            return m_Styles.TryGetValue((styleName ?? "").ToLowerInvariant(), out found) ? found : null;
        }

        // Never none: a missing style draws in the red error style.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle found = FindStyle(styleName);
            if (found != null)
                return found;
            Event evt = Event.current;
            // A destroyed skin has no name to read.
            string skinName = this != null ? name : "";
            Debug.LogLevel1("Unable to find the style '" + styleName + "' in the skin '" + skinName + "' during the event " +
                            (evt != null ? evt.type.ToString() : "none"));
            return errorStyle;
        }

        public void MakeCurrent()
        {
            s_Current = this;
            GUIStyle.SetDefaultFont(m_Font);
            if (skinChanged != null)
                skinChanged();
        }

        void OnEnable()
        {
            m_Styles = null;
            BuildStyleTable();
        }

        public IEnumerator GetEnumerator()
        {
            EnsureStyleTable();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
