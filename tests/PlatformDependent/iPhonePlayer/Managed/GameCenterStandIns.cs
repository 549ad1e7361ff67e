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

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;

        public override string ToString()
        {
            return m_Identifier + "/" + m_PercentCompleted + "/" + m_Completed + "/" + m_Hidden;
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public object m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;

        public override string ToString()
        {
            return m_Identifier + "/" + m_Title + "/" + (m_Image == null ? "no image" : "image") + "/" +
                   m_AchievedDescription + "/" + m_UnachievedDescription + "/" + m_Hidden + "/" + m_Points;
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string m_UserName;
        public string m_UserID;
        public int m_IsFriend;
        public object m_Image;

        public override string ToString()
        {
            return m_UserName + "/" + m_UserID + "/" + m_IsFriend + "/" + (m_Image == null ? "no image" : "image");
        }
    }

    public class GameCenterPlatform
    {
        static void TriggerFriendsCallbackWrapper(int result) { CallLog.Add("TriggerFriendsCallbackWrapper " + result); }
        static void ClearFriends(int count) { CallLog.Add("ClearFriends " + count); }
        static void ClearUsers(int count) { CallLog.Add("ClearUsers " + count); }
        static void SetFriends(GcUserProfileData data, int index) { CallLog.Add("SetFriends " + data + " " + index); }
        static void SetUser(GcUserProfileData data, int index) { CallLog.Add("SetUser " + data + " " + index); }
        static void SetFriendImage(object texture, int index) { CallLog.Add("SetFriendImage " + index); }
        static void SetUserImage(object texture, int index) { CallLog.Add("SetUserImage " + index); }
        static void ProgressCallbackWrapper(int result) { CallLog.Add("ProgressCallbackWrapper " + result); }
        static void TriggerResetAchievementCallback(int result) { CallLog.Add("TriggerResetAchievementCallback " + result); }
        static void TriggerAchievementDescriptionCallback() { CallLog.Add("TriggerAchievementDescriptionCallback"); }
        static void ClearAchievementDescriptions(int count) { CallLog.Add("ClearAchievementDescriptions " + count); }
        static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
        {
            CallLog.Add("SetAchievementDescription " + data + " " + index);
        }
        static void SetAchievementDescriptionImage(object texture, int index)
        {
            CallLog.Add("SetAchievementDescriptionImage " + index);
        }
        static void AchievementCallbackWrapper(GcAchievementData[] achievements)
        {
            CallLog.Add("AchievementCallbackWrapper [" + string.Join(" ", Array.ConvertAll(achievements, a => a.ToString())) + "]");
        }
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
