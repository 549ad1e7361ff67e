using System.Collections.Generic;
using System.Runtime.Serialization;

namespace MirunEngine
{
    // A dictionary writes itself; reading makes a new one from its comparer
    // and its key/value pairs.
    public class DictionarySurrogate<TKey, TValue> : ISerializationSurrogate
    {
        static readonly string comparerName;
        static readonly string pairsName;

        // The names are the library's, the same for every dictionary type:
        // what a dictionary of one entry writes under its comparer and its pairs.
        static DictionarySurrogate()
        {
            Dictionary<int, int> probe = new Dictionary<int, int>();
            probe.Add(1, 1);
            SerializationInfo info = new SerializationInfo(probe.GetType(), new FormatterConverter());
            probe.GetObjectData(info, new StreamingContext(StreamingContextStates.All));
            foreach (SerializationEntry entry in info)
            {
                if (entry.ObjectType == typeof(IEqualityComparer<int>))
                    comparerName = entry.Name;
                else if (entry.Value is KeyValuePair<int, int>[])
                    pairsName = entry.Name;
            }
        }

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((Dictionary<TKey, TValue>)obj).GetObjectData(info, context);
        }

        // Data of three values or fewer holds no pairs.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IEqualityComparer<TKey> comparer = (IEqualityComparer<TKey>)info.GetValue(comparerName, typeof(IEqualityComparer<TKey>));
            Dictionary<TKey, TValue> dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount <= 3)
                return dictionary;
            KeyValuePair<TKey, TValue>[] pairs =
                (KeyValuePair<TKey, TValue>[])info.GetValue(pairsName, typeof(KeyValuePair<TKey, TValue>[]));
            if (pairs != null)
            {
                foreach (KeyValuePair<TKey, TValue> pair in pairs)
                    dictionary.Add(pair.Key, pair.Value);
            }
            return dictionary;
        }
    }
}
