using System.Collections;

namespace MirunEngine
{
    // Orders game objects by their renderer's material, then its lightmap,
    // so that objects drawn alike end up next to each other in a batch.
    internal sealed class BatchOrderComparer : IComparer
    {
        public int Compare(object a, object b)
        {
            if (object.ReferenceEquals(a, b))
                return 0;
            Renderer first = BatchedRenderer(a);
            Renderer second = BatchedRenderer(b);
            int byMaterial = MaterialKey(first).CompareTo(MaterialKey(second));
            if (byMaterial != 0)
                return byMaterial;
            return LightmapKey(first).CompareTo(LightmapKey(second));
        }

        static Renderer BatchedRenderer(object candidate)
        {
            GameObject gameObject = candidate as GameObject;
            if (gameObject == null)
                return null;
            MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
            return filter != null ? filter.renderer : null;
        }

        // A renderer without a material sorts with the objects that have no
        // renderer, rather than stopping the whole sort.
        static int MaterialKey(Renderer renderer)
        {
            if (renderer == null)
                return 0;
            Material material = renderer.sharedMaterial;
            return material != null ? material.ReadInstanceID() : 0;
        }

        static int LightmapKey(Renderer renderer)
        {
            return renderer != null ? renderer.lightmapIndex : -1;
        }
    }
}
