#pragma once

class Matrix4x4f;
class Transform;

// Loads an object's world matrix into the device; the transform-type bits
// decide normal rescaling and whether front faces flip.
void LoadWorldMatrixWithType(const Matrix4x4f& matrix, int transformType);
// The transform's world matrix (without the scale it treats apart) and type.
void SetObjectMatrixFromTransform(const Transform& transform);
