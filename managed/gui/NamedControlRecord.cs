namespace MirunEngine
{
    public sealed partial class IDList
    {
        // The control that took a name, and the script and window it was in.
        internal sealed class NamedControlRecord
        {
            internal int windowID;
            internal int controlID;
            internal int scriptInstanceID;

            internal NamedControlRecord(int controlID)
            {
                windowID = GUIWindowRecord.currentWindow != null ? GUIWindowRecord.currentWindow.id : -1;
                this.controlID = controlID;
                scriptInstanceID = GUIUtility.currentInstanceID;
            }

            internal void Restore()
            {
                GUIUtility.keyboardControlID = controlID;
                GUI.focusedWindowId = windowID;
                GUIUtility.SetKeyboardScriptInstanceID(scriptInstanceID);
            }
        }
    }
}
