namespace MirunEngine
{
    // One screen-space texture draw, filled by Graphics and by the GUI;
    // native code reads it in place, in this field order.
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }
}
