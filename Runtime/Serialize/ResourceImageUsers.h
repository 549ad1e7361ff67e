#pragma once

#include <cstddef>

class Object;
class ResourceImageGroup;

// Arrays read from a resource image point straight into it, and objects stay
// loaded after their file closes. So every object read from a file with
// image bytes holds those images, and an image goes only when its file is
// closed and the last such object is gone.
//
// Objects report no deletion, so gone objects are found by a sweep: an entry
// whose object no longer answers to its instance ID is dropped. Objects read
// on the loading thread are not in the instance-ID map until integrated; their
// entries wait until the object has been seen there once.
namespace ResourceImageUsers
{
// Replaces what the object held before: an object read again holds only the
// images of its latest read (none when that file has no image bytes).
void Record(const Object& object, const ResourceImageGroup& images, bool awaitingIntegration);
void ReleaseImagesOfGoneObjects();
// When the persistent manager goes: nothing may point into images after it.
void ReleaseAll();
std::size_t GetUserCount();
} // namespace ResourceImageUsers
