namespace MirunEngine
{
    // A colour or depth buffer of a render texture (null for the screen's),
    // made by the engine and handed back to it unchanged.
    public struct RenderBuffer
    {
        internal RenderTexture m_RenderTexture;
        internal System.IntPtr m_NativeSurface;
    }
}
