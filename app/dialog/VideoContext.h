#pragma once
// A request to find videos for some words: the screen reads the video feed
// query and opens the video site's results for the words.

#include "app/dialog/SearchActionContext.h"

namespace quorva {

class VideoContext : public SearchActionContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<VideoContext>("VideoContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    VideoContext();

    std::string displayStringForiPad() const override { return "Youtube"; }

    const std::optional<std::string>& youTubeURL() const { return searchAddress(); }
    void searchWithYouTube() { handOver(); }

    const std::optional<std::string>& searchString() const { return searchString_; }

protected:
    void takeSearchWords(const std::string& words) override { searchString_ = words; }
    // The screen searches the video site for the words themselves.
    void addToUserInfo(foundation::Dictionary& userInfo) const override;

private:
    std::optional<std::string> searchString_;
};

}  // namespace quorva
