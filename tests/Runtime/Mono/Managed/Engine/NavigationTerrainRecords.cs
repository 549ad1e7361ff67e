using System;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    // The navigation and terrain records native code reads and writes in
    // place, in the engine's layouts, so start-up's layout check finds them.
    public struct NavMeshHit
    {
        public Vector3 m_Position, m_Normal;
        public float m_Distance;
        public int m_Mask;
        public bool m_Hit;
    }
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;
    }
    public struct OffMeshLinkData
    {
        public int m_Valid, m_Activated, m_InstanceID, m_LinkType;
        public Vector3 m_StartPos, m_EndPos;
    }
    public sealed class TerrainRenderer { internal IntPtr m_Ptr; }
    public sealed class DetailRenderer { internal IntPtr m_Ptr; }
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreeRenderer { internal IntPtr m_Ptr; }
    public struct TreeInstance
    {
        public Vector3 m_Position;
        public float m_WidthScale, m_HeightScale;
        public Color32 m_Color, m_LightmapColor;
        public int m_Index;
        public float m_Scratch;
    }
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderArguments
    {
        public Camera camera;
        public Light[] lights;
        public float treeMeshDistance, treeDrawDistance, treeFadeLength;
        public int maxMeshTrees, layer;
    }
}
