using System;

namespace MirunEngine
{
    // What a control shows: a text, an image and a tooltip.
    [Serializable]
    public class GUIContentItem
    {
        string m_Text = "";
        Texture m_Image;
        string m_Tooltip = "";

        static readonly GUIContentItem s_Text = new GUIContentItem();
        static readonly GUIContentItem s_Image = new GUIContentItem();
        static readonly GUIContentItem s_TextImage = new GUIContentItem();

        public static GUIContentItem noneContent = new GUIContentItem("");

        public GUIContentItem() {}
        public GUIContentItem(string text) { m_Text = text; }
        public GUIContentItem(Texture image) { m_Image = image; }
        public GUIContentItem(string text, Texture image) { m_Text = text; m_Image = image; }
        public GUIContentItem(string text, string tooltip) { m_Text = text; m_Tooltip = tooltip; }
        public GUIContentItem(Texture image, string tooltip) { m_Image = image; m_Tooltip = tooltip; }
        public GUIContentItem(string text, Texture image, string tooltip) { m_Text = text; m_Image = image; m_Tooltip = tooltip; }

        public GUIContentItem(GUIContentItem other)
        {
            m_Text = other.m_Text;
            m_Image = other.m_Image;
            m_Tooltip = other.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        // The control-ID hint of this content: unnamed contents share 0.
        public int ControlHash()
        {
            return string.IsNullOrEmpty(m_Text) ? 0 : unchecked(m_Text.GetHashCode() * 37);
        }

        // Shared scratch contents: each call overwrites the last one's fields.
        public static GUIContentItem Temp(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        public static GUIContentItem Temp(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        public static GUIContentItem Temp(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        public static GUIContentItem[] TempArray(string[] texts)
        {
            GUIContentItem[] contents = new GUIContentItem[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContentItem(texts[i]);
            return contents;
        }

        public static GUIContentItem[] TempArray(Texture[] images)
        {
            GUIContentItem[] contents = new GUIContentItem[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContentItem(images[i]);
            return contents;
        }
    }
}
