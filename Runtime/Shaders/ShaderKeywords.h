#pragma once

#include <cstdint>

// Shader keywords select among compiled variants of a GPU program. At most
// 64 exist in a run; the first 19 are built in.
constexpr int kMaxShaderKeywords = 64;

// Index of the keyword, added with the next index when new. With the table
// full an unknown name gets kMaxShaderKeywords, which every set ignores.
int GetOrCreateShaderKeyword(const char* name);
void CleanupShaderKeywords();

// A set of keywords as 64 bits; bit n is keyword n.
class ShaderKeywordSet
{
public:
    ShaderKeywordSet() = default;
    explicit ShaderKeywordSet(std::uint64_t bits) : m_Bits(bits) {}

    void Enable(int keyword)
    {
        if (IsValidKeyword(keyword))
            m_Bits |= Bit(keyword);
    }
    void Disable(int keyword)
    {
        if (IsValidKeyword(keyword))
            m_Bits &= ~Bit(keyword);
    }
    bool IsEnabled(int keyword) const { return IsValidKeyword(keyword) && (m_Bits & Bit(keyword)) != 0; }
    void Reset() { m_Bits = 0; }
    std::uint64_t GetBits() const { return m_Bits; }
    std::uint32_t GetLowWord() const { return static_cast<std::uint32_t>(m_Bits); }
    std::uint32_t GetHighWord() const { return static_cast<std::uint32_t>(m_Bits >> 32); }

    friend bool operator==(ShaderKeywordSet, ShaderKeywordSet) = default;

private:
    static bool IsValidKeyword(int keyword) { return keyword >= 0 && keyword < kMaxShaderKeywords; }
    static std::uint64_t Bit(int keyword) { return std::uint64_t {1} << keyword; }

    std::uint64_t m_Bits = 0;
};

// The keywords the render loops and scripts have switched on; program
// variants are chosen against it.
ShaderKeywordSet& GetGlobalShaderKeywords();
