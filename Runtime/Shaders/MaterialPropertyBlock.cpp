/*
 * Packs property overrides of different shapes into one flat float array plus a record for each;
 * every adder goes through AddProperty.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"

void MaterialPropertyBlock::Clear()
{
    m_Properties.clear();
    m_Floats.clear();
}

void MaterialPropertyBlock::AddProperty(int id, int rows, int columns, int arraySize, const float* values)
{
    // The start is taken before the floats are appended: a float and then a vector start at 0 and
    // 1, and the next property at 5.
    m_Properties.push_back({id, static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(columns), arraySize,
                            static_cast<int>(m_Floats.size())});
    m_Floats.insert(m_Floats.end(), values, values + rows * columns * arraySize);
}

void MaterialPropertyBlock::AddFloat(int id, float value)
{
    AddProperty(id, 1, 1, 1, &value);
}

void MaterialPropertyBlock::AddVector(int id, const Vector4f& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    AddProperty(id, 1, 4, 1, values);
}

void MaterialPropertyBlock::AddMatrix(int id, const Matrix4x4f& value)
{
    AddProperty(id, 4, 4, 1, value.GetPtr());
}
