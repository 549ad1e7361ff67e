namespace MirunEngine
{
    // A game object found under the pointer and the camera it was found
    // through; both null for no hit.
    public struct PointerHit : IPointerHitRecord
    {
        public GameObject target;
        public Camera camera;

        GameObject IPointerHitRecord.hitTarget { get { return target; } }
        Camera IPointerHitRecord.hitCamera { get { return camera; } }

        void IPointerHitRecord.Become(GameObject target, Camera camera)
        {
            this.target = target;
            this.camera = camera;
        }

        // Only for live hits.
        public void Send(string message)
        {
            PointerDispatch.Send(target, message);
        }

        // Destroyed objects count as null.
        public static bool SameHit(PointerHit a, PointerHit b)
        {
            return PointerDispatch.SameHit(a.target, a.camera, b.target, b.camera);
        }

        public static bool IsLive(PointerHit hit)
        {
            return PointerDispatch.IsLive(hit.target, hit.camera);
        }
    }
}
