namespace MirunEngine
{
    // Choice bars and grids: a row or grid of buttons of which one is on.
    public static partial class GUI
    {
        internal const string kChoiceFirstSuffix = " first";
        internal const string kChoiceMiddleSuffix = " mid";
        internal const string kChoiceLastSuffix = " last";

        public static int ChoiceBar(Rect position, int selected, string[] texts) { return ChoiceBar(position, selected, GUIContentItem.TempArray(texts), currentSkin.button); }
        public static int ChoiceBar(Rect position, int selected, Texture[] images) { return ChoiceBar(position, selected, GUIContentItem.TempArray(images), currentSkin.button); }
        public static int ChoiceBar(Rect position, int selected, GUIContentItem[] contents) { return ChoiceBar(position, selected, contents, currentSkin.button); }
        public static int ChoiceBar(Rect position, int selected, string[] texts, GUIStyle style) { return ChoiceBar(position, selected, GUIContentItem.TempArray(texts), style); }
        public static int ChoiceBar(Rect position, int selected, Texture[] images, GUIStyle style) { return ChoiceBar(position, selected, GUIContentItem.TempArray(images), style); }

        public static int ChoiceBar(Rect position, int selected, GUIContentItem[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindChoiceStyles(ref style, out first, out middle, out last, kChoiceFirstSuffix, kChoiceMiddleSuffix, kChoiceLastSuffix);
            return ChoiceGridCore(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int ChoiceGrid(Rect position, int selected, string[] texts, int columns) { return ChoiceGrid(position, selected, GUIContentItem.TempArray(texts), columns, null); }
        public static int ChoiceGrid(Rect position, int selected, Texture[] images, int columns) { return ChoiceGrid(position, selected, GUIContentItem.TempArray(images), columns, null); }
        public static int ChoiceGrid(Rect position, int selected, GUIContentItem[] contents, int columns) { return ChoiceGrid(position, selected, contents, columns, null); }
        public static int ChoiceGrid(Rect position, int selected, string[] texts, int columns, GUIStyle style) { return ChoiceGrid(position, selected, GUIContentItem.TempArray(texts), columns, style); }
        public static int ChoiceGrid(Rect position, int selected, Texture[] images, int columns, GUIStyle style) { return ChoiceGrid(position, selected, GUIContentItem.TempArray(images), columns, style); }

        public static int ChoiceGrid(Rect position, int selected, GUIContentItem[] contents, int columns, GUIStyle style)
        {
            if (style == null)
                style = currentSkin.button;
            return ChoiceGridCore(position, selected, contents, columns, style, style, style, style);
        }

        // Missing end styles fall back to the middle one, which falls back to
        // the style itself.
        internal static void FindChoiceStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last, string firstSuffix,
                                              string middleSuffix, string lastSuffix)
        {
            if (style == null)
                style = currentSkin.button;
            GUISkin skin = currentSkin;
            string name = style.name;
            middle = skin.FindStyle(name + middleSuffix) ?? style;
            first = skin.FindStyle(name + firstSuffix) ?? middle;
            last = skin.FindStyle(name + lastSuffix) ?? middle;
        }

        // The room the margins between neighbouring cells of one row take.
        internal static int ChoiceSpacing(int columns, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (columns < 2)
                return 0;
            if (columns == 2)
                return Mathf.Max(first.margin.right, last.margin.left);
            int inner = Mathf.Max(middle.margin.left, middle.margin.right);
            return Mathf.Max(first.margin.right, middle.margin.left) + Mathf.Max(middle.margin.right, last.margin.left) + inner * (columns - 3);
        }

        internal static int ChoiceGridCore(Rect position, int selected, GUIContentItem[] contents, int columns, GUIStyle style, GUIStyle first,
                                           GUIStyle middle, GUIStyle last)
        {
            GUIUtility.RequireInsideGUIPass();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.NewControlID(choiceGridHint, FocusKind.PlatformFocus, position);
            int rows = count / columns + (count % columns != 0 ? 1 : 0);
            int rowGap = Mathf.Max(style.margin.top, style.margin.bottom);
            float cellWidth = (position.width - ChoiceSpacing(columns, style, first, middle, last)) / columns;
            float cellHeight = (position.height - rowGap * (rows - 1)) / rows;
            if (style.fixedWidth != 0f)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                cellHeight = style.fixedHeight;

            Event evt = Event.current;
            bool pressed = GUIUtility.hotControlID == id;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition))
                    {
                        Rect[] cells = ChoiceCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last, false);
                        if (ChoiceCellAt(cells, evt.mousePosition, true) != -1)
                        {
                            GUIUtility.hotControlID = id;
                            evt.Use();
                        }
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (pressed)
                        evt.Use();
                    return selected;
                case EventType.MouseUp:
                    if (!pressed)
                        return selected;
                    GUIUtility.hotControlID = 0;
                    evt.Use();
                    valueChanged = true;
                    return ChoiceCellAt(ChoiceCellRects(position, count, columns, cellWidth, cellHeight, style, first, middle, last, false),
                                        evt.mousePosition, true);
                case EventType.Repaint:
                    PaintChoiceCells(position, id, selected, contents, columns, cellWidth, cellHeight, style, first, middle, last, pressed);
                    return selected;
                default:
                    return selected;
            }
        }

        static void PaintChoiceCells(Rect position, int id, int selected, GUIContentItem[] contents, int columns, float cellWidth, float cellHeight,
                                     GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last, bool pressed)
        {
            Event evt = Event.current;
            GUIClip.Push(position);
            Rect local = new Rect(0f, 0f, position.width, position.height);
            int count = contents.Length;
            Rect[] cells = ChoiceCellRects(local, count, columns, cellWidth, cellHeight, style, first, middle, last, false);
            Vector2 pointer = evt.mousePosition;
            int hover = ChoiceCellAt(cells, pointer, pressed);
            if (local.Contains(pointer))
                GUIUtility.mouseUsed = true;
            bool nonePressed = GUIUtility.hotControlID == 0;
            bool hoverShows = (GUIClip.enabled || pressed) && (pressed || nonePressed);
            bool active = pressed && controlsEnabled;
            for (int i = 0; i < count; ++i)
            {
                if (i == selected)
                    continue;
                CellStyle(i, count, style, first, middle, last).Draw(cells[i], contents[i] ?? GUIContentItem.noneContent, i == hover && hoverShows, active, false, false);
            }
            if (selected >= 0 && selected < count)
            {
                bool selectedActive = pressed || (selected == hover && nonePressed);
                CellStyle(selected, count, style, first, middle, last)
                    .Draw(cells[selected], contents[selected] ?? GUIContentItem.noneContent, selected == hover && hoverShows, selectedActive, true, false);
            }
            GUIClip.Pop(evt, evt.type);
        }

        static GUIStyle CellStyle(int index, int count, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (count == 1)
                return style;
            if (index == 0)
                return first;
            return index == count - 1 ? last : middle;
        }

        // Cell edges land on whole pixels, halves rounding to even.
        internal static Rect[] ChoiceCellRects(Rect position, int count, int columns, float cellWidth, float cellHeight, GUIStyle style, GUIStyle first,
                                               GUIStyle middle, GUIStyle last, bool addBorders)
        {
            Rect[] cells = new Rect[count];
            float x = position.x;
            float y = position.y;
            GUIStyle current = count > 1 ? first : style;
            int rowGap = Mathf.Max(style.margin.top, style.margin.bottom);
            for (int i = 0; i < count; ++i)
            {
                Rect cell = new Rect(x, y, cellWidth, cellHeight);
                if (addBorders)
                    cell = current.margin.Add(cell);
                float left = Mathf.Round(cell.x);
                cell.width = Mathf.Round(cell.x + cell.width) - left;
                cell.x = left;
                cells[i] = cell;
                GUIStyle next = i == count - 2 ? last : middle;
                x += cellWidth + Mathf.Max(current.margin.right, next.margin.left);
                if ((i + 1) % columns == 0)
                {
                    y += cellHeight + rowGap;
                    x = position.x;
                }
            }
            return cells;
        }

        // The first cell holding the point; with nearest, else the closest
        // cell, the earlier one on a tie.
        internal static int ChoiceCellAt(Rect[] cells, Vector2 point, bool nearest)
        {
            for (int i = 0; i < cells.Length; ++i)
                if (cells[i].Contains(point))
                    return i;
            if (!nearest)
                return -1;
            int best = -1;
            float bestDistance = 10000000f;
            for (int i = 0; i < cells.Length; ++i)
            {
                Rect cell = cells[i];
                Vector2 clamped = new Vector2(Mathf.Clamp(point.x, cell.left, cell.right), Mathf.Clamp(point.y, cell.top, cell.bottom));
                float distance = (clamped - point).squaredLength;
                if (distance < bestDistance)
                {
                    best = i;
                    bestDistance = distance;
                }
            }
            return best;
        }
    }
}
