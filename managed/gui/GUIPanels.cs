namespace MirunEngine
{
    // Panels: a clipped area whose controls count from its top-left corner.
    public static partial class GUI
    {
        public static void OpenPanel(Rect position) { OpenPanel(position, GUIContentItem.noneContent, GUIStyle.noneStyle); }
        public static void OpenPanel(Rect position, string text) { OpenPanel(position, GUIContentItem.Temp(text), GUIStyle.noneStyle); }
        public static void OpenPanel(Rect position, Texture image) { OpenPanel(position, GUIContentItem.Temp(image), GUIStyle.noneStyle); }
        public static void OpenPanel(Rect position, GUIContentItem content) { OpenPanel(position, content, GUIStyle.noneStyle); }
        public static void OpenPanel(Rect position, GUIStyle style) { OpenPanel(position, GUIContentItem.noneContent, style); }
        public static void OpenPanel(Rect position, string text, GUIStyle style) { OpenPanel(position, GUIContentItem.Temp(text), style); }
        public static void OpenPanel(Rect position, Texture image, GUIStyle style) { OpenPanel(position, GUIContentItem.Temp(image), style); }

        // A panel with a look takes the pointer events over it, so the
        // controls under it do not see them.
        public static void OpenPanel(Rect position, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(panelHint, FocusKind.NoFocus);
            Event evt = Event.current;
            if (!ReferenceEquals(content, GUIContentItem.noneContent) || !ReferenceEquals(style, GUIStyle.noneStyle))
            {
                if (evt.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void ClosePanel()
        {
            Event evt = Event.current;
            GUIClip.Pop(evt, evt.type);
        }
    }
}
