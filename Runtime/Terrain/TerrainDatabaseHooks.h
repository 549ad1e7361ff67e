#pragma once

class DetailDatabase;
class TreeDatabase;

// What the terrain data's awake steps ask of its detail and tree databases
// beyond their stored fields: the detail prototypes and atlas, the tree
// prototype records. Until those parts of the terrain are built the default
// does nothing; installed through InstalledHooks.
class TerrainDatabaseHooks
{
public:
    virtual ~TerrainDatabaseHooks() = default;
    virtual void RefreshPrototypes(DetailDatabase&) {}
    // Packs the stored atlas textures into the detail atlas (loading thread).
    virtual void SetupPreloadedAtlas(DetailDatabase&) {}
    virtual void RefreshPrototypes(TreeDatabase&) {}
};
