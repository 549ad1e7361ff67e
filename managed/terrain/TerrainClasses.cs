namespace MirunEngine
{
    // The twin of the terrain database; its members come with its own bindings.
    public class TerrainData : Object {}
}
