namespace MirunEngine
{
    // A content whose style wraps its text: the widths come from the
    // content, the height from the width it was placed with.
    public class GUILayoutWrapItem : GUILayoutItem
    {
        public GUIContentItem content;
        // The heights constraints gave; 0 where none did.
        public float fixedMinHeight;
        public float fixedMaxHeight;

        public GUILayoutWrapItem(GUIStyle style, GUIContentItem content, GUILayoutConstraint[] constraints)
            : base(0f, 0f, 0f, 0f, style)
        {
            this.content = new GUIContentItem(content);
            ApplyConstraints(constraints);
            fixedMinHeight = minHeight;
            fixedMaxHeight = maxHeight;
        }

        public override void MeasureWidth()
        {
            if (minWidth != 0f && maxWidth != 0f)
                return;
            float contentMin, contentMax;
            style.CalcMinMaxWidth(content, out contentMin, out contentMax);
            if (minWidth == 0f)
                minWidth = contentMin;
            if (maxWidth == 0f)
                maxWidth = contentMax;
        }

        public override void MeasureHeight()
        {
            if (fixedMinHeight != 0f && fixedMaxHeight != 0f)
                return;
            float height = style.CalcHeight(content, rect.width);
            minHeight = fixedMinHeight != 0f ? fixedMinHeight : height;
            maxHeight = fixedMaxHeight != 0f ? fixedMaxHeight : height;
        }
    }
}
