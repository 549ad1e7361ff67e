using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The rectangles of the controls met in key-press events, by control ID.
    // Every control of a key-press pass stores one, so a store is a hash, a
    // probe or two and two writes: the class library's dictionary called its
    // key comparer twice and copied the rectangle through three frames.
    // Control IDs are positive, so 0 marks a free slot.
    internal sealed class ControlRectTable
    {
        const int kInitialBits = 6;

        int[] m_Ids = new int[1 << kInitialBits];
        Rect[] m_Rects = new Rect[1 << kInitialBits];
        // 32 less the capacity's bits: the hash keeps its top bits.
        int m_Shift = 32 - kInitialBits;
        int m_Count;

        public int Count { get { return m_Count; } }

        // Replaces the rectangle already stored for the ID.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Set(int id, ref Rect rect)
        {
            int[] ids = m_Ids;
            int mask = ids.Length - 1;
            int slot = Hash(id);
            int held;
            while ((held = ids[slot]) != id)
            {
                if (held == 0)
                {
                    slot = Add(id);
                    break;
                }
                slot = (slot + 1) & mask;
            }
            m_Rects[slot] = rect;
        }

        public bool TryGetValue(int id, out Rect rect)
        {
            int slot = SlotOf(id);
            bool found = m_Ids[slot] == id;
            rect = found ? m_Rects[slot] : default(Rect);
            return found;
        }

        public void Clear()
        {
            if (m_Count == 0)
                return;
            Array.Clear(m_Ids, 0, m_Ids.Length);
            m_Count = 0;
        }

        // Fibonacci hashing spreads the runs of consecutive IDs that each list
        // hands out.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        int Hash(int id)
        {
            return (int)(((uint)id * 2654435769u) >> m_Shift);
        }

        // The ID's slot, or the free slot where it would go.
        int SlotOf(int id)
        {
            int[] ids = m_Ids;
            int mask = ids.Length - 1;
            int slot = Hash(id);
            while (ids[slot] != id && ids[slot] != 0)
                slot = (slot + 1) & mask;
            return slot;
        }

        // Kept at most half full, so a probe ends at a free slot soon.
        int Add(int id)
        {
            if (2 * (m_Count + 1) > m_Ids.Length)
                Grow();
            int slot = SlotOf(id);
            m_Ids[slot] = id;
            ++m_Count;
            return slot;
        }

        void Grow()
        {
            int[] ids = m_Ids;
            Rect[] rects = m_Rects;
            m_Ids = new int[ids.Length * 2];
            m_Rects = new Rect[ids.Length * 2];
            --m_Shift;
            for (int i = 0; i < ids.Length; ++i)
            {
                if (ids[i] == 0)
                    continue;
                int slot = SlotOf(ids[i]);
                m_Ids[slot] = ids[i];
                m_Rects[slot] = rects[i];
            }
        }
    }
}
