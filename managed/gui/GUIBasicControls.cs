namespace MirunEngine
{
    // Labels, boxes, push and hold buttons and toggles: each asks for its
    // control ID on every event, so the sequence of IDs stays the same across
    // the passes of one frame.
    public static partial class GUI
    {
        public static void ShowLabel(Rect position, string text) { ShowLabel(position, GUIContentItem.Temp(text), currentSkin.label); }
        public static void ShowLabel(Rect position, Texture image) { ShowLabel(position, GUIContentItem.Temp(image), currentSkin.label); }
        public static void ShowLabel(Rect position, GUIContentItem content) { ShowLabel(position, content, currentSkin.label); }
        public static void ShowLabel(Rect position, string text, GUIStyle style) { ShowLabel(position, GUIContentItem.Temp(text), style); }
        public static void ShowLabel(Rect position, Texture image, GUIStyle style) { ShowLabel(position, GUIContentItem.Temp(image), style); }

        public static void ShowLabel(Rect position, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            Event evt = Event.current;
            if (evt.type != EventType.Repaint)
                return;
            style.Draw(position, content, false, false, false, false);
            string tip = content.tooltip;
            if (string.IsNullOrEmpty(tip))
                return;
            Vector2 pointer = evt.mousePosition;
            if (!position.Contains(pointer) || !GUIClip.visibleRect.Contains(pointer))
                return;
            s_FrameTip = tip;
            s_MouseTip = tip;
            Vector2 corner = GUIUtility.GUIPointToScreen(new Vector2(position.x, position.y));
            s_HoverTipRect = new Rect(corner.x, corner.y, position.width, position.height);
        }

        public static void ShowBox(Rect position, string text) { ShowBox(position, GUIContentItem.Temp(text), currentSkin.box); }
        public static void ShowBox(Rect position, Texture image) { ShowBox(position, GUIContentItem.Temp(image), currentSkin.box); }
        public static void ShowBox(Rect position, GUIContentItem content) { ShowBox(position, content, currentSkin.box); }
        public static void ShowBox(Rect position, string text, GUIStyle style) { ShowBox(position, GUIContentItem.Temp(text), style); }
        public static void ShowBox(Rect position, Texture image, GUIStyle style) { ShowBox(position, GUIContentItem.Temp(image), style); }

        public static void ShowBox(Rect position, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(boxHint, FocusKind.NoFocus);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool PushButton(Rect position, string text) { return PushButton(position, GUIContentItem.Temp(text), currentSkin.button); }
        public static bool PushButton(Rect position, Texture image) { return PushButton(position, GUIContentItem.Temp(image), currentSkin.button); }
        public static bool PushButton(Rect position, GUIContentItem content) { return PushButton(position, content, currentSkin.button); }
        public static bool PushButton(Rect position, string text, GUIStyle style) { return PushButton(position, GUIContentItem.Temp(text), style); }
        public static bool PushButton(Rect position, Texture image, GUIStyle style) { return PushButton(position, GUIContentItem.Temp(image), style); }

        public static bool PushButton(Rect position, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(pushButtonHint, FocusKind.PlatformFocus, position);
            return PressedControl(position, id, content, style, true, false) == Press.Released;
        }

        public static bool HoldButton(Rect position, string text) { return HoldButton(position, GUIContentItem.Temp(text), currentSkin.button); }
        public static bool HoldButton(Rect position, Texture image) { return HoldButton(position, GUIContentItem.Temp(image), currentSkin.button); }
        public static bool HoldButton(Rect position, GUIContentItem content) { return HoldButton(position, content, currentSkin.button); }
        public static bool HoldButton(Rect position, string text, GUIStyle style) { return HoldButton(position, GUIContentItem.Temp(text), style); }
        public static bool HoldButton(Rect position, Texture image, GUIStyle style) { return HoldButton(position, GUIContentItem.Temp(image), style); }
        public static bool HoldButton(Rect position, GUIContentItem content, GUIStyle style) { return HoldButton(position, content, style, FocusKind.PlatformFocus); }

        public static bool HoldButton(Rect position, GUIContentItem content, GUIStyle style, FocusKind focus)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(holdButtonHint, focus, position);
            Press press = PressedControl(position, id, content, style, false, false);
            return press == Press.Released || press == Press.HeldInside;
        }

        public static bool SwitchToggle(Rect position, bool value, string text) { return SwitchToggle(position, value, GUIContentItem.Temp(text), currentSkin.toggle); }
        public static bool SwitchToggle(Rect position, bool value, Texture image) { return SwitchToggle(position, value, GUIContentItem.Temp(image), currentSkin.toggle); }
        public static bool SwitchToggle(Rect position, bool value, GUIContentItem content) { return SwitchToggle(position, value, content, currentSkin.toggle); }
        public static bool SwitchToggle(Rect position, bool value, string text, GUIStyle style) { return SwitchToggle(position, value, GUIContentItem.Temp(text), style); }
        public static bool SwitchToggle(Rect position, bool value, Texture image, GUIStyle style) { return SwitchToggle(position, value, GUIContentItem.Temp(image), style); }

        public static bool SwitchToggle(Rect position, bool value, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(switchHint, FocusKind.PlatformFocus, position);
            return SwitchToggle(position, id, value, content, style);
        }

        internal static bool SwitchToggle(Rect position, int id, bool value, GUIContentItem content, GUIStyle style)
        {
            if (PressedControl(position, id, content, style, true, value) != Press.Released)
                return value;
            valueChanged = true;
            return !value;
        }

        enum Press
        {
            None,
            HeldInside,
            Released
        }

        // The press table the pressable controls share. Released means let go
        // inside the control; HeldInside is only reported on a paint.
        static Press PressedControl(Rect position, int id, GUIContentItem content, GUIStyle style, bool consumesDrags, bool on)
        {
            Event evt = Event.current;
            bool pressed = GUIUtility.hotControlID == id;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition))
                    {
                        GUIUtility.hotControlID = id;
                        evt.Use();
                    }
                    return Press.None;
                case EventType.MouseUp:
                    if (!pressed)
                        return Press.None;
                    GUIUtility.hotControlID = 0;
                    evt.Use();
                    return position.Contains(evt.mousePosition) ? Press.Released : Press.None;
                case EventType.MouseDrag:
                    if (pressed && consumesDrags)
                        evt.Use();
                    return Press.None;
                case EventType.Repaint:
                    style.Draw(position, content, id, on);
                    return pressed && position.Contains(evt.mousePosition) ? Press.HeldInside : Press.None;
                default:
                    return Press.None;
            }
        }
    }
}
