/*
 * Stacks an answer's section pictures and adds the strip of web pictures once none of them is
 * still downloading. refresh collects the sections, lays out what is already there and then starts
 * the missing downloads. Each report reaches imageIsAvailable, which clears that section's flag
 * and lays everything out again. finishLoading then runs once, guarded by finished_, while loaded_
 * keeps a second refresh from collecting again. The layout takes its width from the root view, so
 * the frame must be set before the first refresh.
 */
#include "app/screens/WolframInformationDisplayViewController.h"

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/dialog/Context.h"
#include "app/screens/AnswerViewSupport.h"
#include "app/screens/ImageScroller.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr float kSectionLeft = 10;
constexpr float kSectionGap = 10;
constexpr float kStripViewHeight = 200;
// The strip's 200 points and 30 more below it.
constexpr float kStripRoom = 230;
constexpr float kNarrowestWidePicture = 680;

bool landscapeStatusBar()
{
    return ui::isLandscape(ui::Application::shared().statusBarOrientation());
}

// Used when the strip is added; adaptToOrientationChange later sets widths of its own.
float stripViewWidth()
{
    if (!ui::Device::isPad())
        return 320;
    return landscapeStatusBar() ? 703 : 768;
}

}  // namespace

WolframInformationDisplayViewController::WolframInformationDisplayViewController()
    : ContextDisplayViewController("")
{
}

void WolframInformationDisplayViewController::loadView()
{
    setView(std::make_shared<ui::View>());
}

void WolframInformationDisplayViewController::initViewWithFrame(ui::Rect frame)
{
    imageDownloadCount_ = 0;
    sections_.clear();
    view()->setFrame(frame);
}

// Logs on each call. Other methods here that need the answer without a log line call
// answerOfContext directly.
std::shared_ptr<Answer> WolframInformationDisplayViewController::answer() const
{
    std::shared_ptr<Answer> answer = answerOfContext(context());
    const std::optional<std::string> text = answer ? answer->answerString() : std::nullopt;
    APP_LOG("Answer Getter Return : %s", text ? text->c_str() : "(null)");
    return answer;
}

void WolframInformationDisplayViewController::refresh()
{
    loadInformationOfAnswer();
}

std::shared_ptr<ui::View> WolframInformationDisplayViewController::loadInformationOfAnswer()
{
    // A row refreshed again keeps the pictures and the layout it has.
    if (loaded_)
        return finished_ ? view() : nullptr;
    // Set before the work starts, so a refresh that comes in meanwhile cannot add the sections
    // twice.
    loaded_ = true;
    std::vector<std::shared_ptr<Image>> requested;
    if (const std::shared_ptr<Answer> shown = answer()) {
        for (const std::shared_ptr<Image>& image : shown->images()) {
            if (image->resolution() != Image::knowledgeSectionKind)
                continue;
            SectionPicture section{image, std::make_shared<ui::Label>(), std::make_shared<ui::ImageView>(),
                                   !image->image()};
            // Loaded images are listened to as well; their downloading flag is false, so
            // imageIsAvailable ignores their reports.
            listenTo(image);
            if (section.downloading)
                requested.push_back(image);
            section.label->setNumberOfLines(0);
            section.label->setText(image->wolframPodTitle().value_or(""));
            section.label->setFont(ui::Font::systemFontOfSize(20));
            section.label->setLineBreakMode(ui::LineBreakMode::WordWrap);
            // Null while the picture is missing or cannot be decoded, and refreshView then gives
            // the section no room.
            section.view->setImage(decodedPicture(*image));
            view()->addSubview(section.view);
            sections_.push_back(std::move(section));
        }
    }
    std::shared_ptr<ui::View> laidOut = refreshView();
    if (laidOut)
        finishLoading();
    // Fetching waits until every section is listed and laid out. An image that reports at once
    // then finds its section, and cannot complete the row while others are still to be added.
    for (const std::shared_ptr<Image>& image : requested)
        image->fetchImage();
    return laidOut;
}

std::shared_ptr<ui::View> WolframInformationDisplayViewController::refreshView()
{
    const std::shared_ptr<ui::View>& root = view();
    // Cuts the width to whole points, so 703.5 counts as 703.
    const float width = static_cast<float>(static_cast<int>(root->frame().width()));
    int y = 0;
    bool missing = false;
    for (const SectionPicture& section : sections_) {
        const std::shared_ptr<ui::Image>& picture = section.view->image();
        // Noted before the skip below, so a section without a picture still holds back completion
        // while it downloads.
        missing = missing || section.downloading;
        if (!picture)
            continue;
        const float labelHeight = static_cast<float>(findHeightOfLabelWithString(section.label->text()));
        section.label->setFrame({kSectionLeft, float(y), width, labelHeight});
        ui::Size size = picture->size();
        // In a view 300 wide, a 600 x 400 picture becomes 300 x 200. As the first section it sits
        // at y = 10, since the label height is 0, and y moves on to 220; the next picture starts
        // at 230.
        if (size.width > width) {
            size.height = width / (size.width / size.height);
            size.width = width;
        }
        section.view->setFrame({kSectionLeft, y + labelHeight + kSectionGap, size.width, size.height});
        y = static_cast<int>(float(y) + labelHeight + kSectionGap + size.height + kSectionGap);
    }
    ui::Rect frame = root->frame();
    frame.size.height = float(y);
    root->setFrame(frame);
    // The new height is set even while pictures are missing, so those already here can show. The
    // null result only says that the row is not complete.
    return missing ? nullptr : root;
}

// Needs the final height of the pictures, because the strip starts at the root's bottom: at 220 it
// covers 220 to 420 and the root grows to 450. A later refreshView would set the height back to
// that of the pictures alone.
void WolframInformationDisplayViewController::addGoogleImages()
{
    const std::shared_ptr<ui::View>& root = view();
    const float height = root->frame().height();
    auto strip = std::make_shared<ImageScroller>(ui::Rect(kSectionLeft, height, stripViewWidth(), kStripViewHeight));
    strip->setAnswer(answerOfContext(context()));
    strip->refreshViews();
    root->addSubview(strip);
    ui::Rect frame = root->frame();
    frame.size.height = height + kStripRoom;
    root->setFrame(frame);
}

void WolframInformationDisplayViewController::imageIsAvailable(Image& image)
{
    const auto found = std::find_if(sections_.begin(), sections_.end(),
                                    [&image](const SectionPicture& section) { return section.image.get() == &image; });
    // An image that is not a section, or has already reported, is dropped here, so no section is
    // counted twice and no layout runs after the strip is added.
    if (found == sections_.end() || !found->downloading)
        return;
    found->downloading = false;
    // Set before addImage, so the answer gets the image marked as a section picture, the kind
    // loadInformationOfAnswer picks out.
    image.setResolution(Image::knowledgeSectionKind);
    if (const std::shared_ptr<Answer> shown = answerOfContext(context()))
        shown->addImage(found->image);
    found->view->setImage(decodedPicture(image));
    // Counts reports, including those whose picture could not be decoded.
    ++imageDownloadCount_;
    if (refreshView())
        finishLoading();
}

void WolframInformationDisplayViewController::finishLoading()
{
    if (finished_)
        return;
    finished_ = true;
    // The strip goes in first, so the view has its full height when the context is marked
    // complete.
    addGoogleImages();
    markContextComplete();
}

// Changes widths only; positions and heights stay as the last layout left them.
void WolframInformationDisplayViewController::adaptToOrientationChange()
{
    const std::shared_ptr<ui::View>& root = view();
    const float width = landscapeStatusBar() ? 680 : 740;
    for (const std::shared_ptr<ui::View>& subview : root->subviews()) {
        ui::Rect frame = subview->frame();
        if (const auto imageView = std::dynamic_pointer_cast<ui::ImageView>(subview)) {
            if (!imageView->image())
                continue;
            const float pictureWidth = imageView->image()->size().width;
            // In landscape a picture 700 wide gets 680, while one 500 wide keeps its own width.
            frame.size.width = static_cast<int>(pictureWidth) > kNarrowestWidePicture ? width : pictureWidth;
        } else {
            frame.size.width = width;
        }
        subview->setFrame(frame);
        // The strip's inner scroll view has a frame of its own, which is given the same width
        // here.
        if (const auto strip = std::dynamic_pointer_cast<ImageScroller>(subview)) {
            ui::Rect stripFrame = strip->scrollView()->frame();
            stripFrame.size.width = width;
            strip->scrollView()->setFrame(stripFrame);
        }
    }
    ui::Rect frame = root->frame();
    frame.size.width = width;
    root->setFrame(frame);
}

// This list and the two below follow the order of sections_, so equal indexes belong to the same
// section. Sections without a picture are included.
std::vector<std::shared_ptr<Image>> WolframInformationDisplayViewController::imagesArray() const
{
    std::vector<std::shared_ptr<Image>> images;
    for (const SectionPicture& section : sections_)
        images.push_back(section.image);
    return images;
}

std::vector<std::shared_ptr<ui::ImageView>> WolframInformationDisplayViewController::imageViewArray() const
{
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (const SectionPicture& section : sections_)
        views.push_back(section.view);
    return views;
}

std::vector<std::shared_ptr<ui::Label>> WolframInformationDisplayViewController::labelArray() const
{
    std::vector<std::shared_ptr<ui::Label>> labels;
    for (const SectionPicture& section : sections_)
        labels.push_back(section.label);
    return labels;
}

}  // namespace quorva
