namespace MirunEngine
{
    // Directional wind acts everywhere; any other mode is spherical, limited
    // to the zone's radius.
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1
    }
}
