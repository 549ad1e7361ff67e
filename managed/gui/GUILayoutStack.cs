using System;
using System.Collections.Generic;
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

        public override void MeasureWidth() { MeasureStack(true); }
        public override void MeasureHeight() { MeasureStack(false); }

        public override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            PlaceChildren(true, x, width);
        }

        public override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            PlaceChildren(false, y, height);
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

        // True when the children lie along the axis, so the stack sums them.
        bool Sums(bool widths)
        {
            return widths != vertical;
        }

        float ChildMin(bool widths) { return widths ? childMinWidth : childMinHeight; }
        float ChildMax(bool widths) { return widths ? childMaxWidth : childMaxHeight; }
        int ChildStretch(bool widths) { return widths ? childStretchX : childStretchY; }

        void SetChildExtents(bool widths, double min, double max, int stretch)
        {
            if (widths)
            {
                childMinWidth = (float)min;
                childMaxWidth = (float)max;
                childStretchX = stretch;
            }
            else
            {
                childMinHeight = (float)min;
                childMaxHeight = (float)max;
                childStretchY = stretch;
            }
        }

        void SetOwnMargin(bool widths, int lead, int trail)
        {
            if (widths)
            {
                ownMargin.left = lead;
                ownMargin.right = trail;
            }
            else
            {
                ownMargin.top = lead;
                ownMargin.bottom = trail;
            }
        }

        void MeasureStack(bool widths)
        {
            GUIStyle ownStyle = style;
            EdgeOffsets padding = ownStyle.padding;
            int count = items.Count;
            if (count == 0)
            {
                float padded = Lead(padding, widths) + Trail(padding, widths);
                SetMinSize(widths, padded);
                SetMaxSize(widths, padded);
                return;
            }

            GUIStyle spacer = GUILayoutUtility.spacerStyleIfMade;
            double sumMin = 0.0, sumMax = 0.0;
            int stretchSum = 0;
            int outerLead = 0, outerTrail = 0;
            if (Sums(widths))
            {
                int previousTrail = 0;
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutItem child = items[i];
                    child.Measure(widths);
                    if (ReferenceEquals(child.style, spacer))
                    {
                        sumMin += child.MinSize(widths);
                        sumMax += child.MaxSize(widths);
                    }
                    else
                    {
                        EdgeOffsets margin = child.Margin;
                        int gap = first ? 0 : Math.Max(previousTrail, Lead(margin, widths));
                        first = false;
                        sumMin += (double)child.MinSize(widths) + spacing + gap;
                        sumMax += (double)child.MaxSize(widths) + spacing + gap;
                        previousTrail = Trail(margin, widths);
                    }
                    stretchSum += child.Stretch(widths);
                }
                sumMin -= spacing;
                sumMax -= spacing;
                outerLead = Lead(items[0].Margin, widths);
                outerTrail = previousTrail;
            }
            else
            {
                // Across a row, heights leave the children's margins out.
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUILayoutItem child = items[i];
                    child.Measure(widths);
                    if (!ReferenceEquals(child.style, spacer))
                    {
                        EdgeOffsets margin = child.Margin;
                        int lead = Lead(margin, widths), trail = Trail(margin, widths);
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
                        double around = widths ? lead + trail : 0;
                        sumMin = Math.Max(sumMin, child.MinSize(widths) + around);
                        sumMax = Math.Max(sumMax, child.MaxSize(widths) + around);
                    }
                    stretchSum += child.Stretch(widths);
                }
                if (widths)
                {
                    sumMin -= outerLead + outerTrail;
                    sumMax -= outerLead + outerTrail;
                }
            }
            SetChildExtents(widths, sumMin, sumMax, stretchSum);

            // The flag of the other axis decides: a stack given a height is
            // padded as a styled one in its width, and the other way round.
            double leadPad = 0.0, trailPad = 0.0;
            if (!ReferenceEquals(ownStyle, GUIStyle.noneStyle) || (widths ? heightGiven : widthGiven))
            {
                leadPad = Math.Max(Lead(padding, widths), outerLead);
                trailPad = Math.Max(Trail(padding, widths), outerTrail);
            }
            else
            {
                SetOwnMargin(widths, outerLead, outerTrail);
            }

            SetMinSize(widths, (float)Math.Max(MinSize(widths), ChildMin(widths) + leadPad + trailPad));
            if (MaxSize(widths) == 0f)
            {
                bool flag = widths ? ownStyle.stretchWidth : ownStyle.stretchHeight;
                SetStretch(widths, Stretch(widths) + ChildStretch(widths) + (flag ? 1 : 0));
                SetMaxSize(widths, (float)(ChildMax(widths) + leadPad + trailPad));
            }
            else
            {
                SetStretch(widths, 0);
            }
            SetMaxSize(widths, Math.Max(MaxSize(widths), MinSize(widths)));
            float fixedSize = widths ? ownStyle.fixedWidth : ownStyle.fixedHeight;
            if (fixedSize != 0f)
            {
                SetMinSize(widths, fixedSize);
                SetMaxSize(widths, fixedSize);
                SetStretch(widths, 0);
            }
        }

        void PlaceChildren(bool widths, float position, float size)
        {
            int count = items.Count;
            if (count == 0)
                return;
            double at = rebaseChildren ? 0.0 : position;
            double length = size;
            EdgeOffsets padding = style.padding;
            bool styled = !ReferenceEquals(style, GUIStyle.noneStyle);
            if (Sums(widths))
                PlaceAlong(widths, at, length, padding, styled);
            else
                PlaceAcross(widths, at, length, padding, styled);
        }

        // Each child at its own margin inside the stack; only stretching
        // children take sizes outside their range.
        void PlaceAcross(bool widths, double at, double length, EdgeOffsets padding, bool styled)
        {
            if (!styled)
            {
                at -= Lead(ownMargin, widths);
                length += Lead(ownMargin, widths) + Trail(ownMargin, widths);
            }
            for (int i = 0; i < items.Count; ++i)
            {
                GUILayoutItem child = items[i];
                EdgeOffsets margin = child.Margin;
                double lead, span;
                if (styled)
                {
                    lead = Math.Max(Lead(margin, widths), Lead(padding, widths));
                    span = length - Math.Max(Trail(margin, widths), Trail(padding, widths)) - lead;
                }
                else
                {
                    lead = Lead(margin, widths);
                    span = length - (Lead(margin, widths) + Trail(margin, widths));
                }
                float childSize = (float)span;
                if (child.Stretch(widths) == 0)
                    childSize = Mathf.Clamp(childSize, child.MinSize(widths), child.MaxSize(widths));
                child.Place(widths, (float)(at + lead), childSize);
            }
        }

        // Every child gets the same share of its own range; what is left over
        // beyond all maxima goes to the stretching children by their shares.
        // Placements are whole pixels while the running position keeps the
        // fractions, so rounding errors do not add up along the stack.
        void PlaceAlong(bool widths, double at, double length, EdgeOffsets padding, bool styled)
        {
            int count = items.Count;
            if (styled)
            {
                double leadPad = Math.Max(Lead(padding, widths), Lead(items[0].Margin, widths));
                double trailPad = Math.Max(Trail(padding, widths), Trail(items[count - 1].Margin, widths));
                at += leadPad;
                length -= leadPad + trailPad;
            }
            double available = length - (double)spacing * (count - 1);
            double childMin = ChildMin(widths), childMax = ChildMax(widths);
            int childStretch = ChildStretch(widths);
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
                double min = child.MinSize(widths);
                double size = min + (child.MaxSize(widths) - min) * share + extraPerShare * child.Stretch(widths);
                if (!ReferenceEquals(child.style, spacer))
                {
                    EdgeOffsets margin = child.Margin;
                    at += Math.Max(previousTrail, first ? 0 : Lead(margin, widths));
                    first = false;
                    previousTrail = Trail(margin, widths);
                }
                child.Place(widths, Mathf.Round((float)at), Mathf.Round((float)size));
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
