/*
 * Lets scripts create and control a camera texture, list the cameras and read pixels of the
 * current frame. Create stores only the requested device, size and rate; Play, Pause and Stop are
 * separate calls forwarded to the engine texture. The pixel readers share one path:
 * GetRunningFrame supplies a view of the frame, or else an error is logged and a blank color or
 * the array as it stands is returned. Frame rows may be padded, so each reader deals with the
 * padding before handing out colors.
 */
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/MirunEngineWebCamTexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// The internal calls of MirunEngine.WebCamTexture. The capture itself is the
// engine texture's; here are the requests, the camera list and the read-back
// of the current frame.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace WebCamTextureBindings
{
DEFINE_MANAGED_TO_NATIVE(WebCamTexture)

WebCamTexture& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeWebCamTexture(self));
}

constexpr const char* kNotRunning = "Cannot get pixels when webcam is not running";

// A capture that has not delivered its first frame reads as not running.
bool GetRunningFrame(const WebCamTexture& texture, ImageView& frame)
{
    // The order matters: the frame is asked for only once a capture exists. Callers may use the
    // view only when this returns true.
    return texture.IsCaptureCreated() && texture.GetCurrentFrame(frame);
}

// Writes the frame into the destination as tightly packed RGBA32 rows. If the destination is too
// small, it logs an error and leaves it untouched.
void ConvertFrameToRGBA32(const ImageView& frame, ColorRGBA32* destination, std::size_t destinationCount)
{
    // Four bytes per RGBA32 pixel, without padding. A 640 x 480 frame has rows of 2560 bytes and
    // needs 1228800 bytes, which is 307200 array elements.
    const std::size_t rowBytes = static_cast<std::size_t>(frame.GetWidth()) * 4;
    if (destinationCount * 4 < rowBytes * static_cast<std::size_t>(frame.GetHeight()))
    {
        LogConsoleMessage("Buffer is too small to get image data", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    // A view laid over the caller's array, not a buffer of its own, so the blit below writes
    // straight into that array and converts the pixel format on the way.
    const ImageView target(frame.GetWidth(), frame.GetHeight(), static_cast<int>(rowBytes), kTexFormatRGBA32,
                           destination);
    target.BlitImage(frame, kImageBlitCopy);
}

// Shared by GetPixel, GetPixels and GetPixels32, so they report the same error when there is no
// frame.
void LogNotRunning()
{
    LogConsoleMessage(kNotRunning, 0, __FILE__, __LINE__, kLogError);
}

ColorRGBAf ToColor(const ColorRGBA32& color)
{
    // Maps bytes 0 to 255 onto 0 to 1: 255 gives 1 and 51 gives about 0.2. Alpha is scaled like
    // the colors.
    constexpr float kScale = 1.0f / 255.0f;
    return ColorRGBAf(color.r * kScale, color.g * kScale, color.b * kScale, color.a * kScale);
}

void Create(MonoObject* self, MonoString* deviceName, int width, int height, int framesPerSecond)
{
    // The callback has nothing to set up and just reports success; the requests are stored on the
    // texture afterwards.
    WebCamTexture& texture = CreateScriptTexture<WebCamTexture>(self, [](WebCamTexture&) { return true; });
    texture.SetRequestedWidth(width);
    texture.SetRequestedHeight(height);
    // Creation takes a whole number of frames per second, while the property setter below accepts
    // fractions.
    texture.SetRequestedFPS(static_cast<float>(framesPerSecond));
    texture.SetDeviceName(ManagedStringToStdString(deviceName));
}

void Play(MonoObject* self)
{
    Receiver(self).Play();
}

void Pause(MonoObject* self)
{
    Receiver(self).Pause();
}

void Stop(MonoObject* self)
{
    Receiver(self).Stop();
}

MonoBoolean GetIsPlaying(MonoObject* self)
{
    return Receiver(self).IsPlaying();
}

MonoString* GetDeviceName(MonoObject* self)
{
    const WebCamTexture& texture = Receiver(self);
    // An empty name means no particular camera was chosen. The name of the first camera in the
    // list is then reported but not stored, so a later call may answer differently if the list
    // changes.
    if (!texture.GetDeviceName().empty())
        return StdStringToManaged(texture.GetDeviceName());
    const std::vector<WebCamDevice> devices = EnumerateVideoCaptureDevices();
    // With no camera at all, scripts get this text instead of an empty name, so it must not be
    // taken for a device.
    return StdStringToManaged(devices.empty() ? std::string("no camera available.") : devices.front().name);
}

void SetDeviceName(MonoObject* self, MonoString* name)
{
    Receiver(self).SetDeviceName(ManagedStringToStdString(name));
}

float GetRequestedFPS(MonoObject* self)
{
    return Receiver(self).GetRequestedFPS();
}

void SetRequestedFPS(MonoObject* self, float framesPerSecond)
{
    Receiver(self).SetRequestedFPS(framesPerSecond);
}

int GetRequestedWidth(MonoObject* self)
{
    return Receiver(self).GetRequestedWidth();
}

void SetRequestedWidth(MonoObject* self, int width)
{
    Receiver(self).SetRequestedWidth(width);
}

int GetRequestedHeight(MonoObject* self)
{
    return Receiver(self).GetRequestedHeight();
}

void SetRequestedHeight(MonoObject* self, int height)
{
    Receiver(self).SetRequestedHeight(height);
}

MonoArray* GetDevices()
{
    const std::vector<WebCamDevice> devices = EnumerateVideoCaptureDevices();
    // Without cameras this is an array of length zero, not null.
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("WebCamDevice"), devices.size());
    // The elements are structs stored inline in the array, so the loop fills them in place.
    auto* elements = ManagedArrayElements<ScriptWebCamDevice>(array);
    for (std::size_t i = 0; i < devices.size(); ++i)
    {
        elements[i].flags = devices[i].flags;
        MonoString* name = StdStringToManaged(devices[i].name);
        // The name is a managed reference inside a managed array. Storing it through the write
        // barrier tells the garbage collector about it, which a plain assignment would not. The
        // flags above are plain data and need no barrier.
        mono_gc_wbarrier_generic_store(&elements[i].name, reinterpret_cast<MonoObject*>(name));
    }
    return array;
}

MonoBoolean GetDidUpdateThisFrame(MonoObject* self)
{
    return Receiver(self).WasUpdatedThisFrame();
}

ColorRGBAf GetPixel(MonoObject* self, int x, int y)
{
    const WebCamTexture& texture = Receiver(self);
    ImageView frame;
    if (!GetRunningFrame(texture, frame))
    {
        LogNotRunning();
        // Transparent black stands for "no frame"; a script can tell it from a real pixel of that
        // value only by the logged error.
        return ColorRGBAf(0, 0, 0, 0);
    }
    // Rows are wider than the frame: wrap first, then read within the row.
    const int wrapMode = texture.GetSettings().m_WrapMode;
    // Coordinates outside the frame are brought inside by the texture's own wrap mode, so they are
    // not an error.
    const int column = TextureWrap(x, frame.GetWidth(), wrapMode);
    const int row = TextureWrap(y, frame.GetHeight(), wrapMode);
    // The chosen row is presented as an image one pixel high, hence height 1 and y 0. For row 5
    // the pointer already stands at row 5, so the row padding does not enter the calculation.
    return ToColor(
        GetImagePixel(frame.GetRowPtr(row), frame.GetWidth(), 1, frame.GetFormat(), wrapMode, column, 0));
}

// A negative side, or an area past 32 bits, gives null rather than an array
// of a wrapped size.
MonoArray* GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    // Multiplied in 64 bits: 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits and
    // pass the limit test.
    const std::int64_t count = static_cast<std::int64_t>(blockWidth) * blockHeight;
    // The sides are tested one by one because two negatives make a positive product: -2 x -3 would
    // pass as 6.
    if (blockWidth < 0 || blockHeight < 0 || count > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    MonoArray* colors = NewArray(kCommonColor, static_cast<std::size_t>(count));
    // Resolved before the empty-block return, so a destroyed texture raises even for a block of
    // zero pixels. A refused size has already returned null by then.
    const WebCamTexture& texture = Receiver(self);
    if (count == 0)
        return colors;
    ImageView frame;
    if (!GetRunningFrame(texture, frame))
    {
        LogNotRunning();
        return colors;
    }
    // The block reader takes rows as long as the frame.
    ImageBuffer packed(frame.GetWidth(), frame.GetHeight(), frame.GetFormat());
    // Copies the frame into a buffer of the same size and format but without the row padding.
    // Reading the padded frame directly would shift each row further from its place.
    packed.BlitImage(frame, kImageBlitCopy);
    // The block's origin is passed on unwrapped and unchecked against the frame, so what happens
    // at the edges is up to the block reader.
    GetImagePixelBlock(packed.GetImageData(), frame.GetWidth(), frame.GetHeight(), frame.GetFormat(), x, y,
                       blockWidth, blockHeight, ManagedArrayElements<ColorRGBAf>(colors));
    return colors;
}

MonoArray* GetPixels32(MonoObject* self, MonoArray* colors)
{
    const WebCamTexture& texture = Receiver(self);
    // The size comes from the texture, not from a frame, so the array can be checked or made
    // before a frame exists. The conversion checks the array again, against the real frame.
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The length must match exactly: for 640 x 480 only 307200 elements pass, and a longer array
    // is refused too. Scripts get null then, not their own array.
    if (colors != nullptr && mono_array_length(colors) != count)
    {
        LogConsoleMessageString(FormatString("Input color array length needs to match width * height, but %d != %d "
                                             "* %d",
                                             static_cast<int>(mono_array_length(colors)), width, height),
                                0, __FILE__, __LINE__, kLogError);
        return nullptr;
    }
    // Passing an array in lets a script reuse it from frame to frame; null asks for a new one.
    if (colors == nullptr)
        colors = NewArray(kCommonColor32, count);
    ImageView frame;
    if (!GetRunningFrame(texture, frame))
    {
        LogNotRunning();
        // An array supplied by the script comes back with its earlier contents, so without a frame
        // it may still show old pixels.
        return colors;
    }
    ConvertFrameToRGBA32(frame, ManagedArrayElements<ColorRGBA32>(colors), mono_array_length(colors));
    return colors;
}

// Joins the class prefix to the quoted name, so WEBCAM_CALL(GetPixel, &GetPixel) registers
// "MirunEngine.WebCamTexture::GetPixel".
#define WEBCAM_CALL(name, function) RegisterBinding<"MirunEngine.WebCamTexture::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    WEBCAM_CALL(Internal_CreateWebCamTexture, &Create),
    WEBCAM_CALL(INTERNAL_CALL_Play, &Play),
    WEBCAM_CALL(INTERNAL_CALL_Pause, &Pause),
    WEBCAM_CALL(INTERNAL_CALL_Stop, &Stop),
    WEBCAM_CALL(get_isPlaying, &GetIsPlaying),
    WEBCAM_CALL(get_deviceName, &GetDeviceName),
    WEBCAM_CALL(set_deviceName, &SetDeviceName),
    WEBCAM_CALL(get_requestedFPS, &GetRequestedFPS),
    WEBCAM_CALL(set_requestedFPS, &SetRequestedFPS),
    WEBCAM_CALL(get_requestedWidth, &GetRequestedWidth),
    WEBCAM_CALL(set_requestedWidth, &SetRequestedWidth),
    WEBCAM_CALL(get_requestedHeight, &GetRequestedHeight),
    WEBCAM_CALL(set_requestedHeight, &SetRequestedHeight),
    WEBCAM_CALL(get_devices, &GetDevices),
    WEBCAM_CALL(GetPixel, &GetPixel),
    WEBCAM_CALL(GetPixels, &GetPixels),
    WEBCAM_CALL(GetPixels32, &GetPixels32),
    WEBCAM_CALL(get_didUpdateThisFrame, &GetDidUpdateThisFrame),
};
#undef WEBCAM_CALL
} // namespace WebCamTextureBindings

void InstallMirunEngineWebCamTextureBindings()
{
    SetInternalCallRegistrations("MirunEngine.WebCamTexture", WebCamTextureBindings::kRegistrations);
}
