#pragma once
// Follow-up asking which piece of music to play. It searches the library
// with the answer and, when several pieces fit, lets the user pick one by
// its position in the list.

#include "app/dialog/Context.h"
#include "app/dialog/IMusicFinder.h"

namespace quorva {

class TrackContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TrackContext>("TrackContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;
    // With two or more candidates, the list message.
    std::optional<std::string> messageString() const override;
    bool hasChanceToResolve() const override { return !songsArray_.empty(); }
    // The songs to pick from while several fit and none is chosen.
    ViewControllerChoice viewControler() const override;

    // Searches the library; a single piece found is chosen at once.
    void fillDataFields(const std::string& text);

    const MediaItemCollections& songsArray() const { return songsArray_; }
    void setSongsArray(MediaItemCollections songs);
    const std::shared_ptr<IMediaItemCollection>& songItem() const { return songItem_; }
    void setSongItem(std::shared_ptr<IMediaItemCollection> song) { songItem_ = std::move(song); }

private:
    std::optional<std::string> listMessage() const;

    MediaItemCollections songsArray_;
    std::shared_ptr<IMediaItemCollection> songItem_;
};

}  // namespace quorva
