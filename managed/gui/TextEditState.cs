namespace MirunEngine
{
    // The content of a control; only its text so far.
    public class GUIControlContent
    {
        public string text = "";
    }

    // The editing state of one text field; only the indices that must stay
    // inside its text so far.
    public class TextEditState
    {
        public GUIControlContent content = new GUIControlContent();
        public int cursor;
        public int anchor;
        public int dropCursor = -1;

        // A drop cursor of -1 means none, so it is only ever lowered.
        public void ClampTextPositions()
        {
            int length = content.text.Length;
            cursor = ClampToText(cursor, length);
            anchor = ClampToText(anchor, length);
            if (dropCursor > length)
                dropCursor = length;
        }

        static int ClampToText(int index, int length)
        {
            return index < 0 ? 0 : index > length ? length : index;
        }
    }
}
