/*
 * Holds the queued collection, the playing state and a count of stops in public fields for a test
 * to read. A new queue silences the player until play is called.
 */
#pragma once
// A stand-in for the system's music player that records what the app asks.

#include "app/dialog/IMusicFinder.h"
#include "app/dialog/IMusicPlayer.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva::test {

struct RecordingMusicPlayer final : IMusicPlayer {
    void setQueueWithItemCollection(const std::shared_ptr<foundation::AnyObject>& collection) override
    {
        queued = collection;
        playing = false;
    }
    std::string describeCollection(const std::shared_ptr<foundation::AnyObject>&) const override
    {
        return "two songs";
    }
    // Without a queue the player stays silent, as it would with nothing to play.
    void play() override { playing = queued != nullptr; }
    void pause() override { playing = false; }
    void stop() override
    {
        playing = false;
        // Counts calls, even when nothing was playing; the queue is kept.
        ++stops;
    }
    bool isPlaying() const override { return playing; }
    std::optional<std::string> nowPlayingItemTitle() const override
    {
        // The cast gives null for an empty queue as well as for another kind of object, so both
        // have no title.
        const auto song = std::dynamic_pointer_cast<IMediaItemCollection>(queued);
        return song ? song->representativeItemTitle() : std::nullopt;
    }

    std::shared_ptr<foundation::AnyObject> queued;
    bool playing = false;
    int stops = 0;
};

}  // namespace quorva::test
