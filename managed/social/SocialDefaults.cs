namespace MirunEngine.SocialPlatforms.Impl
{
    // The literals shared by the social objects and the backends.
    internal static class SocialDefaults
    {
        internal const string kPlaceholderName = "Unknown player";
        // A local profile still carrying it has not been filled from the service.
        internal const string kPlaceholderID = "0";
        internal const string kDefaultBoard = "Default board";
        internal const string kSeparator = " - ";
        // What every backend says to a request that needs a signed-in player.
        internal const string kNotSignedIn = "The local user is not authenticated";
    }
}
