using System.Collections;

namespace MirunEngine
{
    // One floating window as automatic layout sees it: the rectangle its
    // root is laid out against, and whether layout or a drag changed it.
    public sealed partial class GUIWindowRecord
    {
        public int id;
        public Rect rect;
        public bool moved;

        public GUIWindowRecord(int id)
        {
            this.id = id;
        }
    }

    // The windows of one GUI view, by window ID.
    public sealed partial class GUIWindowRegistry
    {
        public Hashtable windows = new Hashtable();

        public static GUIWindowRegistry activeRegistry = new GUIWindowRegistry();

        public GUIWindowRecord FindWindow(int id)
        {
            return windows[id] as GUIWindowRecord;
        }
    }
}
