namespace MirunEngine
{
    // Numbered as the native legacy particle renderer reads it. Both
    // stretched modes stretch along the velocity relative to the camera's;
    // only Stretch also widens the renderer's bounds by the stretch.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        StretchKeepingBounds = 1,
        SortedBillboard = 2,
        Stretch = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5
    }
}
