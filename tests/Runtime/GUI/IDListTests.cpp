/*
 * Checks how a hint list hands out control identifiers. A pass walks the entries with list.index,
 * reuses the entry that matches the hint and otherwise appends one numbered from the global
 * counter. Setting index back to 0 starts another pass over the same entries, which is how
 * identifiers repeat.
 */
#include "Runtime/GUI/IDList.h"

#include <gtest/gtest.h>

#include "Runtime/GUI/GUIState.h"

TEST(IDList, TheSameHintsGiveTheSameIdentifiersPassAfterPass)
{
    IDListState list;
    const int first = IDList::CalculateNextFromHintList(list, 7);
    const int second = IDList::CalculateNextFromHintList(list, 7);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.index, 2);

    list.index = 0;
    EXPECT_EQ(IDList::CalculateNextFromHintList(list, 7), first);
    EXPECT_EQ(IDList::CalculateNextFromHintList(list, 7), second);
    EXPECT_EQ(list.entries.size(), 2u);
}

TEST(IDList, NewIdentifiersComeFromOneGrowingCounter)
{
    IDListState a;
    IDListState b;
    const int next = GetGUIGlobalState().nextControlID;
    EXPECT_EQ(IDList::CalculateNextFromHintList(a, 3), next);
    EXPECT_EQ(IDList::CalculateNextFromHintList(b, 3), next + 1);
    // An unknown hint appends after whatever the pass has reached.
    a.index = 0;
    EXPECT_EQ(IDList::CalculateNextFromHintList(a, 4), next + 2);
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(GetGUIGlobalState().nextControlID, next + 3);
}

TEST(IDList, AnEntryWithoutAnIdentifierGetsANewOne)
{
    IDListState list;
    // The pair is hint, then identifier. Identifier 0 counts as unassigned, so the matching hint 5
    // is not reused and a second entry is appended.
    list.entries.push_back({5, 0});
    const int next = GetGUIGlobalState().nextControlID;
    EXPECT_EQ(IDList::CalculateNextFromHintList(list, 5), next);
    EXPECT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.index, 2);
}

TEST(IDList, SkippingMovesOnlyForwardToAKnownIdentifier)
{
    IDListState list;
    list.entries.push_back({1, 10});
    list.entries.push_back({2, 20});
    list.entries.push_back({3, 30});
    // The search starts at position 1 and finds 30 at position 2; index stops on that entry, not
    // after it.
    list.index = 1;
    IDList::SkipToControlID(list, 30);
    EXPECT_EQ(list.index, 2);
    IDList::SkipToControlID(list, 10);
    EXPECT_EQ(list.index, 2) << "entries before the pass's position are not searched";
    IDList::SkipToControlID(list, 99);
    EXPECT_EQ(list.index, 2);
}
