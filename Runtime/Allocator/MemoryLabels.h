#pragma once

// A memory label says what a block of engine memory is for; the memory manager
// picks the allocator that serves it from the label alone.
using MemLabelId = int;

// The main labels in number order. Each has a temporary twin (its name followed
// by "Temp") that is served by the calling thread's stack allocator.
#define QUORVA_MAIN_MEMORY_LABELS(X)                                                             \
    X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(PVS) X(DynamicGeometry) X(VertexData)     \
    X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) X(Particles) X(Texture) X(TextureCache)    \
    X(Animation) X(Audio) X(AudioData) X(AudioProcessing) X(Font) X(Physics) X(Serialization)      \
    X(IO) X(IO2) X(ThreadStack) X(TextAsset) X(GarbageCollector) X(GLib) X(GLibImage) X(Mono)      \
    X(MonoCode) X(BaseObject) X(Resource) X(Renderer) X(Transform) X(File) X(TempOverflow)         \
    X(Network) X(WebCam) X(Profiler) X(MemoryProfiler) X(MemoryProfilerString) X(Skinning)        \
    X(Terrain) X(Shadow) X(STL) X(DynamicArray) X(UTF16String) X(Utility) X(PoolAlloc)            \
    X(Navigation) X(AssetServerCache) X(TypeTree) X(ScriptManager) X(EditorGui) X(EditorUtility)  \
    X(VersionControl) X(UndoBuffer) X(AssetDatabase) X(WiiDefault1) X(WiiDefault2) X(WiiRVLAux1)  \
    X(WiiRVLAux2) X(WiiRenderTexture) X(WiiStrapReminder) X(WiiHBM) X(WiiMovie) X(WiiInput)       \
    X(WiiNand) X(WiiVI) X(WiiSkinning) X(WiiPThreads) X(PS3VideoMemory) X(PS3RingBuffers)         \
    X(PS3RSXBuffers)

// Constant-initialised, so every label holds its number before the first
// allocation of the process (static constructors allocate too).
enum : MemLabelId {
#define QUORVA_MAIN_LABEL_CONSTANT(name) kMem##name,
    QUORVA_MAIN_MEMORY_LABELS(QUORVA_MAIN_LABEL_CONSTANT)
#undef QUORVA_MAIN_LABEL_CONSTANT
    kMemLabelSeparator,
#define QUORVA_TEMP_LABEL_CONSTANT(name) kMem##name##Temp,
    QUORVA_MAIN_MEMORY_LABELS(QUORVA_TEMP_LABEL_CONSTANT)
#undef QUORVA_TEMP_LABEL_CONSTANT
    kMemLabelCount
};

constexpr MemLabelId kMemMainLabelCount = kMemLabelSeparator;
constexpr MemLabelId kMemFirstTempLabel = kMemDefaultTemp;

static_assert(kMemLabelSeparator == 73 && kMemDefaultTemp == 74 && kMemLabelCount == 147,
              "label numbers are shared with data and tools; they must not shift");

inline bool IsValidMemoryLabel(MemLabelId label) { return label >= 0 && label < kMemLabelCount; }

// The twin of main label n is n + 74.
inline MemLabelId TempTwinOfMemoryLabel(MemLabelId mainLabel) { return mainLabel + kMemFirstTempLabel; }

// The label's name as the memory overview shows it; "Invalid" outside 0-146.
const char* GetMemoryLabelName(MemLabelId label);
