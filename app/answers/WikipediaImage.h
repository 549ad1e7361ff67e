#pragma once
// The picture of an encyclopedia answer. The service hands out its picture
// addresses already escaped, so they are requested exactly as they arrive;
// escaping them again would turn every "%" into "%25".

#include "app/answers/Image.h"

namespace quorva {

class WikipediaImage final : public Image {
public:
    std::string escapedURLString() const override;
};

}  // namespace quorva
