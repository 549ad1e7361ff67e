using System;

namespace MirunEngine
{
    // Where a script class is offered in the editor's component menu.
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class ComponentMenuAttribute : Attribute
    {
        readonly string m_MenuPath;

        public ComponentMenuAttribute(string menuPath)
        {
            m_MenuPath = menuPath;
        }

        public string menuPath
        {
            get { return m_MenuPath; }
        }
    }

    // Names an item of the editor's context menu that calls the method.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ContextMenuItemAttribute : Attribute
    {
        readonly string m_ItemName;

        public ContextMenuItemAttribute(string itemName)
        {
            m_ItemName = itemName;
        }

        public string itemName
        {
            get { return m_ItemName; }
        }
    }
}
