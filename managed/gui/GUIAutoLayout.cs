namespace MirunEngine
{
    // Controls without rectangles: each reserves one from automatic layout,
    // then runs the GUI control of the same kind in it. Also the groups,
    // free areas and scroll views, and the constraints scripts pass last.
    public static class GUIAutoLayout
    {
        // What sliders and scroll bars are measured with: their height is
        // the style's, their width stretches.
        const string kBarMeasure = "mmmm";
        const string kVerticalBarSuffix = "VerticalScrollbar";
        const string kHorizontalBarSuffix = "HorizontalScrollbar";
        // Against the one share of a stretching control, a filler takes
        // nearly all the room left.
        const int kFillerShares = 10000;

        // Constraints

        public static GUILayoutConstraint FixedWidth(float width) { return new GUILayoutConstraint(GUILayoutConstraintKind.FixedWidth, width); }
        public static GUILayoutConstraint MinWidth(float width) { return new GUILayoutConstraint(GUILayoutConstraintKind.MinWidth, width); }
        public static GUILayoutConstraint MaxWidth(float width) { return new GUILayoutConstraint(GUILayoutConstraintKind.MaxWidth, width); }
        public static GUILayoutConstraint FixedHeight(float height) { return new GUILayoutConstraint(GUILayoutConstraintKind.FixedHeight, height); }
        public static GUILayoutConstraint MinHeight(float height) { return new GUILayoutConstraint(GUILayoutConstraintKind.MinHeight, height); }
        public static GUILayoutConstraint MaxHeight(float height) { return new GUILayoutConstraint(GUILayoutConstraintKind.MaxHeight, height); }
        public static GUILayoutConstraint StretchWidth(bool stretch) { return new GUILayoutConstraint(GUILayoutConstraintKind.StretchWidth, stretch ? 1 : 0); }
        public static GUILayoutConstraint StretchHeight(bool stretch) { return new GUILayoutConstraint(GUILayoutConstraintKind.StretchHeight, stretch ? 1 : 0); }

        static GUISkin skin { get { return GUI.currentSkin; } }

        // Labels, boxes and buttons

        public static void LayoutLabel(Texture image, params GUILayoutConstraint[] constraints) { LayoutLabel(GUIContentItem.Temp(image), skin.label, constraints); }
        public static void LayoutLabel(string text, params GUILayoutConstraint[] constraints) { LayoutLabel(GUIContentItem.Temp(text), skin.label, constraints); }
        public static void LayoutLabel(GUIContentItem content, params GUILayoutConstraint[] constraints) { LayoutLabel(content, skin.label, constraints); }
        public static void LayoutLabel(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { LayoutLabel(GUIContentItem.Temp(image), style, constraints); }
        public static void LayoutLabel(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { LayoutLabel(GUIContentItem.Temp(text), style, constraints); }

        public static void LayoutLabel(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUI.ShowLabel(GUILayoutUtility.GetRect(content, style, constraints), content, style);
        }

        public static void LayoutBox(Texture image, params GUILayoutConstraint[] constraints) { LayoutBox(GUIContentItem.Temp(image), skin.box, constraints); }
        public static void LayoutBox(string text, params GUILayoutConstraint[] constraints) { LayoutBox(GUIContentItem.Temp(text), skin.box, constraints); }
        public static void LayoutBox(GUIContentItem content, params GUILayoutConstraint[] constraints) { LayoutBox(content, skin.box, constraints); }
        public static void LayoutBox(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { LayoutBox(GUIContentItem.Temp(image), style, constraints); }
        public static void LayoutBox(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { LayoutBox(GUIContentItem.Temp(text), style, constraints); }

        public static void LayoutBox(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUI.ShowBox(GUILayoutUtility.GetRect(content, style, constraints), content, style);
        }

        public static bool LayoutButton(Texture image, params GUILayoutConstraint[] constraints) { return LayoutButton(GUIContentItem.Temp(image), skin.button, constraints); }
        public static bool LayoutButton(string text, params GUILayoutConstraint[] constraints) { return LayoutButton(GUIContentItem.Temp(text), skin.button, constraints); }
        public static bool LayoutButton(GUIContentItem content, params GUILayoutConstraint[] constraints) { return LayoutButton(content, skin.button, constraints); }
        public static bool LayoutButton(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButton(GUIContentItem.Temp(image), style, constraints); }
        public static bool LayoutButton(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButton(GUIContentItem.Temp(text), style, constraints); }

        public static bool LayoutButton(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.PushButton(GUILayoutUtility.GetRect(content, style, constraints), content, style);
        }

        public static bool LayoutRepeatButton(Texture image, params GUILayoutConstraint[] constraints) { return LayoutRepeatButton(GUIContentItem.Temp(image), skin.button, constraints); }
        public static bool LayoutRepeatButton(string text, params GUILayoutConstraint[] constraints) { return LayoutRepeatButton(GUIContentItem.Temp(text), skin.button, constraints); }
        public static bool LayoutRepeatButton(GUIContentItem content, params GUILayoutConstraint[] constraints) { return LayoutRepeatButton(content, skin.button, constraints); }
        public static bool LayoutRepeatButton(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutRepeatButton(GUIContentItem.Temp(image), style, constraints); }
        public static bool LayoutRepeatButton(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutRepeatButton(GUIContentItem.Temp(text), style, constraints); }

        public static bool LayoutRepeatButton(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.HoldButton(GUILayoutUtility.GetRect(content, style, constraints), content, style);
        }

        public static bool LayoutCheck(bool value, Texture image, params GUILayoutConstraint[] constraints) { return LayoutCheck(value, GUIContentItem.Temp(image), skin.toggle, constraints); }
        public static bool LayoutCheck(bool value, string text, params GUILayoutConstraint[] constraints) { return LayoutCheck(value, GUIContentItem.Temp(text), skin.toggle, constraints); }
        public static bool LayoutCheck(bool value, GUIContentItem content, params GUILayoutConstraint[] constraints) { return LayoutCheck(value, content, skin.toggle, constraints); }
        public static bool LayoutCheck(bool value, Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutCheck(value, GUIContentItem.Temp(image), style, constraints); }
        public static bool LayoutCheck(bool value, string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutCheck(value, GUIContentItem.Temp(text), style, constraints); }

        public static bool LayoutCheck(bool value, GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.SwitchToggle(GUILayoutUtility.GetRect(content, style, constraints), value, content, style);
        }

        // Text

        public static string LayoutTextLine(string text, params GUILayoutConstraint[] constraints) { return EditText(text, -1, false, skin.lineField, constraints); }
        public static string LayoutTextLine(string text, int maxLength, params GUILayoutConstraint[] constraints) { return EditText(text, maxLength, false, skin.lineField, constraints); }
        public static string LayoutTextLine(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return EditText(text, -1, false, style, constraints); }
        public static string LayoutTextLine(string text, int maxLength, GUIStyle style, params GUILayoutConstraint[] constraints) { return EditText(text, maxLength, false, style, constraints); }

        public static string LayoutTextBlock(string text, params GUILayoutConstraint[] constraints) { return EditText(text, -1, true, skin.blockField, constraints); }
        public static string LayoutTextBlock(string text, int maxLength, params GUILayoutConstraint[] constraints) { return EditText(text, maxLength, true, skin.blockField, constraints); }
        public static string LayoutTextBlock(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return EditText(text, -1, true, style, constraints); }
        public static string LayoutTextBlock(string text, int maxLength, GUIStyle style, params GUILayoutConstraint[] constraints) { return EditText(text, maxLength, true, style, constraints); }

        // While characters are being composed the field is measured with
        // them, so it grows as they come.
        static string EditText(string text, int maxLength, bool multiline, GUIStyle style, GUILayoutConstraint[] constraints)
        {
            int id = GUIUtility.NewControlID(FocusKind.KeyboardFocus);
            GUIContentItem content = GUIContentItem.Temp(text);
            bool composing = GUIUtility.keyboardControlID == id;
            if (composing)
                content.text = text + Input.compositionString;
            Rect position = GUILayoutUtility.GetRect(content, style, constraints);
            if (composing)
                content.text = text;
            GUI.EditTextCore(position, id, content, multiline, maxLength, style, null);
            return content.text;
        }

        public static string LayoutMaskedText(string text, char maskChar, params GUILayoutConstraint[] constraints) { return LayoutMaskedText(text, maskChar, -1, skin.lineField, constraints); }
        public static string LayoutMaskedText(string text, char maskChar, int maxLength, params GUILayoutConstraint[] constraints) { return LayoutMaskedText(text, maskChar, maxLength, skin.lineField, constraints); }
        public static string LayoutMaskedText(string text, char maskChar, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutMaskedText(text, maskChar, -1, style, constraints); }

        // Measured as a text field whatever it is drawn with.
        public static string LayoutMaskedText(string text, char maskChar, int maxLength, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContentItem.Temp(GUI.MaskedText(text, maskChar)), skin.lineField, constraints);
            return GUI.EditSecret(position, text, maskChar, maxLength, style);
        }

        // Choices

        public static int LayoutButtonRow(int selected, string[] texts, params GUILayoutConstraint[] constraints) { return LayoutButtonRow(selected, GUIContentItem.TempArray(texts), skin.button, constraints); }
        public static int LayoutButtonRow(int selected, Texture[] images, params GUILayoutConstraint[] constraints) { return LayoutButtonRow(selected, GUIContentItem.TempArray(images), skin.button, constraints); }
        public static int LayoutButtonRow(int selected, GUIContentItem[] contents, params GUILayoutConstraint[] constraints) { return LayoutButtonRow(selected, contents, skin.button, constraints); }
        public static int LayoutButtonRow(int selected, string[] texts, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButtonRow(selected, GUIContentItem.TempArray(texts), style, constraints); }
        public static int LayoutButtonRow(int selected, Texture[] images, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButtonRow(selected, GUIContentItem.TempArray(images), style, constraints); }

        // Every button as wide as the widest content, with the margins of
        // the row's end and middle styles between them.
        public static int LayoutButtonRow(int selected, GUIContentItem[] contents, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUIStyle first = style, middle = style, last = style;
            if (contents.Length > 1)
                GUI.FindChoiceStyles(ref style, out first, out middle, out last, GUI.kChoiceFirstSuffix, GUI.kChoiceMiddleSuffix, GUI.kChoiceLastSuffix);
            int count = contents.Length;
            float widest = 0f, tallest = 0f;
            int gaps = first.margin.left;
            GUIStyle previous = null;
            for (int i = 0; i < count; ++i)
            {
                GUIStyle cell = i == 0 ? first : i == count - 1 ? last : middle;
                Vector2 size = cell.CalcSize(contents[i]);
                widest = Mathf.Max(widest, size.x);
                tallest = Mathf.Max(tallest, size.y);
                if (previous != null)
                    gaps += Mathf.Max(previous.margin.right, cell.margin.left);
                previous = cell;
            }
            gaps += last.margin.right;
            Rect position = GUILayoutUtility.GetRect(widest * count + gaps, tallest, style, constraints);
            return GUI.ChoiceBar(position, selected, contents, style);
        }

        public static int LayoutButtonGrid(int selected, string[] texts, int columns, params GUILayoutConstraint[] constraints) { return LayoutButtonGrid(selected, GUIContentItem.TempArray(texts), columns, skin.button, constraints); }
        public static int LayoutButtonGrid(int selected, Texture[] images, int columns, params GUILayoutConstraint[] constraints) { return LayoutButtonGrid(selected, GUIContentItem.TempArray(images), columns, skin.button, constraints); }
        public static int LayoutButtonGrid(int selected, GUIContentItem[] contents, int columns, params GUILayoutConstraint[] constraints) { return LayoutButtonGrid(selected, contents, columns, skin.button, constraints); }
        public static int LayoutButtonGrid(int selected, string[] texts, int columns, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButtonGrid(selected, GUIContentItem.TempArray(texts), columns, style, constraints); }
        public static int LayoutButtonGrid(int selected, Texture[] images, int columns, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutButtonGrid(selected, GUIContentItem.TempArray(images), columns, style, constraints); }

        public static int LayoutButtonGrid(int selected, GUIContentItem[] contents, int columns, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.ChoiceGrid(GUILayoutGridItem.GetRect(contents, columns, style, constraints), selected, contents, columns, style);
        }

        // Sliders and scroll bars

        public static float LayoutSliderX(float value, float leftValue, float rightValue, params GUILayoutConstraint[] constraints)
        {
            return LayoutSliderX(value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb, constraints);
        }

        public static float LayoutSliderX(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, params GUILayoutConstraint[] constraints)
        {
            return GUI.HorizontalDragSlider(BarRect(slider, constraints), value, leftValue, rightValue, slider, thumb);
        }

        public static float LayoutSliderY(float value, float topValue, float bottomValue, params GUILayoutConstraint[] constraints)
        {
            return LayoutSliderY(value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb, constraints);
        }

        public static float LayoutSliderY(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, params GUILayoutConstraint[] constraints)
        {
            return GUI.VerticalDragSlider(BarRect(slider, constraints), value, topValue, bottomValue, slider, thumb);
        }

        public static float LayoutScrollBarX(float value, float size, float leftValue, float rightValue, params GUILayoutConstraint[] constraints)
        {
            return LayoutScrollBarX(value, size, leftValue, rightValue, skin.horizontalScrollBar, constraints);
        }

        public static float LayoutScrollBarX(float value, float size, float leftValue, float rightValue, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.HorizontalScrollBar(BarRect(style, constraints), value, size, leftValue, rightValue, style);
        }

        public static float LayoutScrollBarY(float value, float size, float topValue, float bottomValue, params GUILayoutConstraint[] constraints)
        {
            return LayoutScrollBarY(value, size, topValue, bottomValue, skin.verticalScrollBar, constraints);
        }

        public static float LayoutScrollBarY(float value, float size, float topValue, float bottomValue, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            return GUI.VerticalScrollBar(BarRect(style, constraints), value, size, topValue, bottomValue, style);
        }

        static Rect BarRect(GUIStyle style, GUILayoutConstraint[] constraints)
        {
            return GUILayoutUtility.GetRect(GUIContentItem.Temp(kBarMeasure), style, constraints);
        }

        // Spaces

        // Fixed room along the open group, none across it.
        public static void LayoutGap(float pixels)
        {
            GUIUtility.RequireInsideGUIPass();
            if (GUILayoutUtility.TopStack.vertical)
                GUILayoutUtility.GetRect(0f, pixels, GUILayoutUtility.spacerStyle, FixedHeight(pixels));
            else
                GUILayoutUtility.GetRect(pixels, 0f, GUILayoutUtility.spacerStyle, FixedWidth(pixels));
        }

        public static void LayoutFiller()
        {
            GUIUtility.RequireInsideGUIPass();
            GUILayoutConstraint stretch = GUILayoutUtility.TopStack.vertical ? StretchHeight(true) : StretchWidth(true);
            stretch.value = kFillerShares;
            GUILayoutUtility.GetRect(0f, 0f, GUILayoutUtility.spacerStyle, stretch);
        }

        // Groups

        public static void OpenRow(params GUILayoutConstraint[] constraints) { OpenGroup(false, GUIContentItem.noneContent, GUIStyle.noneStyle, constraints); }
        public static void OpenRow(GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(false, GUIContentItem.noneContent, style, constraints); }
        public static void OpenRow(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(false, GUIContentItem.Temp(text), style, constraints); }
        public static void OpenRow(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(false, GUIContentItem.Temp(image), style, constraints); }
        public static void OpenRow(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(false, content, style, constraints); }
        public static void CloseRow() { GUILayoutUtility.EndStack(); }

        public static void OpenColumn(params GUILayoutConstraint[] constraints) { OpenGroup(true, GUIContentItem.noneContent, GUIStyle.noneStyle, constraints); }
        public static void OpenColumn(GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(true, GUIContentItem.noneContent, style, constraints); }
        public static void OpenColumn(string text, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(true, GUIContentItem.Temp(text), style, constraints); }
        public static void OpenColumn(Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(true, GUIContentItem.Temp(image), style, constraints); }
        public static void OpenColumn(GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints) { OpenGroup(true, content, style, constraints); }
        public static void CloseColumn() { GUILayoutUtility.EndStack(); }

        // A styled group draws a box behind its controls.
        static void OpenGroup(bool vertical, GUIContentItem content, GUIStyle style, GUILayoutConstraint[] constraints)
        {
            GUILayoutStack stack = GUILayoutUtility.BeginStack(style, constraints, typeof(GUILayoutStack));
            stack.vertical = vertical;
            if (!ReferenceEquals(style, GUIStyle.noneStyle))
                GUI.ShowBox(stack.rect, content, style);
        }

        // Areas

        public static void OpenArea(Rect screenRect) { OpenArea(screenRect, GUIContentItem.noneContent, GUIStyle.noneStyle); }
        public static void OpenArea(Rect screenRect, string text) { OpenArea(screenRect, GUIContentItem.Temp(text), GUIStyle.noneStyle); }
        public static void OpenArea(Rect screenRect, Texture image) { OpenArea(screenRect, GUIContentItem.Temp(image), GUIStyle.noneStyle); }
        public static void OpenArea(Rect screenRect, GUIContentItem content) { OpenArea(screenRect, content, GUIStyle.noneStyle); }
        public static void OpenArea(Rect screenRect, GUIStyle style) { OpenArea(screenRect, GUIContentItem.noneContent, style); }
        public static void OpenArea(Rect screenRect, string text, GUIStyle style) { OpenArea(screenRect, GUIContentItem.Temp(text), style); }
        public static void OpenArea(Rect screenRect, Texture image, GUIStyle style) { OpenArea(screenRect, GUIContentItem.Temp(image), style); }

        // A free area of exactly the given size, laid out on its own, whose
        // controls count from its corner.
        public static void OpenArea(Rect screenRect, GUIContentItem content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUIPass();
            GUILayoutStack stack = GUILayoutUtility.BeginAreaStack(style, typeof(GUILayoutStack));
            if (Event.current.type == EventType.Layout)
            {
                stack.rebaseChildren = true;
                stack.minWidth = stack.maxWidth = screenRect.width;
                stack.minHeight = stack.maxHeight = screenRect.height;
                stack.rect = Rect.FromMinMax(screenRect.x, screenRect.y, stack.rect.right, stack.rect.bottom);
            }
            GUI.OpenPanel(stack.rect, content, style);
        }

        // A used event opened no area group to close.
        public static void CloseArea()
        {
            GUIUtility.RequireInsideGUIPass();
            if (Event.current.type != EventType.Used)
                GUILayoutUtility.EndStack();
            GUI.ClosePanel();
        }

        // Scroll views

        public static Vector2 OpenScrollView(Vector2 scrollPosition, params GUILayoutConstraint[] constraints)
        {
            return OpenScrollView(scrollPosition, false, false, skin.horizontalScrollBar, skin.verticalScrollBar, skin.scrollRegion, constraints);
        }

        public static Vector2 OpenScrollView(Vector2 scrollPosition, bool alwaysHorizontal, bool alwaysVertical, params GUILayoutConstraint[] constraints)
        {
            return OpenScrollView(scrollPosition, alwaysHorizontal, alwaysVertical, skin.horizontalScrollBar, skin.verticalScrollBar, skin.scrollRegion, constraints);
        }

        public static Vector2 OpenScrollView(Vector2 scrollPosition, GUIStyle horizontalBar, GUIStyle verticalBar, params GUILayoutConstraint[] constraints)
        {
            return OpenScrollView(scrollPosition, false, false, horizontalBar, verticalBar, skin.scrollRegion, constraints);
        }

        public static Vector2 OpenScrollView(Vector2 scrollPosition, GUIStyle style)
        {
            return OpenScrollView(scrollPosition, style, new GUILayoutConstraint[0]);
        }

        // The bars are the skin's styles named after the view's, when it has them.
        public static Vector2 OpenScrollView(Vector2 scrollPosition, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUISkin current = skin;
            GUIStyle verticalBar = current.FindStyle(style.name + kVerticalBarSuffix) ?? current.verticalScrollBar;
            GUIStyle horizontalBar = current.FindStyle(style.name + kHorizontalBarSuffix) ?? current.horizontalScrollBar;
            return OpenScrollView(scrollPosition, false, false, horizontalBar, verticalBar, style, constraints);
        }

        public static Vector2 OpenScrollView(Vector2 scrollPosition, bool alwaysHorizontal, bool alwaysVertical, GUIStyle horizontalBar, GUIStyle verticalBar,
                                             params GUILayoutConstraint[] constraints)
        {
            return OpenScrollView(scrollPosition, alwaysHorizontal, alwaysVertical, horizontalBar, verticalBar, skin.scrollRegion, constraints);
        }

        // The view's stack measures the content; the region shows it.
        public static Vector2 OpenScrollView(Vector2 scrollPosition, bool alwaysHorizontal, bool alwaysVertical, GUIStyle horizontalBar, GUIStyle verticalBar,
                                             GUIStyle background, params GUILayoutConstraint[] constraints)
        {
            GUIUtility.RequireInsideGUIPass();
            GUILayoutScrollStack view = (GUILayoutScrollStack)GUILayoutUtility.BeginStack(background, null, typeof(GUILayoutScrollStack));
            if (Event.current.type == EventType.Layout)
            {
                view.rebaseChildren = true;
                view.vertical = true;
                view.stretchWidth = 1;
                view.stretchHeight = 1;
                view.vBarStyle = verticalBar;
                view.hBarStyle = horizontalBar;
                view.showVBar = alwaysVertical;
                view.showHBar = alwaysHorizontal;
                view.ApplyConstraints(constraints);
            }
            return GUI.OpenScrollRegion(view.rect, scrollPosition, new Rect(0f, 0f, view.clientWidth, view.clientHeight), alwaysHorizontal, alwaysVertical,
                                        horizontalBar, verticalBar, background);
        }

        public static void CloseScrollView() { CloseScrollView(true); }

        public static void CloseScrollView(bool handleWheel)
        {
            GUILayoutUtility.EndStack();
            GUI.CloseScrollRegion(handleWheel);
        }

        // Windows

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutConstraint[] constraints) { return LayoutWindow(id, screenRect, func, GUIContentItem.Temp(text), skin.window, constraints); }
        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params GUILayoutConstraint[] constraints) { return LayoutWindow(id, screenRect, func, GUIContentItem.Temp(image), skin.window, constraints); }
        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContentItem content, params GUILayoutConstraint[] constraints) { return LayoutWindow(id, screenRect, func, content, skin.window, constraints); }
        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutWindow(id, screenRect, func, GUIContentItem.Temp(text), style, constraints); }
        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style, params GUILayoutConstraint[] constraints) { return LayoutWindow(id, screenRect, func, GUIContentItem.Temp(image), style, constraints); }

        // The window's content is laid out inside it; content that needs
        // another size moves the window to it.
        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContentItem content, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUIUtility.RequireInsideGUIPass();
            LayoutWindowFunction wrapper = new LayoutWindowFunction(func, screenRect, constraints);
            return GUI.ShowWindow(id, screenRect, wrapper.Run, content, style);
        }
    }
}
