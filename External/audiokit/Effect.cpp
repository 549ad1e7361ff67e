/*
 * Holds the numbered parameters common to the effects and builds an effect from its type number. A
 * setter checks the index, brings the value into range, stores it and then calls the
 * parametersChanged() hook, so the hook already sees the new value.
 */
#include "External/audiokit/Effect.h"

#include "External/audiokit/SfxReverb.h"
#include "External/audiokit/Types.h"

#include <algorithm>
#include <cmath>

namespace audiokit {

Effect::Effect(std::vector<ParameterRange> ranges) : ranges_(std::move(ranges)) {
    // Fills `values_` index for index with `ranges_`. The hook is not called here, so a subclass
    // must set up its derived state itself.
    for (const auto& range : ranges_) values_.push_back(range.initial);
}

bool Effect::setParameter(int index, float value) {
    if (index < 0 || index >= parameterCount()) return false;
    const ParameterRange& range = ranges_[static_cast<std::size_t>(index)];
    // clamp would let NaN through, as its comparisons all fail, so NaN selects the default.
    // Infinities clamp to the nearer limit.
    values_[static_cast<std::size_t>(index)] = std::isnan(value) ? range.initial : std::clamp(value, range.min, range.max);
    parametersChanged();
    return true;
}

bool Effect::parameter(int index, float* value) const {
    if (index < 0 || index >= parameterCount() || !value) return false;
    *value = values_[static_cast<std::size_t>(index)];
    return true;
}

std::unique_ptr<Effect> makeEffect(int dspType) {
    switch (dspType) {
        case DSPTypeLowPass: return makeLowPass();
        case DSPTypeHighPass: return makeHighPass();
        case DSPTypeEcho: return makeEcho();
        case DSPTypeDistortion: return makeDistortion();
        case DSPTypeChorus: return makeChorus();
        case DSPTypeSfxReverb: return std::make_unique<SfxReverb>();
        default: return nullptr;
    }
}

}  // namespace audiokit
