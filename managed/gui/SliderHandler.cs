namespace MirunEngine
{
    // What one slider or scroll bar works on while it handles an event; the
    // thumb's rectangle is worked out once per value, on first need.
    internal struct SliderHandler
    {
        internal Rect position;
        internal float currentValue;
        internal float size;
        internal float start;
        internal float end;
        internal GUIStyle trough;
        internal GUIStyle thumb;
        internal bool horizontal;
        internal int controlId;
        internal Rect cachedThumbRect;
        internal bool hasCachedThumbRect;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle trough, GUIStyle thumb,
                             bool horizontal, int controlId)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.trough = trough;
            this.thumb = thumb;
            this.horizontal = horizontal;
            this.controlId = controlId;
            cachedThumbRect = new Rect();
            hasCachedThumbRect = false;
        }
    }
}
