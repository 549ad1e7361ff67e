namespace MirunEngine
{
    // The question the engine puts to the user while a script's request for
    // rights is pending; the engine removes it when the reply comes.
    class UserAuthorizationDialog : MonoBehaviour
    {
        const int width = 385;
        const int height = 155;
        const int kWindowID = 0;
        const string kTextureName = "WarningSign.psd";
        const string kTitle = "Permission request";
        static readonly Color kTextColor = new Color(0.9f, 0.9f, 0.9f, 1f);

        Texture2D dialogTexture;
        // Where the GUI pass shows the window.
        Rect windowRect;
        // Made at the first pass and kept while the question is open.
        GUISkin m_Skin;

        void Start()
        {
            dialogTexture = Resources.GetBuiltinResource(typeof(Texture2D), kTextureName) as Texture2D;
            if (Screen.width < width || Screen.height < height)
            {
                Debug.LogLevel2("The screen is too small to ask for user authorization; the request is denied.");
                Application.ReplyToUserAuthorizationRequest(false);
            }
            windowRect = new Rect(Screen.width / 2 - 192, Screen.height / 2 - 77, width, height);
        }

        void OnGUI()
        {
            GUISkin previous = GUI.currentSkin;
            if (m_Skin == null)
                m_Skin = BuildSkin();
            GUI.currentSkin = m_Skin;
            windowRect = GUI.ShowWindow(kWindowID, windowRect, ShowQuestion, kTitle);
            GUI.currentSkin = previous;
        }

        void OnDestroy()
        {
            if (m_Skin != null)
                Destroy(m_Skin);
        }

        void ShowQuestion(int id)
        {
            GUIAutoLayout.OpenRow(m_Skin.box);
            if (dialogTexture != null)
                GUIAutoLayout.LayoutLabel(dialogTexture, GUIAutoLayout.StretchWidth(false));
            GUIAutoLayout.LayoutLabel(Question(Application.GetUserAuthorizationRequestMode()));
            GUIAutoLayout.CloseRow();
            GUIAutoLayout.LayoutFiller();
            GUIAutoLayout.OpenRow();
            if (GUIAutoLayout.LayoutButton("Deny"))
                Deny();
            if (GUIAutoLayout.LayoutButton("Always allow"))
                AllowAndRemember();
            GUIAutoLayout.LayoutGap(5f);
            if (GUIAutoLayout.LayoutButton("Allow"))
                AllowOnce();
            GUIAutoLayout.CloseRow();
        }

        static string Question(UserAuthorization mode)
        {
            bool camera = (mode & UserAuthorization.WebCam) != 0;
            bool microphone = (mode & UserAuthorization.Microphone) != 0;
            string what = camera && microphone ? "your camera and microphone" : camera ? "your camera" : microphone ? "your microphone" : "your device";
            return "This application asks to use " + what + ". Do you allow it?";
        }

        static GUISkin BuildSkin()
        {
            GUISkin skin = (GUISkin)ScriptableObject.CreateInstance("GUISkin");
            GUIStyle window = Style(new EdgeOffsets(8, 8, 20, 8), new EdgeOffsets(10, 10, 24, 10), new EdgeOffsets(0, 0, 0, 0));
            window.normal.background = Builtin("GameSkin/window.png");
            window.alignment = TextAnchor.UpperCenter;
            GUIStyle box = Style(new EdgeOffsets(6, 6, 6, 6), new EdgeOffsets(4, 4, 4, 4), new EdgeOffsets(4, 4, 4, 4));
            box.normal.background = Builtin("GameSkin/box.png");
            GUIStyle label = Style(new EdgeOffsets(0, 0, 0, 0), new EdgeOffsets(4, 4, 4, 4), new EdgeOffsets(4, 4, 4, 4));
            label.wordWrap = true;
            GUIStyle button = Style(new EdgeOffsets(6, 6, 6, 4), new EdgeOffsets(8, 8, 4, 4), new EdgeOffsets(4, 4, 4, 4));
            button.normal.background = Builtin("GameSkin/button.png");
            button.hover.background = Builtin("GameSkin/button hover.png");
            button.active.background = Builtin("GameSkin/button active.png");
            button.hover.textColor = new Color(1f, 1f, 1f, 1f);
            button.active.textColor = new Color(1f, 1f, 1f, 1f);
            button.alignment = TextAnchor.MiddleCenter;
            skin.window = window;
            skin.box = box;
            skin.label = label;
            skin.button = button;
            return skin;
        }

        static GUIStyle Style(EdgeOffsets border, EdgeOffsets padding, EdgeOffsets margin)
        {
            GUIStyle style = new GUIStyle();
            style.border = border;
            style.padding = padding;
            style.margin = margin;
            style.normal.textColor = kTextColor;
            return style;
        }

        static Texture2D Builtin(string name)
        {
            return Resources.GetBuiltinResource(typeof(Texture2D), name) as Texture2D;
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
