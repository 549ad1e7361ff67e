using System;

namespace MirunEngine
{
    // Drag sliders, and the one clock that times held presses of sliders and
    // scroll-bar arrows.
    public static partial class GUI
    {
        // Null reads the local time; tests hold the clock still.
        static DateTime? s_RepeatClock;

        internal static DateTime repeatClockNow { get { return s_RepeatClock.HasValue ? s_RepeatClock.Value : EngineClock.now; } }

        public static float HorizontalDragSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalDragSlider(position, value, leftValue, rightValue, currentSkin.horizontalSlider, currentSkin.horizontalSliderThumb);
        }

        public static float HorizontalDragSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return DragSlider(position, value, leftValue, rightValue, slider, thumb, true);
        }

        public static float VerticalDragSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalDragSlider(position, value, topValue, bottomValue, currentSkin.verticalSlider, currentSkin.verticalSliderThumb);
        }

        public static float VerticalDragSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return DragSlider(position, value, topValue, bottomValue, slider, thumb, false);
        }

        static float DragSlider(Rect position, float value, float start, float end, GUIStyle slider, GUIStyle thumb, bool horizontal)
        {
            GUIUtility.RequireInsideGUIPass();
            int id = GUIUtility.NewControlID(sliderHint, FocusKind.PlatformFocus, position);
            return DragSliderCore(position, value, 0f, start, end, slider, thumb, horizontal, id);
        }

        internal static float DragSliderCore(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb,
                                             bool horizontal, int id)
        {
            GUIUtility.RequireInsideGUIPass();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).Run();
        }
    }
}
