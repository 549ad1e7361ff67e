using System.Collections;

namespace MirunEngine
{
    // The layout tree of one script or one window, kept between its events.
    public sealed class GUILayoutCache
    {
        // The innermost open stack, into which new items go.
        public GUILayoutStack topStack = new GUILayoutStack();
        // The open stacks, the root at the bottom.
        public Stack openStacks = new Stack();
        // The free-floating stacks (areas) of the frame.
        public GUILayoutStack areaStacks = new GUILayoutStack();

        public GUILayoutCache()
        {
            openStacks.Push(topStack);
        }

        internal void CopyFrom(GUILayoutCache other)
        {
            topStack = other.topStack;
            openStacks = other.openStacks;
            areaStacks = other.areaStacks;
        }
    }
}
