#pragma once
// The strip under a knowledge-engine answer: a credit banner that opens the
// service's home page, and a horizontally scrolling row of the answer's
// web-search pictures. Pictures that fail are dropped once every requested
// one has reported in, and the gaps close.

#include "app/screens/PictureListener.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace quorva {

class Answer;
class Image;

class ImageScroller : public ui::View, public PictureListener {
public:
    explicit ImageScroller(ui::Rect frame);

    // Shows the answer's web-search pictures (kind 3) with an address, and
    // moves its other pictures behind them in the answer's list.
    void refreshViews();
    void imageIsAvailable(Image& image) override;
    // Drops the view and lays the others out again from the left.
    void removeImageView(const ui::ImageView* view);
    // Opens the knowledge engine's home page, when the deployment names one.
    void buttonClicked();

    const std::shared_ptr<Answer>& answer() const { return answer_; }
    void setAnswer(std::shared_ptr<Answer> answer) { answer_ = std::move(answer); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // The strip's image views, in strip order.
    std::vector<std::shared_ptr<ui::ImageView>> imageViewArray() const;
    int downloadedCount() const { return downloadedCount_; }
    int downloadRequestCount() const { return downloadRequestCount_; }

private:
    // Each view stays paired with the picture it shows.
    struct StripPicture {
        std::shared_ptr<Image> image;
        std::shared_ptr<ui::ImageView> view;
    };

    ui::Rect pictureFrameAt(float x) const;
    float nextX(float x) const;
    void relayout();
    // Pictures that failed or do not decode leave the strip.
    void dropViewsWithoutPicture();

    int downloadedCount_ = 0;
    int downloadRequestCount_ = 0;
    std::vector<StripPicture> pictures_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<Answer> answer_;
};

}  // namespace quorva
