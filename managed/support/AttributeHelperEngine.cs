using System;
using System.Collections.Generic;

namespace MirunEngine
{
    static class AttributeHelperEngine
    {
        // Every type the class's required-component attributes name, its
        // bases' included; null when there is none.
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = new List<Type>();
            foreach (RequireComponent attribute in klass.GetCustomAttributes(typeof(RequireComponent), true))
            {
                if (attribute.m_Type0 != null)
                    required.Add(attribute.m_Type0);
                if (attribute.m_Type1 != null)
                    required.Add(attribute.m_Type1);
            }
            return required.Count > 0 ? required.ToArray() : null;
        }

        // A player has no editor scripts.
        public static bool CheckIsEditorScript(Type klass)
        {
            return false;
        }
    }
}
