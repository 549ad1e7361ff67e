using System;

namespace MirunEngine
{
    public sealed class Event {}
    public class GUIElement : Behaviour {}
    public sealed class GUIText : GUIElement {}
    public sealed class GUITexture : GUIElement {}

    [Serializable]
    public class GUIStyle {}

#pragma warning disable 169
    // The GUI's control ID list; its first field holds the native record.
    public sealed class IDList
    {
        IntPtr m_Ptr;
    }
#pragma warning restore 169

    public static class GUIUtility
    {
        static int keyboardControl;

        static int Internal_GetKeyboardControl() { return keyboardControl; }
        static void Internal_SetKeyboardControl(int value) { keyboardControl = value; }
    }
}
