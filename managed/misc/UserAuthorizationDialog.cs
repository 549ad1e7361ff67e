namespace MirunEngine
{
    // The question the engine puts to the user while a script's request for
    // rights is pending; the engine removes it when the reply comes.
    class UserAuthorizationDialog : MonoBehaviour
    {
        const int width = 385;
        const int height = 155;

#pragma warning disable 414
        // Where the GUI pass shows the window.
        Rect windowRect;
#pragma warning restore 414

        void Start()
        {
            if (Screen.width < width || Screen.height < height)
            {
                Debug.LogLevel2("The screen is too small to ask for user authorization; the request is denied.");
                Application.ReplyToUserAuthorizationRequest(false);
            }
            windowRect = new Rect(Screen.width / 2 - 192, Screen.height / 2 - 77, width, height);
        }

        void Deny()
        {
            Application.ReplyToUserAuthorizationRequest(false);
        }

        void AllowAndRemember()
        {
            Application.ReplyToUserAuthorizationRequest(true, true);
        }

        void AllowOnce()
        {
            Application.ReplyToUserAuthorizationRequest(true);
        }
    }
}
