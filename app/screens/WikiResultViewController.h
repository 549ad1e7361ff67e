#pragma once
// The answer row of an encyclopedia answer: the article's title, its text
// and one picture under the text once it is here.

#include "app/screens/ContextDisplayViewController.h"
#include "app/screens/PictureListener.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TextView.h"

namespace quorva {

class WikiResultViewController : public ContextDisplayViewController, public PictureListener {
public:
    explicit WikiResultViewController(std::string nibName = "WikiResultViewController");

    std::string className() const override { return "WikiResultViewController"; }
    void loadView() override;
    bool prefersStatusBarHidden() const override { return false; }
    bool respondsToSelector(const std::string& selector) const override
    {
        return selector == "adaptToOrientationChange";
    }

    // Lays out the article (with a picture already here) and reports loaded,
    // whatever the context; a missing picture is asked for.
    void refresh() override;
    // A picture that arrived grows the view and reports loaded again; a
    // failed one changes nothing.
    void imageIsAvailable(Image& image) override;

    const std::shared_ptr<ui::TextView>& resultTextView() const { return resultTextView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& resultImageView() const { return resultImageView_; }

private:
    void showPicture(std::shared_ptr<ui::Image> picture);
    float textBottom() const;

    std::shared_ptr<ui::TextView> resultTextView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> resultImageView_;
};

}  // namespace quorva
