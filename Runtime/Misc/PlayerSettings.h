/*
 * Defines the project settings record: its defaults, its accessors and the names under which it is
 * stored. The member initialisers supply the defaults, and Transfer then exchanges the fields with
 * a data stream, the aspect ratios through a nested record of their own. Neither Transfer nor the
 * setters check ranges; CheckConsistency does that for the rendering path and the colour space.
 * Most getters return the field as it stands, while those for the effective colour space,
 * autorotation and the requested orientation check or convert first. Engine-core code reaches the
 * object through PlayerSettingsAccess, other code through GetPlayerSettings.
 */
#pragma once

#include <string>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Which screen aspect ratios the build supports. Stored in the order of the
// names below; kept in memory by ratio kind.
struct AspectRatios
{
    // These values index the supported array, so kKindCount must stay last to size it. Their order
    // is independent of the stored order: kOthers is index 0 here but is transferred last.
    enum Kind
    {
        kOthers = 0,
        k4by3,
        k5by4,
        k16by10,
        k16by9,
        kKindCount
    };
    // All ratios count as supported unless the stored data says otherwise. A new kind needs its
    // own initialiser here, or it would start as false.
    bool supported[kKindCount] = {true, true, true, true, true};

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Each flag is tied to its stored name by the enum, not by position, so renumbering the enum
// leaves the stored record unchanged. Changing the order of these calls or the strings would
// change the record.
template <class TransferFunction> void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(supported[k4by3], "4:3");
    transfer.Transfer(supported[k5by4], "5:4");
    transfer.Transfer(supported[k16by10], "16:10");
    transfer.Transfer(supported[k16by9], "16:9");
    transfer.Transfer(supported[kOthers], "Others");
    // Five single flags leave the stream at an uneven offset; aligning here lets the field after
    // this record start on a boundary.
    transfer.Align();
}

// The project-wide settings of the built player. Many stored fields belong to
// other target platforms: they are read with the record and left alone.
class PlayerSettings : public GlobalGameManager, public PlayerSettingsAccess
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 129;
    static constexpr const char* kClassName = "PlayerSettings";
    static constexpr bool kIsAbstract = false;

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    int GetClassID() const override { return kClassID; }
    // Declares the serialization entry points; the matching IMPLEMENT_OBJECT_SERIALIZE is in the
    // .cpp, and both rest on the Transfer template below the class.
    DECLARE_OBJECT_SERIALIZE()
    // Installs these settings as the ones engine-core code reads.
    void FinishLoad(int awakeMode) override;
    // Needed after values arrive from data or from the unchecked setters, since neither path
    // limits them.
    void CheckConsistency() override;
    // Registers the older field names; this has to happen before a record that uses them is read.
    static void InitializeClass();

    // The stored colour space when the device can draw linear, else gamma (0).
    int GetEffectiveColorSpace() const override;
    // The stored choice, without asking the device. With 1 stored on a device that lacks sRGB read
    // and write, this gives 1 while GetEffectiveColorSpace gives 0.
    int GetDesiredColorSpace() const { return m_ActiveColorSpace; }
    // Orientation 0 portrait, 1 portrait upside down, 2 landscape right,
    // 3 landscape left; any other logs an error and gives false.
    bool GetAutorotationAllowed(int orientation) const;
    // Orientations outside 0 to 3 are ignored.
    void SetAutorotationAllowed(int orientation, bool allowed);
    // The screen manager's requested orientation for the stored default one.
    int GetRequestedScreenOrientation() const;

    int GetDebugUnloadMode() const override { return m_DebugUnloadMode; }
    bool GetRunInBackground() const override { return m_RunInBackground; }
    void SetRunInBackground(bool run) override { m_RunInBackground = run; }
    bool GetUse32BitDisplayBuffer() const { return m_Use32BitDisplayBuffer; }
    // Changes the field alone; a display buffer that already exists is not touched from here.
    void SetUse32BitDisplayBuffer(bool use) { m_Use32BitDisplayBuffer = use; }
    int GetTargetResolution() const { return m_TargetResolution; }
    int GetAccelerometerFrequency() const { return m_AccelerometerFrequency; }
    void SetAccelerometerFrequency(int hertz) { m_AccelerometerFrequency = hertz; }
    // Lies in 0 to 2 once CheckConsistency has run.
    int GetRenderingPath() const { return m_RenderingPath; }
    int GetDefaultScreenOrientation() const { return m_DefaultScreenOrientation; }
    int GetIOSShowActivityIndicatorOnLoading() const { return m_IOSShowActivityIndicatorOnLoading; }
    bool GetOverrideIPodMusic() const override { return m_OverrideIPodMusic; }
    int GetDefaultScreenWidthWeb() const { return m_DefaultScreenWidthWeb; }
    int GetDefaultScreenHeightWeb() const { return m_DefaultScreenHeightWeb; }
    // Never set in this player; kept for cached-download names and scripts.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    // For the tools that write a player's data.
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // Stores the value unchecked, as the setters beside it do; a colour space outside 0 to 1 stays
    // until the next CheckConsistency.
    void SetActiveColorSpace(int space) { m_ActiveColorSpace = space; }
    void SetDefaultScreenOrientation(int orientation) { m_DefaultScreenOrientation = orientation; }
    void SetProductName(const std::string& name) { m_ProductName = name; }

private:
    bool m_AndroidProfiler = false;
    // Holds 0 to 4 in the stored numbering, which is not the screen manager's: the default 0 is
    // requested there as 1. It is not clamped, so GetRequestedScreenOrientation does its own range
    // check.
    int m_DefaultScreenOrientation = 0;
    int m_TargetDevice = 2;
    int m_TargetPlatform = 1;
    int m_TargetResolution = 0;
    int m_AccelerometerFrequency = 60;
    std::string m_CompanyName;
    std::string m_ProductName;
    int m_DefaultScreenWidth = 1024;
    int m_DefaultScreenHeight = 768;
    int m_DefaultScreenWidthWeb = 960;
    int m_DefaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    int m_IOSShowActivityIndicatorOnLoading = -1;
    int m_AndroidShowActivityIndicatorOnLoading = -1;
    int m_DisplayResolutionDialog = 1;
    // Indexed by orientation, and the accessors allow 0 to 3. The indices must agree with the
    // names in Transfer, where index 2 is landscape right and index 3 landscape left.
    bool m_AllowedAutorotate[4] = {true, true, true, true};
    bool m_UseOSAutorotation = true;
    bool m_Use32BitDisplayBuffer = false;
    bool m_Use24BitDepthBuffer = false;
    bool m_DefaultIsFullScreen = false;
    bool m_RunInBackground = false;
    bool m_CaptureSingleScreen = false;
    bool m_OverrideIPodMusic = false;
    bool m_UsePlayerLog = true;
    bool m_XboxSkinOnGPU = true;
    bool m_XboxEnableAvatar = false;
    bool m_XboxEnableKinect = false;
    bool m_XboxEnableKinectAutoTracking = false;
    bool m_XboxEnableSpeech = false;
    int m_WiiHio2Usage = -1;
    int m_WiiLoadingScreenRectPlacement = 0;
    ColorRGBAf m_WiiLoadingScreenBackground{1.0F, 1.0F, 1.0F, 1.0F};
    int m_WiiLoadingScreenPeriod = 1000;
    std::string m_WiiLoadingScreenFileName;
    Rectf m_WiiLoadingScreenRect{0.0F, 0.0F, 0.0F, 0.0F};
    AspectRatios m_SupportedAspectRatios;
    int m_DebugUnloadMode = 0;
    // Transfer does not mention this field or the next one, so reading a record leaves both as
    // they were, which is empty for a new object.
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

// Calls run in stored order, base class first. A new field needs a call here as well as a member,
// and its place must match the place in the data. The names passed are the stored ones, which
// often differ from the member names, so renaming a member is harmless but changing a string is
// not.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AndroidProfiler, "AndroidProfiler");
    // A lone flag is followed by an integer, so the stream is brought back to a boundary first.
    // The groups of flags further down end the same way.
    transfer.Align();
    transfer.Transfer(m_DefaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(m_TargetDevice, "targetDevice");
    transfer.Transfer(m_TargetPlatform, "targetPlatform");
    transfer.Transfer(m_TargetResolution, "targetResolution");
    transfer.Transfer(m_AccelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(m_CompanyName, "companyName");
    transfer.Transfer(m_ProductName, "productName");
    transfer.Transfer(m_DefaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(m_DefaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(m_DefaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(m_DefaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Align();
    transfer.Transfer(m_IOSShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(m_AndroidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(m_DisplayResolutionDialog, "displayResolutionDialog");
    // Stored as four separately named flags rather than as an array, so each index is spelled out.
    transfer.Transfer(m_AllowedAutorotate[0], "allowedAutorotateToPortrait");
    transfer.Transfer(m_AllowedAutorotate[1], "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(m_AllowedAutorotate[2], "allowedAutorotateToLandscapeRight");
    transfer.Transfer(m_AllowedAutorotate[3], "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(m_UseOSAutorotation, "useOSAutorotation");
    transfer.Transfer(m_Use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(m_Use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(m_DefaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(m_RunInBackground, "runInBackground");
    transfer.Transfer(m_CaptureSingleScreen, "captureSingleScreen");
    // This stored name contains spaces, unlike its neighbours; it must stay exactly so to match
    // the data.
    transfer.Transfer(m_OverrideIPodMusic, "Override IPod Music");
    transfer.Transfer(m_UsePlayerLog, "usePlayerLog");
    transfer.Transfer(m_XboxSkinOnGPU, "xboxSkinOnGPU");
    transfer.Transfer(m_XboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(m_XboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(m_XboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(m_XboxEnableSpeech, "xboxEnableSpeech");
    transfer.Align();
    transfer.Transfer(m_WiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(m_WiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    transfer.Transfer(m_WiiLoadingScreenBackground, "wiiLoadingScreenBackground");
    transfer.Transfer(m_WiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(m_WiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Transfer(m_WiiLoadingScreenRect, "wiiLoadingScreenRect");
    // Runs AspectRatios::Transfer, which ends with its own Align, so none is needed before the
    // integer that follows.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(m_DebugUnloadMode, "debugUnloadMode");
}

// Null until the manager is loaded or made.
PlayerSettings* GetPlayerSettings();
