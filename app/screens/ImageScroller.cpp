/*
 * Lays an answer's web pictures side by side in a scroll view, each half the strip wide, and
 * fetches those that have no data yet. refreshViews pairs every picture with a view in pictures_,
 * and imageIsAvailable fills the views as reports arrive. The two counters tell when the last
 * report is in; only then are views without a picture removed. pictures_ sets the strip's order,
 * and relayout rebuilds the scroll view from it.
 */
#include "app/screens/ImageScroller.h"

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/screens/AnswerViewSupport.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Device.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr float kCreditBannerHeight = 40;
constexpr float kScrollHeight = 200;
constexpr float kStripPictureGap = 10;

float scrollWidth()
{
    // Read once by the constructor, so a later rotation does not change the strip's width.
    if (!ui::Device::isPad())
        return 300;
    return ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? 684 : 748;
}

}  // namespace

ImageScroller::ImageScroller(ui::Rect frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clearColor());
    const float width = scrollWidth();
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kCreditBannerHeight, width, kScrollHeight));
    auto banner = std::make_shared<ui::ImageView>(ui::Image::imageNamed("Powerd_by.png"));
    banner->setFrame({40, 0, width, kCreditBannerHeight});
    banner->setAlpha(0.7f);
    addSubview(banner);
    addSubview(scrollView_);
    // The button covers the banner exactly and is added after it, so it lies on top and takes the
    // touches.
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({40, 0, width, kCreditBannerHeight});
    button->addTarget([this](ui::Control&) { buttonClicked(); }, ui::ControlEventTouchUpInside);
    addSubview(button);
}

void ImageScroller::refreshViews()
{
    downloadedCount_ = 0;
    if (!answer_)
        return;
    // With the web pictures moved to the front, the loop below can stop at the first picture of
    // another kind.
    answer_->movePicturesOfKindFirst(Image::webPictureKind);
    std::vector<std::shared_ptr<Image>> requested;
    float x = 0;
    for (const std::shared_ptr<Image>& image : answer_->images()) {
        if (image->resolution() != Image::webPictureKind)
            break;
        if (image->imageURL().value_or("").empty())
            continue;
        auto view = std::make_shared<ui::ImageView>();
        view->setFrame(pictureFrameAt(x));
        x = nextX(x);
        // Listening starts before any fetch, so no report can be missed.
        listenTo(image);
        // Three cases: a picture that decodes is shown at once, one without data is requested, and
        // one whose data does not decode is left with an empty view, to be dropped later.
        if (std::shared_ptr<ui::Image> picture = decodedPicture(*image))
            view->setImage(std::move(picture));
        else if (!image->image())
            requested.push_back(image);
        scrollView_->addSubview(view);
        pictures_.push_back({image, view});
    }
    scrollView_->setContentSize({x, scrollView_->frame().height()});
    // Counted before any download starts, so a quick report finds the count.
    downloadRequestCount_ += static_cast<int>(requested.size());
    // With nothing requested no report will come to trigger the clean-up, so it happens here.
    if (requested.empty())
        dropViewsWithoutPicture();
    for (const std::shared_ptr<Image>& image : requested)
        image->fetchImage();
}

void ImageScroller::imageIsAvailable(Image& image)
{
    const auto found = std::find_if(pictures_.begin(), pictures_.end(),
                                    [&image](const StripPicture& entry) { return entry.image.get() == &image; });
    // Leaves before the counter moves, so a stray report cannot bring the clean-up forward.
    if (found == pictures_.end()) {
        APP_LOG("%s", "A picture that is not in the strip reported in");
        return;
    }
    if (std::shared_ptr<ui::Image> picture = decodedPicture(image))
        found->view->setImage(std::move(picture));
    // Failed pictures count as well: with three requests, the third report starts the clean-up
    // whether or not the first two brought a picture.
    if (++downloadedCount_ == downloadRequestCount_)
        dropViewsWithoutPicture();
}

void ImageScroller::dropViewsWithoutPicture()
{
    // Collected first because removeImageView erases from pictures_, which would upset a loop
    // running over it.
    std::vector<const ui::ImageView*> empty;
    for (const StripPicture& entry : pictures_) {
        if (!entry.view->image())
            empty.push_back(entry.view.get());
    }
    for (const ui::ImageView* view : empty)
        removeImageView(view);
}

void ImageScroller::removeImageView(const ui::ImageView* view)
{
    // The erased view is still in the scroll view; relayout takes it out by re-adding only what
    // pictures_ holds. An unknown view merely causes a fresh layout.
    std::erase_if(pictures_, [view](const StripPicture& entry) { return entry.view.get() == view; });
    relayout();
}

void ImageScroller::relayout()
{
    // Walks a copy, since removing a view changes the subview list. Subviews that are not image
    // views stay in place.
    for (const std::shared_ptr<ui::View>& subview : std::vector<std::shared_ptr<ui::View>>(scrollView_->subviews())) {
        if (std::dynamic_pointer_cast<ui::ImageView>(subview))
            subview->removeFromSuperview();
    }
    float x = 0;
    for (const StripPicture& entry : pictures_) {
        entry.view->setFrame(pictureFrameAt(x));
        x = nextX(x);
        scrollView_->addSubview(entry.view);
    }
    scrollView_->setContentSize({x, scrollView_->frame().height()});
}

void ImageScroller::buttonClicked()
{
    const std::optional<std::string> home =
        foundation::DeploymentSettings::current()->host(foundation::DeploymentSettings::kKnowledgeEngineHome);
    if (home)
        ui::Application::shared().openURL(*home);
}

std::vector<std::shared_ptr<ui::ImageView>> ImageScroller::imageViewArray() const
{
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (const StripPicture& entry : pictures_)
        views.push_back(entry.view);
    return views;
}

ui::Rect ImageScroller::pictureFrameAt(float x) const
{
    const ui::Rect strip = scrollView_->frame();
    return {x, 0, strip.width() / 2, strip.height()};
}

float ImageScroller::nextX(float x) const
{
    // Cut to whole points. A strip 300 wide puts pictures at 0, 160 and 320, and two pictures give
    // a content width of 320, the last gap included.
    return static_cast<float>(static_cast<int>(x + scrollView_->frame().width() / 2 + kStripPictureGap));
}

}  // namespace quorva
