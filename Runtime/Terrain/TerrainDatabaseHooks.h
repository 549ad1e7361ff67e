#pragma once

class SplatDatabase;
class DetailDatabase;
class TreeDatabase;

// What the terrain data's awake steps ask of its splat, detail and tree
// databases beyond their stored fields: the alpha maps and base map, the
// detail prototypes and atlas, the tree prototype records. Until those parts
// of the terrain are built the default does nothing; installed through
// InstalledHooks.
class TerrainDatabaseHooks
{
public:
    virtual ~TerrainDatabaseHooks() = default;
    // Makes every alpha map that does not resolve, for the layers there are.
    virtual void CreateMissingAlphamaps(SplatDatabase&) {}
    // Bakes the base map; registerTexture also registers and uploads it.
    virtual void GenerateBasemap(SplatDatabase&, bool) {}
    // Registers a base map baked on the loading thread.
    virtual void RegisterBasemap(SplatDatabase&) {}
    virtual void RefreshPrototypes(DetailDatabase&) {}
    // Packs the stored atlas textures into the detail atlas (loading thread).
    virtual void SetupPreloadedAtlas(DetailDatabase&) {}
    virtual void RefreshPrototypes(TreeDatabase&) {}
};
