using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The immediate-mode GUI's shared state: tints, the enabled flag, the
    // current skin and the tips of one pass. Controls keep no objects between
    // calls; what they must remember lives here and in GUIUtility.
    public static partial class GUI
    {
        // In the order the class sets them up.
        static float s_ScrollStep = 10f;
        static int s_TouchEditedControl = -1;
        static bool s_ValueChanged;
        static Color s_TintColor = new Color(1f, 1f, 1f, 1f);
        static Color s_BackdropTint = new Color(1f, 1f, 1f, 1f);
        static Color s_ContentTint = new Color(1f, 1f, 1f, 1f);
        static bool s_ControlsEnabled = true;
        static string s_ScriptTip = "";
        static string s_MouseTip = "";
        static string s_FrameTip = "";
        internal static readonly int boxHint = "ShowBox".GetHashCode();
        internal static readonly int pushButtonHint = "PushButton".GetHashCode();
        internal static readonly int holdButtonHint = "HoldButton".GetHashCode();
        internal static readonly int switchHint = "Switch".GetHashCode();
        internal static readonly int choiceGridHint = "ChoiceGrid".GetHashCode();
        internal static readonly int sliderHint = "SliderControl".GetHashCode();
        internal static readonly int panelHint = "Panel".GetHashCode();
        internal static readonly int scrollRegionHint = "ScrollRegion".GetHashCode();
        internal static Stack scrollRegionStates = new Stack();
        internal static int focusedWindowId = -1;
        internal static bool windowOrderDirty;
        static DateTime s_NextRepeatTime = EngineClock.now;

        static GUISkin s_CurrentSkin;
        static Rect s_HoverTipRect;
        static int s_SliderTroughSide;

        internal static float scrollStep { get { return s_ScrollStep; } set { s_ScrollStep = value; } }
        internal static int touchEditedControl { get { return s_TouchEditedControl; } set { s_TouchEditedControl = value; } }

        public static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
        internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();
        public static extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // None or a destroyed skin gives the pass's default skin.
        public static GUISkin currentSkin
        {
            get
            {
                GUIUtility.RequireInsideGUIPass();
                return s_CurrentSkin;
            }
            set
            {
                GUIUtility.RequireInsideGUIPass();
                GUISkin skin = value == null ? GUIUtility.DefaultSkin() : value;
                s_CurrentSkin = skin;
                if (skin != null)
                    skin.MakeCurrent();
            }
        }

        public static Color tintColor { get { return s_TintColor; } set { s_TintColor = value; ApplyTints(); } }
        public static Color backdropTint { get { return s_BackdropTint; } set { s_BackdropTint = value; ApplyTints(); } }
        public static Color contentTint { get { return s_ContentTint; } set { s_ContentTint = value; ApplyTints(); } }

        static void ApplyTints()
        {
            UpdateColors(s_TintColor, s_BackdropTint, s_ContentTint);
        }

        public static bool valueChanged { get { return s_ValueChanged; } set { s_ValueChanged = value; } }

        // Kept here as well as natively: the event reads it on every type query.
        public static bool controlsEnabled
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get { return s_ControlsEnabled; }
            set { s_ControlsEnabled = value; Internal_SetEnabled(value); }
        }

        // The state every GUI pass starts from; the pointer's tip stays.
        internal static void ResetForPass()
        {
            s_TintColor = new Color(1f, 1f, 1f, 1f);
            s_BackdropTint = new Color(1f, 1f, 1f, 1f);
            s_ContentTint = new Color(1f, 1f, 1f, 1f);
            controlsEnabled = true;
            s_ScriptTip = "";
            s_FrameTip = "";
            ApplyTints();
            // A pass that ended inside a scroll region (an exception, an early
            // exit) must not leave it open for the passes after it.
            scrollRegionStates.Clear();
        }

        public static Matrix4x4 clipMatrix
        {
            get { return GUIClip.GetMatrix(); }
            set
            {
                Event evt = Event.current;
                GUIClip.SetMatrix(evt, evt.type, value);
            }
        }

        // The pass's own tip, else the script's, else the pointer's.
        public static string hoverTip
        {
            get
            {
                if (s_FrameTip != "")
                    return s_FrameTip;
                return s_ScriptTip != "" ? s_ScriptTip : s_MouseTip;
            }
            set
            {
                s_FrameTip = value;
                s_ScriptTip = value;
                s_MouseTip = value;
            }
        }

        internal static string frameTip { get { return s_FrameTip; } }
        internal static string mouseTip { get { return s_MouseTip; } set { s_MouseTip = value; } }
        internal static Rect hoverTipRect { get { return s_HoverTipRect; } set { s_HoverTipRect = value; } }
        internal static DateTime nextRepeatTime { get { return s_NextRepeatTime; } set { s_NextRepeatTime = value; } }
        internal static int sliderTroughSide { get { return s_SliderTroughSide; } set { s_SliderTroughSide = value; } }

        public static void NameNextControl(string name) { GUIUtility.NameNextControl(name); }
        public static string FocusedControlName() { return GUIUtility.NameOfFocusedControl(); }
        public static void FocusNamedControl(string name) { GUIUtility.FocusNamedControl(name); }

        // General, background and content colour, in that order.
        public static void UpdateColors(Color color, Color backgroundColor, Color contentColor)
        {
            INTERNAL_CALL_Internal_UpdateColors(ref color, ref backgroundColor, ref contentColor);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetEnabled(bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor, ref Color contentColor);
    }
}
