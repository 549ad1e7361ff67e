using System;

namespace MirunEngine.SocialPlatforms.Impl
{
    public class Score : IScore
    {
        const string kDefaultCategory = "unknown";

        string m_FormattedValue;
        string m_PlayerID;
        string m_Category;
        DateTime m_Date;
        int m_Rank;
        long m_Value;

        public Score() : this(kDefaultCategory, -1)
        {
        }

        public Score(string category, long value)
            : this(category, value, SocialDefaults.kPlaceholderID, DateTime.Now, "", -1)
        {
        }

        public Score(string category, long value, string playerID, DateTime date, string formattedValue, int rank)
        {
            m_Category = category;
            m_Value = value;
            m_PlayerID = playerID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public override string ToString()
        {
            return "Rank: '" + m_Rank + "' Value: '" + m_Value + "' Category: '" + m_Category + "' PlayerID: '" +
                   m_PlayerID + "' Date: '" + m_Date + "'";
        }

        public void ReportScore(Action<bool> callback)
        {
            SocialPlatformFacade.Active.ReportScore(m_Value, m_Category, callback);
        }

        public void SetDate(DateTime date) { m_Date = date; }
        public void SetFormattedValue(string text) { m_FormattedValue = text; }
        public void SetPlayerID(string id) { m_PlayerID = id; }
        public void SetRank(int rank) { m_Rank = rank; }

        public string category { get { return m_Category; } set { m_Category = value; } }
        public long value { get { return m_Value; } set { m_Value = value; } }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string playerID { get { return m_PlayerID; } }
        public int rank { get { return m_Rank; } }
    }

    public class ScoreBoard : IScoreBoard
    {
        IScore m_LocalPlayerScore;
        IScore[] m_Scores;
        string m_Title;
        string[] m_UserFilter;
        string m_Category;
        internal bool m_LoadingFlag;
        uint m_MaxRange;
        PlayerScope m_PlayerScope;
        Range m_Range;
        ScoreTimeScope m_TimeScope;

        public ScoreBoard()
        {
            m_LocalPlayerScore = new Score(SocialDefaults.kDefaultBoard, 0);
            m_Scores = new Score[0];
            m_Title = SocialDefaults.kDefaultBoard;
            m_UserFilter = new string[0];
            m_Category = SocialDefaults.kDefaultBoard;
            m_LoadingFlag = false;
            m_MaxRange = 0;
            m_PlayerScope = PlayerScope.Global;
            m_Range = new Range(1, 10);
            m_TimeScope = ScoreTimeScope.AllTime;
        }

        public override string ToString()
        {
            return "Category: '" + m_Category + "' Title: '" + m_Title + "' Loading: '" + m_LoadingFlag +
                   "' Range: [" + m_Range.start + "," + m_Range.length + "] MaxRange: '" + m_MaxRange +
                   "' Scores: '" + m_Scores.Length + "' PlayerScope: '" + m_PlayerScope + "' TimeScope: '" +
                   m_TimeScope + "' UserFilter: '" + m_UserFilter.Length + "'";
        }

        public void LoadScores(Action<bool> callback)
        {
            SocialPlatformFacade.ActiveInternal.LoadScores(this, callback);
        }

        public bool loading
        {
            get { return SocialPlatformFacade.ActiveInternal.IsLoading(this); }
        }

        public void SetUserFilter(string[] userIDs) { m_UserFilter = userIDs; }
        public string[] GetUserFilter() { return m_UserFilter; }
        public void SetLocalPlayerScore(IScore score) { m_LocalPlayerScore = score; }
        public void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        public void SetScores(IScore[] scores) { m_Scores = scores; }
        public void SetTitle(string title) { m_Title = title; }

        public string category { get { return m_Category; } set { m_Category = value; } }
        public PlayerScope playerScope { get { return m_PlayerScope; } set { m_PlayerScope = value; } }
        public Range range { get { return m_Range; } set { m_Range = value; } }
        public ScoreTimeScope timeScope { get { return m_TimeScope; } set { m_TimeScope = value; } }
        public IScore localPlayerScore { get { return m_LocalPlayerScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }
    }
}
