namespace MirunEngine
{
    // What one constraint of an automatic-layout request limits. 8 to 12 are
    // taken in the numbering and read by nothing.
    public enum GUILayoutConstraintKind
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13
    }

    // One trailing argument of a layout request: a boxed single for the size
    // kinds, a boxed int for the stretch kinds and spacing. Scripts build
    // spacing constraints themselves; no factory makes one.
    public sealed class GUILayoutConstraint
    {
        public object value;
        public GUILayoutConstraintKind kind;

        public GUILayoutConstraint(GUILayoutConstraintKind kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }
    }
}
