using System;

namespace MirunEngine
{
    // A grid of equal cells, one per content, filled row by row.
    public class GUILayoutGridItem : GUILayoutItem
    {
        // -1 until measured.
        const float kUnknown = -1f;

        public int cellCount;
        public int columns;
        public float minCellWidth = kUnknown;
        public float maxCellWidth = kUnknown;
        public float minCellHeight = kUnknown;
        public float maxCellHeight = kUnknown;

        // Cell sizes come from the style's fixed size, else from the size
        // constraints shared out over the cells, else from the contents.
        public GUILayoutGridItem(GUIContentItem[] contents, int columns, GUIStyle style, GUILayoutConstraint[] constraints)
            : base(0f, 0f, 0f, 0f, GUIStyle.noneStyle)
        {
            cellCount = contents.Length;
            this.columns = columns;
            ApplyStyle(style);
            ApplyConstraints(constraints);
            if (columns == 0 || cellCount == 0)
                return;

            int rows = cellCount / columns + (cellCount % columns != 0 ? 1 : 0);
            EdgeOffsets margin = style.margin;
            double columnGaps = (double)Math.Max(margin.left, margin.right) * (columns - 1);
            double rowGaps = (double)Math.Max(margin.top, margin.bottom) * (rows - 1);

            if (style.fixedWidth != 0f)
                minCellWidth = maxCellWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                minCellHeight = maxCellHeight = style.fixedHeight;
            if (minCellWidth == kUnknown)
            {
                if (minWidth != 0f)
                    minCellWidth = (float)((minWidth - columnGaps) / columns);
                if (maxWidth != 0f)
                    maxCellWidth = (float)((maxWidth - columnGaps) / columns);
            }
            if (minCellHeight == kUnknown)
            {
                if (minHeight != 0f)
                    minCellHeight = (float)((minHeight - rowGaps) / rows);
                if (maxHeight != 0f)
                    maxCellHeight = (float)((maxHeight - rowGaps) / rows);
            }
            if (minCellWidth == kUnknown || maxCellWidth == kUnknown || minCellHeight == kUnknown || maxCellHeight == kUnknown)
                SizeCellsByContents(contents, style);

            minWidth = (float)(minCellWidth * (double)columns + columnGaps);
            maxWidth = (float)(maxCellWidth * (double)columns + columnGaps);
            minHeight = (float)(minCellHeight * (double)rows + rowGaps);
            maxHeight = (float)(maxCellHeight * (double)rows + rowGaps);
        }

        // Fills the sizes still unknown from the widest and tallest content,
        // kept within the bound the other size of the pair already has.
        void SizeCellsByContents(GUIContentItem[] contents, GUIStyle style)
        {
            float widest = 0f, tallest = 0f;
            foreach (GUIContentItem content in contents)
            {
                Vector2 size = style.CalcSize(content);
                widest = Math.Max(widest, size.x);
                tallest = Math.Max(tallest, size.y);
            }
            if (minCellWidth == kUnknown)
                minCellWidth = maxCellWidth != kUnknown ? Math.Min(widest, maxCellWidth) : widest;
            if (maxCellWidth == kUnknown)
                maxCellWidth = minCellWidth != kUnknown ? Math.Max(widest, minCellWidth) : widest;
            if (minCellHeight == kUnknown)
                minCellHeight = maxCellHeight != kUnknown ? Math.Min(tallest, maxCellHeight) : tallest;
            if (maxCellHeight == kUnknown)
                maxCellHeight = minCellHeight != kUnknown ? Math.Max(tallest, minCellHeight) : tallest;
        }

        // The layout event collects the grid and answers an empty rectangle.
        public static Rect GetRect(GUIContentItem[] contents, int columns, GUIStyle style, params GUILayoutConstraint[] constraints)
        {
            GUIUtility.RequireInsideGUIPass();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    GUILayoutUtility.current.topStack.Add(new GUILayoutGridItem(contents, columns, style, constraints));
                    return new Rect(0f, 0f, 0f, 0f);
                case EventType.Used:
                    return unitRect;
                default:
                    return GUILayoutUtility.current.topStack.NextItem().rect;
            }
        }
    }
}
