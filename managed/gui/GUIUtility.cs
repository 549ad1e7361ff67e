using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The GUI's control IDs, keyboard focus, mouse use, skins and clipboard.
    public static class GUIUtility
    {
        static int keyboardControl;
        static int s_HotControl;

        static int Internal_GetKeyboardControl() { return keyboardControl; }
        static void Internal_SetKeyboardControl(int value) { keyboardControl = value; }

        // The control that owns the pointer; 0 for none.
        public static int hotControlID
        {
            get { return s_HotControl; }
            set { s_HotControl = value; }
        }

        // The control with keyboard focus; 0 for none.
        public static int keyboardControlID
        {
            get { return keyboardControl; }
            set { keyboardControl = value; }
        }

        public static extern bool textFieldInput { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardScriptInstanceID(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool CurrentScriptHasKeyboardFocus();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetKeyboardDirection();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardDirection(int direction);
        // Marks the running script as having taken keyboard control; the value is not looked at.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetHasKeyboardControl(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool GetMouseUsed();
        // Only while the GUI allows it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetMouseUsed(bool used);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object GetInGameWindowsIDList();
        // The default skins; only skin 0 is ever there. The type is not looked at.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object Internal_LoadSkin(int skinNumber, Type type);
        public static extern string systemCopyBuffer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();
    }

    public static class GUISettings
    {
        public static float cursorFlashSpeed { get { return Internal_GetCursorFlashSpeed(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }

#pragma warning disable 169
    // The control IDs one GUI owner asked for; its first field holds the native record.
    public sealed class IDList
    {
        IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ResetIdx(IntPtr list);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int CalculateNextFromHintList(IntPtr list, int hint);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_SkipToControlID(IntPtr list, int id);
    }
#pragma warning restore 169
}
