#pragma once

#include <cstdint>

#include "Runtime/Misc/AsyncOperation.h"

class AssetBundle;
class MirunWebStream;

// Makes a bundle from a web stream held in memory: the stream is decoded on
// its own thread, the preload thread waits for it and the bundle is built when
// the main thread integrates the request.
class AssetBundleCreateRequest final : public PreloadManagerOperation
{
public:
    // The caller holds the first reference. A block that is no complete web
    // stream ends the request at once (logged) without a bundle.
    static AssetBundleCreateRequest* Create(const std::uint8_t* bytes, int length);

    float GetProgress() override;
    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
    // Unloads a bundle the integration refused.
    void CompleteMainThread() override;

    // Null until done, or when no bundle could be made.
    AssetBundle* GetAssetBundle() const;

private:
    AssetBundleCreateRequest() = default;
    ~AssetBundleCreateRequest() override;

    MirunWebStream* m_Stream = nullptr;
    int m_BundleInstanceID = 0;
    int m_RefusedBundleInstanceID = 0;
};
