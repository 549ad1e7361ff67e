using MirunEngine;

// Writes each mouse message its game object hears as "<object>.<message>".
public class MouseWitness : MonoBehaviour
{
    public static string heard = "";

    void Hear(string message)
    {
        heard += (heard.Length == 0 ? "" : " ") + gameObject.name + "." + message;
    }

    void OnPointerEnter() { Hear("Enter"); }
    void OnPointerStay() { Hear("Stay"); }
    void OnPointerLeave() { Hear("Leave"); }
    void OnPointerPress() { Hear("Press"); }
    void OnPointerDrag() { Hear("Drag"); }
    void OnPointerRelease() { Hear("Release"); }
    void OnPointerClick() { Hear("Click"); }
}

// The behaviour fixture empties this before each test.
static class CallLog
{
    public static string Calls = "";
}
