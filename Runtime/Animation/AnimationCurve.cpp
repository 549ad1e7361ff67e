/*
 * Compiles the animation curve templates for the three value types in use: float, Vector3f and
 * Quaternionf. The member definitions come from the included .inl files, and the explicit
 * instantiations below give other sources something to link against. A further value type needs
 * its own entries here.
 */
#include "Runtime/Animation/AnimationCurve.h"

// The curve's members live in one file per concern; they are gathered here so
// each value type is instantiated exactly once, also in unity builds.
#include "Runtime/Animation/AnimationCurveClipEdits.inl"
#include "Runtime/Animation/AnimationCurveEvaluation.inl"
#include "Runtime/Animation/AnimationCurveKeys.inl"
#include "Runtime/Animation/AnimationCurveTransfer.inl"

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

template KeyframeTpl<float> InterpolateKeyframe(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
template KeyframeTpl<Vector3f> InterpolateKeyframe(const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&, float);
template KeyframeTpl<Quaternionf> InterpolateKeyframe(const KeyframeTpl<Quaternionf>&, const KeyframeTpl<Quaternionf>&,
                                                      float);

// Only the vector and quaternion curves are targets, as a float curve has no components to merge
// into.
template void CombineComponentCurve(const AnimationCurve&, int, AnimationCurveVec3&);
template void CombineComponentCurve(const AnimationCurve&, int, AnimationCurveQuat&);

// Instantiating the class does not instantiate its member templates, so Transfer has to be named
// once for each transfer type. Three value types and four transfers make twelve functions.
#define INSTANTIATE_CURVE_TRANSFER(Type)                                                                               \
    template void AnimationCurveTpl<Type>::Transfer(StreamedWriteTransfer&);                                           \
    template void AnimationCurveTpl<Type>::Transfer(StreamedReadTransfer&);                                            \
    template void AnimationCurveTpl<Type>::Transfer(PPtrRemapTransfer&);                                               \
    template void AnimationCurveTpl<Type>::Transfer(TypeTreeTransfer&);
INSTANTIATE_CURVE_TRANSFER(float)
INSTANTIATE_CURVE_TRANSFER(Vector3f)
INSTANTIATE_CURVE_TRANSFER(Quaternionf)
#undef INSTANTIATE_CURVE_TRANSFER
