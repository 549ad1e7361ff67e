#pragma once
// One row of a table: a content view for what the row shows, the style's
// text labels, a background view and the selection highlight.

#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// The values are the platform's.
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    Label* textLabel() const { return textLabel_.get(); }
    // Nothing for the default style, which has one label only.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelectedAnimated(bool selected, bool animated);

    virtual void prepareForReuse() {}
    void layoutSubviews() override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
};

}  // namespace ui
