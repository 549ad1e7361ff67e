using System;
using System.Runtime.InteropServices;
using MirunEngine;
using MirunEngine.SocialPlatforms.Impl;

namespace MirunEngine.SocialPlatforms.GameCenter
{
    // The records the native glue writes field by field; their layout is
    // fixed, so the fields keep this order. Dates are whole seconds since
    // 1970-01-01 00:00:00, flags are 1 or 0.

    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;

        public PlayerProfile ToProfile()
        {
            return new PlayerProfile(userName, userID, isFriend == 1, PresenceState.Unknown, image);
        }

        // Stores the profile at index; an index outside the array is logged and dropped.
        public void StoreInto(ref PlayerProfile[] profiles, int index)
        {
            if (index >= 0 && profiles != null && index < profiles.Length)
                profiles[index] = ToProfile();
            else
                Debug.LogLevel0("Game Center: no profile slot " + index + " for " + userID);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string identifier;
        public string title;
        public Texture2D image;
        public string achievedDescription;
        public string unachievedDescription;
        public int hidden;
        public int maximumPoints;

        public AchievementInfo ToAchievementInfo()
        {
            return new AchievementInfo(identifier, title, image, achievedDescription, unachievedDescription,
                                       hidden != 0, maximumPoints);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string identifier;
        public double percentComplete;
        public int completed;
        public int hidden;
        public int lastReportedDate;

        public AchievementProgress ToAchievementProgress()
        {
            return new AchievementProgress(identifier, percentComplete, completed != 0, hidden != 0,
                                           GcDates.FromSeconds(lastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string category;
        public long value;
        public int date;
        public string formattedValue;
        public string playerID;
        public int rank;

        public Score ToScore()
        {
            return new Score(category, value, playerID, GcDates.FromSeconds(date), formattedValue, rank);
        }
    }

    internal static class GcDates
    {
        static readonly DateTime kEpoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);

        internal static DateTime FromSeconds(int seconds)
        {
            return kEpoch.AddSeconds((double)seconds);
        }
    }
}
