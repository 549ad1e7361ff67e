using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The immediate-mode GUI's process-wide drawing state.
    public static class GUI
    {
        public static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
        internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();
        public static extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        static bool s_Enabled = true;

        // Kept here as well as natively: the event reads it on every type query.
        public static bool enabled
        {
            get { return s_Enabled; }
            set { s_Enabled = value; Internal_SetEnabled(value); }
        }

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
