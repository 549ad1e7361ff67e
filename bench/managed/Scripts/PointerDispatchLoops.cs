using MirunEngine;

// One pointer-dispatch pass over a scene of two cameras, the first with a GUI
// layer, a GUI texture and a box collider under the pointer, against the
// queries a pass cannot do without, called directly: the layer's hit test,
// and per camera the ray through the pointer and its cast.
static class PointerDispatchLoops
{
    static Camera[] cameras;
    static GUILayer layer;

    static Camera Eye(float depth)
    {
        Camera camera = new GameObject("eye", typeof(Camera)).GetComponent<Camera>();
        camera.depth = depth;
        return camera;
    }

    public static void MakeScene()
    {
        cameras = new Camera[] { Eye(0f), Eye(1f) };
        layer = cameras[0].gameObject.AddComponent<GUILayer>();
        GameObject element = new GameObject("element", typeof(GUITexture));
        element.transform.position = new Vector3(0.5f, 0.5f, 0f);
        element.transform.localScale = Vector3.zero;
        element.GetComponent<GUITexture>().pixelInset = new Rect(-5f, -5f, 10f, 10f);
        GameObject box = new GameObject("box", typeof(BoxCollider));
        box.transform.position = new Vector3(0f, 0f, 10f);
    }

    // Whether a pass and the direct calls see what the bench means them to.
    public static bool BothFindTheirHits()
    {
        return Direct(1) == 3;
    }

    public static int Pass(int count)
    {
        for (int i = 0; i < count; ++i)
            PointerEventDispatcher.DispatchPointerEvents();
        return count;
    }

    // The number of hits found, so the calls stay.
    public static int Direct(int count)
    {
        Vector3 pointer = Input.mousePosition;
        int found = 0;
        for (int i = 0; i < count; ++i)
        {
            if (layer.HitTest(pointer) != null)
                ++found;
            foreach (Camera camera in cameras)
            {
                RaycastHit hit;
                if (Physics.Raycast(camera.ScreenPointToRay(pointer), out hit, 1000f, -5))
                    ++found;
            }
        }
        return found;
    }
}
