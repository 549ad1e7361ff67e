#pragma once

#include "External/audiokit/Types.h"

// The kit callbacks a clip's sounds are made with. They run on the kit's
// threads (a stream is read on its stream thread).

// Script-made clips: the clip (the sound's user data) asks its script for
// samples, or tells it where playback jumped to.
audiokit::Result ScriptPCMReadCallback(audiokit::Sound sound, void* data, unsigned bytes);
audiokit::Result ScriptPCMSetPositionCallback(audiokit::Sound sound, int subsound, unsigned position,
                                              audiokit::TimeUnit unit);

// Downloaded clips read the bytes of the download (the user data) as they
// arrive, under the download's partial-data lock.
audiokit::Result WWWFileOpen(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
audiokit::Result WWWFileClose(void* handle, void* userData);
audiokit::Result WWWFileRead(void* handle, void* buffer, unsigned size, unsigned* bytesRead, void* userData);
audiokit::Result WWWFileSeek(void* handle, unsigned position, void* userData);
