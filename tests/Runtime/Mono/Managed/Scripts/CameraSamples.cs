using MirunEngine;

// The messages a camera sends its own game object's scripts, logged.
public class CameraMessages : MonoBehaviour
{
    void OnPreCull() { CallLog.Add("pre cull"); }
    void OnPreRender() { CallLog.Add("pre render"); }
    void OnPostRender() { CallLog.Add("post render"); }
    void OnRenderObject() { CallLog.Add("render object"); }
}

// A camera's image effect: the instance IDs of the textures it is handed.
public class RenderImageEffect : MonoBehaviour
{
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        CallLog.Add("image " + (source == null ? 0 : source.GetInstanceID()) + " " +
                    (destination == null ? 0 : destination.GetInstanceID()));
    }
}
