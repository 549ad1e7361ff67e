/*
 * Connects the script class TerrainData to the engine's terrain data and its heightmap, detail,
 * tree and splat parts. Apart from the constructor, calls convert the receiver through Data and
 * pick the part they need, then forward values, fill new managed arrays or hand over the script's
 * arrays. Blocks coming from scripts pass a length check before the engine gets a raw pointer to
 * their elements. The table at the end ties managed names to these functions, and several names
 * share one function.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsPrototypes.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Terrain/TerrainData.h"

// The internal calls of MirunEngine.TerrainData. Heights, alpha maps and
// detail layers travel as rectangular arrays indexed [row y][column x]
// (alpha maps [y][x][layer]); a block is never read from or written to an
// array that does not hold it.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TerrainsDataBindings
{
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(GameObject)

#define TERRAIN_DATA_CALL(name, ...) RegisterBinding<"MirunEngine.TerrainData::" #name, __VA_ARGS__>

constexpr const char* kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

// The one place where the receiver is converted; the helpers for the single parts all go through
// it, so a dead receiver raises before any part is touched.
TerrainData& Data(MonoObject* self)
{
    return Receiver<TerrainData>(self);
}

Heightmap& Heights(MonoObject* self)
{
    return Data(self).GetHeightmap();
}

// Each factor is widened before multiplying, so where size_t has 64 bits a 65536 x 65536 block
// gives 4294967296 instead of overflowing an int. A negative factor would turn into a huge number,
// which is why callers test the signs first.
std::size_t BlockSize(int width, int height, int layers = 1)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(layers);
}

// A negative size, or an array too small for the block: the heights raise the
// engine's out-of-bounds exception, the other maps an argument exception.
template <class Element>
Element* HeightBlock(MonoArray* values, int width, int height)
{
    // Has to come first, since the length is read from the array next.
    RequireArgument(values);
    // The signs are tested before BlockSize is called. A 3 x 2 block needs at least 6 elements, so
    // 5 raise and a longer array is accepted; the total is what is compared.
    if (width < 0 || height < 0 || ManagedArrayLength(values) < BlockSize(width, height))
        RaiseMirunException("%s", kHeightsOutOfBounds);
    return ManagedArrayElements<Element>(values);
}

// Works like HeightBlock with a layer count added: a 3 x 2 block of 4 layers needs 24 elements.
// The name passed in only fills the message.
template <class Element>
Element* MapBlock(MonoArray* values, int width, int height, int layers, const char* what)
{
    RequireArgument(values);
    if (width < 0 || height < 0 || ManagedArrayLength(values) < BlockSize(width, height, layers))
        RaiseArgumentException("The %s array does not hold a %d x %d block.", what, width, height);
    return ManagedArrayElements<Element>(values);
}

// For calls that allocate the array themselves and so have no length to compare. The signs must be
// tested before the sizes reach the allocation.
void RequireMapSize(int width, int height, const char* what)
{
    if (width < 0 || height < 0)
        RaiseArgumentException("Negative %s block size %d x %d.", what, width, height);
}

// Bound to the managed constructor, where the object has no native counterpart yet. It therefore
// passes the managed object to the engine instead of converting a receiver through Data.
void Construct(MonoObject* self)
{
    TerrainData::CreateFromScript(ToScriptingObject(self));
}

// Also answers heightmapResolution, so that property reports the width.
int GetHeightmapWidth(MonoObject* self)
{
    return Heights(self).GetWidth();
}

int GetHeightmapHeight(MonoObject* self)
{
    return Heights(self).GetHeight();
}

void SetHeightmapResolution(MonoObject* self, int resolution)
{
    Heights(self).SetResolution(resolution);
}

// Returned by value under a plain get_ name, unlike the size below, which is written through a
// pointer.
Vector3f GetHeightmapScale(MonoObject* self)
{
    return Heights(self).GetScale();
}

// A row of n samples spans n - 1 cells, so 513 samples at a scale.x of 2 give a width of 512 * 2 =
// 1024. The y scale is taken as it is, because there are no samples to count in that direction.
void GetSize(MonoObject* self, Vector3f* size)
{
    const Heightmap& heightmap = Heights(self);
    const Vector3f& scale = heightmap.GetScale();
    *size = Vector3f(static_cast<float>(heightmap.GetWidth() - 1) * scale.x, scale.y,
                     static_cast<float>(heightmap.GetHeight() - 1) * scale.z);
}

void SetSize(MonoObject* self, const Vector3f* size)
{
    Heights(self).SetSize(*size);
}

float GetHeight(MonoObject* self, int x, int y)
{
    return Heights(self).GetHeight(x, y);
}

float GetInterpolatedHeight(MonoObject* self, float x, float y)
{
    return Heights(self).GetInterpolatedHeight(x, y);
}

Vector3f GetInterpolatedNormal(MonoObject* self, float x, float y)
{
    return Heights(self).GetInterpolatedNormal(x, y);
}

float GetSteepness(MonoObject* self, float x, float y)
{
    return Heights(self).GetSteepness(x, y);
}

// Unlike the other block calls, this one checks the whole rectangle against the map before asking
// the engine for it.
MonoArray* GetHeights(MonoObject* self, int x, int y, int width, int height)
{
    // The sign bit survives the OR, so one test catches a negative x or y. It runs before the
    // receiver is converted, so a bad position raises the bounds exception even on a dead object.
    if ((x | y) < 0)
        RaiseMirunException("%s", kHeightsOutOfBounds);
    const Heightmap& heightmap = Heights(self);
    // The sums are made in 64 bits so that a large position plus a size cannot wrap round and
    // pass. On a map 513 wide, x = 500 with width 13 just fits, and width 14 raises.
    if (width < 0 || height < 0 || std::int64_t{x} + width > heightmap.GetWidth() ||
        std::int64_t{y} + height > heightmap.GetHeight())
        RaiseMirunException("%s", kHeightsOutOfBounds);
    // Height is the first dimension, giving scripts [y][x]. The array is made only after the
    // checks, so a refused request allocates nothing.
    MonoArray* heights = NewManagedArray2D(height, width, GetCommonScriptingClass(kCommonSingle));
    heightmap.GetHeights(x, y, width, height, ManagedArrayElements<float>(heights));
    return heights;
}

// Writes a block of heights and then puts the trees back on the ground. The final false is what
// differs from SetHeightsDelayLOD, which passes true.
void SetHeights(MonoObject* self, int x, int y, int width, int height, MonoArray* values)
{
    TerrainData& data = Data(self);
    data.GetHeightmap().SetHeights(x, y, width, height, HeightBlock<float>(values, width, height), false);
    // Must follow the height change, since the trees are placed on the ground as it is at that
    // moment.
    data.GetTreeDatabase().PlaceTreesOnGround();
}

// Changes heights without placing the trees again, and leaves the level-of-detail work to a
// separate ComputeDelayedLod call.
void SetHeightsDelayLOD(MonoObject* self, int x, int y, int width, int height, MonoArray* values)
{
    Heights(self).SetHeights(x, y, width, height, HeightBlock<float>(values, width, height), true);
}

// Copies the engine's list of integers into a new Int32 array. With nothing changed the script
// gets an empty array, not null.
MonoArray* ComputeDelayedLod(MonoObject* self)
{
    const std::vector<int> changed = Heights(self).ComputeDelayedLod();
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonInt32), changed.size());
    // An empty vector may have a null data pointer, so the copy is skipped for it.
    if (!changed.empty())
        std::memcpy(ManagedArrayElements<int>(array), changed.data(), changed.size() * sizeof(int));
    return array;
}

int GetAdjustedSize(MonoObject* self, int size)
{
    // The result is dropped: the size calculation is static, and this call is here only to raise
    // for a dead receiver.
    Heights(self);
    return Heightmap::GetAdjustedSize(size);
}

// The user is converted without RequireNative, here and in the two calls below, so only the
// receiver gets that check.
MonoBoolean HasUser(MonoObject* self, MonoObject* user)
{
    return Data(self).HasUser(ManagedToNativeGameObject(user));
}

void AddUser(MonoObject* self, MonoObject* user)
{
    Data(self).AddUser(ManagedToNativeGameObject(user));
}

void RemoveUser(MonoObject* self, MonoObject* user)
{
    Data(self).RemoveUser(ManagedToNativeGameObject(user));
}

DetailDatabase& Details(MonoObject* self)
{
    return Data(self).GetDetailDatabase();
}

// The patch count times the samples per patch, so 64 patches of 16 samples give 1024. Width,
// height and resolution of the detail map are all registered to this function, so scripts see it
// as square.
int GetDetailResolution(MonoObject* self)
{
    const DetailDatabase& details = Details(self);
    return details.GetPatchCount() * details.GetPatchSamples();
}

int GetDetailResolutionPerPatch(MonoObject* self)
{
    return Details(self).GetPatchSamples();
}

void SetDetailResolution(MonoObject* self, int resolution, int resolutionPerPatch)
{
    Details(self).SetDetailResolution(resolution, resolutionPerPatch);
}

// The array is made before the receiver is looked at.
MonoArray* GetDetailLayer(MonoObject* self, int x, int y, int width, int height, int layer)
{
    // Comes first because the sizes go straight into the allocation on the next line.
    RequireMapSize(width, height, "detail layer");
    MonoArray* map = NewManagedArray2D(height, width, GetCommonScriptingClass(kCommonInt32));
    Details(self).GetLayer(x, y, width, height, layer, ManagedArrayElements<int>(map));
    return map;
}

void SetDetailLayer(MonoObject* self, int x, int y, int width, int height, int layer, MonoArray* map)
{
    DetailDatabase& details = Details(self);
    // One call writes one layer, so the layer count for the length check is 1 and the array needs
    // width times height elements.
    details.SetLayers(x, y, width, height, layer, MapBlock<int>(map, width, height, 1, "detail layer"));
}

// Asks the engine twice: first with a null buffer to learn the count, then with an array of
// exactly that length to fill. Both calls must describe the same rectangle, or the array would not
// fit the answer.
MonoArray* GetSupportedLayers(MonoObject* self, int x, int y, int width, int height)
{
    const DetailDatabase& details = Details(self);
    const int count = details.GetSupportedLayers(x, y, width, height, nullptr);
    MonoArray* layers = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonInt32), count);
    details.GetSupportedLayers(x, y, width, height, ManagedArrayElements<int>(layers));
    return layers;
}

MonoArray* GetDetailPrototypes(MonoObject* self)
{
    return ManagedDetailPrototypes(Details(self).GetDetailPrototypes());
}

// Scripts cannot see a prototype's lightmap factor: each index keeps the
// asset's own.
void SetDetailPrototypes(MonoObject* self, MonoArray* prototypes)
{
    // The receiver is converted before the script's array is read, so a dead one raises before any
    // conversion work.
    DetailDatabase& details = Details(self);
    std::vector<DetailPrototype> records = DetailPrototypesFromManaged(prototypes);
    // This refers to the database's own list, so the factors have to be copied out before
    // SetDetailPrototypes replaces it.
    const std::vector<DetailPrototype>& current = details.GetDetailPrototypes();
    // The shorter list sets the limit. With 5 new records and 3 current ones, indexes 0 to 2 take
    // over the old factor, and 3 and 4 keep what the conversion gave them. Factors follow the
    // index and not the prototype, so reordering leaves them in their places.
    for (std::size_t index = 0; index < std::min(records.size(), current.size()); ++index)
        records[index].lightmapFactor = current[index].lightmapFactor;
    details.SetDetailPrototypes(records);
}

void RemoveDetailPrototype(MonoObject* self, int index)
{
    Details(self).RemoveDetailPrototype(index);
}

void RefreshDetailPrototypes(MonoObject* self)
{
    Details(self).RefreshPrototypes();
}

void ResetDirtyDetails(MonoObject* self)
{
    Details(self).ResetDirtyDetails();
}

void GetWavingGrassTint(MonoObject* self, ColorRGBAf* tint)
{
    *tint = Details(self).GetWavingGrassTint();
}

void SetWavingGrassTint(MonoObject* self, const ColorRGBAf* tint)
{
    Details(self).SetWavingGrassTint(*tint);
}

// The detail database's waving-grass values, stored as they come.
template <float (DetailDatabase::*Getter)() const>
float GetDetailValue(MonoObject* self)
{
    return (Details(self).*Getter)();
}

// The setter is a template argument, so each property gets a function of its own whose address can
// go into the table.
template <void (DetailDatabase::*Setter)(float)>
void SetDetailValue(MonoObject* self, float value)
{
    (Details(self).*Setter)(value);
}

// Expands to two table entries: for wavingGrassSpeed these are get_wavingGrassSpeed and
// set_wavingGrassSpeed, each bound to its own instantiation.
#define TERRAIN_DATA_DETAIL_VALUE(name, Getter, Setter)                                                          \
    TERRAIN_DATA_CALL(get_##name, &GetDetailValue<&DetailDatabase::Getter>),                                     \
        TERRAIN_DATA_CALL(set_##name, &SetDetailValue<&DetailDatabase::Setter>)

TreeDatabase& Trees(MonoObject* self)
{
    return Data(self).GetTreeDatabase();
}

MonoArray* GetTreePrototypes(MonoObject* self)
{
    return ManagedTreePrototypes(Trees(self).GetTreePrototypes());
}

void SetTreePrototypes(MonoObject* self, MonoArray* prototypes)
{
    // Converted on a line of its own so that a dead receiver raises before the managed prototypes
    // are read.
    TreeDatabase& trees = Trees(self);
    trees.SetTreePrototypes(TreePrototypesFromManaged(prototypes));
}

void RemoveTreePrototype(MonoObject* self, int index)
{
    Trees(self).RemoveTreePrototype(index);
}

// Looked up by name through the Mono manager on each call, not taken from the common classes as
// the float and int element types are.
MonoClass* TreeInstanceClass()
{
    return GetMonoManager()->GetEngineClass("TreeInstance");
}

// Gives the script a copy of the tree list, so changes to the array reach the terrain only when it
// is assigned back through SetTreeInstances.
MonoArray* GetTreeInstances(MonoObject* self)
{
    const std::vector<TreeInstance>& instances = Trees(self).GetInstances();
    MonoArray* array = mono_array_new(mono_domain_get(), TreeInstanceClass(), instances.size());
    // The records are copied as bytes, so the managed TreeInstance must have the native record's
    // layout. An empty list skips the copy and returns an array of length 0.
    if (!instances.empty())
        std::memcpy(ManagedArrayElements<TreeInstance>(array), instances.data(), instances.size() * sizeof(TreeInstance));
    return array;
}

void SetTreeInstances(MonoObject* self, MonoArray* instances)
{
    TreeDatabase& trees = Trees(self);
    // Null is refused rather than taken as no trees; an empty array is the way to remove them all.
    RequireArgument(instances);
    const TreeInstance* first = ManagedArrayElements<TreeInstance>(instances);
    // The elements are copied into the database's own vector, so the managed array is not needed
    // afterwards.
    trees.GetInstances().assign(first, first + mono_array_length(instances));
    // The list was replaced directly in its vector, so the database has to be told to bring itself
    // in line with the new instances.
    trees.UpdateTreeInstances();
}

void AddTree(MonoObject* self, const TreeInstance* tree)
{
    Trees(self).AddTree(*tree);
}

int RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototypeIndex)
{
    return Trees(self).RemoveTrees(*position, radius, prototypeIndex);
}

MonoBoolean HasTreeInstances(MonoObject* self)
{
    return Trees(self).HasTreeInstances();
}

void RecalculateTreePositions(MonoObject* self)
{
    Trees(self).RecalculateTreePositions();
}

SplatDatabase& Splats(MonoObject* self)
{
    return Data(self).GetSplatDatabase();
}

int GetAlphamapLayers(MonoObject* self)
{
    return Splats(self).GetSplatCount();
}

// Also registered for alphamapWidth and alphamapHeight, so scripts see the alpha map as square.
int GetAlphamapResolution(MonoObject* self)
{
    return Splats(self).GetAlphamapResolution();
}

int GetBaseMapResolution(MonoObject* self)
{
    return Splats(self).GetBaseMapResolution();
}

// Serves the setters of both the alpha map and the base map resolution; the value is passed on
// unchecked.
template <void (SplatDatabase::*Setter)(int)>
void SetSplatValue(MonoObject* self, int value)
{
    (Splats(self).*Setter)(value);
}

MonoArray* GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
{
    const SplatDatabase& splats = Splats(self);
    // Here the receiver is converted before the sizes are tested, the reverse of GetDetailLayer,
    // so a dead receiver is reported ahead of a negative size.
    RequireMapSize(width, height, "alpha map");
    // The third dimension is the terrain's current splat count: a 64 x 64 block with 4 splats
    // holds 16384 floats, the layers of one point lying next to each other.
    MonoArray* maps = NewManagedArray3D(height, width, splats.GetSplatCount(), GetCommonScriptingClass(kCommonSingle));
    splats.GetAlphamaps(x, y, width, height, ManagedArrayElements<float>(maps));
    return maps;
}

void SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* maps)
{
    SplatDatabase& splats = Splats(self);
    // The layer count comes from the database and not from the array. A 2 x 2 block on a terrain
    // with 3 splats needs 12 values, so an array made when there were 2, holding 8, raises.
    splats.SetAlphamaps(x, y, width, height, MapBlock<float>(maps, width, height, splats.GetSplatCount(), "alpha map"));
}

int GetAlphamapTextureCount(MonoObject* self)
{
    return static_cast<int>(Splats(self).GetAlphaTextures().size());
}

// The index goes to the engine as given, and the texture it answers with is wrapped for the
// script.
MonoObject* GetAlphamapTexture(MonoObject* self, int index)
{
    return WrapNativeObject(Splats(self).GetAlphamapTexture(index));
}

MonoArray* GetSplatPrototypes(MonoObject* self)
{
    return ManagedSplatPrototypes(Splats(self).GetSplatPrototypes());
}

void SetSplatPrototypes(MonoObject* self, MonoArray* prototypes)
{
    // As with the tree prototypes, the receiver is converted before the script's array is read.
    SplatDatabase& splats = Splats(self);
    splats.SetSplatPrototypes(SplatPrototypesFromManaged(prototypes));
}

// Any nonzero value marks the base map dirty and zero clears the mark, so a script can also
// withdraw it.
void SetBasemapDirty(MonoObject* self, MonoBoolean dirty)
{
    Splats(self).SetBasemapDirty(dirty != 0);
}

void RecalculateBasemapIfDirty(MonoObject* self)
{
    Splats(self).RecalculateBasemapIfDirty();
}

// In the managed class's declaration order.
constexpr InternalCallRegistration kTerrainDataRegistrations[] = {
    TERRAIN_DATA_CALL(.ctor, &Construct),
    TERRAIN_DATA_CALL(get_heightmapWidth, &GetHeightmapWidth),
    TERRAIN_DATA_CALL(get_heightmapHeight, &GetHeightmapHeight),
    TERRAIN_DATA_CALL(get_heightmapResolution, &GetHeightmapWidth),
    TERRAIN_DATA_CALL(set_heightmapResolution, &SetHeightmapResolution),
    TERRAIN_DATA_CALL(get_heightmapScale, &GetHeightmapScale),
    TERRAIN_DATA_CALL(INTERNAL_get_size, &GetSize),
    TERRAIN_DATA_CALL(INTERNAL_set_size, &SetSize),
    TERRAIN_DATA_CALL(GetHeight, &GetHeight),
    TERRAIN_DATA_CALL(GetInterpolatedHeight, &GetInterpolatedHeight),
    TERRAIN_DATA_CALL(GetInterpolatedNormal, &GetInterpolatedNormal),
    TERRAIN_DATA_CALL(GetSteepness, &GetSteepness),
    TERRAIN_DATA_CALL(GetHeights, &GetHeights),
    TERRAIN_DATA_CALL(Internal_SetHeights, &SetHeights),
    TERRAIN_DATA_CALL(Internal_SetHeightsDelayLOD, &SetHeightsDelayLOD),
    TERRAIN_DATA_CALL(ComputeDelayedLod, &ComputeDelayedLod),
    TERRAIN_DATA_CALL(GetAdjustedSize, &GetAdjustedSize),
    TERRAIN_DATA_CALL(HasUser, &HasUser),
    TERRAIN_DATA_CALL(AddUser, &AddUser),
    TERRAIN_DATA_CALL(RemoveUser, &RemoveUser),
    TERRAIN_DATA_CALL(get_detailWidth, &GetDetailResolution),
    TERRAIN_DATA_CALL(get_detailHeight, &GetDetailResolution),
    TERRAIN_DATA_CALL(get_detailResolution, &GetDetailResolution),
    TERRAIN_DATA_CALL(get_detailResolutionPerPatch, &GetDetailResolutionPerPatch),
    TERRAIN_DATA_CALL(SetDetailResolution, &SetDetailResolution),
    TERRAIN_DATA_CALL(GetDetailLayer, &GetDetailLayer),
    TERRAIN_DATA_CALL(Internal_SetDetailLayer, &SetDetailLayer),
    TERRAIN_DATA_CALL(GetSupportedLayers, &GetSupportedLayers),
    TERRAIN_DATA_CALL(get_detailPrototypes, &GetDetailPrototypes),
    TERRAIN_DATA_CALL(set_detailPrototypes, &SetDetailPrototypes),
    TERRAIN_DATA_CALL(RemoveDetailPrototype, &RemoveDetailPrototype),
    TERRAIN_DATA_CALL(RefreshPrototypes, &RefreshDetailPrototypes),
    TERRAIN_DATA_CALL(ResetDirtyDetails, &ResetDirtyDetails),
    TERRAIN_DATA_CALL(INTERNAL_get_wavingGrassTint, &GetWavingGrassTint),
    TERRAIN_DATA_CALL(INTERNAL_set_wavingGrassTint, &SetWavingGrassTint),
    TERRAIN_DATA_DETAIL_VALUE(wavingGrassStrength, GetWavingGrassStrength, SetWavingGrassStrength),
    TERRAIN_DATA_DETAIL_VALUE(wavingGrassAmount, GetWavingGrassAmount, SetWavingGrassAmount),
    TERRAIN_DATA_DETAIL_VALUE(wavingGrassSpeed, GetWavingGrassSpeed, SetWavingGrassSpeed),
    TERRAIN_DATA_CALL(get_treePrototypes, &GetTreePrototypes),
    TERRAIN_DATA_CALL(set_treePrototypes, &SetTreePrototypes),
    TERRAIN_DATA_CALL(RemoveTreePrototype, &RemoveTreePrototype),
    TERRAIN_DATA_CALL(get_treeInstances, &GetTreeInstances),
    TERRAIN_DATA_CALL(set_treeInstances, &SetTreeInstances),
    TERRAIN_DATA_CALL(AddTree, &AddTree),
    TERRAIN_DATA_CALL(INTERNAL_CALL_RemoveTrees, &RemoveTrees),
    TERRAIN_DATA_CALL(HasTreeInstances, &HasTreeInstances),
    TERRAIN_DATA_CALL(RecalculateTreePositions, &RecalculateTreePositions),
    TERRAIN_DATA_CALL(get_alphamapLayers, &GetAlphamapLayers),
    TERRAIN_DATA_CALL(get_alphamapResolution, &GetAlphamapResolution),
    TERRAIN_DATA_CALL(set_alphamapResolution, &SetSplatValue<&SplatDatabase::SetAlphamapResolution>),
    TERRAIN_DATA_CALL(get_alphamapWidth, &GetAlphamapResolution),
    TERRAIN_DATA_CALL(get_alphamapHeight, &GetAlphamapResolution),
    TERRAIN_DATA_CALL(get_baseMapResolution, &GetBaseMapResolution),
    TERRAIN_DATA_CALL(set_baseMapResolution, &SetSplatValue<&SplatDatabase::SetBaseMapResolution>),
    TERRAIN_DATA_CALL(GetAlphamaps, &GetAlphamaps),
    TERRAIN_DATA_CALL(Internal_SetAlphamaps, &SetAlphamaps),
    TERRAIN_DATA_CALL(get_alphamapTextureCount, &GetAlphamapTextureCount),
    TERRAIN_DATA_CALL(GetAlphamapTexture, &GetAlphamapTexture),
    TERRAIN_DATA_CALL(get_splatPrototypes, &GetSplatPrototypes),
    TERRAIN_DATA_CALL(set_splatPrototypes, &SetSplatPrototypes),
    TERRAIN_DATA_CALL(SetBasemapDirty, &SetBasemapDirty),
    TERRAIN_DATA_CALL(RecalculateBasemapIfDirty, &RecalculateBasemapIfDirty),
};
} // namespace TerrainsDataBindings

void InstallTerrainsDataBindings()
{
    // TERRAIN_DATA_CALL puts this same class name in front of each entry, so the two must change
    // together.
    SetInternalCallRegistrations("MirunEngine.TerrainData", TerrainsDataBindings::kTerrainDataRegistrations);
}
