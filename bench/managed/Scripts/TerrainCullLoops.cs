using System;
using MirunEngine;

// Sixteen terrains in a 4 x 4 grid culled for the current camera, against the
// same handle calls made by hand in the same order on the same handles.
static class TerrainCullLoops
{
    const int Side = 4;
    static Terrain[] terrains;
    static TerrainCameraRenderers[] sets;
    static TerrainRenderer[][] neighbours;

    public static void Setup(TerrainData data)
    {
        terrains = new Terrain[Side * Side];
        for (int i = 0; i < terrains.Length; i++)
        {
            Terrain terrain = new GameObject("terrain " + i).AddComponent<Terrain>();
            terrain.enabled = false;
            terrain.terrainData = data;
            terrain.enabled = true;
            terrains[i] = terrain;
        }
        for (int z = 0; z < Side; z++)
            for (int x = 0; x < Side; x++)
                terrains[z * Side + x].SetNeighbourTerrains(At(x - 1, z), At(x, z + 1), At(x + 1, z), At(x, z - 1));
        Terrain.CullAllTerrains(-1);

        sets = new TerrainCameraRenderers[terrains.Length];
        neighbours = new TerrainRenderer[terrains.Length][];
        for (int i = 0; i < terrains.Length; i++)
            sets[i] = terrains[i].CurrentCameraRenderers();
        for (int z = 0; z < Side; z++)
            for (int x = 0; x < Side; x++)
                neighbours[z * Side + x] = new TerrainRenderer[] { Renderer(x - 1, z), Renderer(x, z + 1), Renderer(x + 1, z), Renderer(x, z - 1) };
    }

    static Terrain At(int x, int z)
    {
        return x < 0 || z < 0 || x >= Side || z >= Side ? null : terrains[z * Side + x];
    }

    static TerrainRenderer Renderer(int x, int z)
    {
        Terrain terrain = At(x, z);
        return terrain == null ? null : terrain.CurrentCameraTerrainRenderer();
    }

    public static void Cull(int count)
    {
        for (int i = 0; i < count; i++)
            Terrain.CullAllTerrains(-1);
    }

    // The handle calls of one cull: the set lookup's asset check, once per
    // terrain as the cull makes it, the three steps of the height maps, then
    // the details and trees.
    public static void HandleCalls(int count)
    {
        Light[] lights = new Light[0];
        for (int i = 0; i < count; i++)
        {
            for (int t = 0; t < sets.Length; t++)
            {
                TerrainCameraRenderers s = sets[t];
                GC.KeepAlive(s.terrainRenderer.terrainData);
                s.terrainRenderer.RenderStep1(s.camera, 0, 5f, 1000f, 0);
            }
            for (int t = 0; t < sets.Length; t++)
            {
                TerrainRenderer[] n = neighbours[t];
                sets[t].terrainRenderer.SetNeighbors(n[0], n[1], n[2], n[3]);
            }
            for (int t = 0; t < sets.Length; t++)
                sets[t].terrainRenderer.RenderStep2();
            for (int t = 0; t < sets.Length; t++)
            {
                TerrainCameraRenderers s = sets[t];
                s.terrainRenderer.RenderStep3(s.camera, 0, true);
                s.detailRenderer.Render(s.camera, 80f, 0, 1f);
                s.treeRenderer.Render(s.camera, lights, 50f, 5000f, 5f, 50, 0);
            }
        }
    }
}
