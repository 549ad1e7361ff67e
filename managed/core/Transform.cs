using System.Collections;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public class Transform : Component, IEnumerable
    {
        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public IEnumerator GetEnumerator()
        {
            return new ChildEnumerator(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        // Reads the count at every step, so children added or removed during
        // a walk change how far it goes.
        sealed class ChildEnumerator : IEnumerator
        {
            Transform m_Outer;
            int m_CurrentIndex = -1;

            internal ChildEnumerator(Transform outer)
            {
                m_Outer = outer;
            }

            public object Current
            {
                get { return m_Outer.GetChild(m_CurrentIndex); }
            }

            public bool MoveNext()
            {
                return ++m_CurrentIndex < m_Outer.childCount;
            }

            public void Reset()
            {
                m_CurrentIndex = -1;
            }
        }
    }
}
