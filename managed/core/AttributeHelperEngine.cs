using System;
using System.Collections.Generic;

namespace MirunEngine
{
    // Components a script class needs on its game object; the host adds them
    // before the script.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true, Inherited = false)]
    public sealed class RequiredComponentsAttribute : Attribute
    {
        public Type requiredType0;
        public Type requiredType1;
        public Type requiredType2;

        public RequiredComponentsAttribute(Type requiredComponent)
        {
            requiredType0 = requiredComponent;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2)
        {
            requiredType0 = requiredComponent;
            requiredType1 = requiredComponent2;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            requiredType0 = requiredComponent;
            requiredType1 = requiredComponent2;
            requiredType2 = requiredComponent3;
        }
    }

    // Marks a script class that only the editor runs.
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class EditorScriptAttribute : Attribute {}

    // What the scripting host asks of a script class. Nothing is cached: the
    // host asks once per class and keeps the answer itself.
    class AttributeHelperEngine
    {
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            for (; klass != null && klass != typeof(MonoBehaviour); klass = klass.BaseType)
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequiredComponentsAttribute), false);
                for (int i = 0; i < attributes.Length; ++i)
                {
                    RequiredComponentsAttribute attribute = (RequiredComponentsAttribute)attributes[i];
                    // The common case takes the attribute's three fields as they are, nulls and all.
                    if (required == null && attributes.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new Type[] { attribute.requiredType0, attribute.requiredType1, attribute.requiredType2 };
                    if (required == null)
                        required = new List<Type>();
                    AddIfSet(required, attribute.requiredType0);
                    AddIfSet(required, attribute.requiredType1);
                    AddIfSet(required, attribute.requiredType2);
                }
            }
            return required != null ? required.ToArray() : null;
        }

        public static bool CheckIsEditorScript(Type klass)
        {
            for (; klass != null && klass != typeof(MonoBehaviour); klass = klass.BaseType)
            {
                if (klass.GetCustomAttributes(typeof(EditorScriptAttribute), false).Length > 0)
                    return true;
            }
            return false;
        }

        static void AddIfSet(List<Type> types, Type type)
        {
            if (type != null)
                types.Add(type);
        }
    }
}
