using System;

namespace MirunEngine
{
    // Scroll bars: a drag slider between two arrow buttons that step the value
    // while held.
    public static partial class GUI
    {
        // The first repeat waits longer, so a short press steps once.
        static readonly TimeSpan kFirstRepeatDelay = TimeSpan.FromMilliseconds(250);
        static readonly TimeSpan kRepeatInterval = TimeSpan.FromMilliseconds(30);

        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";

        // The scroll bar whose arrow is held; 0 for none.
        static int s_RepeatingScroller;

        internal static int repeatingScroller { get { return s_RepeatingScroller; } set { s_RepeatingScroller = value; } }

        public static float HorizontalScrollBar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            GUISkin skin = currentSkin;
            return ScrollBarCore(position, value, size, leftValue, rightValue, skin.horizontalScrollBar, skin.horizontalScrollBarThumb,
                                 skin.scrollLeftButton, skin.scrollRightButton, true);
        }

        // The thumb and arrows are the skin's styles named after the trough.
        public static float HorizontalScrollBar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            GUISkin skin = currentSkin;
            return ScrollBarCore(position, value, size, leftValue, rightValue, style, skin.GetStyle(style.name + kThumbSuffix),
                                 skin.GetStyle(style.name + kLeftButtonSuffix), skin.GetStyle(style.name + kRightButtonSuffix), true);
        }

        public static float VerticalScrollBar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            GUISkin skin = currentSkin;
            return ScrollBarCore(position, value, size, topValue, bottomValue, skin.verticalScrollBar, skin.verticalScrollBarThumb,
                                 skin.scrollUpButton, skin.scrollDownButton, false);
        }

        public static float VerticalScrollBar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            GUISkin skin = currentSkin;
            return ScrollBarCore(position, value, size, topValue, bottomValue, style, skin.GetStyle(style.name + kThumbSuffix),
                                 skin.GetStyle(style.name + kUpButtonSuffix), skin.GetStyle(style.name + kDownButtonSuffix), false);
        }

        // The arrows step towards the right (bottom) value; a bar whose left
        // value is the larger one steps the other way.
        public static float ScrollBarCore(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle trough, GUIStyle thumb,
                                          GUIStyle leftButton, GUIStyle rightButton, bool horizontal)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(sliderHint, FocusKind.NoFocus, position);
            Rect troughRect, leftRect, rightRect;
            if (horizontal)
            {
                float left = leftButton.fixedWidth, right = rightButton.fixedWidth;
                troughRect = new Rect(position.x + left, position.y, position.width - left - right, position.height);
                leftRect = new Rect(position.x, position.y, left, position.height);
                rightRect = new Rect(position.x + position.width - right, position.y, right, position.height);
            }
            else
            {
                float up = leftButton.fixedHeight, down = rightButton.fixedHeight;
                troughRect = new Rect(position.x, position.y + up, position.width, position.height - up - down);
                leftRect = new Rect(position.x, position.y, position.width, up);
                rightRect = new Rect(position.x, position.y + position.height - down, position.width, down);
            }
            value = DragSliderCore(troughRect, value, size, leftValue, rightValue, trough, thumb, horizontal, id);

            bool releasing = Event.current.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1f : -1f;
            if (ScrollArrowButton(id, leftRect, leftButton))
                value -= scrollStep * direction;
            if (ScrollArrowButton(id, rightRect, rightButton))
                value += scrollStep * direction;
            if (releasing && Event.current.type == EventType.Used)
                s_RepeatingScroller = 0;

            // A page longer than the range leaves the bar at its start, not
            // past it.
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, Mathf.Max(leftValue, rightValue - size));
            return Mathf.Clamp(value, rightValue, Mathf.Max(rightValue, leftValue - size));
        }

        // True when a step is due: at the press's first paint, then after
        // 250 ms, then every 30 ms while held. Each paint asks for the next,
        // so holding keeps the steps coming.
        public static bool ScrollArrowButton(int scrollBarID, Rect position, GUIStyle style)
        {
            if (!HoldButton(position, GUIContentItem.noneContent, style, FocusKind.NoFocus))
                return false;
            DateTime now = repeatClockNow;
            bool due;
            if (s_RepeatingScroller != scrollBarID)
            {
                s_RepeatingScroller = scrollBarID;
                due = true;
                nextRepeatTime = now + kFirstRepeatDelay;
            }
            else
            {
                due = now > nextRepeatTime;
                if (due)
                    nextRepeatTime = now + kRepeatInterval;
            }
            if (due)
                valueChanged = true;
            if (Event.current.type == EventType.Repaint)
                InternalRepaintEditorWindow();
            return due;
        }
    }
}
