namespace MirunEngine
{
    // What the mouse dispatch found under the pointer, and through which camera.
    public struct MouseHitInfo : IPointerHitRecord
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
    }
}
