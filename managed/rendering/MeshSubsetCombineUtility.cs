namespace MirunEngine
{
    // The records of a static batch, which native code reads in place, and a
    // managed form of the native vertex and index combination.
    internal sealed class MeshSubsetCombineUtility
    {
        public struct MeshInstance
        {
            public Mesh mesh;
            public Renderer renderer;
            public Matrix4x4 transform;
            public Vector4 lightmapTilingOffset;
        }

        public struct SubMeshInstance
        {
            public Mesh mesh;
            public int vertexOffset;
            public GameObject gameObject;
            public int subMeshIndex;
            // The object's scale turns it inside out.
            public bool mirrored;
        }

        static readonly Vector4 UntiledLightmap = new Vector4(1f, 1f, 0f, 0f);

        public static Mesh CombineVertices(MeshInstance[] meshes, string name)
        {
            int vertexCount = 0;
            bool anyNormals = false, anyTangents = false, anyUv = false, anyColors = false, anyUv2 = false;
            foreach (MeshInstance instance in meshes)
            {
                vertexCount += instance.mesh.vertexCount;
                anyNormals |= instance.mesh.normals.Length != 0;
                anyTangents |= instance.mesh.tangents.Length != 0;
                anyUv |= instance.mesh.uv.Length != 0;
                anyColors |= instance.mesh.colors.Length != 0;
                anyUv2 |= instance.mesh.uv2.Length != 0 || !IsUntiled(instance.lightmapTilingOffset);
            }

            Vector3[] vertices = new Vector3[vertexCount];
            Vector3[] normals = anyNormals ? new Vector3[vertexCount] : null;
            Vector4[] tangents = anyTangents ? new Vector4[vertexCount] : null;
            Vector2[] uv = anyUv ? new Vector2[vertexCount] : null;
            Color[] colors = anyColors ? new Color[vertexCount] : null;
            Vector2[] uv2 = anyUv2 ? new Vector2[vertexCount] : null;

            int offset = 0;
            foreach (MeshInstance instance in meshes)
            {
                Mesh mesh = instance.mesh;
                int count = mesh.vertexCount;
                Matrix4x4 transform = instance.transform;
                Vector3[] positions = mesh.vertices;
                for (int i = 0; i < count; ++i)
                    vertices[offset + i] = transform.MultiplyPoint(positions[i]);

                Matrix4x4 normalMatrix = anyNormals || anyTangents ? transform.inverse.transpose : Matrix4x4.identity;
                if (anyNormals)
                {
                    Vector3[] source = mesh.normals;
                    for (int i = 0; i < count; ++i)
                        normals[offset + i] = source.Length != 0 ? Vector3.Normalize(normalMatrix.MultiplyDirection(source[i]))
                                                                 : new Vector3(0f, 1f, 0f);
                }
                if (anyTangents)
                {
                    Vector4[] source = mesh.tangents;
                    for (int i = 0; i < count; ++i)
                    {
                        if (source.Length == 0)
                        {
                            tangents[offset + i] = new Vector4(0f, 0f, 1f, 0f);
                            continue;
                        }
                        Vector3 direction = Vector3.Normalize(normalMatrix.MultiplyDirection(source[i]));
                        tangents[offset + i] = new Vector4(direction.x, direction.y, direction.z, source[i].w);
                    }
                }
                if (anyUv)
                {
                    Vector2[] source = mesh.uv;
                    if (source.Length != 0)
                        System.Array.Copy(source, 0, uv, offset, count);
                }
                if (anyColors)
                {
                    Color[] source = mesh.colors;
                    for (int i = 0; i < count; ++i)
                        colors[offset + i] = source.Length != 0 ? source[i] : new Color(1f, 1f, 1f, 1f);
                }
                if (anyUv2)
                    WriteLightmapCoordinates(instance, uv2, offset);
                offset += count;
            }

            Mesh combined = new Mesh();
            combined.name = name;
            combined.vertices = vertices;
            if (anyNormals)
                combined.normals = normals;
            if (anyColors)
                combined.colors = colors;
            if (anyUv)
                combined.uv = uv;
            if (anyUv2)
                combined.uv2 = uv2;
            if (anyTangents)
                combined.tangents = tangents;
            return combined;
        }

        static bool IsUntiled(Vector4 tilingOffset)
        {
            return tilingOffset.x == UntiledLightmap.x && tilingOffset.y == UntiledLightmap.y &&
                   tilingOffset.z == UntiledLightmap.z && tilingOffset.w == UntiledLightmap.w;
        }

        // The mesh's lightmap coordinates, else its first ones, placed in the
        // renderer's part of the lightmap.
        static void WriteLightmapCoordinates(MeshInstance instance, Vector2[] uv2, int offset)
        {
            Vector2[] source = instance.mesh.uv2;
            if (source.Length == 0)
                source = instance.mesh.uv;
            if (source.Length == 0)
            {
                Debug.LogLevel2("Mesh '" + instance.mesh.name + "' has no texture coordinates to place in the lightmap of its static batch.");
                return;
            }
            Vector4 tiling = instance.lightmapTilingOffset;
            bool untiled = IsUntiled(tiling);
            for (int i = 0; i < source.Length; ++i)
                uv2[offset + i] = untiled ? source[i]
                                          : new Vector2(source[i].x * tiling.x + tiling.z, source[i].y * tiling.y + tiling.w);
        }

        public static void CombineIndices(SubMeshInstance[] submeshes, bool generateStrips, ref Mesh combinedMesh)
        {
            // Strips are only kept when every part has one.
            foreach (SubMeshInstance submesh in submeshes)
                if (generateStrips && submesh.mesh.GetTriangleStrip(submesh.subMeshIndex).Length == 0)
                    generateStrips = false;

            combinedMesh.subMeshCount = submeshes.Length;
            for (int k = 0; k < submeshes.Length; ++k)
            {
                SubMeshInstance submesh = submeshes[k];
                int[] source = generateStrips ? submesh.mesh.GetTriangleStrip(submesh.subMeshIndex)
                                              : submesh.mesh.GetTriangles(submesh.subMeshIndex);
                int[] indices = OffsetIndices(source, submesh, generateStrips);
                combinedMesh.SetTrianglesDontRebuildCollisionTriangles(indices, generateStrips, k);
            }
        }

        // A mirrored part keeps its facing: a strip starts one index later, a
        // list runs backwards.
        static int[] OffsetIndices(int[] source, SubMeshInstance submesh, bool strip)
        {
            bool extraFirst = strip && submesh.mirrored && source.Length != 0;
            int[] indices = new int[source.Length + (extraFirst ? 1 : 0)];
            int start = extraFirst ? 1 : 0;
            for (int i = 0; i < source.Length; ++i)
            {
                int from = submesh.mirrored && !strip ? source.Length - 1 - i : i;
                indices[start + i] = source[from] + submesh.vertexOffset;
            }
            if (extraFirst)
                indices[0] = indices[1];
            return indices;
        }
    }
}
