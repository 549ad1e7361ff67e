namespace MirunEngine
{
    // Turns pointer button 0 and the pointer position into messages to the
    // game objects under the pointer: GUI elements of the cameras' GUI layers
    // and the objects their rays hit. Nothing runs it by itself: a host that
    // wants the messages calls it once per frame, after input.
    public static class PointerEventDispatcher
    {
        static readonly PointerMessages Messages = new PointerMessages(
            "OnPointerPress", "OnPointerHold", "OnPointerActivate", "OnPointerRelease", "OnPointerLeave",
            "OnPointerArrive", "OnPointerHover");

        // Per slot (0 GUI elements, 1 physics): the previous pass's hits (the
        // hover state), and the hits button 0 went down on (the button state).
        static PointerHit[] lastHits;
        static PointerHit[] pressedHits;

        static PointerEventDispatcher()
        {
            lastHits = new PointerHit[PointerDispatch.SlotCount];
            pressedHits = new PointerHit[PointerDispatch.SlotCount];
        }

        public static void DispatchPointerEvents()
        {
            PointerDispatch.Pass(lastHits, pressedHits, Messages);
        }
    }
}
