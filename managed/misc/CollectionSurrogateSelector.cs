using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace MirunEngine
{
    // Hands the serializer the surrogates of generic lists and dictionaries;
    // it stands alone and cannot be chained.
    public class CollectionSurrogateSelector : ISurrogateSelector
    {
        public void ChainSelector(ISurrogateSelector selector)
        {
            throw new NotImplementedException("A collection surrogate selector cannot be chained.");
        }

        public ISurrogateSelector GetNextSelector()
        {
            throw new NotImplementedException("A collection surrogate selector has no next selector.");
        }

        public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
        {
            selector = null;
            if (!type.IsGenericType || type.IsGenericTypeDefinition)
                return null;
            Type definition = type.GetGenericTypeDefinition();
            if (definition == typeof(List<>))
            {
                selector = this;
                return ListSurrogate.instance;
            }
            if (definition == typeof(Dictionary<,>))
            {
                selector = this;
                Type surrogate = typeof(DictionarySurrogate<,>).MakeGenericType(type.GetGenericArguments());
                return (ISerializationSurrogate)Activator.CreateInstance(surrogate);
            }
            return null;
        }
    }
}
