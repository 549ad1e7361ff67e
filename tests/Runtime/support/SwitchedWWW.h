/*
 * A download stub with no data, size, progress or error, whose state is a single flag. Setting
 * done makes it finished, ready for access and downloaded all at once.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Streams/WWW.h"

// A download that is done when the test says so; deleted notes its deletion
// when given.
class SwitchedWWW final : public WWW
{
public:
    // The pointer is kept and written on destruction, so the flag it refers to must outlive this
    // object.
    explicit SwitchedWWW(bool* deleted = nullptr) : WWW(false, 0), m_Deleted(deleted) {}

    const std::uint8_t* GetData() override { return nullptr; }
    const std::uint8_t* GetPartialData() override { return nullptr; }
    int GetSize() override { return 0; }
    int GetPartialSize() override { return 0; }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void Cancel() override {}
    bool IsDone() override { return done; }
    float GetProgress() override { return 0.0F; }
    float GetUploadProgress() override { return 0.0F; }
    const char* GetError() override { return nullptr; }
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return done; }
    // Returns at once even while done is false, so a caller cannot rely on it to finish the
    // download.
    void BlockUntilDone() override {}
    bool IsDownloaded() override { return done; }
    int FinishWebStream() override { return 0; }
    int GetExpectedSize() override { return 0; }
    int GetType() const override { return kWWWTypePlatform; }

    bool done = false;

private:
    // Private, so an instance cannot live on the stack or be deleted through this type; it has to
    // be created with new and let go through the base class.
    ~SwitchedWWW() override
    {
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }

    std::string m_Url;
    bool* m_Deleted;
};
