/*
 * Runs the vertex transform and skinning kernels over random vertex buffers and compares three
 * results: the default kernel table, the portable table, and a slow reference in double precision.
 * Each output buffer ends in guard bytes that show writes past the last vertex. The helpers build
 * the buffers, the matrix palettes and the bone influences; the tests walk through the table
 * entries and derive the byte layout from the table indices. A last test uses small hand-made
 * matrices, so that its expected numbers can be checked on paper.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/SkinningKernels.h"
#include "Runtime/Geometry/VertexTransformKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Output buffers are filled with this byte, and the 64 bytes behind the expected output must still
// hold it afterwards.
constexpr std::uint8_t kGuard = 0xCD;
constexpr int kGuardBytes = 64;
// A count of 0 makes the start and end pointers equal, and then not a single byte may be written.
const int kCounts[] = {0, 1, 7, 1000};

float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Copying the bytes avoids reading a float through a byte pointer, and works at offsets that
    // are not aligned.
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Random bytes everywhere (copy blocks then hold non-numbers of every kind),
// then plain floats where vectors are transformed and w = +-1 on tangents.
std::vector<std::uint8_t> MakeVertices(std::mt19937& random, int count, int stride, bool normals, int tangentOffset)
{
    // The four extra bytes keep the buffer non-empty at count 0, so data() points to real storage.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * stride) + 4);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    std::uniform_real_distribution<float> component(-5.0f, 5.0f);
    for (int i = 0; i < count; ++i)
    {
        const std::size_t vertex = static_cast<std::size_t>(i * stride);
        // Six floats cover the position and the normal that directly follows it; three cover the
        // position alone.
        for (int k = 0; k < (normals ? 6 : 3); ++k)
            PutFloat(bytes, vertex + 4 * k, component(random));
        // A negative offset means that the vertices have no tangent.
        if (tangentOffset >= 0)
        {
            for (int k = 0; k < 3; ++k)
                PutFloat(bytes, vertex + tangentOffset + 4 * k, component(random));
            // The sign alternates between neighbours, so a w taken from the wrong vertex is
            // noticed.
            PutFloat(bytes, vertex + tangentOffset + 12, i % 2 == 0 ? -1.0f : 1.0f);
        }
    }
    return bytes;
}

// A mirroring matrix with a translation and a fourth row the kernels must ignore.
Matrix4x4f MirroringMatrix(std::mt19937& random)
{
    Matrix4x4f m = RandomMatrix(random);
    // Whatever the random entry was, it becomes -1 or less.
    m.Get(0, 0) = -std::fabs(m.Get(0, 0)) - 1.0f;
    // With 7 and -3 in the fourth row, a kernel that divided by w would give clearly different
    // positions.
    m.Get(3, 0) = 7.0f;
    m.Get(3, 3) = -3.0f;
    return m;
}

::testing::AssertionResult GuardIntact(const std::vector<std::uint8_t>& out, std::size_t written)
{
    // The reported number counts from the end of the expected output, so 0 is the first byte
    // behind it.
    for (std::size_t i = written; i < out.size(); ++i)
        if (out[i] != kGuard)
            return ::testing::AssertionFailure() << "byte " << i - written << " past the output was written";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    // A size of 0 compares equal, which is what a vertex without a copied block needs.
    if (std::memcmp(a, b, size) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << size << " bytes differ";
}

bool Close(float actual, double expected)
{
    // The slack is absolute near zero and relative for large values: 1e-4 for an expected 0 and
    // 1e-3 for an expected 9. A NaN fails, since its comparison is false.
    return std::fabs(actual - expected) <= 1e-4 * (1.0 + std::fabs(expected));
}

// (x, y, z) through the 3x4 part of m in double precision.
double Row(const Matrix4x4f& m, int r, const float* v, bool translate)
{
    // Positions take the translation in column 3; normals and tangents are directions and leave it
    // out.
    return double(m.Get(r, 0)) * v[0] + double(m.Get(r, 1)) * v[1] + double(m.Get(r, 2)) * v[2] +
           (translate ? double(m.Get(r, 3)) : 0.0);
}
} // namespace

TEST(TransformVerticesKernels, VectorAndPortableFormsAgreeBitForBitAndPackTheirRecords)
{
    std::mt19937 random(41);
    const Matrix4x4f matrix = MirroringMatrix(random);
    // The row selects what is transformed: 0 is the position, 1 adds the normal, 2 adds the
    // tangent as well. The column is the size of the copied block in units of four bytes.
    for (int row = 0; row < kTransformKernelRows; ++row)
    {
        for (int column = 0; column < kTransformKernelColumns; ++column)
        {
            const bool normals = row >= 1;
            const bool tangents = row == 2;
            const int copyBytes = 4 * column;
            const int copyOffset = normals ? 24 : 12;
            // The output is packed without gaps. Row 2 with column 1 gives 24 bytes of position
            // and normal, 4 copied bytes and 16 bytes of tangent, so 44.
            const int outStride = copyOffset + copyBytes + (tangents ? 16 : 0);
            // Source vertices carry bytes that are neither transformed nor copied.
            for (int sourceStride : {outStride, outStride + 8})
            {
                for (int count : kCounts)
                {
                    SCOPED_TRACE(::testing::Message() << "row " << row << " copy " << copyBytes << " stride "
                                                      << sourceStride << " count " << count);
                    // The tangent follows the copied block in the source as well as in the output.
                    const int tangentOffset = tangents ? copyOffset + copyBytes : -1;
                    const std::vector<std::uint8_t> source =
                        MakeVertices(random, count, sourceStride, normals, tangentOffset);
                    // Measured with the output stride, which is 8 bytes smaller than the source
                    // stride in the second round.
                    const std::size_t written = static_cast<std::size_t>(count * outStride);
                    std::vector<std::uint8_t> fast(written + kGuardBytes, kGuard);
                    std::vector<std::uint8_t> portable(written + kGuardBytes, kGuard);
                    const std::uint8_t* first = source.data();
                    const std::uint8_t* end = first + count * sourceStride;
                    // Kernels with nothing to copy get a null copy pointer, and those without
                    // tangents a null tangent pointer.
                    const std::uint8_t* copy = copyBytes != 0 ? first + copyOffset : nullptr;
                    const std::uint8_t* tangent = tangents ? first + tangentOffset : nullptr;
                    kTransformVerticesKernels[row][column](first, end, copy, &matrix, fast.data(),
                                                           static_cast<unsigned>(sourceStride), tangent);
                    kTransformVerticesKernelsPortable[row][column](first, end, copy, &matrix, portable.data(),
                                                                   static_cast<unsigned>(sourceStride), tangent);
                    // The comparison includes the guard bytes, so the guard check on the fast
                    // buffer below holds for the portable one too.
                    ASSERT_TRUE(SameBytes(fast.data(), portable.data(), fast.size()));
                    ASSERT_TRUE(GuardIntact(fast, written));
                    for (int i = 0; i < count; ++i)
                    {
                        // Source and output advance by different strides, so the two offsets must
                        // be kept apart.
                        const std::size_t in = static_cast<std::size_t>(i * sourceStride);
                        const std::size_t out = static_cast<std::size_t>(i * outStride);
                        float v[3];
                        std::memcpy(v, source.data() + in, sizeof(v));
                        for (int r = 0; r < 3; ++r)
                            ASSERT_TRUE(Close(FloatAt(fast, out + 4 * r), Row(matrix, r, v, true)));
                        if (normals)
                        {
                            // Normals go through the same matrix without its translation and are
                            // not brought back to unit length.
                            std::memcpy(v, source.data() + in + 12, sizeof(v));
                            for (int r = 0; r < 3; ++r)
                                ASSERT_TRUE(Close(FloatAt(fast, out + 12 + 4 * r), Row(matrix, r, v, false)));
                        }
                        // The copied block holds random bytes, some of which form NaNs. Those
                        // never equal themselves as floats, so the bytes are compared.
                        ASSERT_TRUE(SameBytes(fast.data() + out + copyOffset, source.data() + in + copyOffset,
                                              static_cast<std::size_t>(copyBytes)));
                        if (tangents)
                        {
                            const std::size_t outTangent = out + copyOffset + copyBytes;
                            std::memcpy(v, source.data() + in + tangentOffset, sizeof(v));
                            for (int r = 0; r < 3; ++r)
                                ASSERT_TRUE(Close(FloatAt(fast, outTangent + 4 * r), Row(matrix, r, v, false)));
                            // The w of the tangent must pass through unchanged, even though the
                            // matrix alters the other three components.
                            ASSERT_TRUE(SameBytes(fast.data() + outTangent + 12, source.data() + in + tangentOffset + 12, 4));
                        }
                    }
                }
            }
        }
    }
}

namespace
{
constexpr int kPaletteSize = 6;
// Indexed by the bone form, the first index of the skinning kernel tables: form 2 means four
// bones.
const int kBoneCounts[kSkinningBoneForms] = {1, 2, 4};

std::vector<Matrix4x4f> MakePalette(std::mt19937& random)
{
    std::vector<Matrix4x4f> palette;
    // The first matrix also carries the altered fourth row from MirroringMatrix.
    for (int i = 0; i < kPaletteSize; ++i)
        palette.push_back(i == 0 ? MirroringMatrix(random) : RandomMatrix(random));
    return palette;
}

std::vector<std::uint8_t> MakeInfluences(std::mt19937& random, int bones, int count)
{
    // A one-bone record is a bare 4-byte index. Otherwise all the weights come first and then all
    // the indices, which makes 16 bytes for two bones and 32 for four.
    const int recordBytes = bones == 1 ? 4 : 8 * bones;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(recordBytes * count) + 4);
    // The weights are drawn independently and generally do not add up to 1, so a kernel that
    // rescaled them would miss the reference.
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        std::uint8_t* record = bytes.data() + i * recordBytes;
        for (int k = 0; k < bones; ++k)
        {
            // The remainder keeps the index inside the palette.
            const std::int32_t index = static_cast<std::int32_t>(random() % kPaletteSize);
            const float w = weight(random);
            if (bones == 1)
                std::memcpy(record, &index, 4);
            else
            {
                std::memcpy(record + 4 * k, &w, 4);
                std::memcpy(record + 4 * (bones + k), &index, 4);
            }
        }
    }
    return bytes;
}

// The blended 3x4 matrix of one influence record, in double precision.
void ReferenceBone(const std::vector<Matrix4x4f>& palette, const std::uint8_t* record, int bones, double b[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            b[r][c] = 0.0;
    for (int k = 0; k < bones; ++k)
    {
        std::int32_t index;
        // One-bone records store no weight, so their matrix counts in full.
        float w = 1.0f;
        // With four bones, the second weight lies at byte 4 and the second index at byte 4 * (4 +
        // 1) = 20.
        std::memcpy(&index, record + (bones == 1 ? 0 : 4 * (bones + k)), 4);
        if (bones != 1)
            std::memcpy(&w, record + 4 * k, 4);
        // Stopping after three rows is what keeps the fourth row out of the reference.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                b[r][c] += double(w) * palette[static_cast<std::size_t>(index)].Get(r, c);
    }
}

bool CloseRelative(float a, float b, double scale)
{
    // The scale comes from the reference value and not from a or b, so both kernels are held to
    // one common tolerance.
    return std::fabs(double(a) - double(b)) <= 1e-4 * (1.0 + scale);
}
} // namespace

// The fourth row of every palette matrix is not (0, 0, 0, 1): a kernel that
// used it would miss the double-precision reference, which ignores it.
TEST(SkinningKernels, VectorAndPortableFormsAgreeAndFollowTheReference)
{
    std::mt19937 random(43);
    std::vector<Matrix4x4f> palette = MakePalette(random);
    for (Matrix4x4f& m : palette)
        m.Get(3, 2) = 11.0f;
    for (int boneForm = 0; boneForm < kSkinningBoneForms; ++boneForm)
    {
        const int bones = kBoneCounts[boneForm];
        // 1 is the position alone, 2 adds the normal and 3 adds the tangent.
        for (int channels = 1; channels <= 3; ++channels)
        {
            for (int copyForm = 0; copyForm < kSkinningCopyForms; ++copyForm)
            {
                const int copyBytes = copyForm == 0 ? 8 : 16;
                const int stride = SkinningKernelStride(channels, copyBytes);
                // With three channels and 16 copied bytes, the copied block starts at 24 and the
                // tangent at 40.
                const int copyOffset = channels >= 2 ? 24 : 12;
                const int tangentOffset = channels == 3 ? copyOffset + copyBytes : -1;
                for (int count : kCounts)
                {
                    SCOPED_TRACE(::testing::Message() << bones << " bones, channels " << channels << ", stride "
                                                      << stride << ", count " << count);
                    const std::vector<std::uint8_t> source =
                        MakeVertices(random, count, stride, channels >= 2, tangentOffset);
                    const std::vector<std::uint8_t> influences = MakeInfluences(random, bones, count);
                    // Skinning keeps the vertex layout, so one stride serves source and output,
                    // and this size also marks the end of the source.
                    const std::size_t written = static_cast<std::size_t>(count * stride);
                    std::vector<std::uint8_t> fast(written + kGuardBytes, kGuard);
                    std::vector<std::uint8_t> portable(written + kGuardBytes, kGuard);
                    // Not the end of the vector, which has four more bytes than the vertices need.
                    const std::uint8_t* end = source.data() + written;
                    // Channels count from 1 but the table from 0.
                    kSkinningKernels[boneForm][channels - 1][copyForm](palette.data(), source.data(), end,
                                                                        influences.data(), fast.data());
                    kSkinningKernelsPortable[boneForm][channels - 1][copyForm](palette.data(), source.data(), end,
                                                                                influences.data(), portable.data());
                    // Both buffers need their own guard check, because here the two forms may
                    // differ by rounding and are not compared as a whole.
                    ASSERT_TRUE(GuardIntact(fast, written));
                    ASSERT_TRUE(GuardIntact(portable, written));
                    const int recordBytes = bones == 1 ? 4 : 8 * bones;
                    for (int i = 0; i < count; ++i)
                    {
                        const std::size_t at = static_cast<std::size_t>(i * stride);
                        double b[3][4];
                        ReferenceBone(palette, influences.data() + i * recordBytes, bones, b);
                        // Compares one vector of the current vertex, first between the two kernels
                        // and then with the reference. A failing ASSERT leaves just this lambda,
                        // so the loop goes on to the remaining checks.
                        const auto checkVector = [&](std::size_t offset, bool translate) {
                            float v[3];
                            std::memcpy(v, source.data() + at + offset, sizeof(v));
                            for (int r = 0; r < 3; ++r)
                            {
                                // The vector goes through the already blended matrix, which equals
                                // blending the separately transformed vectors.
                                const double expected =
                                    b[r][0] * v[0] + b[r][1] * v[1] + b[r][2] * v[2] + (translate ? b[r][3] : 0.0);
                                const float f = FloatAt(fast, at + offset + 4 * r);
                                ASSERT_TRUE(CloseRelative(f, FloatAt(portable, at + offset + 4 * r), std::fabs(expected)));
                                ASSERT_TRUE(Close(f, expected)) << "vertex " << i << " offset " << offset;
                            }
                        };
                        checkVector(0, true);
                        if (channels >= 2)
                            checkVector(12, false);
                        // The bytes must be identical in both forms, as no arithmetic may touch
                        // this block.
                        ASSERT_TRUE(SameBytes(fast.data() + at + copyOffset, source.data() + at + copyOffset,
                                              static_cast<std::size_t>(copyBytes)));
                        ASSERT_TRUE(SameBytes(portable.data() + at + copyOffset, source.data() + at + copyOffset,
                                              static_cast<std::size_t>(copyBytes)));
                        if (channels == 3)
                        {
                            checkVector(static_cast<std::size_t>(tangentOffset), false);
                            ASSERT_TRUE(SameBytes(fast.data() + at + tangentOffset + 12,
                                                  source.data() + at + tangentOffset + 12, 4));
                        }
                    }
                }
            }
        }
    }
}

TEST(SkinningKernels, WeightsEnterUnnormalisedAndNothingIsRenormalised)
{
    // Stride 32: position, normal, 8 copied bytes.
    struct Vertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };
    const Vertex source {{2, 4, 6}, {0, 0, 1}, {0.25f, 0.75f}};
    std::vector<Matrix4x4f> palette(3);
    // Matrices 0 and 1 are the same translation, and matrix 2 doubles all lengths.
    palette[0].SetTranslate(Vector3f(2, 0, 0));
    palette[1].SetTranslate(Vector3f(2, 0, 0));
    palette[2].SetScale(Vector3f(2, 2, 2));
    struct Case
    {
        const char* name;
        float weights[4];
        std::int32_t indices[4];
        Vector3f position;
        Vector3f normal;
    };
    // Half a translation by 2 blends to a scale of 0.5 and a shift of 1, so (2, 4, 6) becomes (1 +
    // 1, 2, 3). Had the weights been rescaled to a sum of 1, the result would be (4, 4, 6) with a
    // unit normal. The doubling matrix likewise leaves a normal of length 2.
    const Case cases[] = {
        {"half weight on a translation", {0.5f, 0, 0, 0}, {0, 1, 1, 0}, Vector3f(2, 2, 3), Vector3f(0, 0, 0.5f)},
        {"one full weight", {1, 0, 0, 0}, {1, 0, 2, 0}, Vector3f(4, 4, 6), Vector3f(0, 0, 1)},
        {"uniform scale 2", {1, 0, 0, 0}, {2, 0, 0, 0}, Vector3f(4, 8, 12), Vector3f(0, 0, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Weights fill the first 16 bytes and indices the last 16. The integers are copied as raw
        // bits, since assigning them to floats would convert them.
        float influence[8];
        std::memcpy(influence, c.weights, 16);
        std::memcpy(influence + 4, c.indices, 16);
        for (const SkinningKernel kernel : {Skin4BonesPosNormal8, Skin4BonesPosNormal8Portable})
        {
            Vertex out {};
            // The end pointer is one past the single vertex, so exactly one is processed.
            kernel(palette.data(), &source, &source + 1, influence, &out);
            EXPECT_TRUE(VectorsNear(Vector3f(out.position[0], out.position[1], out.position[2]), c.position));
            EXPECT_TRUE(VectorsNear(Vector3f(out.normal[0], out.normal[1], out.normal[2]), c.normal));
            // Weights 1, 0, 0, 0 match the one-bone kernel on the first index.
            if (c.weights[0] == 1.0f)
            {
                Vertex single {};
                // The one-bone kernel takes a bare index per vertex, so it reads the first entry
                // of the index array.
                Skin1BonePosNormal8(palette.data(), &source, &source + 1, c.indices, &single);
                // Multiplying by 1 and adding zero terms changes no value here, so the whole
                // vertex must match byte for byte, copied block included.
                EXPECT_EQ(std::memcmp(&single, &out, sizeof(out)), 0);
            }
        }
    }
}
