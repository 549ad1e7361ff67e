using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Holds the mesh its game object draws.
    public sealed class MeshFilter : Component
    {
        // The filter's own copy of its mesh, made on the first read.
        public extern Mesh mesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
