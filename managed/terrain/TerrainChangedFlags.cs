namespace MirunEngine
{
    // What changed in a terrain asset, as bits of the "OnTerrainChanged"
    // message it sends to the game objects using it.
    public enum TerrainChangedFlags
    {
        Heights = 1,
        TreeInstances = 2,
        // Heights whose level of detail waits for ComputeDelayedLod.
        DelayedHeights = 4,
        // Every renderer must be rebuilt.
        Prototypes = 8,
        DetailLayers = 16,
        Destroyed = 256
    }
}
