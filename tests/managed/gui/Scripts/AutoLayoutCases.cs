using MirunEngine;

// Automatic-layout controls in the host's passes on a 320 x 480 screen.

// A row 10,041 wide: a stretching control of 40 and a filler.
public class FillerRow : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIAutoLayout.OpenRow(GUIAutoLayout.FixedWidth(10041f));
        Rect control = GUILayoutUtility.GetRect(40f, 20f);
        GUIAutoLayout.LayoutFiller();
        Rect filler = GUILayoutUtility.GetLastRect();
        GUIAutoLayout.CloseRow();
        seen += LayoutFixtures.R(control) + LayoutFixtures.R(filler) + " ";
    }
}

public class GapColumn : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUIStyle cell = LayoutPasses.Cell();
        Rect above = GUILayoutUtility.GetRect(30f, 10f, cell);
        GUIAutoLayout.LayoutGap(7f);
        Rect gap = GUILayoutUtility.GetLastRect();
        Rect below = GUILayoutUtility.GetRect(30f, 10f, cell);
        seen += LayoutFixtures.R(above) + LayoutFixtures.R(gap) + LayoutFixtures.R(below) + " ";
    }
}

// Rows of buttons measured with the row's end and middle styles.
public class ButtonRowTaker : MonoBehaviour
{
    public static string seen = "";

    static GUIStyle Margined(string name, int left, int right)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        style.margin = new EdgeOffsets(left, right, 0, 0);
        return style;
    }

    void OnGUI()
    {
        GUISkin skin = ScrollFixtures.skin;
        GUIStyle segment = Margined("seg", 2, 3);
        GUIStyle first = Margined("seg first", 5, 7), middle = Margined("seg mid", 1, 4), last = Margined("seg last", 6, 8);
        skin.customStyles = new[] { first, middle, last };
        GUI.currentSkin = skin;
        if (Event.current.type != EventType.Layout)
            return;
        string[] three = { "a", "bbbb", "cc" };
        GUIAutoLayout.LayoutButtonRow(0, three, segment);
        GUIAutoLayout.LayoutButtonRow(0, new[] { "one" }, segment);
        float widest = Mathf.Max(first.CalcSize(GUIContentItem.Temp(three[0])).x,
                                 Mathf.Max(middle.CalcSize(GUIContentItem.Temp(three[1])).x, last.CalcSize(GUIContentItem.Temp(three[2])).x));
        float alone = segment.CalcSize(GUIContentItem.Temp("one")).x;
        GUILayoutStack root = GUILayoutUtility.TopStack;
        seen = (root.items[0].minWidth - widest * 3) + " " + (root.items[1].minWidth - alone);
    }
}

// A masked field measured as the skin's text field; a focused line
// measured with what is being composed. The line wraps, so its item keeps
// the text it was measured with.
public class TextMeasureTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUISkin skin = ScrollFixtures.skin;
        GUI.currentSkin = skin;
        // The host keeps the focus natively between passes: the line takes
        // it here from the second pass on.
        GUIUtility.FocusNamedControl("line");
        GUIAutoLayout.LayoutMaskedText("pw", '*', new GUIStyle());
        GUIStyle wrapping = new GUIStyle();
        wrapping.wordWrap = true;
        GUIUtility.NameNextControl("line");
        string edited = GUIAutoLayout.LayoutTextLine("ab", wrapping);
        if (Event.current.type != EventType.Layout)
            return;
        GUILayoutStack root = GUILayoutUtility.TopStack;
        seen += (ReferenceEquals(root.items[0].style, skin.lineField) ? "field" : "drawn") + " " + ((GUILayoutWrapItem)root.items[1]).content.text +
                " " + edited + "|";
    }
}

// A view 100 x 50 over ten rows of 10: the content gets a vertical bar.
public class ScrollViewTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUI.currentSkin = ScrollFixtures.skin;
        GUIStyle cell = LayoutPasses.Cell();
        Vector2 scroll = GUIAutoLayout.OpenScrollView(new Vector2(0f, 5f), ScrollFixtures.Bar(true), ScrollFixtures.Bar(false),
                                                      GUIAutoLayout.FixedWidth(100f), GUIAutoLayout.FixedHeight(50f));
        GUILayoutScrollStack view = (GUILayoutScrollStack)GUILayoutUtility.TopStack;
        Rect visible = GUIClip.visibleRect;
        for (int i = 0; i < 10; ++i)
            GUILayoutUtility.GetRect(30f, 10f, cell);
        GUIAutoLayout.CloseScrollView();
        seen += Event.current.type + " " + ScrollFixtures.V(scroll) + " " + view.clientWidth + "x" + view.clientHeight + " clip " + visible.width + "x" +
                visible.height + "|";
    }
}

// An area at (100, 200): its control counts from the area's corner.
public class AreaTaker : MonoBehaviour
{
    public static string seen = "";

    void OnGUI()
    {
        GUILayoutStack before = GUILayoutUtility.TopStack;
        GUIAutoLayout.OpenArea(new Rect(100f, 200f, 50f, 40f));
        Rect control = GUILayoutUtility.GetRect(10f, 10f, LayoutPasses.Cell());
        Vector2 corner = GUIUtility.GUIPointToScreen(new Vector2(control.x, control.y));
        GUIAutoLayout.CloseArea();
        seen += Event.current.type + " " + LayoutFixtures.R(control) + " " + ScrollFixtures.V(corner) +
                (ReferenceEquals(before, GUILayoutUtility.TopStack) ? " closed" : " open") + "|";
    }
}
