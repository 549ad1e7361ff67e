#pragma once
// Compares a drawing with its reference in tests/fixtures/screens, made by
// our renderer and checked by eye once. QUORVA_REMAKE_SCREENS=1 writes the
// references afresh instead (see the folder's README).

#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/View.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quorva::test {

inline void expectMatchesReference(ui::View& view, const std::string& name)
{
    const std::string path = std::string(QUORVA_FIXTURES_DIR) + "/screens/" + name + ".png";
    const ui::Bitmap drawn = ui::renderToBitmap(view);
    if (const char* remake = std::getenv("QUORVA_REMAKE_SCREENS"); remake && std::string(remake) == "1") {
        ASSERT_TRUE(drawn.writePng(path)) << path;
        return;
    }
    const std::optional<ui::Bitmap> reference = ui::Bitmap::readPng(path);
    ASSERT_TRUE(reference) << "missing reference " << path;
    // Anti-aliased text may move by a shade between library versions.
    EXPECT_LT(drawn.fractionDifferingFrom(*reference, 24), 0.01) << name;
}

}  // namespace quorva::test
