#pragma once
// The answer row of a knowledge-engine answer: the pictures of the answer's
// sections stacked downwards, each no wider than the view, and under them
// the strip of web-search pictures. The row completes once, when every
// section picture that was downloading has reported in (failed ones take no
// room), or at once when none had to be downloaded.

#include "app/screens/ContextDisplayViewController.h"
#include "app/screens/PictureListener.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Answer;
class Image;

class WolframInformationDisplayViewController : public ContextDisplayViewController, public PictureListener {
public:
    WolframInformationDisplayViewController();

    std::string className() const override { return "WolframInformationDisplayViewController"; }
    void loadView() override;
    bool respondsToSelector(const std::string& selector) const override
    {
        return selector == "adaptToOrientationChange";
    }

    // Starts afresh with an empty view of that frame.
    void initViewWithFrame(ui::Rect frame);
    // The context's question's answer (logged).
    std::shared_ptr<Answer> answer() const;

    void refresh() override;
    // Takes the answer's section pictures, asks for the missing ones and
    // lays out; answers the view once everything is laid out, else nullptr.
    // A later call keeps what is there.
    std::shared_ptr<ui::View> loadInformationOfAnswer();
    // Lays the section pictures out; answers the view when none is still
    // downloading, else nullptr.
    std::shared_ptr<ui::View> refreshView();
    // Adds the web-search strip under the pictures.
    void addGoogleImages();
    void imageIsAvailable(Image& image) override;
    // The titles take no room.
    int findHeightOfLabelWithString(const std::string&) const { return 0; }
    // The iPad's widths for the status bar's orientation.
    void adaptToOrientationChange() override;

    int imageDownloadCount() const { return imageDownloadCount_; }
    std::vector<std::shared_ptr<Image>> imagesArray() const;
    std::vector<std::shared_ptr<ui::ImageView>> imageViewArray() const;
    std::vector<std::shared_ptr<ui::Label>> labelArray() const;

private:
    struct SectionPicture {
        std::shared_ptr<Image> image;
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<ui::ImageView> view;
        bool downloading = false;
    };

    void finishLoading();

    int imageDownloadCount_ = 0;
    std::vector<SectionPicture> sections_;
    bool loaded_ = false;
    bool finished_ = false;
};

}  // namespace quorva
