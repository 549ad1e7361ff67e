/*
 * Shows an article's title, text and one picture, and fits the root view's height to them. refresh
 * fills in the texts, shows a picture that is already loaded and asks for the first missing one.
 * When that one arrives, imageIsAvailable places it under the text and adds its room to the
 * height. Both tell the hosting row only after the new height is set.
 */
#include "app/screens/WikiResultViewController.h"

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/screens/AnswerViewSupport.h"

namespace quorva {

namespace {

constexpr float kArticlePictureGap = 15;

}  // namespace

WikiResultViewController::WikiResultViewController(std::string nibName)
    : ContextDisplayViewController(std::move(nibName))
{
}

void WikiResultViewController::loadView()
{
    // As wide as the text is wrapped for when the height is worked out, so
    // that every line of it shows on the iPad too.
    const float width = widthOfView();
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, width, 300));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, width, 24));
    titleLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
    resultTextView_ = std::make_shared<ui::TextView>(ui::Rect(0, 30, width, 100));
    resultTextView_->setFont(ui::Font::systemFontOfSize(17));
    resultTextView_->setEditable(false);
    resultTextView_->setBackgroundColor(ui::Color::clearColor());
    resultImageView_ = std::make_shared<ui::ImageView>();
    resultImageView_->setFrame({0, 145, 280, 150});
    // The hidden flag also tells refresh whether the picture takes up room.
    resultImageView_->setHidden(true);
    root->addSubview(titleLabel_);
    root->addSubview(resultTextView_);
    root->addSubview(resultImageView_);
    setView(root);
}

void WikiResultViewController::refresh()
{
    const std::shared_ptr<ui::View>& root = view();
    if (const std::shared_ptr<Answer> answer = answerOfContext(context())) {
        resultTextView_->setText(answer->answerString().value_or(""));
        titleLabel_->setText(answer->titleStringWiki().value_or(""));
        // There is one image view, so a later loaded picture replaces an earlier one, and the walk
        // stops at the first image not loaded. With two loaded and the third missing, the second
        // shows while the third is fetched.
        for (const std::shared_ptr<Image>& image : answer->images()) {
            if (!image->image()) {
                // Listening starts before the fetch, so even an immediate report is heard.
                listenTo(image);
                image->fetchImage();
                break;
            }
            if (std::shared_ptr<ui::Image> picture = decodedPicture(*image))
                showPicture(std::move(picture));
        }
        const float textHeight = wrappedTextHeight(answer->answerString(), 17, widthOfView());
        ui::Rect textFrame = resultTextView_->frame();
        textFrame.size.height = textHeight + 10;
        resultTextView_->setFrame(textFrame);
        // For a text height of 100 the text view is 110 high and ends at 140, so the root is 150
        // high. A visible picture of 150 goes to y = 155 and makes the root 150 + 150 + 15 = 315.
        float height = textBottom() + 10;
        if (!resultImageView_->isHidden()) {
            height += resultImageView_->frame().height() + kArticlePictureGap;
            ui::Rect pictureFrame = resultImageView_->frame();
            pictureFrame.origin.y = textBottom() + kArticlePictureGap;
            resultImageView_->setFrame(pictureFrame);
        }
        ui::Rect frame = root->frame();
        frame.size.height = height;
        root->setFrame(frame);
    }
    // Outside the test for an answer, so the row hears back even when there is none.
    tellHostingRowLoaded();
}

void WikiResultViewController::imageIsAvailable(Image& image)
{
    std::shared_ptr<ui::Image> picture = decodedPicture(image);
    if (!picture)
        return;
    // shared_from_this requires that the image is already owned by a shared_ptr.
    if (const std::shared_ptr<Answer> answer = answerOfContext(context()))
        answer->addImage(image.shared_from_this());
    showPicture(std::move(picture));
    ui::Rect pictureFrame = resultImageView_->frame();
    pictureFrame.origin.y = textBottom() + kArticlePictureGap;
    resultImageView_->setFrame(pictureFrame);
    ui::Rect frame = view()->frame();
    // Adds to the height refresh left: with no picture before, 150 becomes 315, the same as when
    // refresh lays the picture out itself.
    frame.size.height += pictureFrame.height() + kArticlePictureGap;
    view()->setFrame(frame);
    tellHostingRowLoaded();
}

void WikiResultViewController::showPicture(std::shared_ptr<ui::Image> picture)
{
    resultImageView_->setHidden(false);
    resultImageView_->setImage(std::move(picture));
}

float WikiResultViewController::textBottom() const
{
    return resultTextView_->frame().maxY();
}

}  // namespace quorva
