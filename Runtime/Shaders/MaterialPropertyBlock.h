#pragma once

#include <cstdint>
#include <vector>

class Matrix4x4f;
struct Vector4f;

// Per-renderer overrides of material properties, handed to the device with
// a draw: records of where each property's floats start, and the floats.
class MaterialPropertyBlock
{
public:
    struct Property
    {
        int id;
        std::uint8_t rows;
        std::uint8_t columns;
        int arraySize;
        // Where the property's rows x columns x arraySize floats start.
        int firstFloat;
    };

    void Clear();
    // Copies rows x columns x arraySize floats from values.
    void AddProperty(int id, int rows, int columns, int arraySize, const float* values);
    void AddFloat(int id, float value);
    // Colours go in as vectors too.
    void AddVector(int id, const Vector4f& value);
    void AddMatrix(int id, const Matrix4x4f& value);

    const std::vector<Property>& GetProperties() const { return m_Properties; }
    const std::vector<float>& GetFloats() const { return m_Floats; }

private:
    std::vector<Property> m_Properties;
    std::vector<float> m_Floats;
};
