using MirunEngine;

// Stands in for the terrain's managed class: additive level loads tell it
// how far their lightmap indices moved.
public class Terrain : MonoBehaviour
{
    void ShiftLightmapIndex(int offset) { CallLog.Add("shift " + offset); }
}

public class NotTerrain : MonoBehaviour
{
    void ShiftLightmapIndex(int offset) { CallLog.Add("wrong " + offset); }
}
