namespace MirunEngine
{
    // Carried as a number: the detail renderer decides what each mode draws.
    public enum DetailRenderMode
    {
        GrassBillboard = 0,
        VertexLit = 1,
        Grass = 2
    }
}
