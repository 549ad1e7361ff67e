#pragma once
// What the iPad overlay asks of the iPad's conversation screen, which sits on
// its second page. The screen installs its maker when it joins the app;
// until then the iPad overlay has the character page alone.

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

namespace quorva {

class PondraWolframViewControllerDelegate;

class IPadConversationPage {
public:
    virtual ~IPadConversationPage() = default;
    virtual std::shared_ptr<ui::ViewController> pageViewController() = 0;
    // Not retained; cleared with nullptr when the overlay goes.
    virtual void setDelegate(PondraWolframViewControllerDelegate* delegate) = 0;
    // Any thread: starts or stops a voice request on the main thread.
    virtual void startRecordingInMainThread() = 0;
    virtual void refreshHeaderView() = 0;

    using Maker = std::function<std::shared_ptr<IPadConversationPage>()>;
    static void installMaker(Maker maker);
    // Nothing without a maker.
    static std::shared_ptr<IPadConversationPage> make();
};

}  // namespace quorva
