using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace MirunEngine
{
    // Items laid out one above the other (vertical) or side by side. Along
    // its direction a stack sums its children, with the larger of two
    // neighbouring margins between them; across it, the widest child decides.
    public class GUILayoutStack : GUILayoutItem
    {
        public List<GUILayoutItem> items = new List<GUILayoutItem>();
        public EdgeOffsets ownMargin = new EdgeOffsets();
        public bool vertical = true;
        public bool rebaseChildren;
        public bool activeFlag = true;
        public bool isWindowStack;
        public int windowId = -1;
        public int cursor;
        public int childStretchX = 100;
        public int childStretchY = 100;
        public bool heightGiven;
        public bool widthGiven;
        public float childMinWidth = 100f;
        public float childMaxWidth = 100f;
        public float childMinHeight = 100f;
        public float childMaxHeight = 100f;
        public float spacing;

        public GUILayoutStack() : base(0f, 0f, 0f, 0f, GUIStyle.noneStyle) {}

        public GUILayoutStack(GUILayoutConstraint[] constraints, GUIStyle style) : base(0f, 0f, 0f, 0f, style)
        {
            if (constraints != null)
                ApplyConstraints(constraints);
            ownMargin.Assign(this.style.margin);
        }

        public override void ApplyConstraints(GUILayoutConstraint[] constraints)
        {
            base.ApplyConstraints(constraints);
            if (constraints == null)
                return;
            foreach (GUILayoutConstraint constraint in constraints)
            {
                switch (constraint.kind)
                {
                    case GUILayoutConstraintKind.FixedWidth:
                    case GUILayoutConstraintKind.MinWidth:
                    case GUILayoutConstraintKind.MaxWidth:
                        widthGiven = true;
                        break;
                    case GUILayoutConstraintKind.FixedHeight:
                    case GUILayoutConstraintKind.MinHeight:
                    case GUILayoutConstraintKind.MaxHeight:
                        heightGiven = true;
                        break;
                    case GUILayoutConstraintKind.Spacing:
                        spacing = (int)constraint.value;
                        break;
                }
            }
        }

        public override void ApplyStyle(GUIStyle style)
        {
            base.ApplyStyle(style);
            ownMargin.Assign(style.margin);
        }

        // An unstyled stack measures its children's outer margins into its
        // own, so they pass on to its parent.
        public override EdgeOffsets Margin { get { return ownMargin; } }

        public override void MeasureWidth() { MeasureStack(new GUILayoutWidths()); }
        public override void MeasureHeight() { MeasureStack(new GUILayoutHeights()); }

        public override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            PlaceChildren(new GUILayoutWidths(), x, width);
        }

        public override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            PlaceChildren(new GUILayoutHeights(), y, height);
        }

        public void Add(GUILayoutItem item)
        {
            items.Add(item);
        }

        public void ResetCursor()
        {
            cursor = 0;
        }

        // A script that asks for other controls than in the layout event runs
        // off the end of its stack.
        public GUILayoutItem NextItem()
        {
            RequireItemAtCursor();
            return items[cursor++];
        }

        public Rect PeekNextRect()
        {
            RequireItemAtCursor();
            return items[cursor].rect;
        }

        public Rect LastRect()
        {
            if (cursor == 0)
            {
                Debug.LogLevel2("The last control's rectangle was asked for before any control of its group");
                return unitRect;
            }
            if (cursor > items.Count)
            {
                Debug.LogLevel2("The last control's rectangle was asked for at control " + cursor + " of a group of " + items.Count +
                                " controls in a " + CurrentEventName() + " event");
                return unitRect;
            }
            return items[cursor - 1].rect;
        }

        void RequireItemAtCursor()
        {
            if (cursor >= items.Count)
                throw new ArgumentException("Control " + cursor + " was asked for in a group of only " + items.Count +
                                            " controls in a " + CurrentEventName() + " event: the GUI code must ask for the same controls in the layout event and in later events");
        }

        static string CurrentEventName()
        {
            return Event.current != null ? Event.current.type.ToString() : "(no)";
        }

        // Math.Max for doubles, NaN included, but inlined: the runtime calls
        // the library's for every child otherwise.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static double Larger(double a, double b)
        {
            return a > b || double.IsNaN(a) ? a : b;
        }

        // True when the children lie along the axis, so the stack sums them.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        bool Sums<TAxis>(TAxis axis) where TAxis : struct, IGUILayoutAxis
        {
            return axis.isWidth != vertical;
        }

        void MeasureStack<TAxis>(TAxis axis) where TAxis : struct, IGUILayoutAxis
        {
            GUIStyle ownStyle = style;
            EdgeOffsets padding = ownStyle.padding;
            int count = items.Count;
            if (count == 0)
            {
                float padded = axis.Lead(padding) + axis.Trail(padding);
                axis.SetMinSize(this, padded);
                axis.SetMaxSize(this, padded);
                return;
            }

            GUIStyle spacer = GUILayoutUtility.spacerStyleIfMade;
            double sumMin = 0.0, sumMax = 0.0;
            int stretchSum = 0;
            int outerLead = 0, outerTrail = 0;
            if (Sums(axis))
            {
                int previousTrail = 0;
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutItem child = items[i];
                    axis.Measure(child);
                    if (ReferenceEquals(child.style, spacer))
                    {
                        sumMin += axis.MinSize(child);
                        sumMax += axis.MaxSize(child);
                    }
                    else
                    {
                        EdgeOffsets margin = child.Margin;
                        int gap = first ? 0 : Math.Max(previousTrail, axis.Lead(margin));
                        first = false;
                        sumMin += (double)axis.MinSize(child) + spacing + gap;
                        sumMax += (double)axis.MaxSize(child) + spacing + gap;
                        previousTrail = axis.Trail(margin);
                    }
                    stretchSum += axis.Stretch(child);
                }
                sumMin -= spacing;
                sumMax -= spacing;
                outerLead = axis.Lead(items[0].Margin);
                outerTrail = previousTrail;
            }
            else
            {
                // Across a row, heights leave the children's margins out.
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutItem child = items[i];
                    axis.Measure(child);
                    if (!ReferenceEquals(child.style, spacer))
                    {
                        EdgeOffsets margin = child.Margin;
                        int lead = axis.Lead(margin), trail = axis.Trail(margin);
                        if (first)
                        {
                            outerLead = lead;
                            outerTrail = trail;
                            first = false;
                        }
                        else
                        {
                            outerLead = Math.Min(outerLead, lead);
                            outerTrail = Math.Min(outerTrail, trail);
                        }
                        double around = axis.isWidth ? lead + trail : 0;
                        sumMin = Larger(sumMin, axis.MinSize(child) + around);
                        sumMax = Larger(sumMax, axis.MaxSize(child) + around);
                    }
                    stretchSum += axis.Stretch(child);
                }
                if (axis.isWidth)
                {
                    sumMin -= outerLead + outerTrail;
                    sumMax -= outerLead + outerTrail;
                }
            }
            axis.SetChildExtents(this, sumMin, sumMax, stretchSum);

            double leadPad = 0.0, trailPad = 0.0;
            if (!ReferenceEquals(ownStyle, GUIStyle.noneStyle) || axis.OtherAxisGiven(this))
            {
                leadPad = Math.Max(axis.Lead(padding), outerLead);
                trailPad = Math.Max(axis.Trail(padding), outerTrail);
            }
            else
            {
                axis.SetEdges(ownMargin, outerLead, outerTrail);
            }

            axis.SetMinSize(this, (float)Larger(axis.MinSize(this), axis.ChildMin(this) + leadPad + trailPad));
            if (axis.MaxSize(this) == 0f)
            {
                axis.SetStretch(this, axis.Stretch(this) + axis.ChildStretch(this) + (axis.StyleStretches(ownStyle) ? 1 : 0));
                axis.SetMaxSize(this, (float)(axis.ChildMax(this) + leadPad + trailPad));
            }
            else
            {
                axis.SetStretch(this, 0);
            }
            axis.SetMaxSize(this, Math.Max(axis.MaxSize(this), axis.MinSize(this)));
            float fixedSize = axis.FixedSize(ownStyle);
            if (fixedSize != 0f)
            {
                axis.SetMinSize(this, fixedSize);
                axis.SetMaxSize(this, fixedSize);
                axis.SetStretch(this, 0);
            }
        }

        void PlaceChildren<TAxis>(TAxis axis, float position, float size) where TAxis : struct, IGUILayoutAxis
        {
            int count = items.Count;
            if (count == 0)
                return;
            double at = rebaseChildren ? 0.0 : position;
            double length = size;
            EdgeOffsets padding = style.padding;
            bool styled = !ReferenceEquals(style, GUIStyle.noneStyle);
            if (Sums(axis))
                PlaceAlong(axis, at, length, padding, styled);
            else
                PlaceAcross(axis, at, length, padding, styled);
        }

        // Each child at its own margin inside the stack; only stretching
        // children take sizes outside their range.
        void PlaceAcross<TAxis>(TAxis axis, double at, double length, EdgeOffsets padding, bool styled) where TAxis : struct, IGUILayoutAxis
        {
            if (!styled)
            {
                at -= axis.Lead(ownMargin);
                length += axis.Lead(ownMargin) + axis.Trail(ownMargin);
            }
            for (int i = 0; i < items.Count; ++i)
            {
                GUILayoutItem child = items[i];
                EdgeOffsets margin = child.Margin;
                double lead, span;
                if (styled)
                {
                    lead = Math.Max(axis.Lead(margin), axis.Lead(padding));
                    span = length - Math.Max(axis.Trail(margin), axis.Trail(padding)) - lead;
                }
                else
                {
                    lead = axis.Lead(margin);
                    span = length - (axis.Lead(margin) + axis.Trail(margin));
                }
                float childSize = (float)span;
                if (axis.Stretch(child) == 0)
                    childSize = Mathf.Clamp(childSize, axis.MinSize(child), axis.MaxSize(child));
                axis.Place(child, (float)(at + lead), childSize);
            }
        }

        // Every child gets the same share of its own range; what is left over
        // beyond all maxima goes to the stretching children by their shares.
        // Placements are whole pixels while the running position keeps the
        // fractions, so rounding errors do not add up along the stack.
        void PlaceAlong<TAxis>(TAxis axis, double at, double length, EdgeOffsets padding, bool styled) where TAxis : struct, IGUILayoutAxis
        {
            int count = items.Count;
            if (styled)
            {
                double leadPad = Math.Max(axis.Lead(padding), axis.Lead(items[0].Margin));
                double trailPad = Math.Max(axis.Trail(padding), axis.Trail(items[count - 1].Margin));
                at += leadPad;
                length -= leadPad + trailPad;
            }
            double available = length - (double)spacing * (count - 1);
            double childMin = axis.ChildMin(this), childMax = axis.ChildMax(this);
            int childStretch = axis.ChildStretch(this);
            double share = 0.0;
            if (childMin != childMax)
            {
                double ratio = (available - childMin) / (childMax - childMin);
                share = ratio < 0.0 ? 0.0 : ratio > 1.0 ? 1.0 : ratio;
            }
            double extraPerShare = 0.0;
            if (available > childMax && childStretch > 0)
                extraPerShare = (available - childMax) / childStretch;

            GUIStyle spacer = GUILayoutUtility.spacerStyleIfMade;
            int previousTrail = 0;
            bool first = true;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutItem child = items[i];
                double min = axis.MinSize(child);
                double size = min + (axis.MaxSize(child) - min) * share + extraPerShare * axis.Stretch(child);
                if (!ReferenceEquals(child.style, spacer))
                {
                    EdgeOffsets margin = child.Margin;
                    at += Math.Max(previousTrail, first ? 0 : axis.Lead(margin));
                    first = false;
                    previousTrail = axis.Trail(margin);
                }
                axis.Place(child, Mathf.Round((float)at), Mathf.Round((float)size));
                at += size + spacing;
            }
        }

        // Its own line, then its children's, indented further.
        internal override void Describe(StringBuilder text)
        {
            base.Describe(text);
            text.Append(' ').Append(childMinHeight).Append(" [\n");
            describeIndent += 4;
            foreach (GUILayoutItem item in items)
            {
                item.Describe(text);
                text.Append('\n');
            }
            text.Append(' ', describeIndent).Append(']');
            describeIndent -= 4;
        }
    }
}
