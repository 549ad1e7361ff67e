using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using MirunEngine.SocialPlatforms.Impl;

namespace MirunEngine.SocialPlatforms.GameCenter
{
    // One score board load and its native request; sequential, so the
    // request's handle stays the first field, where native code reads it.
    // The glue fills the board through the setters below, by name.
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
        // Released by Dispose.
#pragma warning disable 169
        IntPtr nativeHandle;
#pragma warning restore 169
        ScoreBoard scoreBoard;

        internal GcLeaderboard(ScoreBoard board)
        {
            scoreBoard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Wraps(ScoreBoard board)
        {
            return ReferenceEquals(scoreBoard, board);
        }

        internal static Score[] ToScores(GcScoreData[] records)
        {
            Score[] scores = new Score[records.Length];
            for (int i = 0; i < records.Length; ++i)
                scores[i] = records[i].ToScore();
            return scores;
        }

        void SetScores(GcScoreData[] records)
        {
            if (scoreBoard != null)
                scoreBoard.SetScores(ToScores(records));
        }

        void SetLocalScore(GcScoreData record)
        {
            if (scoreBoard != null)
                scoreBoard.SetLocalPlayerScore(record.ToScore());
        }

        void SetMaxRange(uint maxRange)
        {
            if (scoreBoard != null)
                scoreBoard.SetMaxRange(maxRange);
        }

        void SetTitle(string title)
        {
            if (scoreBoard != null)
                scoreBoard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
