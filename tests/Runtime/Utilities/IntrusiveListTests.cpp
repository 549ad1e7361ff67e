/*
 * Checks a doubly linked list whose nodes live inside the listed items, so that adding, moving and
 * removing only relinks nodes. The fixture links three items with the values 1, 2 and 3, and each
 * test changes the links and compares the values read from front to end. An empty list is a root
 * node linked to itself in both directions, which is checked wherever an operation should leave a
 * list empty. The last tests change or abandon a list while the safe iterator walks it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Utilities/IntrusiveList.h"

// The node is given a pointer to the item that contains it, which is how a walk gets from node to
// item. The item must therefore stay at its address while it is listed.
struct ListedItem
{
    explicit ListedItem(int value) : value(value) {}
    int value;
    IntrusiveListNode<ListedItem> node{this};
};

using ItemList = IntrusiveList<ListedItem>;

namespace
{
// Follows the forward links only, stopping at the root or at a null front, so an empty list gives
// an empty vector.
std::vector<int> Values(const ItemList& list)
{
    std::vector<int> values;
    for (const ItemList::Node* node = list.front(); node != nullptr && node != list.end(); node = node->GetNext())
        values.push_back(node->GetData()->value);
    return values;
}

bool IsSelfLinked(const ItemList& list)
{
    return list.empty() && list.end()->GetNext() == list.end() && list.end()->GetPrev() == list.end();
}
} // namespace

class IntrusiveListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (ListedItem& item : items)
            list.PushBack(item.node);
    }

    // Declared before the list, so the list is destroyed first, while the nodes it links still
    // exist.
    ListedItem items[3]{ListedItem(1), ListedItem(2), ListedItem(3)};
    ItemList list;
};

TEST_F(IntrusiveListTest, UnlinkTwiceChangesNothingTheSecondTime)
{
    items[1].node.Unlink();
    items[1].node.Unlink();
    EXPECT_FALSE(items[1].node.IsLinked());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(IntrusiveListTest, PushBackOfAMemberMovesItToTheEnd)
{
    // Item 3 is last already, so unlinking and relinking it has to give the same order.
    list.PushBack(items[2].node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    list.PushBack(items[0].node);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 1}));
}

TEST_F(IntrusiveListTest, InsertBeforeItselfDoesNothingAndBeforeTheRootAppends)
{
    ItemList::InsertBefore(items[1].node, items[1].node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    // The first argument is the place and the second the node to move: 3 goes before 1.
    ItemList::InsertBefore(items[0].node, items[2].node);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));

    ItemList other;
    // The root is the place after the last node, so inserting before it appends, even to an empty
    // list. The cast is needed because end() gives a const node. Item 2 leaves its old list in the
    // same step.
    ItemList::InsertBefore(const_cast<ItemList::Node&>(*other.end()), items[1].node);
    EXPECT_EQ(Values(other), (std::vector<int>{2}));
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1}));
}

TEST_F(IntrusiveListTest, SpliceBackMovesEveryNodeInOrder)
{
    ListedItem extra[2]{ListedItem(4), ListedItem(5)};
    ItemList other;
    for (ListedItem& item : extra)
        other.PushBack(item.node);
    list.SpliceBack(other);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(IsSelfLinked(other));
}

TEST_F(IntrusiveListTest, SwapWithEmptyListsLeavesEmptyOnesSelfLinked)
{
    ItemList empty;
    // Exchanging the root's pointers alone would leave this root pointing into the other list; the
    // side that receives nothing must point to itself.
    list.Swap(empty);
    EXPECT_TRUE(IsSelfLinked(list));
    EXPECT_EQ(Values(empty), (std::vector<int>{1, 2, 3}));
    empty.Swap(list);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(IsSelfLinked(empty));

    ItemList first;
    ItemList second;
    first.Swap(second);
    EXPECT_TRUE(IsSelfLinked(first));
    EXPECT_TRUE(IsSelfLinked(second));
}

TEST_F(IntrusiveListTest, SwapOfTwoFilledListsExchangesThem)
{
    ListedItem extra(4);
    ItemList other;
    other.PushBack(extra.node);
    list.Swap(other);
    EXPECT_EQ(Values(list), (std::vector<int>{4}));
    EXPECT_EQ(Values(other), (std::vector<int>{1, 2, 3}));
    // Values follows only forward links, so the backward link from each root is checked
    // separately.
    EXPECT_EQ(list.end()->GetPrev()->GetData()->value, 4);
    EXPECT_EQ(other.end()->GetPrev()->GetData()->value, 3);
}

TEST_F(IntrusiveListTest, ClearUnlinksEveryFormerNode)
{
    list.Clear();
    EXPECT_TRUE(IsSelfLinked(list));
    for (const ListedItem& item : items)
        EXPECT_FALSE(item.node.IsLinked());
}

TEST_F(IntrusiveListTest, SafeIteratorSkipsNodesUnlinkedOrAddedDuringTheWalk)
{
    ListedItem late(4);
    std::vector<int> visited;
    IntrusiveListSafeIterator<ListedItem> iterator(list);
    while (iterator.Next())
    {
        ListedItem& item = *iterator.GetCurrent().GetData();
        visited.push_back(item.value);
        if (item.value == 1)
        {
            items[1].node.Unlink();
            list.PushBack(late.node);
        }
    }
    // Item 2 is unlinked before its turn and the late item is never visited. The late item still
    // lands between 1 and 3, which shows that 3 was not back in the list when it was appended
    // during the visit of 1.
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 4, 3}));
}

TEST_F(IntrusiveListTest, SafeIteratorStoppedEarlyUnlinksTheRestOnClear)
{
    IntrusiveListSafeIterator<ListedItem> iterator(list);
    ASSERT_TRUE(iterator.Next());
    // Only item 1 was visited. Clearing the iterator unlinks the nodes still waiting, and the
    // visited one stays in the list.
    iterator.Clear();
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
    EXPECT_FALSE(items[1].node.IsLinked());
    EXPECT_FALSE(items[2].node.IsLinked());
}
