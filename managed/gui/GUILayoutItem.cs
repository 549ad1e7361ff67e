using System;
using System.Text;

namespace MirunEngine
{
    // One automatically laid-out control: the sizes it accepts, how far it
    // may stretch and, once placed, its rectangle. Sizes are worked out in
    // double and stored as single, so a layout comes out the same whatever
    // precision the runtime keeps its temporaries in.
    public class GUILayoutItem
    {
        public static readonly Rect unitRect = new Rect(0f, 0f, 1f, 1f);
        public static int describeIndent;

        GUIStyle m_Style;
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0f, 0f, 0f, 0f);
        public int stretchWidth;
        public int stretchHeight;

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style != null ? style : GUIStyle.noneStyle;
        }

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutConstraint[] constraints)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyConstraints(constraints);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set { m_Style = value; ApplyStyle(value); }
        }

        // A maximum of 0 is unbounded until measuring decides it.
        public virtual void ApplyConstraints(GUILayoutConstraint[] constraints)
        {
            if (constraints == null)
                return;
            foreach (GUILayoutConstraint constraint in constraints)
            {
                switch (constraint.kind)
                {
                    case GUILayoutConstraintKind.FixedWidth:
                        minWidth = maxWidth = (float)constraint.value;
                        stretchWidth = 0;
                        break;
                    case GUILayoutConstraintKind.FixedHeight:
                        minHeight = maxHeight = (float)constraint.value;
                        stretchHeight = 0;
                        break;
                    case GUILayoutConstraintKind.MinWidth:
                        minWidth = (float)constraint.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutConstraintKind.MaxWidth:
                        maxWidth = (float)constraint.value;
                        if (maxWidth < minWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUILayoutConstraintKind.MinHeight:
                        minHeight = (float)constraint.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutConstraintKind.MaxHeight:
                        maxHeight = (float)constraint.value;
                        if (maxHeight < minHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUILayoutConstraintKind.StretchWidth:
                        stretchWidth = (int)constraint.value;
                        break;
                    case GUILayoutConstraintKind.StretchHeight:
                        stretchHeight = (int)constraint.value;
                        break;
                }
            }
            if (maxWidth != 0f && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0f && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        // A fixed size never stretches, whatever the style's flags say.
        public virtual void ApplyStyle(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0f && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0f && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void PlaceVertically(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void PlaceHorizontally(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void MeasureHeight() {}
        public virtual void MeasureWidth() {}

        public virtual EdgeOffsets Margin { get { return m_Style.margin; } }

        // For debugging only.
        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            Describe(text);
            return text.ToString();
        }

        // One line, indented by describeIndent.
        internal virtual void Describe(StringBuilder text)
        {
            text.Append(' ', describeIndent);
            text.Append(m_Style != null && !String.IsNullOrEmpty(m_Style.name) ? m_Style.name : "(unnamed style)");
            text.Append(' ').Append(GetType().Name);
            text.Append(" x ").Append(rect.x).Append('-').Append(rect.x + rect.width);
            text.Append(" y ").Append(rect.y).Append('-').Append(rect.y + rect.height);
            text.Append(" w ").Append(minWidth).Append('-').Append(maxWidth).Append(stretchWidth != 0 ? "+" : "");
            text.Append(" h ").Append(minHeight).Append('-').Append(maxHeight).Append(stretchHeight != 0 ? "+" : "");
        }
    }
}
