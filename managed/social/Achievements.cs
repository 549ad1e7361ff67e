using System;
using MirunEngine;

namespace MirunEngine.SocialPlatforms.Impl
{
    public class AchievementProgress : IAchievement
    {
        const string kDefaultIdentifier = "unknown";

        string m_Identifier;
        bool m_Completed;
        bool m_Hidden;
        DateTime m_LastReportedDate;
        double m_PercentComplete;

        public AchievementProgress() : this(kDefaultIdentifier, 0.0)
        {
        }

        // Never reported, so the earliest date there is.
        public AchievementProgress(string identifier, double percent)
            : this(identifier, percent, false, false, DateTime.MinValue)
        {
        }

        public AchievementProgress(string identifier, double percent, bool completed, bool hidden, DateTime date)
        {
            m_Identifier = identifier;
            m_PercentComplete = percent;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportedDate = date;
        }

        public override string ToString()
        {
            return m_Identifier + SocialDefaults.kSeparator + m_PercentComplete + SocialDefaults.kSeparator +
                   m_Completed + SocialDefaults.kSeparator + m_Hidden + SocialDefaults.kSeparator + m_LastReportedDate;
        }

        public void ReportProgress(Action<bool> callback)
        {
            SocialPlatformFacade.Active.ReportProgress(m_Identifier, m_PercentComplete, callback);
        }

        public void SetCompleted(bool value) { m_Completed = value; }
        public void SetHidden(bool value) { m_Hidden = value; }
        public void SetLastReportedDate(DateTime date) { m_LastReportedDate = date; }

        public string identifier { get { return m_Identifier; } set { m_Identifier = value; } }
        public double percentComplete { get { return m_PercentComplete; } set { m_PercentComplete = value; } }
        public bool completed { get { return m_Completed; } }
        public bool hidden { get { return m_Hidden; } }
        public DateTime lastReportedDate { get { return m_LastReportedDate; } }
    }

    public class AchievementInfo : IAchievementDescription
    {
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        string m_Identifier;
        bool m_Hidden;
        int m_MaximumPoints;

        public AchievementInfo(string identifier, string title, Texture2D image, string achievedText,
                               string unachievedText, bool hidden, int points)
        {
            m_Identifier = identifier;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedText;
            m_UnachievedDescription = unachievedText;
            m_Hidden = hidden;
            m_MaximumPoints = points;
        }

        public override string ToString()
        {
            return m_Identifier + SocialDefaults.kSeparator + m_Title + SocialDefaults.kSeparator +
                   m_AchievedDescription + SocialDefaults.kSeparator + m_UnachievedDescription +
                   SocialDefaults.kSeparator + m_MaximumPoints + SocialDefaults.kSeparator + m_Hidden;
        }

        public void SetImage(Texture2D image) { m_Image = image; }

        public string identifier { get { return m_Identifier; } set { m_Identifier = value; } }
        public string title { get { return m_Title; } }
        public Texture2D image { get { return m_Image; } }
        public string achievedDescription { get { return m_AchievedDescription; } }
        public string unachievedDescription { get { return m_UnachievedDescription; } }
        public bool hidden { get { return m_Hidden; } }
        public int maximumPoints { get { return m_MaximumPoints; } }
    }
}
