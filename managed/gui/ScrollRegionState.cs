namespace MirunEngine
{
    // What a scroll region keeps between events, as the state object of its
    // control ID. A scroll it makes itself (the wheel, a control scrolled
    // into view) reaches the script at the region's next opening.
    public sealed class ScrollRegionState
    {
        public Rect position;
        // The part of the content that shows at once, in content coordinates.
        public Rect visibleRect;
        public Vector2 scrollPosition;
        public bool apply;

        // Both edges are tested against the area as it was, so a rectangle
        // wider than the area ends with its left edge in view.
        public void ScrollIntoView(Rect rect)
        {
            Rect visible = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width, visibleRect.height);
            if (rect.right > visible.right)
                scrollPosition.x += rect.right - visible.right;
            if (rect.x < visible.x)
                scrollPosition.x -= visible.x - rect.x;
            if (rect.bottom > visible.bottom)
                scrollPosition.y += rect.bottom - visible.bottom;
            if (rect.y < visible.y)
                scrollPosition.y -= visible.y - rect.y;
            apply = true;
        }
    }
}
