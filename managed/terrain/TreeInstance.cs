using System.Runtime.InteropServices;

namespace MirunEngine
{
    // One tree on a terrain; copied byte for byte to and from the engine, so
    // its 36 bytes keep the asset's stored order.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        internal Vector3 m_Position;
        internal float m_WidthScale;
        internal float m_HeightScale;
        internal Color32 m_Color;
        internal Color32 m_LightmapColor;
        internal int m_Index;
        // Never stored: the tree renderer's own word while it draws.
        internal float m_Scratch;

        // Relative to the terrain, as the asset stores it.
        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public float widthScale { get { return m_WidthScale; } set { m_WidthScale = value; } }
        public float heightScale { get { return m_HeightScale; } set { m_HeightScale = value; } }
        // Stored as bytes: a colour outside 0..1 is clamped on the way in.
        public Color color { get { return m_Color; } set { m_Color = value; } }
        public Color lightmapColor { get { return m_LightmapColor; } set { m_LightmapColor = value; } }
        // Of the tree's prototype.
        public int index { get { return m_Index; } set { m_Index = value; } }
        public float scratch { get { return m_Scratch; } set { m_Scratch = value; } }
    }
}
