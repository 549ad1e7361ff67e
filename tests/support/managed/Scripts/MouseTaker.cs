using MirunEngine;

// Takes every mouse-down its OnGUI sees, as a control under the pointer would.
public class MouseTaker : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.MouseDown)
            Event.current.Use();
    }
}
