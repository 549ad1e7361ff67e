using MirunEngine;

// Writes each pointer message its game object hears as "<object>.<message>".
public class PointerWitness : MonoBehaviour
{
    public static string heard = "";

    void Hear(string message)
    {
        heard += (heard.Length == 0 ? "" : " ") + gameObject.name + "." + message;
    }

    void OnPointerPress() { Hear("Press"); }
    void OnPointerHold() { Hear("Hold"); }
    void OnPointerActivate() { Hear("Activate"); }
    void OnPointerRelease() { Hear("Release"); }
    void OnPointerLeave() { Hear("Leave"); }
    void OnPointerArrive() { Hear("Arrive"); }
    void OnPointerHover() { Hear("Hover"); }
}

// The hit records' own tests, on objects each case makes and destroys.
static class PointerHitCases
{
    public static void LiveAndSameHits()
    {
        GameObject target = new GameObject("target");
        Camera eye = new GameObject("eye", typeof(Camera)).GetComponent<Camera>();
        try
        {
            PointerHit none = new PointerHit();
            PointerHit hit = new PointerHit();
            hit.target = target;
            hit.camera = eye;
            Check.That(PointerHit.IsLive(hit), "both alive");
            Check.That(!PointerHit.IsLive(none), "no hit");
            PointerHit noCamera = hit;
            noCamera.camera = null;
            Check.That(!PointerHit.IsLive(noCamera), "a target without a camera");
            Check.That(PointerHit.SameHit(hit, hit), "a hit is itself");
            Check.That(!PointerHit.SameHit(hit, noCamera), "the cameras differ");

            Object.DestroyImmediate(target);
            Check.That(!PointerHit.IsLive(hit), "a destroyed target");
            PointerHit nothingThroughEye = none;
            nothingThroughEye.camera = eye;
            Check.That(PointerHit.SameHit(hit, nothingThroughEye), "a destroyed target counts as none");
        }
        finally
        {
            if (target != null)
                Object.DestroyImmediate(target);
            Object.DestroyImmediate(eye.gameObject);
        }
    }
}
