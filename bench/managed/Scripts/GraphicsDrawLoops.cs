using System.Runtime.CompilerServices;
using MirunEngine;

// Graphics' short drawing forms against the internal calls behind them,
// called with a record packed once: the records below have the engine's
// layouts, and the bench binds the engine's own native functions to them.
static class GraphicsDrawLoops
{
    struct MeshRecord
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
    }

    struct TextureRecord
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

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void PackedDrawMeshTR(ref MeshRecord record, bool castShadows, bool receiveShadows);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void PackedDrawTexture(ref TextureRecord record);

    static readonly Vector3 Position = new Vector3(1f, 2f, 3f);
    static readonly Quaternion Rotation = new Quaternion(0f, 0f, 0f, 1f);
    static readonly Rect Where = new Rect(0f, 0f, 8f, 8f);

    public static Mesh MakeMesh()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        return mesh;
    }

    // What the engine draws screen textures with when none is given.
    public static Shader MakeTextureShader()
    {
        return Material.CreateFromShaderText("Shader \"Bench/GUITexture\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } " +
                                             "SubShader { Pass { Cull Off ZTest Always ZWrite Off " +
                                             "SetTexture [_MainTex] { combine texture * primary } } } }").shader;
    }

    public static Texture2D MakeTexture()
    {
        return new Texture2D(4, 4);
    }

    public static int Meshes(Mesh mesh, int count)
    {
        for (int i = 0; i < count; ++i)
            Graphics.DrawMesh(mesh, Position, Rotation, null, 0);
        return count;
    }

    public static int PackedMeshes(Mesh mesh, int count)
    {
        MeshRecord record = new MeshRecord();
        record.mesh = mesh;
        record.rotation = Rotation;
        record.position = Position;
        for (int i = 0; i < count; ++i)
            PackedDrawMeshTR(ref record, true, true);
        return count;
    }

    public static int PackedEachTime(Mesh mesh, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            MeshRecord record = new MeshRecord();
            record.mesh = mesh;
            record.rotation = Rotation;
            record.position = Position;
            PackedDrawMeshTR(ref record, true, true);
        }
        return count;
    }

    public static int Textures(Texture texture, int count)
    {
        for (int i = 0; i < count; ++i)
            Graphics.DrawTexture(Where, texture);
        return count;
    }

    public static int PackedTextures(Texture texture, int count)
    {
        TextureRecord record = new TextureRecord();
        record.screenRect = Where;
        record.texture = texture;
        record.sourceRect = new Rect(0f, 0f, 1f, 1f);
        record.color = new Color32(128, 128, 128, 128);
        for (int i = 0; i < count; ++i)
            PackedDrawTexture(ref record);
        return count;
    }
}
