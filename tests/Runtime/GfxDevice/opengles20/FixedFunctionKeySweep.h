/*
 * Builds a repeatable list of fixed-function state keys that spreads the shader generator's
 * choices over 3 x 2 x 4 x 5 = 120 combinations. SweepKeys starts each key from LitKey and fills
 * the other fields from a running counter, so an index into the list names the same key on each
 * run. MakeCombinerWord packs the words that the texture stages take their operations from.
 */
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"

// A combiner word: first source and operand, second source and operand, operation, scale.
constexpr std::uint32_t MakeCombinerWord(int first, int firstOperand, int second, int secondOperand, int operation,
                                int scale = 1)
{
    // Nothing is masked, so a source above 3 would spill into its operand bits.
    // MakeCombinerWord(1, 0, 0, 0, 1) gives 0x01000000 + 0x00010000 + 0x00000100 = 0x01010100.
    return static_cast<std::uint32_t>(second | (secondOperand << 2) | (operation << 8) | (first << 16) |
                                      (firstOperand << 18) | (scale << 24));
}

inline FixedFunctionStateKey LitKey(int lights, bool directional)
{
    FixedFunctionStateKey key;
    key.lighting = 1;
    key.allDirectional = directional ? 1 : 0;
    key.lightCount = static_cast<std::int8_t>(lights);
    return key;
}

// Keys over the grammar's choices: lighting kinds, colour sources, fog,
// alpha tests, stage kinds and combiner operations.
inline std::vector<FixedFunctionStateKey> SweepKeys()
{
    std::vector<FixedFunctionStateKey> keys;
    const std::uint32_t combiners[] = {MakeCombinerWord(1, 0, 0, 0, 0),  MakeCombinerWord(1, 0, 0, 0, 1),  MakeCombinerWord(1, 1, 2, 2, 2),
                                       MakeCombinerWord(1, 3, 3, 0, 3),  MakeCombinerWord(0, 0, 1, 1, 4),  MakeCombinerWord(1, 0, 0, 0, 5),
                                       MakeCombinerWord(1, 0, 0, 0, 6),  MakeCombinerWord(1, 0, 3, 0, 7),  MakeCombinerWord(1, 0, 0, 0, 1, 4),
                                       MakeCombinerWord(1, 0, 0, 0, 0) | 0x8000u | (1u << 13) | (1u << 8),
                                       MakeCombinerWord(1, 0, 0, 0, 0) | 0x8000u | (3u << 13)};
    int variant = 0;
    for (const int lights : {0, 1, 4})
        for (const bool directional : {false, true})
            for (const int fog : {0, 1, 2, 3})
                for (const int alpha : {0, 1, 2, 5, 8})
                {
                    FixedFunctionStateKey key = LitKey(lights, directional);
                    // Overrides the 1 set by LitKey: without lights only every third variant is
                    // lit, which covers lighting with no light at all. The differing divisors
                    // below keep the flags from switching in step.
                    key.lighting = static_cast<std::uint8_t>(lights > 0 || variant % 3 == 0);
                    key.specular = static_cast<std::uint8_t>(variant % 2);
                    key.constantColor = static_cast<std::uint8_t>(variant % 4 == 1);
                    key.colorIsAmbientAndDiffuse = static_cast<std::uint8_t>(variant % 5 == 2);
                    key.colorIsEmission = static_cast<std::uint8_t>(variant % 7 == 3);
                    key.fogMode = static_cast<std::int8_t>(fog);
                    key.alphaFunction = static_cast<std::int8_t>(alpha);
                    key.stageCount = variant % 4;
                    for (int i = 0; i < key.stageCount; ++i)
                    {
                        // Variant 6 has 6 % 4 = 2 stages, and its stage 1 takes texGen 7 % 6 = 1,
                        // colour word 7 and alpha word 6 + 2 + 1 = 9. Stepping alpha by 2 * i
                        // changes the pairing from stage to stage.
                        key.isCube[i] = static_cast<std::uint8_t>((variant + i) % 5 == 0);
                        key.texGen[i] = (variant + i) % 6;
                        key.colorCombiners[i] = combiners[(variant + i) % std::size(combiners)];
                        key.alphaCombiners[i] = combiners[(variant + 2 * i + 1) % std::size(combiners)];
                    }
                    keys.push_back(key);
                    ++variant;
                }
    return keys;
}

