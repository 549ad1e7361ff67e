using MirunEngine;

// A push button of the pass's skin, which the script never sets: the engine's
// built-in skin. "seen" names the skin and the picture of its button.
public class DefaultSkinButton : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUISkin skin = GUI.currentSkin;
        Texture2D picture = skin != null ? skin.button.normal.background : null;
        seen = (skin != null ? skin.name : "no skin") + " " + (picture != null ? picture.name : "no picture");
        GUI.PushButton(new Rect(8f, 16f, 48f, 32f), "OK");
    }
}
