namespace MirunEngine
{
    // How texture coordinates are made when a pass generates them.
    public enum TexGenMode
    {
        None = 0,
        SphereMap = 1,
        ObjectLinear = 2,
        EyeLinear = 3,
        CubeReflect = 4,
        CubeNormal = 5
    }
}
