#pragma once

#include <cstddef>
#include <utility>

template <class T> class IntrusiveList;

// A link embedded in its owner, so joining and leaving a list is a few pointer
// writes and never allocates. The links come first, then the owner word that
// the list never reads. A node is linked exactly when it has a previous node;
// destroying a linked node unlinks it first.
template <class T> class IntrusiveListNode
{
public:
    explicit IntrusiveListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~IntrusiveListNode() { Unlink(); }
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;

    bool IsLinked() const { return m_Prev != nullptr; }
    T* GetData() const { return m_Owner; }
    IntrusiveListNode* GetNext() const { return m_Next; }
    IntrusiveListNode* GetPrev() const { return m_Prev; }

    // No effect on an unlinked node.
    void Unlink()
    {
        if (!IsLinked())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

private:
    friend class IntrusiveList<T>;

    IntrusiveListNode* m_Prev = nullptr;
    IntrusiveListNode* m_Next = nullptr;
    T* m_Owner;
};

// A circular list around a root node that points to itself while empty. The
// list owns none of its nodes; clearing or destroying it only unlinks them.
template <class T> class IntrusiveList
{
public:
    using Node = IntrusiveListNode<T>;

    IntrusiveList() { ResetRoot(); }
    ~IntrusiveList()
    {
        Clear();
        m_Root.m_Prev = nullptr;
        m_Root.m_Next = nullptr;
    }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    // Null when empty.
    Node* front() const { return empty() ? nullptr : m_Root.m_Next; }
    // The root itself: walking with GetNext stops here.
    const Node* end() const { return &m_Root; }

    // A node linked elsewhere, or earlier in this list, leaves its place first.
    void PushBack(Node& node) { InsertBefore(m_Root, node); }

    // Links node just before position; a list's root as position appends to
    // that list. Inserting a node before itself changes nothing.
    static void InsertBefore(Node& position, Node& node)
    {
        if (&position == &node)
            return;
        node.Unlink();
        node.m_Prev = position.m_Prev;
        node.m_Next = &position;
        position.m_Prev->m_Next = &node;
        position.m_Prev = &node;
    }

    // Moves every node of other to the end of this list, keeping their order.
    void SpliceBack(IntrusiveList& other)
    {
        if (&other == this || other.empty())
            return;
        Node* first = other.m_Root.m_Next;
        Node* last = other.m_Root.m_Prev;
        other.ResetRoot();
        first->m_Prev = m_Root.m_Prev;
        last->m_Next = &m_Root;
        m_Root.m_Prev->m_Next = first;
        m_Root.m_Prev = last;
    }

    std::size_t Size() const
    {
        std::size_t count = 0;
        for (const Node* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

    // Unlinks every node.
    void Clear()
    {
        Node* node = m_Root.m_Next;
        while (node != &m_Root)
        {
            Node* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        ResetRoot();
    }

    // Exchanges the roots' links, mends a root left pointing at the other
    // (an empty list), then points the end nodes at their new root.
    void Swap(IntrusiveList& other)
    {
        Node& a = m_Root;
        Node& b = other.m_Root;
        std::swap(a.m_Prev, b.m_Prev);
        std::swap(a.m_Next, b.m_Next);
        if (b.m_Prev == &a)
            b.m_Prev = &b;
        if (a.m_Prev == &b)
            a.m_Prev = &a;
        if (b.m_Next == &a)
            b.m_Next = &b;
        if (a.m_Next == &b)
            a.m_Next = &a;
        b.m_Prev->m_Next = &b;
        b.m_Next->m_Prev = &b;
        a.m_Prev->m_Next = &a;
        a.m_Next->m_Prev = &a;
    }

private:
    void ResetRoot()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }

    Node m_Root;
};

// Walks a list while the visited objects may join or leave it: every node is
// first taken into a private list, and each step moves the next one back to
// the end of the walked list before handing it out. A node unlinked during a
// step drops out of whichever list holds it; a node added to the walked list
// is not visited. Stopping early unlinks the nodes not yet visited.
template <class T> class IntrusiveListSafeIterator
{
public:
    using Node = IntrusiveListNode<T>;

    explicit IntrusiveListSafeIterator(IntrusiveList<T>& list) : m_List(list) { m_Remaining.Swap(list); }
    IntrusiveListSafeIterator(const IntrusiveListSafeIterator&) = delete;
    IntrusiveListSafeIterator& operator=(const IntrusiveListSafeIterator&) = delete;

    // False once no node remains.
    bool Next()
    {
        m_Current = m_Remaining.front();
        if (m_Current == nullptr)
            return false;
        m_List.PushBack(*m_Current);
        return true;
    }

    Node& GetCurrent() const { return *m_Current; }

    // Unlinks the nodes not visited yet.
    void Clear() { m_Remaining.Clear(); }

private:
    IntrusiveList<T>& m_List;
    IntrusiveList<T> m_Remaining;
    Node* m_Current = nullptr;
};
