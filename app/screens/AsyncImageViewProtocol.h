#pragma once
// What a picture loader tells its consumer. The failure report is optional:
// a consumer that does not override it hears nothing of a failed transfer.

#include "Frameworks/foundation/URLError.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class AsyncImageView;

class AsyncImageViewProtocol {
public:
    virtual ~AsyncImageViewProtocol() = default;
    // image is none when the bytes were no picture.
    virtual void imageLoaderDidLoadImage(AsyncImageView& loader, const std::shared_ptr<ui::Image>& image,
                                         const std::string& typeOfImage,
                                         const std::optional<ui::IndexPath>& indexPathRow) = 0;
    virtual void imageLoaderDidReceiveError(AsyncImageView&, const foundation::URLError&, const std::string&,
                                            const std::optional<ui::IndexPath>&)
    {
    }
};

}  // namespace quorva
