#pragma once

class TreeDatabase;

// What the terrain data's awake steps ask of its tree database beyond its
// stored fields: the tree prototype records. Until that part of the terrain
// is built the default does nothing; installed through InstalledHooks.
class TerrainDatabaseHooks
{
public:
    virtual ~TerrainDatabaseHooks() = default;
    virtual void RefreshPrototypes(TreeDatabase&) {}
};
