namespace MirunEngine
{
    // Runs a laid-out window's script function inside the window's layout
    // frame: in the layout event the frame's root becomes the window's own
    // stack, in every other event its cursor starts again.
    sealed class LayoutWindowFunction
    {
        readonly GUI.WindowFunction m_Function;
        readonly Rect m_Rect;
        readonly GUILayoutConstraint[] m_Constraints;

        internal LayoutWindowFunction(GUI.WindowFunction function, Rect rect, GUILayoutConstraint[] constraints)
        {
            m_Function = function;
            m_Rect = rect;
            m_Constraints = constraints;
        }

        internal void Run(int id)
        {
            GUILayoutStack root = GUILayoutUtility.TopStack;
            if (Event.current.type == EventType.Layout)
            {
                GUIWindowRecord window = GUIWindowRegistry.activeRegistry.FindWindow(id);
                root.rebaseChildren = true;
                root.rect = m_Rect;
                if (m_Constraints != null)
                    root.ApplyConstraints(m_Constraints);
                root.isWindowStack = true;
                root.windowId = id;
                root.style = window.style;
            }
            else
            {
                root.cursor = 0;
            }
            m_Function(id);
        }
    }
}
