namespace MirunEngine
{
    // The stock texts of a name tag.
    public enum NameTag
    {
        Untagged = 0,
        Hidden = 1,
        Obsolete = 2
    }
}
