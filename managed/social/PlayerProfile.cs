using System;
using MirunEngine;

namespace MirunEngine.SocialPlatforms.Impl
{
    public class PlayerProfile : IUserProfile
    {
        string m_UserName;
        string m_UserID;
        Texture2D m_Image;
        bool m_IsFriend;
        PresenceState m_Presence;

        public PlayerProfile()
        {
            m_UserName = SocialDefaults.kPlaceholderName;
            m_UserID = SocialDefaults.kPlaceholderID;
            m_Image = new Texture2D(32, 32);
            m_IsFriend = false;
            m_Presence = PresenceState.Unknown;
        }

        public PlayerProfile(string name, string id, bool friend)
            : this(name, id, friend, PresenceState.Unknown, new Texture2D(0, 0))
        {
        }

        public PlayerProfile(string name, string id, bool friend, PresenceState presence, Texture2D image)
        {
            m_UserName = name;
            m_UserID = id;
            m_IsFriend = friend;
            m_Presence = presence;
            m_Image = image;
        }

        public override string ToString()
        {
            return m_UserID + SocialDefaults.kSeparator + m_UserName + SocialDefaults.kSeparator + m_IsFriend +
                   SocialDefaults.kSeparator + m_Presence;
        }

        public void SetUserName(string name) { m_UserName = name; }
        public void SetUserID(string id) { m_UserID = id; }
        public void SetImage(Texture2D image) { m_Image = image; }
        public void SetIsFriend(bool friend) { m_IsFriend = friend; }
        public void SetPresence(PresenceState presence) { m_Presence = presence; }

        public string userName { get { return m_UserName; } }
        public string userID { get { return m_UserID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public PresenceState presence { get { return m_Presence; } }
        public Texture2D image { get { return m_Image; } }
    }

    public class LocalPlayerProfile : PlayerProfile, ILocalProfile
    {
        IUserProfile[] m_Friends;
        bool m_Authenticated;
        bool m_Underage;

        public LocalPlayerProfile() : base()
        {
            m_Friends = new PlayerProfile[0];
            m_Authenticated = false;
            m_Underage = false;
        }

        public void Authenticate(Action<bool> callback)
        {
            SocialPlatformFacade.ActiveInternal.Authenticate(this, callback);
        }

        public void LoadFriends(Action<bool> callback)
        {
            SocialPlatformFacade.ActiveInternal.LoadFriends(this, callback);
        }

        public void AssignFriends(IUserProfile[] friends) { m_Friends = friends; }
        public void SetAuthenticated(bool value) { m_Authenticated = value; }
        public void SetUnderage(bool value) { m_Underage = value; }

        public IUserProfile[] friends { get { return m_Friends; } }
        public bool authenticated { get { return m_Authenticated; } }
        public bool underage { get { return m_Underage; } }
    }
}
