using System;
using System.Collections.Generic;
using MirunEngine;

namespace MirunEngine.SocialPlatforms.Impl
{
    // A social backend without a service: signing in adds sample friends,
    // users, achievements and a score board, and every request is answered
    // inside the call from them and from what the script reported since.
    public class OfflineSocialBackend : ISocialBackend, ISocialBackendInternal
    {
        const string kNoSuchBoard = "Offline social backend: no score board of that category";
        const string kSampleCategory = "sample_board";
        const string kScoreSuffix = " points";

        List<PlayerProfile> friendProfiles;
        List<PlayerProfile> userProfiles;
        List<AchievementInfo> descriptionList;
        List<AchievementProgress> achievementList;
        List<ScoreBoard> scoreBoardList;
        Texture2D sampleImage;

        static LocalPlayerProfile offlineLocalProfile;
        static Comparison<Score> byValueDescendingComparison;

        public OfflineSocialBackend()
        {
            friendProfiles = new List<PlayerProfile>();
            userProfiles = new List<PlayerProfile>();
            descriptionList = new List<AchievementInfo>();
            achievementList = new List<AchievementProgress>();
            scoreBoardList = new List<ScoreBoard>();
            sampleImage = null;
        }

        static Comparison<Score> byValueDescending
        {
            get
            {
                if (byValueDescendingComparison == null)
                    byValueDescendingComparison = delegate(Score a, Score b) { return b.value.CompareTo(a.value); };
                return byValueDescendingComparison;
            }
        }

        bool RequireSignedIn()
        {
            if (localPlayer.authenticated)
                return true;
            Debug.LogLevel2(SocialDefaults.kNotSignedIn);
            return false;
        }

        // White where the column and row share a set bit, grey elsewhere.
        static Texture2D MakeSampleImage(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            Color white = new Color(1f, 1f, 1f, 1f);
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1f);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    texture.SetPixel(x, y, (x & y) > 0 ? white : grey);
            texture.Apply();
            return texture;
        }

        // The board's own array keeps its order; only its entries' ranks change.
        static void RankScores(ScoreBoard board)
        {
            List<Score> ranked = new List<Score>((Score[])board.scores);
            ranked.Sort(byValueDescending);
            for (int i = 0; i < ranked.Count; ++i)
                ranked[i].SetRank(i + 1);
        }

        void FindLocalScore(ScoreBoard board)
        {
            foreach (IScore score in board.scores)
                if (score.playerID == localPlayer.userID)
                {
                    board.SetLocalPlayerScore(score);
                    return;
                }
        }

        void AddSampleData()
        {
            friendProfiles.Add(new PlayerProfile("Ada Friend", "friend-1", true, PresenceState.Offline, sampleImage));
            friendProfiles.Add(new PlayerProfile("Ben Friend", "friend-2", true, PresenceState.Offline, sampleImage));
            friendProfiles.Add(new PlayerProfile("Cleo Friend", "friend-3", true, PresenceState.Offline, sampleImage));
            userProfiles.Add(new PlayerProfile("Dan User", "user-1", false, PresenceState.Unknown, sampleImage));
            userProfiles.Add(new PlayerProfile("Eve User", "user-2", false, PresenceState.Unknown, sampleImage));
            descriptionList.Add(new AchievementInfo("sample_achievement_1", "First steps", sampleImage,
                                                    "You took your first steps.", "Take your first steps.", false, 10));
            descriptionList.Add(new AchievementInfo("sample_achievement_2", "Regular", sampleImage,
                                                    "You came back.", "Come back another day.", false, 20));
            descriptionList.Add(new AchievementInfo("sample_achievement_3", "Explorer", sampleImage,
                                                    "You saw every place.", "See every place.", false, 15));

            ScoreBoard board = new ScoreBoard();
            board.SetTitle("Sample board");
            board.category = kSampleCategory;
            DateTime yesterday = DateTime.Now.AddDays(-1);
            board.SetScores(new Score[] {
                new Score(kSampleCategory, 300, friendProfiles[0].userID, yesterday, "300 points", 1),
                new Score(kSampleCategory, 255, friendProfiles[1].userID, yesterday, "255 points", 2),
                new Score(kSampleCategory, 55, friendProfiles[2].userID, yesterday, "55 points", 3),
                new Score(kSampleCategory, 10, userProfiles[0].userID, yesterday, "10 points", 4),
            });
            scoreBoardList.Add(board);
        }

        static void Reply<T>(Action<T> callback, T value)
        {
            if (callback != null)
                callback(value);
        }

        ScoreBoard StoredBoard(string category)
        {
            return scoreBoardList.Find(delegate(ScoreBoard stored) { return stored.category == category; });
        }

        public ILocalProfile localPlayer
        {
            get
            {
                if (offlineLocalProfile == null)
                    offlineLocalProfile = new LocalPlayerProfile();
                return offlineLocalProfile;
            }
        }

        // Every sign-in adds the sample data again.
        public void Authenticate(ILocalProfile profile, Action<bool> callback)
        {
            LocalPlayerProfile local = (LocalPlayerProfile)profile;
            sampleImage = MakeSampleImage(32, 32);
            AddSampleData();
            local.SetAuthenticated(true);
            local.SetUnderage(false);
            local.SetUserID("offline-player");
            local.SetUserName("Offline Player");
            local.SetImage(sampleImage);
            Reply(callback, true);
        }

        public void LoadFriends(ILocalProfile profile, Action<bool> callback)
        {
            if (!RequireSignedIn())
                return;
            ((LocalPlayerProfile)profile).AssignFriends(friendProfiles.ToArray());
            Reply(callback, true);
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            List<PlayerProfile> found = new List<PlayerProfile>();
            if (!RequireSignedIn())
                return;
            foreach (string id in userIDs)
            {
                found.AddRange(userProfiles.FindAll(delegate(PlayerProfile user) { return user.userID == id; }));
                found.AddRange(friendProfiles.FindAll(delegate(PlayerProfile friend) { return friend.userID == id; }));
            }
            Reply<IUserProfile[]>(callback, found.ToArray());
        }

        public void ReportProgress(string identifier, double percent, Action<bool> callback)
        {
            if (!RequireSignedIn())
                return;
            // An entry stored with more progress is passed over.
            foreach (AchievementProgress stored in achievementList)
                if (stored.identifier == identifier && percent >= stored.percentComplete)
                {
                    if (percent >= 100.0)
                        stored.SetCompleted(true);
                    stored.SetHidden(false);
                    stored.SetLastReportedDate(DateTime.Now);
                    stored.percentComplete = percent;
                    Reply(callback, true);
                    return;
                }
            foreach (AchievementInfo description in descriptionList)
                if (description.identifier == identifier)
                {
                    achievementList.Add(new AchievementProgress(identifier, percent, percent >= 100.0, false, DateTime.Now));
                    Reply(callback, true);
                    return;
                }
            Debug.LogLevel2("Offline social backend: no achievement " + identifier);
            Reply(callback, false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (RequireSignedIn())
                Reply<IAchievementDescription[]>(callback, descriptionList.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (RequireSignedIn())
                Reply<IAchievement[]>(callback, achievementList.ToArray());
        }

        public IAchievement NewAchievement()
        {
            return new AchievementProgress();
        }

        // Ranks are given when the board is loaded, not here.
        public void ReportScore(long value, string category, Action<bool> callback)
        {
            if (!RequireSignedIn())
                return;
            ScoreBoard board = StoredBoard(category);
            if (board == null)
            {
                Debug.LogLevel2(kNoSuchBoard);
                Reply(callback, false);
                return;
            }
            List<Score> scores = new List<Score>((Score[])board.scores);
            scores.Add(new Score(category, value, localPlayer.userID, DateTime.Now, value + kScoreSuffix, 0));
            board.SetScores(scores.ToArray());
            Reply(callback, true);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!RequireSignedIn())
                return;
            ScoreBoard board = StoredBoard(category);
            if (board == null)
            {
                Debug.LogLevel2(kNoSuchBoard);
                Reply<IScore[]>(callback, new Score[0]);
                return;
            }
            RankScores(board);
            Reply(callback, board.scores);
        }

        public IScoreBoard NewScoreBoard()
        {
            return new ScoreBoard();
        }

        // The loaded board shares the stored board's scores, so ranking one ranks both.
        public void LoadScores(IScoreBoard board, Action<bool> callback)
        {
            if (!RequireSignedIn())
                return;
            ScoreBoard loaded = (ScoreBoard)board;
            foreach (ScoreBoard stored in scoreBoardList)
                if (stored.category == loaded.category)
                {
                    loaded.SetTitle(stored.title);
                    loaded.SetScores(stored.scores);
                    loaded.SetMaxRange((uint)stored.scores.Length);
                }
            RankScores(loaded);
            FindLocalScore(loaded);
            Reply(callback, true);
        }

        public bool IsLoading(IScoreBoard board)
        {
            if (!RequireSignedIn())
                return false;
            return ((ScoreBoard)board).m_LoadingFlag;
        }

        public void ShowAchievementsUI()
        {
            Debug.LogLevel0("Offline social backend: there is no achievements screen to show");
        }

        public void ShowLeaderboardUI()
        {
            Debug.LogLevel0("Offline social backend: there is no leaderboard screen to show");
        }
    }
}
