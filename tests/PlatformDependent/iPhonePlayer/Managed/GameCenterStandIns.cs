using System;
using System.Runtime.InteropServices;

// Small stand-ins of the game centre classes the native glue calls by name:
// each call goes to the call log with its arguments spelled out.
namespace MirunEngine.SocialPlatforms.GameCenter
{
    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public long m_Value;
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public override string ToString()
        {
            return m_Category + "/" + m_Value + "/" + m_FormattedValue + "/" + m_PlayerID + "/" + m_Rank;
        }
    }

    public class GameCenterPlatform
    {
        static void AuthenticateCallbackWrapper(int result) { CallLog.Add("AuthenticateCallbackWrapper " + result); }
        static void ScoreCallbackWrapper(int result) { CallLog.Add("ScoreCallbackWrapper " + result); }
        static void LeaderboardCallbackWrapper(int result) { CallLog.Add("LeaderboardCallbackWrapper " + result); }
        static void TriggerUsersCallbackWrapper() { CallLog.Add("TriggerUsersCallbackWrapper"); }
        static void ScoreLoaderCallbackWrapper(GcScoreData[] scores)
        {
            CallLog.Add("ScoreLoaderCallbackWrapper [" + string.Join(" ", Array.ConvertAll(scores, s => s.ToString())) + "]");
        }
    }

    public class GcLeaderboard
    {
        void SetScores(GcScoreData[] scores)
        {
            CallLog.Add("SetScores [" + string.Join(" ", Array.ConvertAll(scores, s => s.ToString())) + "]");
        }
        void SetLocalScore(GcScoreData score) { CallLog.Add("SetLocalScore " + score); }
        void SetMaxRange(int maxRange) { CallLog.Add("SetMaxRange " + maxRange); }
        void SetTitle(string title) { CallLog.Add("SetTitle " + title); }
    }
}
