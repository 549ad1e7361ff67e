#pragma once

#include "Runtime/Animation/CurveBinder.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

class AnimationClip;
class GameObject;
class Renderer;

// Writes of one sampled value into what a bound channel drives.

// A local position or scale; a scale also refreshes the transform's scale
// class.
void WriteVectorChannel(const BoundCurve& channel, const Vector3f& value);
// A float, or a bool set beyond ±0.001. Script fields are found in the
// behaviour's current instance; a behaviour without one is left alone.
void WriteFieldChannel(const BoundCurve& channel, float value);
// A material property of the renderer's own instance of the material at
// materialIndex; nothing at or beyond the renderer's material count.
void WriteMaterialChannel(Renderer& renderer, int materialIndex, const BoundCurve& channel, float value);

// Poses gameObject's hierarchy with clip at time, wrapped by wrapMode, each
// curve bound on its own and applied at full weight.
void SampleAnimation(GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
