namespace MirunEngine
{
    // The stack of a scroll view: its content is measured without the view's
    // limits, and the view makes room for a bar on each axis the content
    // does not fit.
    public class GUILayoutScrollStack : GUILayoutStack
    {
        // A scrolling view asks for no more than this unless a constraint
        // says otherwise.
        const float kMaxScrollingMinimum = 32f;

        public GUIStyle hBarStyle;
        public GUIStyle vBarStyle;
        public float contentMinWidth;
        public float contentMaxWidth;
        public float contentMinHeight;
        public float contentMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool scrollX;
        public bool scrollY;
        public bool showHBar;
        public bool showVBar;

        public GUILayoutScrollStack()
        {
            scrollX = true;
            scrollY = true;
        }

        public override void MeasureWidth()
        {
            float givenMin = minWidth, givenMax = maxWidth;
            if (scrollX)
            {
                minWidth = 0f;
                maxWidth = 0f;
            }
            base.MeasureWidth();
            contentMinWidth = minWidth;
            contentMaxWidth = maxWidth;
            if (scrollX)
                KeepScrollingLimits(new GUILayoutWidths(), givenMin, givenMax);
        }

        public override void PlaceHorizontally(float x, float width)
        {
            float usable = width;
            if (showVBar)
                usable = (float)((double)usable - vBarStyle.fixedWidth - vBarStyle.margin.left);
            if (scrollX && usable < contentMinWidth)
            {
                showHBar = true;
                minWidth = contentMinWidth;
                maxWidth = contentMaxWidth;
                base.PlaceHorizontally(x, contentMinWidth);
                rect.width = width;
                clientWidth = contentMinWidth;
                return;
            }
            showHBar = false;
            if (scrollX)
            {
                minWidth = contentMinWidth;
                maxWidth = contentMaxWidth;
            }
            base.PlaceHorizontally(x, usable);
            rect.width = width;
            clientWidth = usable;
        }

        public override void MeasureHeight()
        {
            float givenMin = minHeight, givenMax = maxHeight;
            if (scrollY)
            {
                minHeight = 0f;
                maxHeight = 0f;
            }
            base.MeasureHeight();
            contentMinHeight = minHeight;
            contentMaxHeight = maxHeight;
            if (showHBar)
            {
                double bar = (double)hBarStyle.fixedHeight + hBarStyle.margin.top;
                minHeight = (float)(minHeight + bar);
                maxHeight = (float)(maxHeight + bar);
            }
            if (scrollY)
                KeepScrollingLimits(new GUILayoutHeights(), givenMin, givenMax);
        }

        public override void PlaceVertically(float y, float height)
        {
            float usable = height;
            if (showHBar)
                usable = (float)((double)usable - hBarStyle.fixedHeight - hBarStyle.margin.top);
            if (scrollY && usable < contentMinHeight)
            {
                if (!showHBar && !showVBar)
                    MakeRoomForVerticalBar();
                float keptMin = minHeight, keptMax = maxHeight;
                minHeight = contentMinHeight;
                maxHeight = contentMaxHeight;
                base.PlaceVertically(y, contentMinHeight);
                minHeight = keptMin;
                maxHeight = keptMax;
                rect.height = height;
                clientHeight = contentMinHeight;
                return;
            }
            if (scrollY)
            {
                minHeight = contentMinHeight;
                maxHeight = contentMaxHeight;
            }
            base.PlaceVertically(y, usable);
            rect.height = height;
            clientHeight = usable;
        }

        // The content turned out taller than the view: the widths are placed
        // again beside the bar, and the heights measured for those widths.
        void MakeRoomForVerticalBar()
        {
            clientWidth = (float)((double)rect.width - vBarStyle.fixedWidth - vBarStyle.margin.left);
            if (clientWidth < contentMinWidth)
                clientWidth = contentMinWidth;
            float viewWidth = rect.width;
            PlaceHorizontally(rect.x, clientWidth);
            MeasureHeight();
            rect.width = viewWidth;
        }

        // The limits a constraint gave replace the measured ones.
        void KeepScrollingLimits<TAxis>(TAxis axis, float givenMin, float givenMax) where TAxis : struct, IGUILayoutAxis
        {
            if (axis.MinSize(this) > kMaxScrollingMinimum)
                axis.SetMinSize(this, kMaxScrollingMinimum);
            if (givenMin != 0f)
                axis.SetMinSize(this, givenMin);
            if (givenMax != 0f)
            {
                axis.SetMaxSize(this, givenMax);
                axis.SetStretch(this, 0);
            }
        }
    }
}
