// Reading every object of a 50 MB serialized file through the file cache,
// against copying the same file's bytes out of the page cache with plain
// reads (the same bytes, from the same source, in the same state). One file
// holds many small objects, the other a few large arrays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "bench/support/BenchRatios.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// A target, not an exact size: WriteBenchFile rounds the number of objects down to fit it.
constexpr std::size_t kFileBytes = 50u * 1024 * 1024;
// At 4 bytes a float, one array takes 4 MiB.
constexpr std::size_t kLargeArrayFloats = 1024 * 1024;

// A small object with a number, a float, a vector and a short string, so that reading it is mostly
// per-object and per-field work.
class BenchSmallObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    // Object::Produce picks the class by this ID, and the writer receives it with the object's
    // bytes, so the two bench classes need different ones.
    static constexpr int kClassID = 215;
    static constexpr const char* kClassName = "BenchSmallObject";
    static constexpr bool kIsAbstract = false;

    BenchSmallObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    int m_Layer = 0;
    float m_Weight = 0;
    Vector3f m_Position;
    std::string m_Name;
};

// The base class goes first, then the fields in a fixed order. The same template is used for
// writing the file and reading it, so both sides agree on the layout.
template <class TransferFunction> void BenchSmallObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Name, "m_Name");
}
IMPLEMENT_OBJECT_SERIALIZE(BenchSmallObject)

class BenchArrayObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 216;
    static constexpr const char* kClassName = "BenchArrayObject";
    static constexpr bool kIsAbstract = false;

    BenchArrayObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    dynamic_array<float> m_Samples{kMemDefault};
};

// A single array of plain floats, so nearly all of the object's bytes are one block.
template <class TransferFunction> void BenchArrayObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Samples, "m_Samples");
}
IMPLEMENT_OBJECT_SERIALIZE(BenchArrayObject)

void StartEngineClasses()
{
    // The static runs this once per process. Both bench classes are registered before
    // InitializeClassRegistry, together with the engine's own.
    static const bool started = [] {
        RegisterAllClasses();
        RegisterClassStub<BenchSmallObject>();
        RegisterClassStub<BenchArrayObject>();
        InitializeClassRegistry();
        return true;
    }();
    static_cast<void>(started);
}

template <class T> T* NewBenchObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// What the benchmarks need to know of a written file: where it is, which objects to ask for, the
// class to create for them and its full size. An empty path means that it has not been written
// yet.
struct BenchFile
{
    std::string path;
    std::vector<std::int32_t> pathIDs;
    int classID = 0;
    std::size_t bytes = 0;
};

// Written once per process into the temporary folder and removed at exit.
const BenchFile& WriteBenchFile(bool largeArrays)
{
    // One entry for each kind of file. The first call for a kind writes it, and later calls return
    // the stored entry, so the read and the copy benchmark share one file.
    static BenchFile files[2];
    BenchFile& file = files[largeArrays ? 1 : 0];
    if (!file.path.empty())
        return file;
    StartEngineClasses();
    // getenv returns null when the variable is not set, and /tmp is used then.
    const char* temp = std::getenv("TMPDIR");
    file.path = std::string(temp != nullptr ? temp : "/tmp") + (largeArrays ? "/bench_arrays.assets" : "/bench_small.assets");
    SerializedFileWriter writer;
    if (largeArrays)
    {
        auto* object = NewBenchObject<BenchArrayObject>();
        object->m_Samples.SetSize(kLargeArrayFloats);
        for (std::size_t i = 0; i < kLargeArrayFloats; ++i)
            object->m_Samples[i] = static_cast<float>(i);
        // 52,428,800 / 4,194,304 is 12.5, which rounds down to 12 arrays or 48 MiB of samples. The
        // same object is added 12 times under the path IDs 1 to 12.
        const std::size_t count = kFileBytes / (kLargeArrayFloats * sizeof(float));
        for (std::size_t i = 1; i <= count; ++i)
            writer.AddObject(*object, static_cast<std::int32_t>(i));
        file.classID = BenchArrayObject::kClassID;
        // The size is that of the whole file, header and tables included, because the copy
        // benchmark reads up to exactly this many bytes.
        file.bytes = writer.Write().size();
        writer.WriteToFile(file.path);
        for (std::size_t i = 1; i <= count; ++i)
            file.pathIDs.push_back(static_cast<std::int32_t>(i));
        DestroySingleObject(object);
    }
    else
    {
        auto* object = NewBenchObject<BenchSmallObject>();
        object->m_Name = "node";
        // The object's bytes once: a version 9 file ends with its object data.
        std::vector<std::uint8_t> objectBytes;
        {
            // A separate writer with just this one object, so everything after the data offset
            // belongs to it.
            SerializedFileWriter probe;
            probe.AddObject(*object, 1);
            const std::vector<std::uint8_t> bytes = probe.Write();
            // Bytes 12 to 15 hold the data offset, highest byte first: 0, 0, 16, 0 gives 16 << 8,
            // or 4096.
            const std::size_t dataOffset = (std::size_t{bytes[12]} << 24) | (std::size_t{bytes[13]} << 16) |
                                           (std::size_t{bytes[14]} << 8) | bytes[15];
            objectBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset), bytes.end());
        }
        // Each object also costs a 20-byte table entry and alignment to 8.
        const std::size_t count = kFileBytes / ((objectBytes.size() + 7) / 8 * 8 + 20);
        // If the object took 45 bytes, it would be rounded up to 48 and cost 68 with its table
        // entry, giving 771,011 objects. They all share the same bytes and differ only in path ID.
        for (std::size_t i = 1; i <= count; ++i)
        {
            writer.AddObjectBytes(static_cast<std::int64_t>(i), BenchSmallObject::kClassID, objectBytes);
            file.pathIDs.push_back(static_cast<std::int32_t>(i));
        }
        file.classID = BenchSmallObject::kClassID;
        const std::vector<std::uint8_t> bytes = writer.Write();
        file.bytes = bytes.size();
        WriteBytesToFile(bytes.data(), bytes.size(), file.path);
        DestroySingleObject(object);
    }
    // The handler is registered after the static array is constructed, so it runs before the
    // array's strings are destroyed. When both files were written it runs twice, and the second
    // removal finds nothing and has no effect.
    std::atexit([] {
        for (const BenchFile& written : files)
        {
            if (!written.path.empty())
                std::remove(written.path.c_str());
        }
    });
    return file;
}

// Writing the file, opening it and creating the target object all happen before the timed loop, so
// an iteration is only the reading of every object.
void ReadAllObjects(benchmark::State& state, bool largeArrays)
{
    const BenchFile& file = WriteBenchFile(largeArrays);
    SerializedFile serialized;
    if (!serialized.OpenFromFile(file.path, ResourceImageGroup(), 7168, 2, 0))
    {
        state.SkipWithError("cannot open the bench file");
        return;
    }
    // One object read again in place, so the loop measures reading, not creation.
    Object* object = Object::Produce(file.classID, 0, kMemBaseObject, kCreateObjectDefault);
    for (auto _ : state)
    {
        for (std::int32_t pathID : file.pathIDs)
            serialized.ReadObject(pathID, 0, kCreateObjectDefault, false, object);
        // Makes the compiler treat the object's memory as used, so the reads cannot be dropped as
        // dead stores.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    DestroySingleObject(object);
}

// The whole file read into one reused buffer, a piece at a time.
void CopyFileBaseline(benchmark::State& state, bool largeArrays)
{
    constexpr std::size_t kPiece = 1024 * 1024;
    const BenchFile& file = WriteBenchFile(largeArrays);
    const int descriptor = open(file.path.c_str(), O_RDONLY);
    if (descriptor < 0)
    {
        state.SkipWithError("cannot open the bench file");
        return;
    }
    std::vector<std::uint8_t> piece(kPiece);
    for (auto _ : state)
    {
        // pread takes its own offset, so every iteration starts at 0 without a seek. A read may
        // return less than a full piece, and the loop goes on from what arrived.
        for (std::size_t done = 0; done < file.bytes;)
        {
            const ssize_t got = pread(descriptor, piece.data(), kPiece, static_cast<off_t>(done));
            // Zero means the file ended before the recorded size, and a negative value means an
            // error. Without the break a zero would never advance the offset and the loop would
            // not end.
            if (got <= 0)
            {
                state.SkipWithError("short read of the bench file");
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        benchmark::ClobberMemory();
    }
    close(descriptor);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void BM_ReadManySmallObjects(benchmark::State& state)
{
    ReadAllObjects(state, false);
}
void BM_ReadLargeArrays(benchmark::State& state)
{
    ReadAllObjects(state, true);
}
void BM_CopySmallObjectsFile(benchmark::State& state)
{
    CopyFileBaseline(state, false);
}
void BM_CopyLargeArraysFile(benchmark::State& state)
{
    CopyFileBaseline(state, true);
}

const bool kRatiosRegistered = RegisterBenchRatio("BM_ReadManySmallObjects", "BM_CopySmallObjectsFile") &&
                               RegisterBenchRatio("BM_ReadLargeArrays", "BM_CopyLargeArraysFile");
} // namespace

// One iteration goes through a whole file of about 50 MB, so times are shown in milliseconds.
BENCHMARK(BM_CopySmallObjectsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLargeArraysFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeArrays)->Unit(benchmark::kMillisecond);
