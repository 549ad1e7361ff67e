using System;
using MirunEngine;

// Layout fixtures: items of chosen sizes and styles with chosen margins.
static class LayoutFixtures
{
    public static GUILayoutConstraint C(GUILayoutConstraintKind kind, object value)
    {
        return new GUILayoutConstraint(kind, value);
    }

    public static GUIStyle Style(int marginLeft, int marginRight, int marginTop, int marginBottom)
    {
        GUIStyle style = new GUIStyle();
        style.stretchWidth = false;
        style.margin = new EdgeOffsets(marginLeft, marginRight, marginTop, marginBottom);
        return style;
    }

    public static GUIStyle Padded(int left, int right, int top, int bottom)
    {
        GUIStyle style = Style(0, 0, 0, 0);
        style.padding = new EdgeOffsets(left, right, top, bottom);
        return style;
    }

    // Neither stretching nor in the margins' way unless a style says so.
    public static GUILayoutItem Item(float minWidth, float maxWidth, float height, GUIStyle style, int stretch)
    {
        GUILayoutItem item = new GUILayoutItem(minWidth, maxWidth, height, height, style);
        item.stretchWidth = stretch;
        item.stretchHeight = 0;
        return item;
    }

    public static GUILayoutStack Row(GUIStyle style, params GUILayoutItem[] items)
    {
        GUILayoutStack stack = new GUILayoutStack(null, style);
        stack.vertical = false;
        foreach (GUILayoutItem item in items)
            stack.Add(item);
        return stack;
    }

    public static GUILayoutStack Column(GUIStyle style, params GUILayoutItem[] items)
    {
        GUILayoutStack stack = Row(style, items);
        stack.vertical = true;
        return stack;
    }

    public static string R(Rect r)
    {
        return "(" + r.x + "," + r.y + "," + r.width + "," + r.height + ")";
    }
}

// An item that counts how often it is placed across.
class CountingItem : GUILayoutItem
{
    public int horizontalPlacements;

    public CountingItem(float width, float height) : base(width, width, height, height, LayoutFixtures.Style(0, 0, 0, 0))
    {
        stretchWidth = 0;
        stretchHeight = 0;
    }

    public override void PlaceHorizontally(float x, float width)
    {
        ++horizontalPlacements;
        base.PlaceHorizontally(x, width);
    }
}

static class LayoutItemCases
{
    static GUILayoutItem Constrained(params GUILayoutConstraint[] constraints)
    {
        return new GUILayoutItem(0f, 0f, 0f, 0f, GUIStyle.noneStyle, constraints);
    }

    static string Sizes(GUILayoutItem item)
    {
        return item.minWidth + "-" + item.maxWidth + "/" + item.stretchWidth + " " + item.minHeight + "-" + item.maxHeight + "/" + item.stretchHeight;
    }

    public static void Constraints()
    {
        var W = GUILayoutConstraintKind.FixedWidth;
        object[][] cases = {
            new object[] { "fixed width", Sizes(Constrained(LayoutFixtures.C(W, 30f))), "30-30/0 0-0/0" },
            new object[] { "min above max raises the max",
                Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.MaxWidth, 40f), LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 50f))), "50-50/0 0-0/0" },
            new object[] { "max below min lowers the min",
                Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.StretchWidth, 1), LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 20f),
                                  LayoutFixtures.C(GUILayoutConstraintKind.MaxWidth, 10f))), "10-10/0 0-0/0" },
            new object[] { "heights", Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.MinHeight, 20f), LayoutFixtures.C(GUILayoutConstraintKind.MaxHeight, 10f))),
                "0-0/1 10-10/0" },
            new object[] { "stretch shares", Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.StretchWidth, 3), LayoutFixtures.C(GUILayoutConstraintKind.StretchHeight, 2))),
                "0-0/3 0-0/2" },
            new object[] { "unread kinds", Sizes(Constrained(LayoutFixtures.C((GUILayoutConstraintKind)8, 5f), LayoutFixtures.C((GUILayoutConstraintKind)12, "x"),
                                                              LayoutFixtures.C(GUILayoutConstraintKind.Spacing, 4))), "0-0/1 0-0/0" },
            new object[] { "a minimum raises an unbounded maximum", Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 20f))), "20-20/1 0-0/0" },
            new object[] { "not a number is kept", Sizes(Constrained(LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, float.NaN))), "NaN-0/1 0-0/0" },
        };
        foreach (object[] c in cases)
            Check.Equal((string)c[2], (string)c[1], (string)c[0]);

        GUILayoutItem raised = new GUILayoutItem(50f, 40f, 0f, 0f, GUIStyle.noneStyle, new GUILayoutConstraint[0]);
        Check.Equal(50f, raised.maxWidth, "a maximum below the minimum after the list");
        GUILayoutItem unbounded = new GUILayoutItem(50f, 0f, 0f, 0f, GUIStyle.noneStyle, new GUILayoutConstraint[0]);
        Check.Equal(0f, unbounded.maxWidth, "a maximum of 0 stays unbounded");

        Check.Throws<InvalidCastException>(() => Constrained(LayoutFixtures.C(W, 30)), "an int fixed width");
        Check.Throws<InvalidCastException>(() => Constrained(LayoutFixtures.C(GUILayoutConstraintKind.StretchWidth, 1f)), "a single stretch");

        GUILayoutStack stack = new GUILayoutStack(new[] { LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 10f), LayoutFixtures.C(GUILayoutConstraintKind.Spacing, 5) },
                                                  GUIStyle.noneStyle);
        Check.That(stack.widthGiven && !stack.heightGiven, "a width constraint gives the width");
        Check.Equal(5f, stack.spacing, "spacing");
        Check.That(new GUILayoutStack(new[] { LayoutFixtures.C(GUILayoutConstraintKind.MaxHeight, 10f) }, null).heightGiven, "a height constraint");
    }

    // A fixed size in the style wins over the stretch flag.
    public static void Styles()
    {
        GUIStyle style = LayoutFixtures.Style(1, 2, 3, 4);
        style.stretchWidth = true;
        style.stretchHeight = true;
        style.fixedHeight = 12f;
        GUILayoutItem item = new GUILayoutItem(0f, 0f, 0f, 0f, null);
        Check.That(ReferenceEquals(item.style, GUIStyle.noneStyle), "no style is the empty style");
        item.style = style;
        Check.Equal("0-0/1 0-0/0", Sizes(item), "stretch flags");
        Check.That(ReferenceEquals(item.Margin, style.margin), "an item's margin is its style's");

        GUILayoutStack stack = new GUILayoutStack(null, style);
        Check.Equal(3, stack.Margin.top, "a stack takes its style's margin");
        Check.That(!ReferenceEquals(stack.Margin, style.margin), "as its own copy");
    }

    // Two children with left margins 4 and 10 inside an unstyled column,
    // inside a styled one: the column passes 4 on and each child keeps its own.
    public static void ColumnsPassTheirMarginsOn()
    {
        GUILayoutItem near = LayoutFixtures.Item(20f, 300f, 10f, LayoutFixtures.Style(4, 0, 0, 0), 1);
        GUILayoutItem far = LayoutFixtures.Item(20f, 300f, 10f, LayoutFixtures.Style(10, 0, 0, 0), 1);
        GUILayoutStack inner = LayoutFixtures.Column(GUIStyle.noneStyle, near, far);
        GUILayoutStack outer = LayoutFixtures.Column(LayoutFixtures.Padded(0, 0, 0, 0), inner);
        outer.MeasureWidth();
        Check.Equal(4, inner.Margin.left, "the outer left margin");
        Check.Equal(26f, inner.childMinWidth, "the widest child with its margins, less the outer ones");
        outer.PlaceHorizontally(0f, 200f);
        Check.Equal("(4,0,196,0)", LayoutFixtures.R(inner.rect), "the column at its margin");
        Check.Equal("(4,0,196,0) (10,0,190,0)", LayoutFixtures.R(near.rect) + " " + LayoutFixtures.R(far.rect), "each child at its own margin");

        // Not stretching: clamped to the child's range.
        GUILayoutItem narrow = LayoutFixtures.Item(20f, 50f, 10f, LayoutFixtures.Style(4, 0, 0, 0), 0);
        GUILayoutStack column = LayoutFixtures.Column(LayoutFixtures.Padded(6, 0, 0, 0), narrow);
        column.MeasureWidth();
        column.PlaceHorizontally(0f, 200f);
        Check.Equal("(6,0,50,0)", LayoutFixtures.R(narrow.rect), "padding beyond the margin, width clamped");
    }

    public static void RowsTakeTheLargerMargin()
    {
        GUIStyle margins = LayoutFixtures.Style(4, 4, 4, 4);
        GUILayoutConstraint[] spaced = { LayoutFixtures.C(GUILayoutConstraintKind.Spacing, 5) };
        GUILayoutStack plain = new GUILayoutStack(spaced, GUIStyle.noneStyle);
        GUILayoutStack styled = new GUILayoutStack(spaced, LayoutFixtures.Padded(0, 0, 0, 0));
        foreach (GUILayoutStack row in new[] { plain, styled })
        {
            row.vertical = false;
            for (int i = 0; i < 3; ++i)
                row.Add(LayoutFixtures.Item(20f, 20f, 10f, margins, 0));
            row.MeasureWidth();
        }
        Check.Equal(78f, plain.minWidth, "gaps of the larger margin, never the sum");
        Check.Equal("4 4", plain.Margin.left + " " + plain.Margin.right, "an unstyled row's own margins");
        Check.Equal(86f, styled.minWidth, "a styled row pads to its children's margins");
        Check.Equal("0 0", styled.Margin.left + " " + styled.Margin.right, "a styled row keeps its style's margins");

        // A space counts in the sum and leaves the margin between its
        // neighbours alone.
        GUILayoutStack withSpace = LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(20f, 20f, 10f, margins, 0),
                                                   LayoutFixtures.Item(10f, 10f, 10f, GUILayoutUtility.spacerStyle, 0),
                                                   LayoutFixtures.Item(20f, 20f, 10f, margins, 0));
        withSpace.MeasureWidth();
        Check.Equal(54f, withSpace.minWidth, "a space between two margins of 4");

        // Across a row the heights leave the margins out.
        GUILayoutStack tall = LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 10f, 10f, LayoutFixtures.Style(0, 0, 4, 6), 0),
                                                 LayoutFixtures.Item(10f, 10f, 30f, LayoutFixtures.Style(0, 0, 7, 2), 0));
        tall.MeasureHeight();
        Check.Equal("30 4 2", tall.childMinHeight + " " + tall.Margin.top + " " + tall.Margin.bottom, "the tallest child, the smallest margins");
        Check.Equal(30f, tall.minHeight, "no margins added");
    }

    public static void EmptyStacksMeasureTheirPadding()
    {
        GUIStyle padded = LayoutFixtures.Padded(3, 5, 7, 11);
        GUILayoutStack stack = new GUILayoutStack(null, padded);
        stack.MeasureWidth();
        stack.MeasureHeight();
        Check.Equal("8-8/0 18-18/0", Sizes(stack), "padding only, no stretch");
        Check.Equal(100, stack.childStretchX, "children not looked at");
    }

    static string Placed(GUILayoutStack row, float width)
    {
        row.MeasureWidth();
        row.PlaceHorizontally(0f, width);
        string placed = "";
        foreach (GUILayoutItem item in row.items)
            placed += item.rect.x + "+" + item.rect.width + " ";
        return placed.TrimEnd();
    }

    public static void RowsShareOutTheirWidth()
    {
        GUIStyle plain = LayoutFixtures.Style(0, 0, 0, 0);
        Check.Equal("0+20 20+40 60+60", Placed(LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 20f, 5f, plain, 0),
                                                                  LayoutFixtures.Item(10f, 20f, 5f, plain, 1), LayoutFixtures.Item(10f, 20f, 5f, plain, 2)), 120f),
                    "the surplus by stretch shares");
        Check.Equal("0+20 20+20 40+20", Placed(LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 20f, 5f, plain, 0),
                                                                  LayoutFixtures.Item(10f, 20f, 5f, plain, 0), LayoutFixtures.Item(10f, 20f, 5f, plain, 0)), 120f),
                    "no shares: the surplus stays empty");
        Check.Equal("0+15 15+30", Placed(LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 20f, 5f, plain, 1),
                                                            LayoutFixtures.Item(20f, 40f, 5f, plain, 1)), 45f),
                    "the same share of each range");
        Check.Equal("0+10 10+20", Placed(LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 20f, 5f, plain, 1),
                                                            LayoutFixtures.Item(20f, 40f, 5f, plain, 1)), 5f),
                    "below the minimum: the minima");
        Check.Equal("0+12 12+20 33+4", Placed(LayoutFixtures.Row(GUIStyle.noneStyle, LayoutFixtures.Item(12.5f, 12.5f, 5f, plain, 0),
                                                                 LayoutFixtures.Item(20.5f, 20.5f, 5f, plain, 0), LayoutFixtures.Item(4f, 4f, 5f, plain, 0)), 37f),
                    "halves to even; the running position unrounded");
    }

    // Heights mirror widths: a column sums, with the larger margin between.
    public static void ColumnsStackTheirHeights()
    {
        GUILayoutItem top = LayoutFixtures.Item(10f, 10f, 20f, LayoutFixtures.Style(0, 0, 2, 6), 0);
        GUILayoutItem bottom = LayoutFixtures.Item(10f, 10f, 30f, LayoutFixtures.Style(0, 0, 4, 0), 0);
        GUILayoutStack column = LayoutFixtures.Column(GUIStyle.noneStyle, top, bottom);
        column.MeasureWidth();
        column.PlaceHorizontally(0f, 10f);
        column.MeasureHeight();
        Check.Equal("56 2 0", column.minHeight + " " + column.Margin.top + " " + column.Margin.bottom, "sum with a gap of 6");
        column.PlaceVertically(100f, 56f);
        Check.Equal("100+20 126+30", top.rect.y + "+" + top.rect.height + " " + bottom.rect.y + "+" + bottom.rect.height, "placed down the column");

        column.rebaseChildren = true;
        column.PlaceVertically(100f, 56f);
        Check.Equal(0f, top.rect.y, "rebased children start at 0");
        Check.Equal(100f, column.rect.y, "the column itself stays");
    }

    static GUILayoutScrollStack View(GUILayoutItem content)
    {
        GUILayoutScrollStack view = new GUILayoutScrollStack();
        GUIStyle vBar = LayoutFixtures.Style(2, 0, 0, 0);
        vBar.fixedWidth = 15f;
        GUIStyle hBar = LayoutFixtures.Style(0, 0, 3, 0);
        hBar.fixedHeight = 12f;
        view.vBarStyle = vBar;
        view.hBarStyle = hBar;
        view.rebaseChildren = true;
        view.Add(content);
        return view;
    }

    public static void ScrollStacks()
    {
        GUILayoutScrollStack narrow = View(new CountingItem(100f, 50f));
        narrow.MeasureWidth();
        Check.Equal("100 32", narrow.contentMinWidth + " " + narrow.minWidth, "the view asks for at most 32");
        narrow.PlaceHorizontally(0f, 200f);
        Check.That(!narrow.showHBar, "no bar for narrow content");
        Check.Equal("200 200", narrow.clientWidth + " " + narrow.rect.width, "the full width");

        GUILayoutScrollStack wide = View(new CountingItem(100f, 50f));
        wide.MeasureWidth();
        wide.PlaceHorizontally(0f, 60f);
        Check.That(wide.showHBar, "a bar for wide content");
        Check.Equal("100 60", wide.clientWidth + " " + wide.rect.width, "the content keeps its minimum");
        wide.MeasureHeight();
        Check.Equal("32 65", wide.minHeight + " " + wide.maxHeight, "the bar's height and top margin added");

        GUILayoutScrollStack constrained = View(new CountingItem(100f, 50f));
        constrained.ApplyConstraints(new[] { LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 80f) });
        constrained.MeasureWidth();
        Check.Equal(80f, constrained.minWidth, "a constraint's minimum");

        CountingItem tall = new CountingItem(100f, 300f);
        GUILayoutScrollStack view = View(tall);
        view.MeasureWidth();
        view.PlaceHorizontally(0f, 200f);
        view.MeasureHeight();
        view.PlaceVertically(0f, 100f);
        Check.Equal("183 200 300 100", view.clientWidth + " " + view.rect.width + " " + view.clientHeight + " " + view.rect.height,
                    "beside a vertical bar");
        Check.Equal(2, tall.horizontalPlacements, "the width pass once more");
        view.PlaceVertically(0f, 100f);
        Check.Equal(3, tall.horizontalPlacements, "again only while no bar is shown");
    }

    public static void SpecialItems()
    {
        GUIStyle cell = LayoutFixtures.Style(2, 4, 1, 3);
        cell.fixedWidth = 30f;
        cell.fixedHeight = 10f;
        GUIContentItem[] five = GUIContentItem.TempArray(new[] { "a", "b", "c", "d", "e" });
        GUILayoutGridItem grid = new GUILayoutGridItem(five, 2, cell, null);
        Check.Equal("64-64 36-36", grid.minWidth + "-" + grid.maxWidth + " " + grid.minHeight + "-" + grid.maxHeight, "2 columns, 3 rows");
        GUILayoutGridItem noColumns = new GUILayoutGridItem(five, 0, cell, null);
        Check.Equal("0 -1", noColumns.minWidth + " " + noColumns.minCellWidth, "no columns: nothing measured");

        GUIStyle free = LayoutFixtures.Style(0, 0, 0, 0);
        GUILayoutGridItem shared = new GUILayoutGridItem(five, 2, free,
            new[] { LayoutFixtures.C(GUILayoutConstraintKind.MinWidth, 40f), LayoutFixtures.C(GUILayoutConstraintKind.MaxWidth, 100f),
                    LayoutFixtures.C(GUILayoutConstraintKind.FixedHeight, 30f) });
        Check.Equal("20 50 10 10", shared.minCellWidth + " " + shared.maxCellWidth + " " + shared.minCellHeight + " " + shared.maxCellHeight,
                    "constraints shared out over the cells");

        GUILayoutAspectItem aspect = new GUILayoutAspectItem(2f, null);
        aspect.PlaceHorizontally(0f, 100f);
        aspect.MeasureHeight();
        Check.Equal("50 50", aspect.minHeight + " " + aspect.maxHeight, "height from the placed width");

        GUIStyle wrapping = LayoutFixtures.Style(0, 0, 0, 0);
        wrapping.wordWrap = true;
        GUIContentItem text = new GUIContentItem("several words that wrap");
        GUILayoutWrapItem wrap = new GUILayoutWrapItem(wrapping, text, null);
        text.text = "changed";
        wrap.MeasureWidth();
        float min, max;
        wrapping.CalcMinMaxWidth(new GUIContentItem("several words that wrap"), out min, out max);
        Check.Equal(min + " " + max, wrap.minWidth + " " + wrap.maxWidth, "the content's widths, copied at construction");
        wrap.PlaceHorizontally(0f, min);
        wrap.MeasureHeight();
        float height = wrapping.CalcHeight(wrap.content, min);
        Check.Equal(height + " " + height, wrap.minHeight + " " + wrap.maxHeight, "the height at the placed width");

        GUILayoutWrapItem fixedHeight = new GUILayoutWrapItem(wrapping, text, new[] { LayoutFixtures.C(GUILayoutConstraintKind.FixedHeight, 40f) });
        fixedHeight.PlaceHorizontally(0f, 5f);
        fixedHeight.MeasureHeight();
        Check.Equal("40 40", fixedHeight.minHeight + " " + fixedHeight.maxHeight, "a constraint's height stays");
    }

    // Returns what LastRect gave before any fetch; the test counts the log.
    public static void Cursors()
    {
        GUILayoutStack stack = LayoutFixtures.Column(GUIStyle.noneStyle, LayoutFixtures.Item(10f, 10f, 10f, GUIStyle.noneStyle, 0));
        stack.items[0].rect = new Rect(1f, 2f, 3f, 4f);
        Check.Equal(GUILayoutItem.unitRect, stack.LastRect(), "nothing fetched yet");
        Check.Equal(stack.items[0].rect, stack.PeekNextRect(), "peeking");
        Check.Equal(0, stack.cursor, "peeking does not advance");
        Check.That(ReferenceEquals(stack.NextItem(), stack.items[0]), "the next item");
        Check.Equal(stack.items[0].rect, stack.LastRect(), "the item just fetched");
        Check.Throws<ArgumentException>(() => stack.NextItem(), "past the end");
        Check.Throws<ArgumentException>(() => stack.PeekNextRect(), "peeking past the end");
        stack.ResetCursor();
        Check.Equal(0, stack.cursor, "reset");
    }

    // As deep as a script could nest its groups.
    public static void DeepNesting()
    {
        GUILayoutStack root = new GUILayoutStack();
        GUILayoutStack inner = root;
        for (int i = 0; i < 1000; ++i)
        {
            GUILayoutStack next = new GUILayoutStack();
            next.vertical = i % 2 == 0;
            inner.Add(next);
            inner = next;
        }
        GUILayoutItem leaf = LayoutFixtures.Item(30f, 30f, 20f, LayoutFixtures.Style(0, 0, 0, 0), 0);
        inner.Add(leaf);
        root.MeasureWidth();
        root.PlaceHorizontally(0f, 100f);
        root.MeasureHeight();
        root.PlaceVertically(0f, 100f);
        Check.Equal("(0,0,30,20)", LayoutFixtures.R(leaf.rect), "the leaf placed");
        string text = root.ToString();
        Check.That(text.Contains("\n" + new string(' ', 4004) + "(unnamed style) GUILayoutItem"), "the description indents the leaf");
        Check.Equal(0, GUILayoutItem.describeIndent, "the indent back to 0");
    }

    public static void StacksAreMadeOnlyOfStackTypes()
    {
        Check.That(GUILayoutUtility.CreateStack(typeof(GUILayoutScrollStack)) is GUILayoutScrollStack, "a derived stack");
        Check.Throws<ArgumentException>(() => GUILayoutUtility.CreateStack(typeof(GUILayoutItem)), "an item type");
        Check.Throws<ArgumentException>(() => GUILayoutUtility.CreateStack(null), "no type");
    }
}
