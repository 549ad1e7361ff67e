/*
 * Two stateless lookups over the kit's numeric codes, one from a result to fixed English text and
 * one from a speaker mode to a channel count, each with a fallback for values it has no case for.
 */
#include "External/audiokit/Types.h"

namespace audiokit {

// The text is a string literal, so callers must neither free nor change it.
const char* ErrorString(Result result) {
    switch (result) {
        case Ok: return "No errors.";
        case ErrSeekFailed: return "Couldn't perform seek operation.";
        case ErrEndOfFile: return "End of file unexpectedly reached while trying to read essential data.";
        case ErrUnsupportedFormat: return "Unsupported file or audio format.";
        case ErrInvalidParameter: return "An invalid parameter was passed to this function.";
        case ErrNotReady: return "Operation could not be performed because specified sound is not ready.";
        case ErrInvalidHandle: return "An invalid object handle was used.";
        case ErrNotInitialized: return "The audio system is not initialized, or has been closed.";
        case ErrChannelLimit: return "Every channel is busy playing something at least as important.";
        case ErrFileNotFound: return "File not found.";
        case ErrCorruptData: return "Error loading file: the data is corrupt or truncated.";
        case ErrNoDevice: return "No audio device is available for this operation.";
    }
    return "Unknown error.";
}

// The mode's value is not its count: SpeakerQuad is 3 but gives 4, and Speaker7Point1 is 6 but
// gives 8.
int channelsForSpeakerMode(int speakerMode) {
    switch (speakerMode) {
        case SpeakerMono: return 1;
        case SpeakerQuad: return 4;
        case SpeakerSurround: return 5;
        case Speaker5Point1: return 6;
        case Speaker7Point1: return 8;
        default: return 2;  // raw, stereo and matrix-encoded stereo
    }
}

}  // namespace audiokit
