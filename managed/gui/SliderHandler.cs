using System;

namespace MirunEngine
{
    // What a slider remembers between the events of one drag.
    internal class SliderDragState
    {
        internal float dragStartPointer;
        internal float dragStartValue;
        internal bool dragging;
    }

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

        // The new value after the current event.
        internal float Run()
        {
            if (trough == null || thumb == null)
                return currentValue;
            switch (Event.current.GetTypeForControl(controlId))
            {
                case EventType.MouseDown: return OnPointerDown();
                case EventType.MouseUp: return OnPointerUp();
                case EventType.MouseDrag: return OnPointerDrag();
                case EventType.Repaint: return OnPaint();
                default: return currentValue;
            }
        }

        float OnPointerDown()
        {
            if (!position.Contains(Pointer) || IsEmpty)
                return currentValue;
            GUI.sliderTroughSide = 0;
            GUIUtility.hotControlID = controlId;
            Event.current.Use();
            if (GrabRect.Contains(Pointer))
            {
                StartDrag(ClampedValue);
                return currentValue;
            }
            GUI.valueChanged = true;
            if (PagesEnabled)
            {
                DragState.dragging = false;
                GUI.nextRepeatTime = GUI.repeatClockNow.AddMilliseconds(250);
                GUI.sliderTroughSide = TroughSideUnderPointer;
                return PageMoveValue;
            }
            float v = ValueAtPointer;
            StartDrag(v);
            return ClampValue(v);
        }

        float OnPointerDrag()
        {
            if (!IsPressed)
                return currentValue;
            SliderDragState state = DragState;
            if (!state.dragging)
                return currentValue;
            GUI.valueChanged = true;
            Event.current.Use();
            return ClampValue(state.dragStartValue + (PointerOffset - state.dragStartPointer) / PixelsPerValue);
        }

        float OnPointerUp()
        {
            if (IsPressed)
            {
                Event.current.Use();
                GUIUtility.hotControlID = 0;
            }
            return currentValue;
        }

        float OnPaint()
        {
            trough.Draw(position, GUIContentItem.noneContent, controlId);
            thumb.Draw(ThumbRect, GUIContentItem.noneContent, controlId);
            if (!IsPressed || !position.Contains(Pointer) || IsEmpty)
                return currentValue;
            if (ThumbRect.Contains(Pointer))
            {
                // The paging thumb has reached the pointer: the press is done.
                if (GUI.sliderTroughSide != 0)
                    GUIUtility.hotControlID = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUI.repeatClockNow;
            if (now < GUI.nextRepeatTime || TroughSideUnderPointer != GUI.sliderTroughSide)
                return currentValue;
            GUI.nextRepeatTime = now.AddMilliseconds(30);
            if (!PagesEnabled)
                return ClampedValue;
            DragState.dragging = false;
            GUI.valueChanged = true;
            return PageMoveValue;
        }

        bool IsPressed { get { return GUIUtility.hotControlID == controlId; } }
        Vector2 Pointer { get { return Event.current.mousePosition; } }
        bool IsEmpty { get { return start == end; } }
        float LowerLimit { get { return Mathf.Min(start, end); } }
        float UpperLimit { get { return Mathf.Max(start, end) - size; } }
        float ClampValue(float v) { return Mathf.Clamp(v, LowerLimit, UpperLimit); }
        float ClampedValue { get { return ClampValue(currentValue); } }
        float PointerOffset { get { return horizontal ? Pointer.x - position.x : Pointer.y - position.y; } }
        bool PagesEnabled { get { return size != 0f && GUI.usePageScrollbars; } }

        float ThumbExtent
        {
            get
            {
                if (horizontal)
                    return thumb.fixedWidth != 0f ? thumb.fixedWidth : thumb.padding.left + thumb.padding.right;
                return thumb.fixedHeight != 0f ? thumb.fixedHeight : thumb.padding.top + thumb.padding.bottom;
            }
        }

        // Negative when the range runs backwards.
        float PixelsPerValue
        {
            get
            {
                EdgeOffsets inset = trough.padding;
                float travel = horizontal ? position.width - (inset.left + inset.right) : position.height - (inset.top + inset.bottom);
                return (travel - ThumbExtent) / (end - start);
            }
        }

        Rect ThumbRect
        {
            get
            {
                if (!hasCachedThumbRect)
                {
                    cachedThumbRect = horizontal ? HorizontalThumbRect : VerticalThumbRect;
                    hasCachedThumbRect = true;
                }
                return cachedThumbRect;
            }
        }

        Rect HorizontalThumbRect
        {
            get
            {
                float p = PixelsPerValue;
                EdgeOffsets inset = trough.padding;
                if (start < end)
                    return new Rect((ClampedValue - start) * p + position.x + inset.left, position.y + inset.top, size * p + ThumbExtent,
                                    position.height - (inset.top + inset.bottom));
                return new Rect((ClampedValue + size - start) * p + position.x + inset.left, position.y, size * -p + ThumbExtent, position.height);
            }
        }

        Rect VerticalThumbRect
        {
            get
            {
                float p = PixelsPerValue;
                EdgeOffsets inset = trough.padding;
                float x = position.x + inset.left;
                float width = position.width - (inset.left + inset.right);
                if (start < end)
                    return new Rect(x, (ClampedValue - start) * p + position.y + inset.top, width, size * p + ThumbExtent);
                return new Rect(x, (ClampedValue + size - start) * p + position.y + inset.top, width, size * -p + ThumbExtent);
            }
        }

        // Small thumbs are grabbed from a 12-pixel area around them.
        Rect GrabRect
        {
            get
            {
                Rect r = ThumbRect;
                if (r.width < 12f)
                {
                    r.x -= (12f - r.width) * 0.5f;
                    r.width = 12f;
                }
                if (r.height < 12f)
                {
                    r.y -= (12f - r.height) * 0.5f;
                    r.height = 12f;
                }
                return r;
            }
        }

        float ValueAtPointer
        {
            get
            {
                float thumbLength = horizontal ? ThumbRect.width : ThumbRect.height;
                return (PointerOffset - thumbLength * 0.5f) / PixelsPerValue + start - size * 0.5f;
            }
        }

        int TroughSideUnderPointer
        {
            get
            {
                float thumbAt = horizontal ? ThumbRect.x : ThumbRect.y;
                float pointerAt = horizontal ? Pointer.x : Pointer.y;
                return thumbAt < pointerAt ? 1 : -1;
            }
        }

        float PageBound { get { return horizontal ? ThumbRect.x + ThumbRect.width - position.x : ThumbRect.y + ThumbRect.height - position.y; } }

        float PageMoveValue
        {
            get
            {
                float direction = end < start ? -1f : 1f;
                float page = size * direction * 0.9f;
                return ClampValue(PageBound < PointerOffset ? currentValue + page : currentValue - page);
            }
        }

        SliderDragState DragState { get { return (SliderDragState)GUIUtility.StateObjectFor(typeof(SliderDragState), controlId); } }

        void StartDrag(float v)
        {
            SliderDragState state = DragState;
            state.dragStartPointer = PointerOffset;
            state.dragStartValue = v;
            state.dragging = true;
        }
    }
}
