using MirunEngine;

// The messages a camera sends its own game object's scripts, logged.
public class CameraMessages : MonoBehaviour
{
    void OnPreCull() { CallLog.Add("pre cull"); }
    void OnPreRender() { CallLog.Add("pre render"); }
    void OnPostRender() { CallLog.Add("post render"); }
    void OnRenderObject() { CallLog.Add("render object"); }
}
