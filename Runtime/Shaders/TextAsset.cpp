/*
 * Stores asset text, filtering it when it is not valid UTF-8.
 */
#include "Runtime/Shaders/TextAsset.h"

#include <algorithm>

#include "Runtime/Utilities/Utf8.h"

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

bool TextAsset::SetScript(const std::string& text, bool keepAsGiven)
{
    if (keepAsGiven || IsValidUtf8(text))
    {
        m_Script = text;
        return true;
    }
    m_Script.clear();
    // The cast matters where char is signed: byte 0xC3 would be negative there and pass the test.
    std::copy_if(text.begin(), text.end(), std::back_inserter(m_Script),
                 [](char c) { return static_cast<unsigned char>(c) <= 126; });
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
