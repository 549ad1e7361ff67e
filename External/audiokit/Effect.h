#pragma once
// A built-in DSP unit's processing. Each effect owns numbered parameters with
// a range and a default; values outside the range are clamped, so a setter
// can never put a filter into an unstable or silent state by accident.

#include <memory>
#include <vector>

namespace audiokit {

struct ParameterRange {
    float min;
    float max;
    float initial;
};

class Effect {
public:
    explicit Effect(std::vector<ParameterRange> ranges);
    virtual ~Effect() = default;

    int parameterCount() const { return static_cast<int>(ranges_.size()); }
    // False for an index the effect does not have.
    bool setParameter(int index, float value);
    bool parameter(int index, float* value) const;

    // Processes interleaved frames in place.
    virtual void process(float* frames, int count, int channels, int rate) = 0;

protected:
    float value(int index) const { return values_[static_cast<std::size_t>(index)]; }
    // Called after a parameter changed, so effects recompute what depends on it.
    virtual void parametersChanged() {}

private:
    std::vector<ParameterRange> ranges_;
    std::vector<float> values_;
};

// Null for a type the kit has no unit for.
std::unique_ptr<Effect> makeEffect(int dspType);

std::unique_ptr<Effect> makeLowPass();
std::unique_ptr<Effect> makeHighPass();
std::unique_ptr<Effect> makeEcho();
std::unique_ptr<Effect> makeDistortion();
std::unique_ptr<Effect> makeChorus();

}  // namespace audiokit
