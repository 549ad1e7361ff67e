using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // One axis of the layout passes, so that each pass is written once for
    // widths and heights. The passes are generic over the two structs below:
    // the runtime compiles a pass once per axis with these accessors inlined,
    // where a flag tested in each accessor cost a branch and a spilled value
    // for every size read.
    internal interface IGUILayoutAxis
    {
        bool isWidth { get; }
        void Measure(GUILayoutItem item);
        void Place(GUILayoutItem item, float position, float size);
        float MinSize(GUILayoutItem item);
        float MaxSize(GUILayoutItem item);
        int Stretch(GUILayoutItem item);
        void SetMinSize(GUILayoutItem item, float value);
        void SetMaxSize(GUILayoutItem item, float value);
        void SetStretch(GUILayoutItem item, int value);
        bool StyleStretches(GUIStyle style);
        float FixedSize(GUIStyle style);
        int Lead(EdgeOffsets offsets);
        int Trail(EdgeOffsets offsets);
        void SetEdges(EdgeOffsets offsets, int lead, int trail);
        float ChildMin(GUILayoutStack stack);
        float ChildMax(GUILayoutStack stack);
        int ChildStretch(GUILayoutStack stack);
        void SetChildExtents(GUILayoutStack stack, double min, double max, int stretch);
        // The flag of the other axis: a stack given a height is padded as a
        // styled one in its width, and the other way round.
        bool OtherAxisGiven(GUILayoutStack stack);
    }

    internal struct GUILayoutWidths : IGUILayoutAxis
    {
        public bool isWidth { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return true; } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Measure(GUILayoutItem item) { item.MeasureWidth(); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Place(GUILayoutItem item, float position, float size) { item.PlaceHorizontally(position, size); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float MinSize(GUILayoutItem item) { return item.minWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float MaxSize(GUILayoutItem item) { return item.maxWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Stretch(GUILayoutItem item) { return item.stretchWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetMinSize(GUILayoutItem item, float value) { item.minWidth = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetMaxSize(GUILayoutItem item, float value) { item.maxWidth = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetStretch(GUILayoutItem item, int value) { item.stretchWidth = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool StyleStretches(GUIStyle style) { return style.stretchWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float FixedSize(GUIStyle style) { return style.fixedWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Lead(EdgeOffsets offsets) { return offsets.left; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Trail(EdgeOffsets offsets) { return offsets.right; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetEdges(EdgeOffsets offsets, int lead, int trail)
        {
            offsets.left = lead;
            offsets.right = trail;
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float ChildMin(GUILayoutStack stack) { return stack.childMinWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float ChildMax(GUILayoutStack stack) { return stack.childMaxWidth; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int ChildStretch(GUILayoutStack stack) { return stack.childStretchX; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetChildExtents(GUILayoutStack stack, double min, double max, int stretch)
        {
            stack.childMinWidth = (float)min;
            stack.childMaxWidth = (float)max;
            stack.childStretchX = stretch;
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool OtherAxisGiven(GUILayoutStack stack) { return stack.heightGiven; }
    }

    internal struct GUILayoutHeights : IGUILayoutAxis
    {
        public bool isWidth { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return false; } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Measure(GUILayoutItem item) { item.MeasureHeight(); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Place(GUILayoutItem item, float position, float size) { item.PlaceVertically(position, size); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float MinSize(GUILayoutItem item) { return item.minHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float MaxSize(GUILayoutItem item) { return item.maxHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Stretch(GUILayoutItem item) { return item.stretchHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetMinSize(GUILayoutItem item, float value) { item.minHeight = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetMaxSize(GUILayoutItem item, float value) { item.maxHeight = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetStretch(GUILayoutItem item, int value) { item.stretchHeight = value; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool StyleStretches(GUIStyle style) { return style.stretchHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float FixedSize(GUIStyle style) { return style.fixedHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Lead(EdgeOffsets offsets) { return offsets.top; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int Trail(EdgeOffsets offsets) { return offsets.bottom; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetEdges(EdgeOffsets offsets, int lead, int trail)
        {
            offsets.top = lead;
            offsets.bottom = trail;
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float ChildMin(GUILayoutStack stack) { return stack.childMinHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public float ChildMax(GUILayoutStack stack) { return stack.childMaxHeight; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public int ChildStretch(GUILayoutStack stack) { return stack.childStretchY; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetChildExtents(GUILayoutStack stack, double min, double max, int stretch)
        {
            stack.childMinHeight = (float)min;
            stack.childMaxHeight = (float)max;
            stack.childStretchY = stretch;
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool OtherAxisGiven(GUILayoutStack stack) { return stack.widthGiven; }
    }
}
