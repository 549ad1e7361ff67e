namespace MirunEngine
{
    // Single-line, multi-line and password fields. Typing comes from the
    // touch keyboard, which the field's editing state holds from the press
    // that opened it until it reports done or another field is pressed.
    public static partial class GUI
    {
        public static string EditLine(Rect position, string text) { return EditLine(position, text, -1, currentSkin.lineField); }
        public static string EditLine(Rect position, string text, int maxLength) { return EditLine(position, text, maxLength, currentSkin.lineField); }
        public static string EditLine(Rect position, string text, GUIStyle style) { return EditLine(position, text, -1, style); }

        public static string EditLine(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditField(position, GUIContentItem.Temp(text), false, maxLength, style);
        }

        public static string EditLine(Rect position, GUIContentItem content, int maxLength, GUIStyle style)
        {
            return EditField(position, GUIContentItem.Temp(content.text, content.image), false, maxLength, style);
        }

        public static string EditBlock(Rect position, string text) { return EditBlock(position, text, -1, currentSkin.blockField); }
        public static string EditBlock(Rect position, string text, int maxLength) { return EditBlock(position, text, maxLength, currentSkin.blockField); }
        public static string EditBlock(Rect position, string text, GUIStyle style) { return EditBlock(position, text, -1, style); }

        public static string EditBlock(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditField(position, GUIContentItem.Temp(text), true, maxLength, style);
        }

        public static string EditBlock(Rect position, GUIContentItem content, int maxLength, GUIStyle style)
        {
            return EditField(position, GUIContentItem.Temp(content.text, content.image), true, maxLength, style);
        }

        static string EditField(Rect position, GUIContentItem record, bool multiline, int maxLength, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(FocusKind.KeyboardFocus, position);
            EditTextCore(position, id, record, multiline, maxLength, style, null);
            return record.text;
        }

        public static string EditSecret(Rect position, string password, char maskChar) { return EditSecret(position, password, maskChar, -1, currentSkin.lineField); }
        public static string EditSecret(Rect position, string password, char maskChar, int maxLength) { return EditSecret(position, password, maskChar, maxLength, currentSkin.lineField); }
        public static string EditSecret(Rect position, string password, char maskChar, GUIStyle style) { return EditSecret(position, password, maskChar, -1, style); }

        // The field shows mask characters while it paints and is pressed;
        // the keyboard edits the real password.
        public static string EditSecret(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            // Checked before the mask reads the current event.
            GUIUtility.RequireInsideGUIPass();
            GUIContentItem record = GUIContentItem.Temp(MaskedText(password, maskChar));
            bool changedBefore = valueChanged;
            valueChanged = false;
            int id = GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            EditTextCore(position, id, record, false, maxLength, style, password);
            string result = valueChanged ? record.text : password;
            valueChanged = valueChanged || changedBefore;
            return result;
        }

        internal static string MaskedText(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        internal static void EditTextCore(Rect position, int id, GUIContentItem content, bool multiline, int maxLength, GUIStyle style, string secureText)
        {
            content.text = CutToLength(content.text, maxLength);
            GUIUtility.RequireInsideGUIPass();
            TextEditState state = (TextEditState)GUIUtility.StateObjectFor(typeof(TextEditState), id);
            state.content.text = content.text;
            state.SaveBackup();
            state.position = position;
            state.style = style;
            state.multiline = multiline;
            state.controlId = id;
            state.ClampIndices();

            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (!position.Contains(evt.mousePosition))
                        return;
                    GUIUtility.hotControlID = id;
                    DropOtherFieldsKeyboard(id);
                    if (GUIUtility.keyboardControlID != id)
                        GUIUtility.keyboardControlID = id;
                    state.keyboard = TouchScreenKeyboard.Open(secureText ?? content.text, TouchScreenKeyboardType.Default, true, multiline, secureText != null);
                    evt.Use();
                    return;
                case EventType.Repaint:
                    if (state.keyboard != null)
                    {
                        content.text = CutToLength(state.keyboard.text, maxLength);
                        if (state.keyboard.done)
                        {
                            state.keyboard = null;
                            valueChanged = true;
                        }
                    }
                    style.Draw(position, content, id, false);
                    return;
                default:
                    return;
            }
        }

        static void DropOtherFieldsKeyboard(int id)
        {
            if (s_TouchEditedControl != -1 && s_TouchEditedControl != id)
            {
                TextEditState other = GUIUtility.ExistingStateObject(typeof(TextEditState), s_TouchEditedControl) as TextEditState;
                if (other != null)
                    other.keyboard = null;
            }
            s_TouchEditedControl = id;
        }

        static string CutToLength(string text, int maxLength)
        {
            if (maxLength >= 0 && text != null && text.Length > maxLength)
                return text.Substring(0, maxLength);
            return text;
        }
    }
}
