// The game centre class the glue calls by name, reduced to a counter, so the
// benchmark measures the calls rather than what a script does with them.
namespace MirunEngine.SocialPlatforms.GameCenter
{
    public class GameCenterPlatform
    {
        public static int scoreCallbacks;
        static void ScoreCallbackWrapper(int result) { scoreCallbacks += result; }
    }
}
