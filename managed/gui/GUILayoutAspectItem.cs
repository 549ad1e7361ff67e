namespace MirunEngine
{
    // An item whose height follows the width it was placed with.
    public class GUILayoutAspectItem : GUILayoutItem
    {
        // Width divided by height.
        public float aspect;

        public GUILayoutAspectItem(float aspect, GUILayoutConstraint[] constraints) : base(0f, 0f, 0f, 0f, GUIStyle.noneStyle)
        {
            this.aspect = aspect;
            ApplyConstraints(constraints);
        }

        public override void MeasureHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }
}
