using System;
using System.Collections.Generic;

namespace MirunEngine
{
    // Chooses which objects are merged, in which order and into how many
    // batches; the vertex and index data of a batch are combined natively.
    internal sealed class StaticBatchCombiner
    {
        // Indices are 16 bits wide: a batch stays well below what they can address.
        const int MaxBatchVertices = 64000;
        const string NamePrefix = "Combined Mesh (";
        const string NoRootName = "no root";
        const string NameSuffix = ")";
        const string BatchNumberSeparator = " ";

        public static void CombineBelow(GameObject staticBatchRoot, bool generateStrips)
        {
            CollectAndCombine(staticBatchRoot, false, generateStrips);
        }

        public static void CollectAndCombine(GameObject staticBatchRoot, bool onlyStatic, bool generateStrips)
        {
            Transform rootTransform = staticBatchRoot != null ? staticBatchRoot.transform : null;
            List<GameObject> kept = new List<GameObject>();
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject gameObject = (GameObject)found;
                if (rootTransform != null && !gameObject.transform.IsChildOf(rootTransform))
                    continue;
                if (onlyStatic && !gameObject.isStaticBatchable)
                    continue;
                kept.Add(gameObject);
            }
            CombineObjects(kept.ToArray(), staticBatchRoot, generateStrips);
        }

        public static void CombineObjects(GameObject[] objects, GameObject staticBatchRoot, bool generateStrips)
        {
            Matrix4x4 rootMatrix = Matrix4x4.identity;
            Transform rootTransform = null;
            if (staticBatchRoot != null)
            {
                rootTransform = staticBatchRoot.transform;
                rootMatrix = rootTransform.worldToLocalMatrix;
            }

            int batchNumber = 0;
            int batchVertices = 0;
            List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            List<MeshSubsetCombineUtility.SubMeshInstance> submeshes = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            Array.Sort(objects, new BatchOrderComparer());

            foreach (GameObject gameObject in objects)
            {
                // A null or destroyed entry has nothing to batch.
                if (gameObject == null)
                    continue;
                MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null)
                    continue;
                Renderer renderer = filter.renderer;
                if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;

                int meshVertices = mesh.vertexCount;
                if (batchVertices + meshVertices > MaxBatchVertices)
                {
                    // The number moves on even when that batch is too small to build.
                    BuildBatch(meshes, submeshes, rootTransform, batchNumber, generateStrips);
                    ++batchNumber;
                    meshes.Clear();
                    submeshes.Clear();
                    batchVertices = 0;
                }

                MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.mesh = mesh;
                instance.renderer = renderer;
                instance.transform = rootMatrix * gameObject.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int submeshCount = mesh.subMeshCount;
                if (materials.Length > submeshCount)
                {
                    Debug.LogLevel1("The renderer of '" + gameObject.name + "' has " + materials.Length +
                                    " materials but its mesh only " + submeshCount +
                                    " submeshes; the extra materials are dropped for static batching.");
                    Material[] trimmed = new Material[submeshCount];
                    Array.Copy(materials, trimmed, submeshCount);
                    renderer.sharedMaterials = trimmed;
                    materials = trimmed;
                }

                bool mirrored = IsMirrored(gameObject.transform);
                for (int s = 0; s < Math.Min(materials.Length, submeshCount); ++s)
                {
                    MeshSubsetCombineUtility.SubMeshInstance submesh = new MeshSubsetCombineUtility.SubMeshInstance();
                    submesh.mesh = mesh;
                    submesh.vertexOffset = batchVertices;
                    submesh.gameObject = gameObject;
                    submesh.subMeshIndex = s;
                    submesh.mirrored = mirrored;
                    submeshes.Add(submesh);
                }
                batchVertices += meshVertices;
            }
            BuildBatch(meshes, submeshes, rootTransform, batchNumber, generateStrips);
        }

        // A single mesh gains nothing from batching: its object keeps its own mesh.
        public static void BuildBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes,
                                      List<MeshSubsetCombineUtility.SubMeshInstance> submeshes,
                                      Transform staticBatchRootTransform, int batchNumber, bool generateStrips)
        {
            if (meshes.Count < 2)
                return;
            MeshSubsetCombineUtility.MeshInstance[] meshRecords = meshes.ToArray();
            MeshSubsetCombineUtility.SubMeshInstance[] submeshRecords = submeshes.ToArray();

            string name = NamePrefix + (staticBatchRootTransform != null ? staticBatchRootTransform.gameObject.name : NoRootName) + NameSuffix;
            if (batchNumber > 0)
                name += BatchNumberSeparator + (batchNumber + 1);

            Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshRecords, name);
            StaticBatchingUtility.InternalCombineIndices(submeshRecords, generateStrips, ref combined);

            for (int i = 0; i < submeshRecords.Length; ++i)
            {
                GameObject gameObject = submeshRecords[i].gameObject;
                MeshFilter filter = (MeshFilter)gameObject.GetComponent(typeof(MeshFilter));
                filter.sharedMesh = combined;
                Renderer renderer = gameObject.renderer;
                renderer.SetSubsetIndex(submeshRecords[i].subMeshIndex, i);
                renderer.staticBatchRootTransform = staticBatchRootTransform;
                // Off and on again: the renderer leaves and rejoins the scene with its new bounds.
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }

        // An odd number of negative scale axes turns the object inside out.
        public static bool IsMirrored(Transform transform)
        {
            Vector3 scale = transform.lossyScale;
            return (scale.x < 0f) ^ (scale.y < 0f) ^ (scale.z < 0f);
        }
    }
}
