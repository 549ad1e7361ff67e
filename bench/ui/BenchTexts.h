#pragma once
// The same 1,000 texts for every text benchmark: 20 to 400 characters of
// words of 2 to 11 letters, from a fixed seed.

#include <random>
#include <string>
#include <vector>

namespace ui::bench {

inline std::vector<std::string> benchTexts(std::size_t count = 1000)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> lengths(20, 400), wordLengths(2, 11), letters('a', 'z');
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = static_cast<std::size_t>(lengths(random));
        std::string text;
        while (text.size() < length) {
            if (!text.empty())
                text += ' ';
            for (int n = wordLengths(random); n > 0; --n)
                text += static_cast<char>(letters(random));
        }
        text.resize(length);
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace ui::bench
