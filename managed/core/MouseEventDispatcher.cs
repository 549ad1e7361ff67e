namespace MirunEngine
{
    // Sends the game objects under the mouse (GUI elements and colliders seen
    // through the cameras) enter, stay, leave, press, drag, release and click
    // messages. Nothing runs it by itself: a host that wants the messages
    // calls it once per frame, after input.
    public static class MouseEventDispatcher
    {
        static readonly PointerMessages Messages = new PointerMessages(
            "OnPointerPress", "OnPointerDrag", "OnPointerClick", "OnPointerRelease", "OnPointerLeave", "OnPointerEnter",
            "OnPointerStay");

        // Per slot (0 GUI elements, 1 physics): the previous call's hits, and
        // the hits under the pointer when the button went down.
        static MouseHitInfo[] lastHits;
        static MouseHitInfo[] pressedHits;

        static MouseEventDispatcher()
        {
            lastHits = new MouseHitInfo[PointerDispatch.SlotCount];
            pressedHits = new MouseHitInfo[PointerDispatch.SlotCount];
        }

        public static void DispatchMouseEvents()
        {
            PointerDispatch.Pass(lastHits, pressedHits, Messages);
        }
    }
}
