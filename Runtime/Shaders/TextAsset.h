#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A text file kept as an asset: its text and the path it came from.
class TextAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 49;
    static constexpr const char* kClassName = "TextAsset";
    static constexpr bool kIsAbstract = false;

    TextAsset(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    // Text that scripts could not read as UTF-8 keeps only its bytes 0 to
    // 126 unless keepAsGiven is set. Always succeeds.
    virtual bool SetScript(const std::string& text, bool keepAsGiven);
    bool SetScript(const std::string& text) { return SetScript(text, false); }
    const std::string& GetScript() const { return m_Script; }

    // Empty for plain text; shaders and programs name themselves.
    virtual std::string GetScriptName() const { return std::string(); }

    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_Script;

private:
    std::string m_PathName;
};

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
}
