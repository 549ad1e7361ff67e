/*
 * Returns the stored picture address unchanged, or an empty string.
 */
#include "app/answers/WikipediaImage.h"

namespace quorva {

std::string WikipediaImage::escapedURLString() const
{
    return imageURL().value_or(std::string());
}

}  // namespace quorva
