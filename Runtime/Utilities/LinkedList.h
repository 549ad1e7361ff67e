#pragma once

template <class T> class List;

// A link embedded in its owner, so joining and leaving a list is a few pointer
// writes and never allocates. Unlinked, it has no neighbours; destroying a
// linked node unlinks it first.
template <class T> class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    T* GetData() const { return m_Owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

    // No effect on an unlinked node.
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

private:
    friend class List<T>;

    void InsertBefore(ListNode& position)
    {
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Owner;
};

// A circular list around a head node that points to itself while empty. The
// list owns none of its nodes; clearing or destroying it only unlinks them.
template <class T> class List
{
public:
    using Node = ListNode<T>;

    List() { ResetHead(); }
    ~List()
    {
        clear();
        m_Head.m_Prev = nullptr;
        m_Head.m_Next = nullptr;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Head.m_Next == &m_Head; }
    // Null when empty.
    Node* front() const { return empty() ? nullptr : m_Head.m_Next; }
    // The head itself: walking with GetNext stops here.
    const Node* end() const { return &m_Head; }

    // A node linked elsewhere leaves that list first.
    void push_back(Node& node)
    {
        node.RemoveFromList();
        node.InsertBefore(m_Head);
    }

    // Moves every node of other to the end of this list, keeping their order.
    void append(List& other)
    {
        if (&other == this || other.empty())
            return;
        Node* first = other.m_Head.m_Next;
        Node* last = other.m_Head.m_Prev;
        other.ResetHead();
        LinkChainBefore(first, last, m_Head);
    }

    void swap(List& other)
    {
        if (&other == this)
            return;
        Node* firstA = empty() ? nullptr : m_Head.m_Next;
        Node* lastA = m_Head.m_Prev;
        Node* firstB = other.empty() ? nullptr : other.m_Head.m_Next;
        Node* lastB = other.m_Head.m_Prev;
        ResetHead();
        other.ResetHead();
        if (firstB != nullptr)
            LinkChainBefore(firstB, lastB, m_Head);
        if (firstA != nullptr)
            LinkChainBefore(firstA, lastA, other.m_Head);
    }

    // Unlinks every node.
    void clear()
    {
        while (!empty())
            m_Head.m_Next->RemoveFromList();
    }

private:
    void ResetHead()
    {
        m_Head.m_Prev = &m_Head;
        m_Head.m_Next = &m_Head;
    }

    static void LinkChainBefore(Node* first, Node* last, Node& position)
    {
        first->m_Prev = position.m_Prev;
        last->m_Next = &position;
        position.m_Prev->m_Next = first;
        position.m_Prev = last;
    }

    Node m_Head;
};
