/*
 * Covers the terrain asset as a whole: its initial state, the messages it sends to its users, its
 * stored form, and the steps that run when it is loaded. Messages are observed through
 * TerrainChangeProbe, whose one list of user IDs and flags is shared by all probes, so tests
 * compare it whole, clear it or remember its length. Storage tests write a terrain to bytes and
 * read it into another, then run FinishLoad where the repair and baking done at load matter. A
 * threaded load is played in two steps, ThreadAwake and then FinishLoad, and the order counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "External/physicskit/SDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/TerrainHooks.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

// The flags of the terrain messages heard since the probes had heard `mark`.
std::vector<int> FlagsHeardSince(std::size_t mark)
{
    // The mark is the list's length at an earlier moment. Entries from before it, such as those
    // caused by making the terrain, are left out, and the user IDs are dropped.
    std::vector<int> flags;
    for (std::size_t i = mark; i < TerrainChangeProbe::Received().size(); ++i)
        flags.push_back(TerrainChangeProbe::Received()[i].second);
    return flags;
}

SplatPrototype Splat(float tile)
{
    SplatPrototype splat;
    // Width and height differ, as do the two offsets in most cases, so that a swapped pair shows
    // up when bytes are compared; Splat(3) has tile size 3, 4 and offset 1.5, 0.25.
    splat.tileSize = Vector2f(tile, tile + 1);
    splat.tileOffset = Vector2f(tile / 2, 0.25f);
    return splat;
}

}  // namespace

using TerrainDataTest = TerrainTest;

TEST_F(TerrainDataTest, MadeFromScriptItIsSmallFlatAndEmpty)
{
    TerrainData& terrain = MakeTerrain();
    const Heightmap& heightmap = terrain.GetHeightmap();
    EXPECT_EQ(heightmap.GetWidth(), 33);
    EXPECT_EQ(heightmap.GetHeight(), 33);
    EXPECT_EQ(heightmap.GetLevels(), 1);
    // A grid of 33 samples has 32 cells a side: four patches of 16 x 16 cells and one coarser
    // patch over them make 5.
    EXPECT_EQ(heightmap.GetTotalPatchCount(), 5);
    EXPECT_TRUE(std::all_of(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end(),
                            [](std::int16_t h) { return h == 0; }));
    EXPECT_EQ(heightmap.GetScale(), Vector3f(1, 1, 1));
    EXPECT_TRUE(terrain.GetSplatDatabase().GetSplatPrototypes().empty());
    EXPECT_TRUE(terrain.GetSplatDatabase().GetAlphaTextures().empty());
    EXPECT_EQ(terrain.GetSplatDatabase().GetAlphamapResolution(), 512);
    EXPECT_EQ(terrain.GetSplatDatabase().GetBaseMapResolution(), 512);
    EXPECT_TRUE(terrain.GetTreeDatabase().GetInstances().empty());
    EXPECT_TRUE(terrain.GetTreeDatabase().GetTreePrototypes().empty());
    DetailDatabase& details = terrain.GetDetailDatabase();
    EXPECT_TRUE(details.GetPatches().empty());
    EXPECT_TRUE(details.GetDetailPrototypes().empty());
    EXPECT_EQ(details.GetPatchCount(), 0);
    EXPECT_EQ(details.GetPatchSamples(), 8);
    const ColorRGBAf tint = details.GetWavingGrassTint();
    EXPECT_EQ(std::vector<float>({tint.r, tint.g, tint.b, tint.a}), std::vector<float>({0.7f, 0.6f, 0.5f, 0.0f}));
    EXPECT_EQ(details.GetWavingGrassStrength(), 0.5f);
}

TEST_F(TerrainDataTest, UsersAreASetOfGameObjectIDs)
{
    TerrainData& terrain = MakeTerrain();
    GameObject& user = MakeObject({"Transform"});
    terrain.AddUser(&user);
    // Adding a user twice leaves one entry, so a single removal is enough; RemoveUser returns how
    // many entries went, 1 and then 0.
    terrain.AddUser(&user);
    EXPECT_TRUE(terrain.HasUser(&user));
    EXPECT_EQ(terrain.RemoveUser(&user), 1);
    EXPECT_FALSE(terrain.HasUser(&user));
    EXPECT_EQ(terrain.RemoveUser(&user), 0);

    // Null is accepted as a user and kept as an entry of its own; it does not make other objects
    // count as users.
    terrain.AddUser(nullptr);
    EXPECT_TRUE(terrain.HasUser(nullptr));
    EXPECT_FALSE(terrain.HasUser(&user));
}

TEST_F(TerrainDataTest, NotifiesUsersInAscendingIDOrderAndSkipsDeadOnes)
{
    TerrainData& terrain = MakeTerrain();
    GameObject& first = MakeUser(terrain);
    GameObject& second = MakeUser(terrain);
    GameObject& gone = MakeUser(terrain);
    // A user without a component that handles the message hears nothing.
    GameObject& silent = MakeObject({"Transform"});
    terrain.AddUser(&silent);
    // Destroyed after it was added, so its ID is still among the users when the message goes out
    // and has to be passed over.
    DestroyObjectImmediately(&gone);

    terrain.NotifyUsers(kTreeInstancesChanged);
    std::vector<std::pair<int, int>> expected = {{first.GetInstanceID(), 2}, {second.GetInstanceID(), 2}};
    // Messages go out by ascending ID, which need not be the order in which the objects were made,
    // so the expectation is sorted too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TerrainChangeProbe::Received(), expected);
    // A user that does not handle the message is not dropped from the set.
    EXPECT_TRUE(terrain.HasUser(&silent));
}

TEST_F(TerrainDataTest, DestructionTellsEveryUserWhileTheHeightsCanStillBeRead)
{
    TerrainData& terrain = MakeTerrain();
    FillHeights(terrain, [](int x, int) { return x == 3 ? 0.5f : 0.0f; });
    MakeUser(terrain);
    MakeUser(terrain);
    TerrainChangeProbe::Received().clear();
    std::vector<float> heard;
    // Runs inside each message, while the terrain is being destroyed. Were the heights freed
    // before the users are told, this read would touch dead memory, so the order in the destructor
    // path matters.
    TerrainChangeProbe::OnMessage() = [&] { heard.push_back(terrain.GetHeightmap().GetHeight(3, 7)); };

    DestroySingleObject(&terrain);
    ASSERT_EQ(TerrainChangeProbe::Received().size(), 2u);
    for (const auto& [user, flags] : TerrainChangeProbe::Received())
        EXPECT_EQ(flags, kTerrainDataDestroyed) << user;
    // One reading for each of the two users, both with the height that was set at x = 3.
    EXPECT_EQ(heard, std::vector<float>({0.5f, 0.5f}));
}

TEST_F(TerrainDataTest, RecordsAreStoredInTheirFixedSizes)
{
    SplatPrototype splat = Splat(3);
    TreePrototype treePrototype;
    TreeInstance tree;
    tree.color = ColorRGBA32(1, 2, 3, 4);
    DetailPrototype detail;
    // Stored sizes are part of the data format. A splat is a reference of 8 bytes and two pairs of
    // floats, 8 + 8 + 8 = 24; a tree prototype is a reference and the bend factor, 8 + 4 = 12.
    EXPECT_EQ(WriteTransferredBytes(splat).size(), 24u);
    EXPECT_EQ(WriteTransferredBytes(treePrototype).size(), 12u);
    EXPECT_EQ(WriteTransferredBytes(detail).size(), 84u);
    const std::vector<std::uint8_t> treeBytes = WriteTransferredBytes(tree);
    ASSERT_EQ(treeBytes.size(), 32u);
    // The colour is one word with r in its lowest byte.
    EXPECT_EQ(std::vector<std::uint8_t>(treeBytes.begin() + 20, treeBytes.begin() + 24),
              std::vector<std::uint8_t>({1, 2, 3, 4}));
}

TEST_F(TerrainDataTest, ADetailPatchPadsEachByteList)
{
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices = {7, 8, 9};
    patch.numberOfObjects = {10, 11, 12};
    std::vector<std::uint8_t> expected = LittleEndianBytes<float>({1, 2, 3, 4, 5, 6});
    // A list is a 32-bit count, its bytes, and zeros up to the next multiple of four. Three bytes
    // need one zero, so each list takes 4 + 3 + 1 = 8 bytes. Padding follows each list, not just
    // the last, or the second count would be misaligned.
    for (const std::vector<std::uint8_t>& list : {patch.layerIndices, patch.numberOfObjects})
    {
        const std::vector<std::uint8_t> count = LittleEndianBytes<std::uint32_t>({3});
        expected.insert(expected.end(), count.begin(), count.end());
        expected.insert(expected.end(), list.begin(), list.end());
        expected.push_back(0);
    }
    EXPECT_EQ(WriteTransferredBytes(patch), expected);
}

TEST_F(TerrainDataTest, AFullTerrainRoundTripsByteForByte)
{
    TerrainData& terrain = MakeTerrain();
    // Gives each sample a value of its own, from 0 up to 1088 / 1089, so that exchanged rows and
    // columns cannot go unnoticed.
    FillHeights(terrain, [](int x, int y) { return static_cast<float>(x * 33 + y) / 1089.0f; });
    terrain.GetHeightmap().SetSize(Vector3f(64, 20, 96));
    SplatDatabase& splats = terrain.GetSplatDatabase();
    for (int i = 0; i < 5; ++i)
        splats.GetSplatPrototypes().push_back(Splat(static_cast<float>(i)));
    // Two maps are what five layers need at four layers a map; the lists are filled directly,
    // without going through the setters.
    splats.GetAlphaTextures().resize(2);
    TreeDatabase& trees = terrain.GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    trees.GetTreePrototypes()[1].bendFactor = 0.25f;
    for (int i = 0; i < 3; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(0.1f * i, 0.2f, 0.3f);
        tree.widthScale = 1.0f + i;
        tree.heightScale = 2.0f;
        tree.color = ColorRGBA32(10, 20, 30, static_cast<std::uint8_t>(i));
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        // Indices 0, 1, 0 stay within the two prototypes made above.
        tree.index = i % 2;
        trees.GetInstances().push_back(tree);
    }
    DetailDatabase& details = terrain.GetDetailDatabase();
    details.GetDetailPrototypes().resize(2);
    details.GetDetailPrototypes()[0].renderMode = 1;
    details.GetPatches().resize(2);
    // Patch 0 keeps its lists empty, so both an empty and a filled patch go through the stream.
    details.GetPatches()[1].layerIndices = {0, 1};
    details.GetPatches()[1].numberOfObjects = {5, 6};
    terrain.SetName("hills");

    const std::vector<std::uint8_t> written = WriteObjectBytes(terrain);
    TerrainData& copy = MakeTerrain();
    // The count of bytes read must equal the count written: a field skipped or read twice would
    // shift what follows it.
    EXPECT_EQ(ReadObjectBytes(copy, written), written.size());
    // Writing the copy again compares every stored field at once, without naming each of them
    // here.
    EXPECT_EQ(WriteObjectBytes(copy), written);
    EXPECT_EQ(std::string(copy.GetName()), "hills");
    EXPECT_EQ(copy.GetTreeDatabase().GetInstances()[2].color.a, 2);
    EXPECT_EQ(copy.GetHeightmap().GetScale(), terrain.GetHeightmap().GetScale());
}

TEST_F(TerrainDataTest, TheTypeTreeNamesTheNestedDatabases)
{
    TerrainData& terrain = MakeTerrain();
    TypeTree tree;
    BuildTypeTree(terrain, tree, 0);
    std::vector<std::string> top;
    for (const TypeTree& field : tree.m_Children)
        top.push_back(field.m_Name + ":" + field.m_Type);
    // Both names and order are checked, since they describe the stored layout. The heightmap comes
    // last, which the test of mismatched lists relies on to cut it off the end of a stream.
    EXPECT_EQ(top, (std::vector<std::string>{"m_Name:string", "m_SplatDatabase:SplatDatabase",
                                             "m_DetailDatabase:DetailDatabase", "m_Heightmap:Heightmap"}));
    std::vector<std::string> details;
    // Child 2 is m_DetailDatabase in the list above. The trees are stored inside it, although at
    // run time they are reached through GetTreeDatabase.
    for (const TypeTree& field : std::next(tree.m_Children.begin(), 2)->m_Children)
        details.push_back(field.m_Name);
    EXPECT_EQ(details, (std::vector<std::string>{"m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples",
                                                 "m_RandomRotations", "WavingGrassTint", "m_WavingGrassStrength",
                                                 "m_WavingGrassAmount", "m_WavingGrassSpeed", "m_TreeInstances",
                                                 "m_TreePrototypes", "m_PreloadTextureAtlasData"}));
}

TEST_F(TerrainDataTest, TheAwakeStepsRunInTheirOrder)
{
    // Counted beforehand because the physics SDK is shared; the test then looks at the difference
    // and not at a total.
    const std::uint32_t fieldsBefore = GetDynamicsSDK()->getNbHeightFields();
    TerrainData& terrain = MakeTerrain();
    MakeUser(terrain);
    // The awake of the script's constructor made the height field.
    EXPECT_EQ(GetDynamicsSDK()->getNbHeightFields(), fieldsBefore + 1);

    SplatDatabase& splats = terrain.GetSplatDatabase();
    const std::size_t beforeLoad = TerrainChangeProbe::Received().size();
    terrain.FinishLoad(kDidLoadFromDisk);
    // The tree prototypes' refresh, then the awake's own.
    EXPECT_EQ(FlagsHeardSince(beforeLoad), (std::vector<int>{kPrototypesChanged, kPrototypesChanged}));
    // After a load from disk the detail prototypes are left dirty, to be refreshed later; the
    // threaded load below ends with them already refreshed.
    EXPECT_TRUE(terrain.GetDetailDatabase().IsPrototypesDirty());
    // The base map was baked and registered last.
    ASSERT_NE(splats.GetBasemap(), nullptr);
    // An ID other than 0 means that the base map has been registered as an object, which a map
    // baked on the loading thread still lacks.
    EXPECT_NE(splats.GetBasemap()->GetInstanceID(), 0);
    EXPECT_FALSE(splats.IsBasemapDirty());

    const std::size_t beforeThreaded = TerrainChangeProbe::Received().size();
    terrain.ThreadAwake();
    terrain.FinishLoad(kDidLoadThreaded);
    EXPECT_EQ(FlagsHeardSince(beforeThreaded), (std::vector<int>{kPrototypesChanged, kPrototypesChanged}));
    // Both loads send the same two messages, so this flag is what tells them apart.
    EXPECT_FALSE(terrain.GetDetailDatabase().IsPrototypesDirty()) << "refreshed by the awake after a threaded load";
    // Every awake reloads the same height field.
    EXPECT_EQ(GetDynamicsSDK()->getNbHeightFields(), fieldsBefore + 1);
}

TEST_F(TerrainDataTest, ABaseMapBakedOnTheLoadingThreadIsRegisteredByTheAwake)
{
    // As the loader makes one: no awake yet, so no base map.
    auto* terrain = static_cast<TerrainData*>(CreateObjectOfClass<TerrainData>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(terrain);
    terrain->Reset();
    terrain->GetHeightmap().SetResolution(0);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    ASSERT_EQ(splats.GetBasemap(), nullptr);

    terrain->ThreadAwake();
    ASSERT_NE(splats.GetBasemap(), nullptr);
    EXPECT_EQ(splats.GetBasemap()->GetInstanceID(), 0) << "not registered on the loading thread";
    EXPECT_FALSE(splats.IsBasemapDirty());
    // Registration waits for this step: the texture baked by ThreadAwake is given its ID and hide
    // flags here.
    terrain->FinishLoad(kDidLoadThreaded);
    EXPECT_NE(splats.GetBasemap()->GetInstanceID(), 0);
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), 13);
    // The test created this terrain itself and so destroys it itself.
    DestroySingleObject(terrain);
}

namespace {

// The heightmap part of a stream, as the terrain stores it.
std::vector<std::uint8_t> HeightmapBytes(int width, int height, int levels, const std::vector<std::int16_t>& heights,
                                         std::size_t errors, std::size_t ranges)
{
    // The sample count comes from the list and not from width * height, so a caller can write a
    // stream whose parts disagree.
    std::vector<std::uint8_t> bytes = LittleEndianBytes<std::uint32_t>({static_cast<std::uint32_t>(heights.size())});
    const std::vector<std::uint8_t> samples(reinterpret_cast<const std::uint8_t*>(heights.data()),
                                            reinterpret_cast<const std::uint8_t*>(heights.data() + heights.size()));
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    // Samples are 16 bits wide, so an odd number of them ends off a four-byte boundary: 33 * 33 =
    // 1089 samples and the count take 2182 bytes, padded to 2184.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    // Both lists hold four-byte values, all zero. Five patches have 5 errors and 10 range values,
    // two for each patch.
    for (std::size_t count : {errors, ranges})
    {
        const std::vector<std::uint8_t> list = LittleEndianBytes<std::uint32_t>({static_cast<std::uint32_t>(count)});
        bytes.insert(bytes.end(), list.begin(), list.end());
        bytes.insert(bytes.end(), count * 4, 0);
    }
    const std::vector<std::uint8_t> tail = LittleEndianBytes<std::int32_t>({0, 0, width, height, levels});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    // With a height scale of 32.766, one stored unit is a thousandth, so a sample of 1000 stands
    // for a height of 1.0.
    const std::vector<std::uint8_t> scale = LittleEndianBytes<float>({1, 32.766f, 1});
    bytes.insert(bytes.end(), scale.begin(), scale.end());
    return bytes;
}

}  // namespace

TEST_F(TerrainDataTest, StoredListsThatDisagreeAreMendedAtLoad)
{
    TerrainData& empty = MakeTerrain();
    // Five layers but no alpha maps: this too is a disagreement that the load has to mend, and the
    // last check of the loop expects two maps.
    empty.GetSplatDatabase().GetSplatPrototypes().resize(5);
    std::vector<std::uint8_t> prefix = WriteObjectBytes(empty);
    // The heightmap is the end of the stream, so cutting off the length of a matching one leaves
    // what comes before it. Only the length of these bytes is used, not their content.
    prefix.resize(prefix.size() - HeightmapBytes(33, 33, 1, std::vector<std::int16_t>(33 * 33), 5, 10).size());

    std::vector<std::int16_t> bump(33 * 33, 0);
    // Both coordinates are odd, so a coarser grid that takes every second sample misses the bump,
    // and the patch error must record its height.
    bump[17 * 33 + 17] = 1000;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> heightmap;
        bool reset;
        int width;
    } cases[] = {
        {"heights short of the grid", HeightmapBytes(33, 33, 1, std::vector<std::int16_t>(32 * 33, 5), 5, 10), true, 33},
        {"a size of no patch tree", HeightmapBytes(34, 34, 1, std::vector<std::int16_t>(34 * 34, 5), 5, 10), true, 33},
        {"a large size of no patch tree", HeightmapBytes(100, 100, 2, std::vector<std::int16_t>(100 * 100, 5), 21, 42), true, 129},
        {"errors and ranges of the wrong length", HeightmapBytes(33, 33, 1, bump, 4, 12), false, 33},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = prefix;
        bytes.insert(bytes.end(), c.heightmap.begin(), c.heightmap.end());
        TerrainData& terrain = MakeTerrain();
        ASSERT_EQ(ReadObjectBytes(terrain, bytes), bytes.size()) << c.name;
        // Starts after the read, so it hears what FinishLoad reports.
        LogCapture log;
        terrain.FinishLoad(kDidLoadFromDisk);
        const Heightmap& heightmap = terrain.GetHeightmap();
        // The five layers without textures are reported too, by the base map's bake.
        EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(),
                             "The terrain's stored heights do not fit its grid size; the heightmap is reset to a flat "
                             "grid."),
                  c.reset ? 1 : 0)
            << c.name;
        EXPECT_EQ(heightmap.GetWidth(), c.width) << c.name;
        EXPECT_EQ(heightmap.GetRawHeights().size(), static_cast<std::size_t>(c.width * c.width)) << c.name;
        // The stored samples were 5, so a height of exactly 0 shows that the grid was flattened
        // and not resampled.
        if (c.reset)
            EXPECT_EQ(heightmap.GetHeight(1, 1), 0.0f) << c.name;
        else
            EXPECT_NEAR(heightmap.GetPatchError(0, 0, 1), 1.0f, 1e-4f) << c.name;
        EXPECT_EQ(terrain.GetSplatDatabase().GetAlphaTextures().size(), 2u) << c.name;
    }
}

TEST_F(TerrainDataTest, OthersReadItsSizeAndHeightsThroughTheTerrainHooks)
{
    TerrainData& terrain = MakeTerrain();
    terrain.GetHeightmap().SetSize(Vector3f(64, 10, 32));
    FillHeights(terrain, [](int x, int) { return x / 32.0f; });
    TerrainHooks& hooks = InstalledHooks<TerrainHooks>::Get();
    Vector3f size;
    ASSERT_TRUE(hooks.GetHeightmapSize(terrain, size));
    EXPECT_EQ(size, Vector3f(64, 10, 32));
    // Positions are fractions of the terrain. 0.25 along x is sample 8 of 32, with height 8 / 32
    // of the full 10, which makes 2.5; the heights do not vary along the other axis, so 0.6 has no
    // influence.
    EXPECT_NEAR(hooks.GetInterpolatedHeight(terrain, 0.25f, 0.6f), 2.5f, 1e-3f);

    GameObject& notATerrain = MakeObject({"Transform"});
    // An object of another class is refused without an error: the size query returns false and the
    // height is 0.
    EXPECT_FALSE(hooks.GetHeightmapSize(notATerrain, size));
    EXPECT_EQ(hooks.GetInterpolatedHeight(notATerrain, 0.5f, 0.5f), 0.0f);
}

namespace {

// Moves every reference a remap visits by 1000, remembering what it saw.
class ShiftReferences final : public GenerateIDFunctor
{
public:
    int MapInstanceID(int instanceID, std::uint32_t) override
    {
        seen.push_back(instanceID);
        // The returned ID replaces the one in the field, so the shift shows whether the transfer
        // writes its result back.
        return instanceID + 1000;
    }
    std::vector<int> seen;
};

}  // namespace

TEST_F(TerrainDataTest, TheRemapReachesEveryReference)
{
    TerrainData& terrain = MakeTerrain();
    SplatDatabase& splats = terrain.GetSplatDatabase();
    splats.GetSplatPrototypes().resize(1);
    // Each kind of reference gets a different number from 1 to 7, so a number absent from the
    // result points to the field that the transfer did not reach. The IDs need not belong to real
    // objects.
    splats.GetSplatPrototypes()[0].texture.SetInstanceID(1);
    splats.GetAlphaTextures().resize(1);
    splats.GetAlphaTextures()[0].SetInstanceID(2);
    DetailDatabase& details = terrain.GetDetailDatabase();
    details.GetDetailPrototypes().resize(1);
    details.GetDetailPrototypes()[0].prototype.SetInstanceID(3);
    details.GetDetailPrototypes()[0].prototypeTexture.SetInstanceID(4);
    terrain.GetTreeDatabase().GetTreePrototypes().resize(1);
    terrain.GetTreeDatabase().GetTreePrototypes()[0].prefab.SetInstanceID(5);
    details.GetPreloadTextureAtlasData().resize(1);
    details.GetPreloadTextureAtlasData()[0].SetInstanceID(6);
    PPtr<PhysicMaterial> material;
    material.SetInstanceID(7);
    terrain.GetHeightmap().SetDefaultPhysicMaterial(material);

    ShiftReferences shift;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&shift);
    terrain.VirtualTransfer(transfer);
    // Sorted because the order of the visits is not under test. Comparing the whole list also
    // catches a reference that is visited twice.
    std::sort(shift.seen.begin(), shift.seen.end());
    EXPECT_EQ(shift.seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // One field from each of three databases is read back to see that the shifted ID was stored: 1
    // + 1000, 5 + 1000 and 7 + 1000.
    EXPECT_EQ(splats.GetSplatPrototypes()[0].texture.GetInstanceID(), 1001);
    EXPECT_EQ(terrain.GetTreeDatabase().GetTreePrototypes()[0].prefab.GetInstanceID(), 1005);
    EXPECT_EQ(terrain.GetHeightmap().GetDefaultPhysicMaterial().GetInstanceID(), 1007);
}
