using System.Collections;

namespace MirunEngine
{
    // Walks the states by index, asking for the count at every step, so
    // states added or removed meanwhile move where it stops.
    sealed class AnimationStateIterator : IEnumerator
    {
        Animation owner;
        int position = -1;

        internal AnimationStateIterator(Animation owner)
        {
            this.owner = owner;
        }

        public bool MoveNext()
        {
            int count = owner.GetStateCount();
            position++;
            return position < count;
        }

        public void Reset()
        {
            position = -1;
        }

        public object Current
        {
            get { return owner.GetStateAtIndex(position); }
        }
    }
}
