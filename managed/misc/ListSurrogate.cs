using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;

namespace MirunEngine
{
    // Writes a generic list as the class library's own list writes itself
    // (count, exactly its elements, version 0), so either side reads the other.
    public class ListSurrogate : ISerializationSurrogate
    {
        internal static readonly ListSurrogate instance;

        static readonly string countName;
        static readonly string itemsName;
        static readonly string versionName;

        // The names are the library's: its list's serialized fields, told
        // apart on a list whose count (2) differs from its version.
        static ListSurrogate()
        {
            instance = new ListSurrogate();
            List<int> probe = new List<int>();
            probe.Add(0);
            probe.Add(0);
            probe.Add(0);
            probe.RemoveAt(0);
            foreach (MemberInfo member in FormatterServices.GetSerializableMembers(typeof(List<int>)))
            {
                FieldInfo field = (FieldInfo)member;
                if (field.FieldType == typeof(int[]))
                    itemsName = field.Name;
                else if ((int)field.GetValue(probe) == probe.Count)
                    countName = field.Name;
                else
                    versionName = field.Name;
            }
        }

        public static Array ElementArrayOf(IList list)
        {
            Array elements = Array.CreateInstance(list.GetType().GetGenericArguments()[0], list.Count);
            list.CopyTo(elements, 0);
            return elements;
        }

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            info.AddValue(countName, list.Count);
            info.AddValue(itemsName, ElementArrayOf(list));
            info.AddValue(versionName, 0);
        }

        // A new list of the object's type, not the object given.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IList list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(countName);
            if (count == 0)
                return list;
            IEnumerator items = ((IEnumerable)info.GetValue(itemsName, typeof(Array))).GetEnumerator();
            while (list.Count < count && items.MoveNext())
                list.Add(items.Current);
            return list;
        }
    }
}
