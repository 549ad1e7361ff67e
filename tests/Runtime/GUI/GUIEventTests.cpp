/*
 * Checks GUIEvent as a value: what a new one holds, and that copying and assigning duplicate the
 * command name instead of sharing its pointer.
 */
#include "Runtime/GUI/GUIEvent.h"

#include <gtest/gtest.h>

#include <string>

TEST(GUIEvent, ANewEventIsIgnoredAndEmpty)
{
    const GUIEvent event;
    EXPECT_EQ(event.type, kGUIIgnore);
    EXPECT_EQ(event.mousePosition, Vector2f::zero);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(GUIEvent, CopiesOwnTheirCommandName)
{
    GUIEvent original;
    original.type = kGUIKeyDown;
    original.character = 'q';
    original.SetCommandName("Copy");

    const GUIEvent copy(original);
    ASSERT_NE(copy.commandName, nullptr);
    EXPECT_NE(copy.commandName, original.commandName);
    EXPECT_EQ(std::string(copy.commandName), "Copy");
    EXPECT_EQ(copy.character, 'q');

    GUIEvent assigned;
    assigned.SetCommandName("Paste");
    // The target already owns "Paste", so assignment must replace a string, not just fill a null
    // pointer.
    assigned = original;
    EXPECT_NE(assigned.commandName, original.commandName);
    EXPECT_EQ(std::string(assigned.commandName), "Copy");
    EXPECT_EQ(assigned.type, kGUIKeyDown);

    // Releasing the old name before copying it would destroy the source here.
    assigned = assigned;
    EXPECT_EQ(std::string(assigned.commandName), "Copy");
    assigned = GUIEvent();
    EXPECT_EQ(assigned.commandName, nullptr);
}
