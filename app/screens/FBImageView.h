#pragma once
// A picture view that loads its picture from a web address. Setting another
// address cancels the load under way and starts a new one; a picture that
// arrives becomes the view's image, sizes the view and asks the view two
// levels up to lay out again. The transfer never keeps the view alive: a
// view that goes away cancels it, and no reply reaches it afterwards.

#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/ImageView.h"

#include <memory>
#include <string>

namespace quorva {

class FBImageView final : public ui::ImageView {
public:
    explicit FBImageView(ui::Rect frame);
    ~FBImageView() override;

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url);
    void load();
    void cancelLoad();

    bool loading() const { return connection_ != nullptr; }
    bool loaded() const { return loaded_; }
    const foundation::Data& data() const { return data_; }
    const std::shared_ptr<foundation::URLConnection>& connection() const { return connection_; }

    void connectionDidReceiveResponse(foundation::URLConnection& connection, const foundation::URLResponse& response);
    void connectionDidReceiveData(foundation::URLConnection& connection, const foundation::Data& data);
    void connectionDidFinishLoading(foundation::URLConnection& connection);
    void connectionDidFailWithError(foundation::URLConnection& connection, const foundation::URLError& error);

private:
    class Relay;

    std::string url_;
    std::shared_ptr<foundation::URLConnection> connection_;
    foundation::Data data_;
    bool loaded_ = false;
};

}  // namespace quorva
