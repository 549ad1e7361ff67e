#pragma once
// A request to play music from the device's library: one match plays at
// once; several (or none) are asked about through a track question. The
// closing words are shown, not spoken, so they do not talk over the music.

#include "app/dialog/Context.h"
#include "app/dialog/IMusicFinder.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Model;

class MusicContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<MusicContext>("MusicContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    bool shouldSpeakOutConfirmation() const override { return false; }
    std::string displayStringForiPad() const override { return "Play music"; }
    ViewControllerChoice viewControler() const override;

    void playSong();
    // Double blanks collapsed, blanks and line ends trimmed.
    static std::string stripExtraSpaceFromString(const std::string& text);

    const MediaItemCollections& songsArray() const { return songsArray_; }
    const std::shared_ptr<IMediaItemCollection>& songItem() const { return songItem_; }
    const std::optional<std::string>& song() const { return song_; }
    const std::optional<std::string>& artist() const { return artist_; }

private:
    MediaItemCollections songsArray_;
    std::shared_ptr<IMediaItemCollection> songItem_;
    std::optional<std::string> song_;
    std::optional<std::string> artist_;
    std::shared_ptr<Model> model_;
};

}  // namespace quorva
